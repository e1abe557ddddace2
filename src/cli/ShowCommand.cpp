// show: every setting of the profile, as the pages would show it.

#include "catalogue/CatalogueTypes.h"
#include "catalogue/LightingModes.h"
#include "cli/CliModel.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CliTables.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "i18n/LanguageText.h"
#include "profiles/PerformanceTables.h"
#include "profiles/Profiles.h"
#include "store/ConfigKeys.h"

#include <cstdio>

namespace {

struct ProfileSettings {
    int count = 0;
    int index = 0;
    int values[kLastStage] = {};
    int colours[kLastStage] = {};
    int rateHz = 0;
    int liftOff = 0;
    int sensorFlag = 0;
    int response = 0;
    int sleepMinutes = 0;
    int sleepCode = 0;
    bool wake = false;
    bool lightOff = false;
};

ProfileSettings ReadSettings(ConfigStore& store, int profile) {
    ProfileSettings s;
    s.count = store.GetConfigInt(profile, ConfigKey::kDpiCount);
    s.index = StageIndexOnLoad(store.GetConfigInt(profile, ConfigKey::kDpiIndex), s.count);
    for (int stage = 0; stage < kLastStage; ++stage) {
        s.values[stage] = store.GetConfigInt(profile, ConfigKey::DpiValueKey(stage));
        s.colours[stage] = store.GetConfigInt(profile, ConfigKey::DpiColourKey(stage));
    }
    s.rateHz = ReportRateHz(store.GetConfigInt(profile, ConfigKey::kReportRate));
    s.liftOff = store.GetConfigInt(profile, ConfigKey::kLiftoffHeight);
    s.sensorFlag = store.GetConfigInt(profile, ConfigKey::kSensorFlag);
    s.response = store.GetConfigInt(profile, ConfigKey::kButtonRespondTime);
    s.sleepCode = store.GetConfigInt(profile, ConfigKey::kSleepLight);
    s.sleepMinutes = SleepMinutes(s.sleepCode);
    s.wake = store.GetConfigInt(profile, ConfigKey::kMoveWakeup) == 1;
    s.lightOff = store.GetConfigInt(profile, ConfigKey::kMoveCloseLight) == 1;
    return s;
}

std::string SensorText(int flag) {
    std::string text;
    for (const SensorOption& option : kSensorOptions) {
        text += (text.empty() ? "" : ", ") + LanguageText(option.text) + " " +
                OnOffText((flag & option.bit) != 0);
    }
    return text;
}

std::string LightText(const LightLine& line) {
    std::string text = line.name + " (" + line.word + ")";
    const int bits = line.row.config_func;
    if (bits & lightbits::kBrightness) {
        text += ", brightness " + std::to_string(line.row.brightness) + "/" +
                std::to_string(kLightLevelMax);
    }
    if (bits & lightbits::kSpeed) {
        text += ", speed " + std::to_string(line.row.speed);
    }
    if (bits & lightbits::kColourSet) {
        text += ", colours";
        for (int colour : line.row.color_value) {
            text += " " + ColourText(colour);
        }
    } else if (bits & lightbits::kSingleColour) {
        text += ", colour " + ColourText(line.row.color_value[0]);
    }
    return text;
}

void WriteLightJson(JsonWriter& json, const LightLine& line) {
    json.BeginObject()
        .Member("mode", line.row.mode)
        .Member("name", line.word)
        .Member("title", line.name)
        .Member("brightness", line.row.brightness)
        .Member("speed", line.row.speed)
        .Key("colours")
        .BeginArray();
    for (int colour : line.row.color_value) {
        json.String(ColourText(colour));
    }
    json.EndArray().Member("active", line.active).EndObject();
}

} // namespace

