// light MODE [brightness N] [speed N] [colour RRGGBB ...] and lights: the lighting effect of
// the profile.

#include "catalogue/FactoryDefaults.h"
#include "catalogue/LightingModes.h"
#include "cli/CliModel.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CliTables.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "i18n/LanguageText.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <array>
#include <mutex>

namespace {

constexpr int kEnglish = 1033;
constexpr int kColourSlots = 7;

struct ModeWord {
    int mode;
    const char* word;
};
constexpr std::array<ModeWord, kLightingEntries> kModeWords{{
    {1, "flowing"},
    {2, "breathing"},
    {3, "steady"},
    {4, "neon"},
    {5, "wave"},
    {0, "off"},
}};

std::string WordOfMode(int mode) {
    for (const ModeWord& entry : kModeWords) {
        if (entry.mode == mode) {
            return entry.word;
        }
    }
    return std::to_string(mode);
}

std::string NameOfMode(const LightRecord& row) {
    const LightingModeInfo* info = FindLightingMode(row.mode);
    const int text = row.reserved != 0 ? row.reserved : info != nullptr ? info->nameText : 0;
    const std::string name = LanguageText(text);
    return name.empty() ? row.name : name;
}

bool NameMatches(const LightLine& line, const std::string& word) {
    const std::string folded = FoldName(word);
    const LightingModeInfo* info = FindLightingMode(line.row.mode);
    return folded == FoldName(line.word) || folded == FoldName(line.name) ||
           (info != nullptr && folded == FoldName(LanguageTextIn(kEnglish, info->nameText)));
}

std::string ModeWords(const std::vector<LightLine>& lines) {
    std::string words;
    for (const LightLine& line : lines) {
        words += (words.empty() ? "" : ", ") + line.word;
    }
    return words;
}

} // namespace

std::vector<LightLine> LightLines(CliSession& session, int profile) {
    std::vector<LightRecord> rows;
    session.Store().ListLights(profile, rows);
    const int active = session.Store().GetActiveLight(profile);
    std::vector<LightLine> lines;
    for (const LightRecord& row : rows) {
        LightLine line;
        line.row = row;
        line.name = NameOfMode(row);
        line.word = WordOfMode(row.mode);
        line.active = row.mode == active;
        lines.push_back(line);
    }
    return lines;
}

