/*
 * Holds the command line's vocabulary in one table and reads it for two purposes: finding the
 * command that was typed, and writing the help text. The lookup walks the rows from top to bottom,
 * splits the words into a command and its arguments, and explains a miss with the names the table
 * knows. The help lists the same rows in the same order, so a new row is found and documented at
 * once.
 */
#include "cli/CommandTable.h"

#include <array>
#include <cstring>

namespace {

// Each row holds the family, the subcommand, the arguments, the summary and the handler. An empty
// subcommand makes the family a command by itself, and the lookup then stops at that row whatever
// word follows, so a family should have either one such row or named subcommands, not both. The
// size has to match the rows: too many do not compile, too few leave blank entries at the end. The
// help row has no handler, so a caller must deal with it before calling through the entry.
constexpr std::array<CommandEntry, 49> kCommands{{
    {"list", "", "", "the mice found", CmdList},
    {"info", "", "", "the selected mouse: model, connection, firmware, sensor, battery", CmdInfo},
    {"battery", "", "", "battery level, charging and the time left (wireless models)", CmdBattery},
    {"show", "", "", "every setting of the profile", CmdShow},
    {"dpi", "set", "STAGE DPI", "a stage's DPI (stage 1..6; snapped to the sensor's steps)",
     CmdDpiSet},
    {"dpi", "colour", "STAGE RRGGBB", "a stage's colour", CmdDpiColour},
    {"dpi", "count", "N", "how many stages are in use (1..6)", CmdDpiCount},
    {"dpi", "active", "STAGE", "the active stage", CmdDpiActive},
    {"dpi", "reset", "", "the model's default stages and colours", CmdDpiReset},
    {"rate", "", "HZ", "report rate: 125 250 500 1000 (2000 4000 8000 where offered)", CmdRate},
    {"lod", "", "1|2", "lift-off distance in mm", CmdLod},
    {"sensor", "", "[motion-sync on|off] [angle-snap on|off] [ripple on|off]", "sensor options",
     CmdSensor},
    {"response", "", "MS", "button response time, 4..20 ms", CmdResponse},
    {"sleep", "", "MINUTES", "sleep after 1, 5, 10, 15 or 30 minutes", CmdSleep},
    {"wake", "", "on|off", "wake on movement", CmdWake},
    {"lightoff", "", "on|off", "turn the lights off while moving", CmdLightOff},
    {"button", "", "CODE FUNCTION [ARGS]", "a button's function (see 'mousectl buttons')",
     CmdButton},
    {"buttons", "", "", "the buttons and the functions they can take", CmdButtons},
    {"light", "", "MODE [brightness N] [speed N] [colour RRGGBB ...]", "lighting effect", CmdLight},
    {"lights", "", "", "the lighting effects of the mouse", CmdLightModes},
    {"profile", "list", "", "the profiles", CmdProfileList},
    {"profile", "use", "N", "make profile N current and send it to the mouse", CmdProfileUse},
    {"profile", "rename", "N NAME", "rename a profile", CmdProfileRename},
    {"profile", "export", "FILE", "write the profile to an XML file", CmdProfileExport},
    {"profile", "import", "FILE", "read the profile from an XML file and send it",
     CmdProfileImport},
    {"profile", "auto", "list|on|off|add APP N|remove APP|default N|none|export FILE|import FILE",
     "profiles that follow the application in front (while the window runs)", CmdProfileAuto},
    {"macro", "list", "", "the macros", CmdMacroList},
    {"macro", "show", "ID", "a macro's settings and events", CmdMacroShow},
    {"macro", "create", "[NAME]", "a new empty macro", CmdMacroCreate},
    {"macro", "delete", "ID", "delete a macro", CmdMacroDelete},
    {"macro", "rename", "ID NAME", "rename a macro", CmdMacroRename},
    {"macro", "play", "ID count N|hold|toggle", "how the macro plays", CmdMacroPlay},
    {"macro", "delay", "ID none|recorded|fixed MS", "how delays are recorded", CmdMacroDelay},
    {"macro", "add", "ID EVENT...",
     "append events: key K, down K, up K, click B, press B, release B, delay MS", CmdMacroAdd},
    {"macro", "clear", "ID", "delete every event of a macro", CmdMacroClear},
    {"macro", "assign", "ID CODE", "play the macro with a button (as 'button CODE macro ID')",
     CmdMacroAssign},
    {"macro", "import", "FILE", "add the macro of a one-macro file", CmdMacroImport},
    {"macro", "export", "ID FILE", "write a macro to a file", CmdMacroExport},
    {"macro", "import-all", "FILE", "add every macro of an all-macros file", CmdMacroImportAll},
    {"macro", "export-all", "FILE", "write every macro to one file", CmdMacroExportAll},
    {"firmware", "check", "", "ask the update server for newer mouse firmware", CmdFirmwareCheck},
    {"firmware", "flash", "FILE", "write a firmware image file into the mouse", CmdFirmwareFlash},
    {"update", "check", "", "ask the update server for a newer version of this program",
     CmdUpdateCheck},
    {"reset", "", "", "factory reset of the mouse and of every profile (asks on a terminal)",
     CmdReset},
    {"sim", "battery", "LEVEL charging|discharging [drain MINUTES]",
     "set the simulated mouse's battery, falling 1 % every MINUTES (with --simulate)", CmdSimBattery},
    {"sim", "sleep", "", "put the simulated wireless mouse to sleep behind its receiver (with --simulate)",
     CmdSimSleep},
    {"sim", "wake", "", "wake the simulated wireless mouse: changes made while it slept go out", CmdSimWake},
    {"sim", "connect", "cable|receiver|both", "plug the simulated mouse's cable, receiver or both (with --simulate)",
     CmdSimConnect},
    {"help", "", "", "this text", nullptr},
}};

// Lists a family's subcommands in table order for the error texts: "dpi" gives "set, colour,
// count, active, reset".
std::string Alternatives(const char* family) {
    std::string names;
    for (const CommandEntry& entry : kCommands) {
        if (std::strcmp(entry.family, family) == 0) {
            names += (names.empty() ? "" : ", ") + std::string(entry.name);
        }
    }
    return names;
}

} // namespace

