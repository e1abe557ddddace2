// button CODE FUNCTION ... and buttons: the button functions of the profile.

#include "catalogue/CatalogueTypes.h"
#include "cli/CliModel.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "i18n/LanguageText.h"
#include "keys/AssignmentText.h"
#include "keys/KeyFunctions.h"
#include "keys/KeyNames.h"
#include "macros/MacroNames.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <array>
#include <cstdlib>

namespace {

constexpr int kEnglish = 1033;
constexpr int kLeftButtonCode = 0;
constexpr int kLeftButtonLockedText = 175;
constexpr int kDisabledValue = 1;

// The function families typed after the button code, with the chooser that lists their items.
struct FunctionFamily {
    const char* word;
    KeyFunctionType type;
    int chooser; // 0: no item list
    const char* arguments;
};

constexpr std::array<FunctionFamily, 9> kFamilies{{
    {"mouse", KeyFunctionType::Mouse, keychooser::Mouse, "NAME"},
    {"key", KeyFunctionType::Keyboard, 0, "SHORTCUT (e.g. ctrl+shift+a, f5, win+d)"},
    {"media", KeyFunctionType::Multimedia, keychooser::Multimedia, "NAME"},
    {"system", KeyFunctionType::System, keychooser::System, "NAME"},
    {"dpi", KeyFunctionType::Dpi, keychooser::Dpi, "NAME"},
    {"special", KeyFunctionType::Special, keychooser::Special, "NAME"},
    {"fire", KeyFunctionType::Fire, 0, "INTERVAL_MS COUNT"},
    {"macro", KeyFunctionType::Macro, 0, "ID"},
    {"disable", KeyFunctionType::Disabled, 0, ""},
}};

// Words for the DPI items besides their names.
struct ItemAlias {
    int chooser;
    const char* word;
    int value;
};
constexpr std::array<ItemAlias, 5> kAliases{{
    {keychooser::Dpi, "cycle", 3},
    {keychooser::Dpi, "up", 1},
    {keychooser::Dpi, "+", 1},
    {keychooser::Dpi, "down", 2},
    {keychooser::Dpi, "-", 2},
}};

std::string ItemText(const ChooserItem& item) {
    return item.literal != nullptr ? item.literal : LanguageText(item.text);
}

std::string ItemWord(int chooser, const ChooserItem& item) {
    for (const ItemAlias& alias : kAliases) {
        // The first alias of an item is its word.
        if (alias.chooser == chooser && alias.value == item.value) {
            return alias.word;
        }
    }
    return NameWord(item.literal != nullptr ? item.literal : LanguageTextIn(kEnglish, item.text));
}

std::string ItemWords(int chooser) {
    std::string words;
    for (const ChooserItem& item : ChooserItems(chooser)) {
        words += (words.empty() ? "" : ", ") + ItemWord(chooser, item);
    }
    return words;
}

const ChooserItem* FindItem(int chooser, const std::string& word) {
    const std::span<const ChooserItem> items = ChooserItems(chooser);
    for (const ItemAlias& alias : kAliases) {
        if (alias.chooser == chooser && word == alias.word) {
            for (const ChooserItem& item : items) {
                if (item.value == alias.value) {
                    return &item;
                }
            }
        }
    }
    const std::string folded = FoldName(word);
    for (const ChooserItem& item : items) {
        if (folded == FoldName(ItemWord(chooser, item)) || folded == FoldName(ItemText(item)) ||
            (item.literal == nullptr && folded == FoldName(LanguageTextIn(kEnglish, item.text)))) {
            return &item;
        }
    }
    return nullptr;
}

std::vector<int> ButtonCodes(const DeviceDefinition& definition) {
    std::vector<int> codes;
    for (const KeyCallout& callout : definition.callouts) {
        codes.push_back(callout.keyValue);
    }
    if (codes.empty()) {
        for (const KeyMacroRecord& key : definition.defaultKeys) {
            codes.push_back(key.key_code);
        }
    }
    return codes;
}

int ParseButtonCode(CliArgs& args, const DeviceDefinition& definition) {
    const std::string word = args.Word("button code");
    const std::vector<int> codes = ButtonCodes(definition);
    const std::optional<int> code = ParseInt(word);
    std::string all;
    for (int known : codes) {
        if (code && *code == known) {
            return known;
        }
        all += (all.empty() ? "" : " ") + std::to_string(known);
    }
    args.Fail("no button with code " + word + " on this mouse (codes: " + all +
              "; see mousectl buttons)");
}

// Assigns the rest of the words to the record; returns what to print.
std::string BuildAssignment(CliArgs& args, CliSession& session, KeyMacroRecord& record) {
    const std::string familyWord = args.Word(
        "function (mouse, key, media, system, dpi, special, fire, macro, disable, reset)");
    const FunctionFamily* family = nullptr;
    for (const FunctionFamily& candidate : kFamilies) {
        if (familyWord == candidate.word) {
            family = &candidate;
        }
    }
    if (family == nullptr) {
        args.Fail("unknown function '" + familyWord +
                  "' (mouse, key, media, system, dpi, special, fire, macro, disable, reset)");
    }
    record.macro_type = ToInt(family->type);
    if (family->chooser != 0) {
        const std::string word =
            args.Rest(std::string(family->word) + " function (" + ItemWords(family->chooser) + ")");
        const ChooserItem* item = FindItem(family->chooser, word);
        if (item == nullptr) {
            args.Fail("unknown " + std::string(family->word) + " function '" + word + "' (" +
                      ItemWords(family->chooser) + ")");
        }
        record.macro_value = item->value;
        record.macro_desc = ItemText(*item);
        return record.macro_desc;
    }
    switch (family->type) {
    case KeyFunctionType::Keyboard: {
        const std::string text = args.Rest("shortcut (e.g. ctrl+shift+a)");
        ParsedShortcut shortcut;
        if (!ParseShortcut(text, shortcut)) {
            args.Fail("unknown key name in '" + text +
                      "' (modifiers ctrl, shift, alt, win joined by + with at most one key, e.g. "
                      "ctrl+shift+a)");
        }
        ShortcutChoice choice;
        choice.virtualKey = shortcut.virtualKey;
        choice.keyText = KeyName(shortcut.virtualKey);
        choice.shift = shortcut.shift;
        choice.ctrl = shortcut.ctrl;
        choice.win = shortcut.win;
        choice.alt = shortcut.alt;
        if (!BuildKeyboardAssignment(choice, record)) {
            args.Fail("'" + text + "' has no key this mouse can send");
        }
        return record.macro_desc;
    }
    case KeyFunctionType::Fire: {
        const int interval = args.Int("fire interval (ms)");
        const int count = args.Int("fire count");
        args.End();
        record.macro_value = ClampFireInterval(interval);
        record.macro_value2 = ClampFireCount(count);
        record.macro_desc = LanguageText(keytext::FireCaption);
        std::string done = record.macro_desc + ", every " + std::to_string(record.macro_value) +
                           " ms, " + std::to_string(record.macro_value2) + " times";
        if (record.macro_value != interval || record.macro_value2 != count) {
            done += " (limited to interval " + std::to_string(kFireIntervalMin) + ".." +
                    std::to_string(kFireIntervalMax) + " and count " +
                    std::to_string(kFireCountMin) + ".." + std::to_string(kFireCountMax) + ")";
        }
        return done;
    }
    case KeyFunctionType::Macro: {
        const int id = args.Int("macro id");
        args.End();
        MacroRecord macro;
        if (id <= 0 || !session.Store().GetMacro(id, macro)) {
            args.Fail("there is no macro " + std::to_string(id) + " (see mousectl macro list)");
        }
        record.macro_value = id;
        record.macro_desc = DisplayMacroName(macro.name);
        return "macro " + std::to_string(id) + " \"" + record.macro_desc + "\"";
    }
    case KeyFunctionType::Disabled:
        args.End();
        record.macro_value = kDisabledValue;
        record.macro_desc = LanguageText(keytext::Disabled);
        return record.macro_desc;
    default:
        args.Fail("unknown function '" + familyWord + "'");
    }
}

std::string DefaultDescription(const DeviceDefinition& definition, int code) {
    for (const KeyMacroRecord& key : definition.defaultKeys) {
        if (key.key_code == code) {
            return LanguageText(std::atoi(key.macro_desc.c_str()));
        }
    }
    for (const KeyCallout& callout : definition.callouts) {
        if (callout.keyValue == code) {
            return LanguageText(callout.descText);
        }
    }
    return "";
}

} // namespace

