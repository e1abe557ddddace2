// sim sleep | wake | connect: the simulated mouse asleep behind its receiver or awake, and
// which of its connections are plugged, kept in its state file so that the window and every
// mousectl run see one mouse.

#include "cli/CliOutput.h"
#include "cli/CliSession.h"
#include "cli/CommandTable.h"
#include "cli/JsonResult.h"
#include "sim/SimBackend.h"

namespace {

constexpr int kCable = 0;
constexpr int kReceiver = 1;

SimBackend& SimulatedMouse(CliSession& session, const CliArgs& args, const std::string& example) {
    SimBackend* sim = session.Simulation();
    if (sim == nullptr || sim->DeviceCount() == 0) {
        args.Fail("works on the simulated mouse only (mousectl --simulate " + example + ")");
    }
    return *sim;
}

std::string Name(SimBackend& sim) {
    return sim.Spec(0).name;
}

void RequireReceiver(SimBackend& sim, const CliArgs& args) {
    if (!sim.HasConnection(0, kReceiver)) {
        args.Fail(Name(sim) + " is a wired model: it has no receiver to sleep behind (try --simulate=aurora_w1)");
    }
}

// How the programs reach the mouse now, for the line each command prints.
std::string ConnectionLine(SimBackend& sim) {
    const bool cable = sim.IsPlugged(0, kCable);
    const bool receiver = sim.IsPlugged(0, kReceiver);
    const bool asleep = !sim.MouseCopy(0).Present();
    if (cable) {
        return std::string("on its USB cable") + (receiver ? " (the receiver is plugged in too)" : "") +
               (asleep && receiver ? "; it is awake while the cable powers it" : "");
    }
    if (receiver) {
        return asleep ? "asleep behind its receiver: the receiver answers, the mouse does not" : "awake, through its receiver";
    }
    return "unplugged";
}

void StoreState(SimBackend& sim) {
    JsonStored("cable", sim.IsPlugged(0, kCable) ? 1 : 0);
    JsonStored("receiver", sim.IsPlugged(0, kReceiver) ? 1 : 0);
    JsonStored("asleep", sim.MouseCopy(0).Present() ? 0 : 1);
}

int SetAwake(CommandContext& context, CliArgs& args, bool awake) {
    args.End();
    SimBackend& sim = SimulatedMouse(context.session, args, awake ? "sim wake" : "sim sleep");
    RequireReceiver(sim, args);
    sim.SetPresence(0, awake);
    StoreState(sim);
    PrintText("The simulated " + Name(sim) + " is " + ConnectionLine(sim));
    return kExitOk;
}

} // namespace

int CmdSimSleep(CommandContext& context, CliArgs& args) {
    return SetAwake(context, args, false);
}

int CmdSimWake(CommandContext& context, CliArgs& args) {
    return SetAwake(context, args, true);
}

int CmdSimConnect(CommandContext& context, CliArgs& args) {
    SimBackend& sim = SimulatedMouse(context.session, args, "sim connect receiver");
    const std::string choice = args.Word("cable, receiver or both");
    args.End();
    if (choice != "cable" && choice != "receiver" && choice != "both") {
        args.Fail("expected cable, receiver or both, not '" + choice + "'");
    }
    const bool cable = choice != "receiver";
    const bool receiver = choice != "cable";
    if (cable && !sim.HasConnection(0, kCable)) {
        args.Fail(Name(sim) + " has no cable connection");
    }
    if (receiver && !sim.HasConnection(0, kReceiver)) {
        args.Fail(Name(sim) + " is a wired model: it has no receiver (try --simulate=aurora_w1)");
    }
    // Plugged first, then unplugged, so that the mouse is never reachable by neither.
    if (cable) {
        sim.SetPlugged(0, kCable, true);
    }
    if (receiver) {
        sim.SetPlugged(0, kReceiver, true);
    }
    if (!cable) {
        sim.SetPlugged(0, kCable, false);
    }
    if (!receiver && sim.HasConnection(0, kReceiver)) {
        sim.SetPlugged(0, kReceiver, false);
    }
    StoreState(sim);
    PrintText("The simulated " + Name(sim) + " is " + ConnectionLine(sim));
    return kExitOk;
}