int CmdLight(CommandContext& context, CliArgs& args) {
    const std::string modeWord = args.Word("lighting effect (see mousectl lights)");
    std::optional<int> brightness;
    std::optional<int> speed;
    std::vector<int> colours;
    while (!args.Empty()) {
        const std::string word = args.Word("setting");
        if (word == "brightness") {
            brightness = args.IntIn("brightness", kLightLevelMin, kLightLevelMax);
        } else if (word == "speed") {
            speed = args.IntIn("speed", kLightLevelMin, kLightLevelMax);
        } else if (word == "colour" || word == "color" || word == "colours" || word == "colors") {
            colours.push_back(args.Colour("colour"));
            while (!args.Empty() && ParseColour(args.Peek())) {
                colours.push_back(args.Colour("colour"));
            }
        } else {
            args.Fail("unknown setting '" + word + "' (brightness N, speed N, colour RRGGBB ...)");
        }
    }
    CliSession& session = context.session;
    session.Connect();
    if (!session.HasLighting()) {
        args.Fail("this mouse has no lighting");
    }
    ConfigStore& store = session.Store();
    const int profile = session.Profile();
    // Like the lighting page, a profile without lighting rows gets the model's default rows.
    if (store.CountLights(profile) == 0) {
        EnsureDefaultLightRows(store, profile, session.Definition());
    }
    const std::vector<LightLine> lines = LightLines(session, profile);
    const LightLine* chosen = nullptr;
    for (const LightLine& line : lines) {
        if (NameMatches(line, modeWord)) {
            chosen = &line;
        }
    }
    if (chosen == nullptr) {
        args.Fail("unknown lighting effect '" + modeWord + "' (" + ModeWords(lines) + ")");
    }
    LightRecord row = chosen->row;
    const int bits = row.config_func;
    if (brightness && !(bits & lightbits::kBrightness)) {
        args.Fail(chosen->word + " has no brightness");
    }
    if (speed && !(bits & lightbits::kSpeed)) {
        args.Fail(chosen->word + " has no speed");
    }
    if (!colours.empty() && !(bits & (lightbits::kSingleColour | lightbits::kColourSet))) {
        args.Fail(chosen->word + " has no colour");
    }
    if (colours.size() > 1 && !(bits & lightbits::kColourSet)) {
        args.Fail(chosen->word + " takes one colour, got " + std::to_string(colours.size()));
    }
    if (colours.size() > static_cast<std::size_t>(kColourSlots)) {
        args.Fail(chosen->word + " takes at most " + std::to_string(kColourSlots) +
                  " colours, got " + std::to_string(colours.size()));
    }
    if (brightness) {
        row.brightness = *brightness;
    }
    if (speed) {
        row.speed = *speed;
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        row.color_value[i] = colours[i];
    }
    {
        std::lock_guard<std::recursive_mutex> guard(store.Lock());
        SQLiteAutoTransaction transaction(&store.Database());
        const bool stored =
            store.UpdateLight(row.mode, row) && store.SetActiveLight(profile, row.mode);
        transaction.Commit();
        if (!stored) {
            throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
        }
    }
    session.Core().State().currentLightMode = row.mode;
    LightLine shown = *chosen;
    shown.row = row;
    std::string done = "Lighting: " + shown.name;
    JsonStored("effect", shown.word);
    JsonStored("mode", row.mode);
    if (bits & lightbits::kBrightness) {
        done +=
            ", brightness " + std::to_string(row.brightness) + "/" + std::to_string(kLightLevelMax);
        JsonStored("brightness", row.brightness);
    }
    if (bits & lightbits::kSpeed) {
        done += ", speed " + std::to_string(row.speed);
        JsonStored("speed", row.speed);
    }
    if (bits & lightbits::kColourSet) {
        done += ", colours";
        std::string all;
        for (int colour : row.color_value) {
            all += (all.empty() ? "" : " ") + ColourText(colour);
        }
        done += " " + all;
        JsonStored("colours", all);
    } else if (bits & lightbits::kSingleColour) {
        done += ", colour " + ColourText(row.color_value[0]);
        JsonStored("colours", ColourText(row.color_value[0]));
    }
    return FinishChange(context, args.Name(), done, kTaskWriteLighting);
}

int CmdLightModes(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    if (!session.HasLighting()) {
        args.Fail("this mouse has no lighting");
    }
    const std::vector<LightLine> lines = LightLines(session, session.Profile());
    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Key("effects").BeginArray();
        for (const LightLine& line : lines) {
            json.BeginObject()
                .Member("name", line.word)
                .Member("title", line.name)
                .Member("mode", line.row.mode)
                .Member("brightness", (line.row.config_func & lightbits::kBrightness) != 0)
                .Member("speed", (line.row.config_func & lightbits::kSpeed) != 0)
                .Member("colours", (line.row.config_func & lightbits::kColourSet) ? kColourSlots
                                   : (line.row.config_func & lightbits::kSingleColour) ? 1
                                                                                       : 0)
                .Member("active", line.active)
                .EndObject();
        }
        json.EndArray().EndObject();
        PrintJson(json);
        return kExitOk;
    }
    TextTable table;
    table.Row({"", "EFFECT", "NAME", "SETTINGS"});
    for (const LightLine& line : lines) {
        const int bits = line.row.config_func;
        std::string settings;
        const auto add = [&](const std::string& text) {
            settings += (settings.empty() ? "" : ", ") + text;
        };
        if (bits & lightbits::kBrightness) {
            add("brightness 0..4");
        }
        if (bits & lightbits::kSpeed) {
            add("speed 0..4");
        }
        if (bits & lightbits::kColourSet) {
            add("colour RRGGBB x1..7");
        } else if (bits & lightbits::kSingleColour) {
            add("colour RRGGBB");
        }
        table.Row(
            {line.active ? "*" : "", line.word, line.name, settings.empty() ? "-" : settings});
    }
    PrintText(table.Text());
    return kExitOk;
}