int CmdShow(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    ConfigStore& store = session.Store();
    const int profile = session.Profile();
    const DeviceDefinition definition = session.Definition();
    const ProfileSettings s = ReadSettings(store, profile);
    const std::vector<ButtonLine> buttons = ButtonLines(session, profile);
    const std::vector<LightLine> lights =
        session.HasLighting() ? LightLines(session, profile) : std::vector<LightLine>{};
    const bool active = store.GetActiveProfile() == profile;
    const std::string name = ShownProfileName(store, profile);

    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Key("profile")
            .BeginObject()
            .Member("id", profile)
            .Member("name", name)
            .Member("active", active)
            .EndObject();
        json.Key("dpi")
            .BeginObject()
            .Member("count", s.count)
            .Member("active", s.index + 1)
            .Key("stages")
            .BeginArray();
        for (int stage = 0; stage < kLastStage; ++stage) {
            json.BeginObject()
                .Member("stage", stage + 1)
                .Member("dpi", s.values[stage])
                .Member("colour", ColourText(s.colours[stage]))
                .Member("in_use", stage < s.count)
                .EndObject();
        }
        json.EndArray().EndObject();
        json.Member("report_rate_hz", s.rateHz);
        if (definition.showLod) {
            json.Member("lift_off_mm", s.liftOff);
        }
        if (definition.showSensor) {
            json.Key("sensor").BeginObject();
            for (const SensorOption& option : kSensorOptions) {
                json.Member(option.jsonName, (s.sensorFlag & option.bit) != 0);
            }
            json.EndObject();
        }
        if (definition.showRespondTime) {
            json.Member("response_ms", s.response);
        }
        json.Member("sleep_minutes", s.sleepMinutes)
            .Member("wake_on_move", s.wake)
            .Member("lights_off_on_move", s.lightOff);
        json.Key("buttons").BeginArray();
        for (const ButtonLine& button : buttons) {
            json.BeginObject()
                .Member("code", button.code)
                .Member("name", button.name)
                .Member("function", button.description)
                .Member("type", button.row.macro_type)
                .Member("value", button.row.macro_value)
                .Member("value2", button.row.macro_value2)
                .Member("assigned", button.assigned)
                .EndObject();
        }
        json.EndArray();
        if (session.HasLighting()) {
            json.Key("lighting").BeginArray();
            for (const LightLine& line : lights) {
                WriteLightJson(json, line);
            }
            json.EndArray();
        }
        json.EndObject();
        PrintJson(json);
        return kExitOk;
    }

    std::string text = "Profile " + std::to_string(profile) + ": " + name +
                       (active ? " (active on the mouse)" : " (not active on the mouse)") + "\n\n";
    TextTable settings;
    settings.Row({"DPI stages", std::to_string(s.count) + " in use, stage " +
                                    std::to_string(s.index + 1) + " active"});
    text += settings.Text();
    TextTable stages;
    for (int stage = 0; stage < kLastStage; ++stage) {
        char dpi[16];
        std::snprintf(dpi, sizeof dpi, "%5d DPI", s.values[stage]);
        stages.Row({std::to_string(stage + 1) + (stage == s.index ? " *" : ""), dpi,
                    ColourText(s.colours[stage]), stage < s.count ? "" : "(not in use)"});
    }
    text += stages.Text("  ");
    TextTable rest;
    rest.Row({"Report rate", std::to_string(s.rateHz) + " Hz"});
    if (definition.showLod) {
        rest.Row({"Lift-off distance", std::to_string(s.liftOff) + " mm"});
    }
    if (definition.showSensor) {
        rest.Row({"Sensor", SensorText(s.sensorFlag)});
    }
    if (definition.showRespondTime) {
        rest.Row({"Button response", std::to_string(s.response) + " ms"});
    }
    rest.Row({"Sleep after", s.sleepMinutes > 0 ? std::to_string(s.sleepMinutes) + " min"
                                                : "code " + std::to_string(s.sleepCode)});
    rest.Row({"Wake on movement", OnOffText(s.wake)});
    rest.Row({"Lights off while moving", OnOffText(s.lightOff)});
    if (session.HasLighting()) {
        for (const LightLine& line : lights) {
            if (line.active) {
                rest.Row({"Lighting", LightText(line)});
            }
        }
    }
    text += rest.Text() + "\nButtons\n";
    TextTable keys;
    keys.Row({"CODE", "BUTTON", "FUNCTION"});
    for (const ButtonLine& button : buttons) {
        keys.Row({std::to_string(button.code), button.name,
                  button.description + (button.assigned ? "" : " (default)")});
    }
    text += keys.Text("  ");
    PrintText(text);
    return kExitOk;
}