std::span<const CommandEntry> CommandTable() {
    // The table is a constant that lives as long as the program, so the span, like the reference
    // FindCommand returns, does not go stale.
    return kCommands;
}

// Returns the matching row and puts the words after the command into rest. On a throw rest is left
// as it was. It must not be the same vector as words, since assigning a vector from its own
// elements is undefined.
const CommandEntry& FindCommand(const std::vector<std::string>& words,
                                std::vector<std::string>& rest) {
    if (words.empty()) {
        throw CliError("no command given (see mousectl --help)");
    }
    const std::string& family = words[0];
    bool familyKnown = false;
    for (const CommandEntry& entry : kCommands) {
        if (family != entry.family) {
            continue;
        }
        // Remembered so that a miss can be told apart afterwards: a family that does not exist, or
        // one that exists with a wrong or missing subcommand.
        familyKnown = true;
        if (entry.name[0] == '\0') {
            // One word belongs to the command: "rate 1000" leaves {"1000"}. The word is not
            // checked here, so "rate fast" is found as well and the argument is left to the
            // handler.
            rest.assign(words.begin() + 1, words.end());
            return entry;
        }
        // Two words belong to the command: "dpi set 2 800" leaves {"2", "800"}. The size is tested
        // first because "dpi" alone has no second word to compare.
        if (words.size() > 1 && words[1] == entry.name) {
            rest.assign(words.begin() + 2, words.end());
            return entry;
        }
    }
    if (!familyKnown) {
        throw CliError("unknown command '" + family + "' (see mousectl --help)");
    }
    // Getting here means that the family is known and all its rows have a subcommand, as a row
    // without one would have returned. This test also protects words[1] in the last message.
    if (words.size() < 2) {
        throw CliError(family + ": missing subcommand (" + Alternatives(family.c_str()) + ")");
    }
    throw CliError(family + ": unknown subcommand '" + words[1] + "' (" +
                   Alternatives(family.c_str()) + ")");
}

std::string UsageText() {
    // The options are written out by hand, unlike the commands below, so a new option has to be
    // added to this text as well.
    std::string text =
        "usage: mousectl [--simulate[=MODEL]] [--trace] [--verbose] [--json] [--profile N] COMMAND "
        "[ARGS]\n"
        "\n"
        "options:\n"
        "  --simulate[=MODEL]  work with the simulated mouse (MODEL: a model's definition name;\n"
        "                      the first model when left out); its state is kept between runs\n"
        "  --trace             print every HID report written (W) and read (R) on standard error\n"
        "  --verbose           print diagnostic lines on standard error\n"
        "  --json              one JSON document per command (see docs/mousectl-json.md)\n"
        "  --profile N         read and write profile N instead of the current one\n"
        "  --yes               no question before a factory reset\n"
        "  --help, --version\n"
        "\n"
        "commands:\n";
    // Two passes are needed: the first joins the left column and finds its widest entry, and the
    // second can then pad every line to the same column.
    std::size_t width = 0;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const CommandEntry& entry : kCommands) {
        std::string left = entry.family;
        if (entry.name[0] != '\0') {
            left += std::string(" ") + entry.name;
        }
        if (entry.arguments[0] != '\0') {
            left += std::string(" ") + entry.arguments;
        }
        width = std::max(width, left.size());
        lines.emplace_back(left, entry.summary);
    }
    // The cap keeps a few long argument lists from pushing all the summaries far to the right.
    width = std::min<std::size_t>(width, 34);
    for (const auto& [left, summary] : lines) {
        text += "  " + left;
        // A left side wider than the column gets its summary on the next line, indented to the
        // same place: 2 + 34 + 2 = 38 characters in. "dpi set STAGE DPI" has 17 characters and
        // takes 17 spaces instead, and one of exactly 34 still fits. Without this branch the
        // unsigned subtraction below would wrap to a huge count.
        if (left.size() > width) {
            text += "\n  " + std::string(width, ' ');
        } else {
            text += std::string(width - left.size(), ' ');
        }
        text += "  " + summary + "\n";
    }
    text += "\n"
            "Exit status: 0 when everything asked was done (including the write to the mouse),\n"
            "1 when the mouse or a file refused, 2 for a wrong command or argument.\n";
    return text;
}
