// battery, and sim battery: the mouse's battery level, and setting the simulated one (which may
// be left to drain slowly).

#include "battery/BatteryMonitor.h"
#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/JsonResult.h"
#include "sim/SimBackend.h"
#include "worker/tasks/DeviceMainCore.h"

#include <algorithm>

namespace {

std::string Duration(int minutes) {
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (hours == 0) {
        return std::to_string(rest) + " min";
    }
    return std::to_string(hours) + " h " + std::to_string(rest) + " min";
}

const char* KindWord(BatteryEstimate::Kind kind) {
    switch (kind) {
    case BatteryEstimate::Kind::kCharging:
        return "charging";
    case BatteryEstimate::Kind::kTooFewSamples:
        return "too_few_samples";
    case BatteryEstimate::Kind::kKnown:
        return "known";
    case BatteryEstimate::Kind::kNoReading:
        break;
    }
    return "no_reading";
}

std::string EstimateText(const BatteryEstimate& estimate) {
    switch (estimate.kind) {
    case BatteryEstimate::Kind::kCharging:
        return "charging";
    case BatteryEstimate::Kind::kKnown: {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f", estimate.percentPerHour);
        return "about " + Duration(estimate.minutesLeft) + " (falling " + rate + " % an hour)";
    }
    case BatteryEstimate::Kind::kTooFewSamples:
    case BatteryEstimate::Kind::kNoReading:
        break;
    }
    return "too few readings yet to estimate (the window takes one a minute at most while it "
           "talks to the mouse)";
}

} // namespace

int CmdBattery(CommandContext& context, CliArgs& args) {
    args.End();
    CliSession& session = context.session;
    session.Connect();
    DeviceMainCore& core = session.Core();
    const std::string model = session.Definition().modelName;
    if (!core.HasBattery()) {
        if (context.Json()) {
            JsonWriter json = JsonDocument();
            json.Member("model", model).Member("has_battery", false).EndObject();
            PrintJson(json);
        } else {
            PrintText(model + " has no battery (a wired model)");
        }
        return kExitOk;
    }
    const DeviceMainDef& state = core.State();
    const int level = std::clamp<int>(state.batteryA, 0, 100);
    const bool charging = state.batteryB != 0;
    // This run's reading joins the window's (kept at most once a minute).
    BatteryMonitor monitor(session.Store(), SystemWallClock(), {});
    monitor.OnReading(level, charging);
    const BatteryEstimate estimate = monitor.Estimate(level, charging);

    if (context.Json()) {
        JsonWriter json = JsonDocument();
        json.Member("model", model)
            .Member("has_battery", true)
            .Member("level", level)
            .Member("charging", charging)
            .Key("estimate")
            .BeginObject()
            .Member("state", KindWord(estimate.kind));
        if (estimate.kind == BatteryEstimate::Kind::kKnown) {
            json.Member("minutes_left", estimate.minutesLeft).Key("percent_per_hour").Fixed(estimate.percentPerHour, 1);
        }
        json.EndObject().EndObject();
        PrintJson(json);
        return kExitOk;
    }
    TextTable table;
    table.Row({"Level", std::to_string(level) + " %"});
    table.Row({"Charging", charging ? "yes" : "no"});
    table.Row({"Time left", EstimateText(estimate)});
    PrintText(table.Text());
    return kExitOk;
}

int CmdSimBattery(CommandContext& context, CliArgs& args) {
    CliSession& session = context.session;
    SimBackend* sim = session.Simulation();
    if (sim == nullptr || sim->DeviceCount() == 0) {
        args.Fail("works on the simulated mouse only (mousectl --simulate sim battery ...)");
    }
    const int level = args.IntIn("level in percent", 0, 100);
    const std::string state = args.Word("charging or discharging");
    if (state != "charging" && state != "discharging") {
        args.Fail("expected charging or discharging, not '" + state + "'");
    }
    // "drain MINUTES": the level then falls one percent every MINUTES minutes.
    int drainMinutes = 0;
    if (!args.Empty()) {
        const std::string word = args.Word("drain");
        if (word != "drain") {
            args.Fail("expected drain MINUTES, not '" + word + "'");
        }
        drainMinutes = args.IntIn("minutes per percent", 1, kSimDrainMaxMinutes);
        if (state == "charging") {
            args.Fail("a charging battery does not drain");
        }
    }
    args.End();
    const SimDeviceSpec& spec = sim->Spec(0);
    const bool wireless = std::any_of(spec.connections.begin(), spec.connections.end(),
                                      [](const SimConnection& c) { return c.mode == 1; });
    if (!wireless) {
        args.Fail(spec.name + " is a wired model: it has no battery (try --simulate=aurora_w1)");
    }
    sim->SetBattery(0, level, state == "charging" ? 1 : 0, drainMinutes);
    JsonStored("level", level);
    JsonStored("charging", state == "charging" ? 1 : 0);
    JsonStored("drain_minutes", drainMinutes);
    PrintText("The simulated " + spec.name + " reports " + std::to_string(level) + " %, " + state +
              (drainMinutes > 0 ? ", falling 1 % every " + std::to_string(drainMinutes) + " min" : ""));
    return kExitOk;
}