std::vector<ButtonLine> ButtonLines(CliSession& session, int profile) {
    const DeviceDefinition definition = session.Definition();
    std::vector<ButtonLine> lines;
    for (int code : ButtonCodes(definition)) {
        ButtonLine line;
        line.code = code;
        for (const KeyCallout& callout : definition.callouts) {
            if (callout.keyValue == code) {
                line.name = LanguageText(callout.nameText);
            }
        }
        if (line.name.empty()) {
            line.name = LanguageText(103) + " " + std::to_string(code);
        }
        KeyMacroRecord row;
        if (session.Store().GetKey(profile, code, row)) {
            line.assigned = true;
            line.row = row;
            line.description = DescribeAssignment(row);
        } else {
            for (const KeyMacroRecord& key : definition.defaultKeys) {
                if (key.key_code == code) {
                    line.row = key;
                }
            }
            line.description = DefaultDescription(definition, code);
        }
        lines.push_back(line);
    }
    return lines;
}

int CmdButton(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    if (args.Peek() == "all") {
        args.Word("all");
        const std::string word = args.Word("'reset'");
        if (word != "reset") {
            args.Fail("'all' only takes 'reset', got '" + word + "'");
        }
        args.End();
        session.Connect();
        if (!session.Store().DeleteKeys(session.Profile())) {
            throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
        }
        JsonStored("buttons", "default");
        return FinishChange(context, args.Name(), "Every button back to its default function",
                            kTaskWriteButtons);
    }
    // The code is checked against the model, so the mouse is found before the words are read.
    args.ExpectInt("button code");
    session.Connect();
    const DeviceDefinition definition = session.Definition();
    const int code = ParseButtonCode(args, definition);
    KeyMacroRecord record;
    record.profile = session.Profile();
    record.fn_layer = 0;
    record.key_code = code;
    std::string done;
    if (args.Peek() == "reset") {
        args.Word("reset");
        args.End();
        // Type 1 with both values 0 removes the row: the button is back to its default.
        record.macro_type = ToInt(KeyFunctionType::Mouse);
        session.Store().SaveKey(record);
        KeyMacroRecord left;
        if (session.Store().GetKey(record.profile, code, left)) {
            throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
        }
        done = "Button " + std::to_string(code) + ": " + DefaultDescription(definition, code) +
               " (default)";
        JsonStored("button", code);
        JsonStored("function", DefaultDescription(definition, code));
        JsonStored("default", 1);
        return FinishChange(context, args.Name(), done, kTaskWriteButtons);
    }
    if (code == kLeftButtonCode) {
        args.Fail("button 0: " + LanguageTextIn(kEnglish, kLeftButtonLockedText));
    }
    done = BuildAssignment(args, session, record);
    if (session.Store().SaveKey(record) <= 0) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    JsonStored("button", code);
    JsonStored("function", done);
    JsonStored("type", record.macro_type);
    JsonStored("value", record.macro_value);
    JsonStored("value2", record.macro_value2);
    return FinishChange(context, args.Name(), "Button " + std::to_string(code) + ": " + done,
                        kTaskWriteButtons);
}

