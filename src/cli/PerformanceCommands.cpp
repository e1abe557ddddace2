// rate, lod, sensor, response, sleep, wake, lightoff: the performance settings of the profile.

#include "catalogue/CatalogueTypes.h"
#include "cli/CliModel.h"
#include "cli/CliOutput.h"
#include "cli/JsonResult.h"
#include "cli/CliSession.h"
#include "cli/CliTables.h"
#include "cli/CommandTable.h"
#include "i18n/LanguageText.h"
#include "profiles/PerformanceTables.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <cstdlib>
#include <mutex>

int SleepMinutes(int code) {
    for (const SleepChoice& choice : kSleepChoices) {
        if (choice.code == code) {
            return choice.minutes;
        }
    }
    return 0;
}

int ReportRateHz(int code) {
    for (const ReportRateItem& item : AllReportRates()) {
        if (item.code == code) {
            return std::atoi(item.text);
        }
    }
    return 0;
}

void StoreConfigValues(ConfigStore& store, int profile,
                       const std::vector<std::pair<std::string, int>>& values,
                       const std::string& command) {
    std::lock_guard<std::recursive_mutex> guard(store.Lock());
    SQLiteAutoTransaction transaction(&store.Database());
    bool stored = true;
    for (const auto& [key, value] : values) {
        stored = store.SetConfigInt(profile, key, value) && stored;
        JsonStored(key, value);
    }
    transaction.Commit();
    if (!stored) {
        throw CliError(command + ": the settings store refused the change (" + store.Path() + ")",
                       kExitFailed);
    }
}

namespace {

// Refuses a setting the model's window page does not offer.
void RequireSection(const CliArgs& args, bool shown, const char* what) {
    if (!shown) {
        args.Fail(std::string("this mouse has no ") + what + " setting");
    }
}

int SetOnOff(CommandContext& context, CliArgs& args, const char* key, const char* label) {
    const bool on = args.OnOff("on or off");
    args.End();
    CliSession& session = context.session;
    session.Connect();
    StoreConfigValues(session.Store(), session.Profile(), {{key, on ? 1 : 0}}, args.Name());
    return FinishChange(context, args.Name(), std::string(label) + ": " + OnOffText(on),
                        kTaskWritePower);
}

} // namespace

int CmdRate(CommandContext& context, CliArgs& args) {
    const std::string word = args.Word("report rate in Hz");
    args.End();
    const std::optional<int> hz = ParseInt(word);
    const ReportRateItem* chosen = nullptr;
    std::string all;
    for (const ReportRateItem& item : AllReportRates()) {
        all += (all.empty() ? "" : " ") + std::to_string(std::atoi(item.text));
        if (hz && std::atoi(item.text) == *hz) {
            chosen = &item;
        }
    }
    if (chosen == nullptr) {
        args.Fail("report rate must be one of " + all + " Hz, got " + word);
    }
    CliSession& session = context.session;
    session.Connect();
    std::string offered;
    bool isOffered = false;
    for (const ReportRateItem& item : ReportRatesForClass(session.Core().State().reportRateClass)) {
        offered += (offered.empty() ? "" : " ") + std::to_string(std::atoi(item.text));
        isOffered = isOffered || item.code == chosen->code;
    }
    if (!isOffered) {
        args.Fail("this mouse offers " + offered + " Hz, not " + word);
    }
    StoreConfigValues(
        session.Store(), session.Profile(),
        {{ConfigKey::kReportRate, chosen->code}, {ConfigKey::kReportRateWireless, chosen->code}},
        args.Name());
    return FinishChange(context, args.Name(), "Report rate: " + std::to_string(*hz) + " Hz",
                        kTaskWriteReportRate);
}

int CmdLod(CommandContext& context, CliArgs& args) {
    const int height = args.IntIn("lift-off distance (mm)", kLiftOffLow, kLiftOffHigh);
    args.End();
    CliSession& session = context.session;
    session.Connect();
    RequireSection(args, session.Definition().showLod, "lift-off distance");
    StoreConfigValues(session.Store(), session.Profile(), {{ConfigKey::kLiftoffHeight, height}},
                      args.Name());
    return FinishChange(context, args.Name(),
                        "Lift-off distance: " + std::to_string(height) + " mm", kTaskWriteAdvanced);
}

