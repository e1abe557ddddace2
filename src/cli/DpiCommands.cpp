// dpi set | colour | count | active | reset: the DPI stages of the profile.

#include "cli/CliModel.h"
#include "cli/CliOutput.h"
#include "cli/JsonResult.h"
#include "cli/CliSession.h"
#include "cli/CliTables.h"
#include "cli/CommandTable.h"
#include "profiles/DpiScale.h"
#include "profiles/PerformanceDefaults.h"
#include "profiles/PerformanceTables.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

namespace {

int StageCount(CliSession& session) {
    return session.Store().GetConfigInt(session.Profile(), ConfigKey::kDpiCount);
}

std::string StagesText(CliSession& session) {
    ConfigStore& store = session.Store();
    const int profile = session.Profile();
    const int count = store.GetConfigInt(profile, ConfigKey::kDpiCount);
    const int index = StageIndexOnLoad(store.GetConfigInt(profile, ConfigKey::kDpiIndex), count);
    std::string text;
    for (int stage = 0; stage < kLastStage; ++stage) {
        JsonStored(ConfigKey::DpiValueKey(stage),
                   store.GetConfigInt(profile, ConfigKey::DpiValueKey(stage)));
        JsonStored(ConfigKey::DpiColourKey(stage),
                   store.GetConfigInt(profile, ConfigKey::DpiColourKey(stage)));
    }
    JsonStored(ConfigKey::kDpiCount, count);
    JsonStored(ConfigKey::kDpiIndex, index);
    for (int stage = 0; stage < count && stage < kLastStage; ++stage) {
        text += (text.empty() ? "" : ", ") +
                std::to_string(store.GetConfigInt(profile, ConfigKey::DpiValueKey(stage))) +
                (stage == index ? "*" : "");
    }
    return text;
}

} // namespace

int CmdDpiSet(CommandContext& context, CliArgs& args) {
    const int stage = args.IntIn("stage", kFirstStage, kLastStage);
    const int typed = args.Int("DPI");
    args.End();
    CliSession& session = context.session;
    session.Connect();
    const int sensor = session.Core().State().sensorId;
    const int dpi = SnapDpi(sensor, typed);
    const int index = stage - 1;
    const int count = StageCount(session);
    std::vector<std::pair<std::string, int>> values{{ConfigKey::DpiValueKey(index), dpi}};
    // Like the window, editing a stage in use makes it the active stage.
    const bool inUse = index < count;
    if (inUse) {
        values.emplace_back(ConfigKey::kDpiIndex, index);
    }
    StoreConfigValues(session.Store(), session.Profile(), values, args.Name());
    std::string done = "DPI stage " + std::to_string(stage) + ": " + std::to_string(dpi) + " DPI";
    if (dpi != typed) {
        done += " (from " + std::to_string(typed) + ": this sensor takes " +
                std::to_string(MinDpi(sensor)) + " to " + std::to_string(MaxDpi(sensor)) +
                " DPI in its own steps)";
    }
    done += inUse ? ", now the active stage"
                  : " (stage not in use: " + std::to_string(count) + " stages are; see dpi count)";
    return FinishChange(context, args.Name(), done, kTaskWriteDpiStages);
}

int CmdDpiColour(CommandContext& context, CliArgs& args) {
    const int stage = args.IntIn("stage", kFirstStage, kLastStage);
    const int colour = args.Colour("colour");
    args.End();
    if (colour == 0) {
        args.Fail(
            "black (000000) is not a stage colour: the colour picker takes it as 'no change'");
    }
    CliSession& session = context.session;
    session.Connect();
    StoreConfigValues(session.Store(), session.Profile(),
                      {{ConfigKey::DpiColourKey(stage - 1), colour}}, args.Name());
    return FinishChange(context, args.Name(),
                        "DPI stage " + std::to_string(stage) + " colour: " + ColourText(colour),
                        kTaskWriteDpiColours);
}

int CmdDpiCount(CommandContext& context, CliArgs& args) {
    const int count = args.IntIn("stage count", kFirstStage, kLastStage);
    args.End();
    CliSession& session = context.session;
    session.Connect();
    int index = 0;
    {
        ConfigStore& store = session.Store();
        std::lock_guard<std::recursive_mutex> guard(store.Lock());
        SQLiteAutoTransaction transaction(&store.Database());
        index = ChangeStageCount(store, session.Profile(), count);
        transaction.Commit();
    }
    if (StageCount(session) != count) {
        throw CliError(args.Name() + ": the settings store refused the change", kExitFailed);
    }
    return FinishChange(context, args.Name(),
                        "DPI stages in use: " + std::to_string(count) + ", active stage " +
                            std::to_string(index + 1) + " (" + StagesText(session) + ")",
                        kTaskWriteDpiStages);
}

int CmdDpiActive(CommandContext& context, CliArgs& args) {
    const int stage = args.IntIn("stage", kFirstStage, kLastStage);
    args.End();
    CliSession& session = context.session;
    session.Connect();
    const int count = StageCount(session);
    if (stage > count) {
        args.Fail("stage must be 1.." + std::to_string(count) + " (" + std::to_string(count) +
                  " stages in use), got " + std::to_string(stage));
    }
    StoreConfigValues(session.Store(), session.Profile(), {{ConfigKey::kDpiIndex, stage - 1}},
                      args.Name());
    return FinishChange(context, args.Name(), "Active DPI stage: " + std::to_string(stage),
                        kTaskWriteDpiStages);
}

int CmdDpiReset(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    if (session.SendsToMouse()) {
        // The task restores the store's rows from the definition, then sends stages and colours.
        if (!session.RunDeviceTask(kTaskRestoreDpiDefaults)) {
            throw CliError(args.Name() +
                               ": the defaults were stored, but the mouse did not accept them",
                           kExitFailed);
        }
        JsonProfile(session.Profile());
        JsonSent(true);
        PrintText("DPI stages restored to the defaults: " + StagesText(session));
        return kExitOk;
    }
    if (!RestoreDpiDefaults(session.Store(), session.Profile(), session.DefinitionFile())) {
        throw CliError(args.Name() + ": cannot read the defaults from " + session.DefinitionFile(),
                       kExitFailed);
    }
    return FinishChange(context, args.Name(),
                        "DPI stages restored to the defaults: " + StagesText(session),
                        std::vector<int>{});
}