int CmdButtons(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    const std::vector<ButtonLine> lines = ButtonLines(session, session.Profile());
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Key("buttons").BeginArray();
        for (const ButtonLine& line : lines) {
            json.BeginObject()
                .Member("code", line.code)
                .Member("name", line.name)
                .Member("function", line.description)
                .EndObject();
        }
        json.EndArray().Key("functions").BeginObject();
        for (const FunctionFamily& family : kFamilies) {
            json.Key(family.word).BeginArray();
            if (family.chooser != 0) {
                for (const ChooserItem& item : ChooserItems(family.chooser)) {
                    json.String(ItemWord(family.chooser, item));
                }
            }
            json.EndArray();
        }
        json.EndObject().EndObject();
        PrintJson(json);
        return kExitOk;
    }
    TextTable buttons;
    buttons.Row({"CODE", "BUTTON", "FUNCTION"});
    for (const ButtonLine& line : lines) {
        buttons.Row({std::to_string(line.code), line.name, line.description});
    }
    TextTable functions;
    for (const FunctionFamily& family : kFamilies) {
        std::string arguments = family.chooser != 0 ? ItemWords(family.chooser) : family.arguments;
        functions.Row({std::string("button CODE ") + family.word, arguments});
    }
    functions.Row({"button CODE reset", "back to the default"});
    functions.Row({"button all reset", "every button back to its default"});
    PrintText(buttons.Text() + "\nFunctions:\n" + functions.Text("  "));
    return kExitOk;
}