int CmdSensor(CommandContext& context, CliArgs& args) {
    if (args.Empty()) {
        args.Fail("missing option: motion-sync, angle-snap or ripple, each followed by on or off");
    }
    std::vector<std::pair<const SensorOption*, bool>> changes;
    while (!args.Empty()) {
        const std::string word = args.Word("option");
        const SensorOption* found = nullptr;
        for (const SensorOption& option : kSensorOptions) {
            if (FoldName(word) == FoldName(option.word) ||
                FoldName(word) == FoldName(option.jsonName)) {
                found = &option;
            }
        }
        if (found == nullptr) {
            args.Fail("unknown option '" + word + "' (motion-sync, angle-snap, ripple)");
        }
        changes.emplace_back(found, args.OnOff(std::string(found->word) + " value"));
    }
    CliSession& session = context.session;
    session.Connect();
    RequireSection(args, session.Definition().showSensor, "sensor option");
    // The window stores the three option bits only.
    int flag = 0;
    const int stored = session.Store().GetConfigInt(session.Profile(), ConfigKey::kSensorFlag);
    for (const SensorOption& option : kSensorOptions) {
        bool on = (stored & option.bit) != 0;
        for (const auto& [changed, value] : changes) {
            if (changed == &option) {
                on = value;
            }
        }
        flag |= on ? option.bit : 0;
    }
    StoreConfigValues(session.Store(), session.Profile(), {{ConfigKey::kSensorFlag, flag}},
                      args.Name());
    std::string done;
    for (const SensorOption& option : kSensorOptions) {
        done += (done.empty() ? "Sensor: " : ", ") + LanguageText(option.text) + " " +
                OnOffText((flag & option.bit) != 0);
    }
    return FinishChange(context, args.Name(), done, kTaskWriteAdvanced);
}

int CmdResponse(CommandContext& context, CliArgs& args) {
    const int typed = args.Int("response time (ms)");
    args.End();
    const int ms = std::clamp(typed, kResponseMin, kResponseMax);
    CliSession& session = context.session;
    session.Connect();
    RequireSection(args, session.Definition().showRespondTime, "button response time");
    StoreConfigValues(session.Store(), session.Profile(), {{ConfigKey::kButtonRespondTime, ms}},
                      args.Name());
    std::string done = "Button response time: " + std::to_string(ms) + " ms";
    if (ms != typed) {
        done += " (limited to " + std::to_string(kResponseMin) + ".." +
                std::to_string(kResponseMax) + ")";
    }
    return FinishChange(context, args.Name(), done, kTaskWritePower);
}

int CmdSleep(CommandContext& context, CliArgs& args) {
    const std::string word = args.Word("minutes");
    args.End();
    const std::optional<int> minutes = ParseInt(word);
    const SleepChoice* chosen = nullptr;
    std::string all;
    for (const SleepChoice& choice : kSleepChoices) {
        all += (all.empty() ? "" : " ") + std::to_string(choice.minutes);
        if (minutes && *minutes == choice.minutes) {
            chosen = &choice;
        }
    }
    if (chosen == nullptr) {
        args.Fail("minutes must be one of " + all + ", got " + word);
    }
    CliSession& session = context.session;
    session.Connect();
    StoreConfigValues(session.Store(), session.Profile(), {{ConfigKey::kSleepLight, chosen->code}},
                      args.Name());
    return FinishChange(context, args.Name(),
                        "Sleep after: " + std::to_string(chosen->minutes) + " min",
                        kTaskWritePower);
}

int CmdWake(CommandContext& context, CliArgs& args) {
    return SetOnOff(context, args, ConfigKey::kMoveWakeup, "Wake on movement");
}

int CmdLightOff(CommandContext& context, CliArgs& args) {
    return SetOnOff(context, args, ConfigKey::kMoveCloseLight, "Lights off while moving");
}
