// The simulated mice behind the backend: the state file kept after every accepted write and
// shared by programs side by side, a kill at any moment losing nothing, damaged files, and the
// mice made from the catalogue.
#include "SimFrames.h"

#include "sim/SimBackend.h"
#include "sim/SimCatalogue.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "simstateXXXXXX").string();
        path = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

SimDeviceSpec TwoConnections() {
    SimDeviceSpec spec;
    spec.connections = {{0x1209, 1, 0, 0x100, true}, {0x1209, 2, 1, 0x100, true}};
    return spec;
}

// Opens the cable's command interface of mouse 0.
HidHandle OpenCable(SimBackend& sim) { return sim.Open(sim.CommandPath(0, 0)); }

Bytes PowerWrite(uint8_t respond) { return Write(0x07, 4, {60, 1, 0, respond}); }

TEST(SimBackendTest, EveryAcceptedWriteIsKeptAtOnceAndARefusedOneChangesNothing) {
    TempDir dir;
    const std::string file = dir.path + "mouse.state";
    SimBackend sim({TwoConnections()});
    ASSERT_TRUE(sim.UseStateFile(file));
    const HidHandle handle = OpenCable(sim);
    Bytes frame = PowerWrite(15);
    ASSERT_EQ(sim.Write(handle, frame.data(), frame.size()), 65);
    sim.SetBattery(0, 42, 3);
    sim.SetPresence(0, false);
    sim.SetPlugged(0, 1, false);
    sim.WithMouse(0, [](SimMouse& mouse) { mouse.SetMacro(5, {5, 0x30, 1, 0, 4}); });
    // Nothing is saved on the way out: a second backend reads the file while the first lives.
    SimBackend next({TwoConnections()});
    ASSERT_TRUE(next.LoadState(file));
    SimMouse mouse = next.MouseCopy(0);
    EXPECT_EQ(mouse.Settings().respondTime, 15);
    EXPECT_EQ(mouse.Macros().at(5), (Bytes{5, 0x30, 1, 0, 4}));
    EXPECT_EQ(mouse.Identity().batteryA, 42);
    EXPECT_FALSE(mouse.Present());
    EXPECT_TRUE(next.Spec(0).connections[0].plugged);
    EXPECT_FALSE(next.Spec(0).connections[1].plugged);

    const std::string before = [&] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    frame = PowerWrite(25); // out of range: refused
    sim.Write(handle, frame.data(), frame.size());
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST(SimBackendTest, ProgramsSideBySideSeeOneMouse) {
    TempDir dir;
    const std::string file = dir.path + "mouse.state";
    SimBackend first({TwoConnections()});
    SimBackend second({TwoConnections()});
    ASSERT_TRUE(first.UseStateFile(file));
    ASSERT_TRUE(second.UseStateFile(file));
    const HidHandle a = OpenCable(first);
    const HidHandle b = OpenCable(second);
    const Bytes power = PowerWrite(11);
    ASSERT_EQ(first.Write(a, power.data(), power.size()), 65);
    const Bytes rate = Write(0x02, 1, {2});
    ASSERT_EQ(second.Write(b, rate.data(), rate.size()), 65);
    // The second program's write did not undo the first one's, and a read by the first
    // program reports the second one's change.
    EXPECT_EQ(second.MouseCopy(0).Settings().respondTime, 11);
    uint8_t reply[64] = {};
    ASSERT_EQ(first.Read(a, reply, sizeof reply, 0), 64); // the power write's reply
    const Bytes read = Write(0x12, 0);
    ASSERT_EQ(first.Write(a, read.data(), read.size()), 65);
    ASSERT_EQ(first.Read(a, reply, sizeof reply, 0), 64);
    EXPECT_EQ(reply[0], 0x12);
    EXPECT_EQ(reply[4], 2);
}

TEST(SimBackendTest, WhatAnotherProgramChangesIsAnnouncedAsTheMouseWouldTellIt) {
    TempDir dir;
    const std::string file = dir.path + "mouse.state";
    SimBackend window({TwoConnections()});
    SimBackend other({TwoConnections()});
    ASSERT_TRUE(window.UseStateFile(file));
    ASSERT_TRUE(other.UseStateFile(file));
    std::vector<std::pair<std::string, bool>> plugs;
    window.SetPlugListener([&](const std::string& path, bool arrival) { plugs.emplace_back(path, arrival); });
    const HidHandle receiver = window.Open(window.CommandPath(0, 1));
    ASSERT_NE(receiver, kNoHidHandle);
    const auto nextReport = [&] {
        uint8_t report[64] = {};
        return window.Read(receiver, report, sizeof report, 0) == 64 ? Bytes(report, report + 2) : Bytes{};
    };

    window.TakeOutsideChanges();
    EXPECT_TRUE(plugs.empty());
    EXPECT_EQ(nextReport(), Bytes{}) << "nothing changed, nothing announced";

    other.SetPresence(0, false);
    window.TakeOutsideChanges();
    EXPECT_EQ(nextReport(), (Bytes{0xC0, 0x00}));
    other.SetPresence(0, true);
    other.SetPlugged(0, 0, false);
    window.TakeOutsideChanges();
    EXPECT_EQ(nextReport(), (Bytes{0xC0, 0x01}));
    ASSERT_EQ(plugs.size(), 3u) << "the cable's three interfaces";
    EXPECT_EQ(plugs[1], std::make_pair(window.CommandPath(0, 0), false));
    window.TakeOutsideChanges();
    EXPECT_EQ(plugs.size(), 3u) << "announced once";

    // The watch does the same as soon as the file changes.
    ASSERT_TRUE(window.WatchStateFile());
    const int wait = window.WaitHandle(receiver);
    ASSERT_GE(wait, 0);
    other.SetPresence(0, false);
    pollfd ready{wait, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 5000), 1) << "the watch announced the change";
    EXPECT_EQ(nextReport(), (Bytes{0xC0, 0x00}));
}

TEST(SimBackendTest, KilledAtAnyMomentTheStateIsTheLastAcceptedWriteOrTheOneUnderWay) {
    TempDir dir;
    const std::string file = dir.path + "mouse.state";
    for (int round = 0; round < 6; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes response times 4, 5, ..., 20, 4, ... and reports each accepted one.
            close(pipeEnds[0]);
            SimBackend sim({TwoConnections()});
            sim.UseStateFile(file);
            const HidHandle handle = OpenCable(sim);
            for (uint8_t n = 0;; ++n) {
                const uint8_t respond = static_cast<uint8_t>(4 + n % 17);
                const Bytes frame = PowerWrite(respond);
                if (sim.Write(handle, frame.data(), frame.size()) == 65 && write(pipeEnds[1], &respond, 1) != 1) {
                    _exit(1);
                }
            }
        }
        close(pipeEnds[1]);
        uint8_t last = 0;
        uint8_t value = 0;
        ASSERT_EQ(read(pipeEnds[0], &last, 1), 1) << "round " << round << ": no write was accepted";
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        while (read(pipeEnds[0], &value, 1) == 1) {
            last = value;
        }
        close(pipeEnds[0]);
        SimBackend after({TwoConnections()});
        ASSERT_TRUE(after.LoadState(file));
        const int kept = after.MouseCopy(0).Settings().respondTime;
        const int next = last == 20 ? 4 : last + 1;
        EXPECT_TRUE(kept == last || kept == next) << "round " << round << ": kept " << kept << ", last " << int(last);
        // No temporary file is left beside it that a later run could mistake for the state.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            files += entry.path().filename().string().find(".tmp") == std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(files, 2); // the state and its lock file
    }
}

// The battery level the mouse reports now (its answer to "who are you").
int ReportedBattery(SimBackend& sim, HidHandle handle) {
    const Bytes ask = Write(simwire::code::kWhoAreYou, 0);
    uint8_t reply[64] = {};
    if (sim.Write(handle, ask.data(), ask.size()) != 65 || sim.Read(handle, reply, sizeof reply, 0) != 64) {
        return -1;
    }
    return reply[simwire::info::kBatteryA];
}

// A drain is kept as its starting point in the state file: every program that shares the
// mouse computes the same level from the time passed, nothing ticks, the level stops at 0,
// and charging (or a new level without a drain) ends it.
TEST(SimBackendTest, ADrainingBatteryFallsWithTheTimePassedDownToZero) {
    TempDir dir;
    const std::string file = dir.path + "mouse.state";
    long long now = 1'800'000'000;
    SimBackend sim({TwoConnections()});
    sim.SetClock([&now] { return now; });
    ASSERT_TRUE(sim.UseStateFile(file));
    const HidHandle handle = OpenCable(sim);
    sim.SetBattery(0, 10, 0, 5); // one percent every five minutes
    EXPECT_EQ(ReportedBattery(sim, handle), 10);
    now += 5 * 60 - 1;
    EXPECT_EQ(ReportedBattery(sim, handle), 10) << "not a whole step yet";
    now += 1;
    EXPECT_EQ(ReportedBattery(sim, handle), 9);
    now += 3 * 5 * 60 + 100;
    EXPECT_EQ(ReportedBattery(sim, handle), 6);

    // A second program (another clock, the same time) reads the same level from the file.
    SimBackend other({TwoConnections()});
    other.SetClock([&now] { return now; });
    ASSERT_TRUE(other.UseStateFile(file));
    const HidHandle otherHandle = OpenCable(other);
    EXPECT_EQ(ReportedBattery(other, otherHandle), 6);
    now += 24 * 3600;
    EXPECT_EQ(ReportedBattery(other, otherHandle), 0) << "never below empty";
    now -= 48 * 3600; // a clock set back shows the level last reached, not a higher one
    EXPECT_EQ(ReportedBattery(sim, handle), 0);

    // Charging ends the drain.
    sim.SetBattery(0, 50, 1, 5);
    now += 3600;
    EXPECT_EQ(ReportedBattery(other, otherHandle), 50);
    sim.SetBattery(0, 50, 0);
    now += 3600;
    EXPECT_EQ(ReportedBattery(sim, handle), 50);
}

TEST(SimBackendTest, DamagedStateFileChangesNothingHarmful) {
    TempDir dir;
    const std::string file = dir.path + "bad.state";
    {
        std::ofstream out(file);
        out << "present 0\ndevice 9\nbattery 1 2\ndevice 0\nrate 2\nstages 5 3 1 1 1 1 1 1 1 1 1 1 1 1\n"
               "stage_colours ZZ\npower 6 1 0\nlighting 9 9 9 00\nmacro x\nmacro 3 0\nplugged 7 0\n"
               "sensor 2 1 1\n";
    }
    SimDeviceSpec spec;
    spec.connections = {{0x1209, 1, 0, 0x100, true}};
    SimBackend sim({spec});
    const SimSettings factory = sim.MouseCopy(0).Settings();
    EXPECT_TRUE(sim.LoadState(file));
    const SimMouse mouse = sim.MouseCopy(0);
    EXPECT_TRUE(mouse.Present());                // before any "device" line: ignored
    EXPECT_EQ(mouse.Settings().reportRate, 2);   // a good line is taken
    EXPECT_EQ(mouse.Settings().liftoff, 2);
    EXPECT_EQ(mouse.Settings().stages, factory.stages); // stage 5 of 3: not taken
    EXPECT_EQ(mouse.Settings().sleep, factory.sleep);   // three numbers of four: not taken
    EXPECT_EQ(mouse.Settings().lightMode, factory.lightMode);
    EXPECT_TRUE(mouse.Macros().empty());
    EXPECT_TRUE(sim.Spec(0).connections[0].plugged);
    std::filesystem::remove(file);
    EXPECT_FALSE(sim.LoadState(file)); // gone: nothing loaded
}

TEST(SimCatalogueTest, OneMousePerDeviceTypeWithItsConnections) {
    ConnectionMode a;
    a.model.name = "Alpha";
    a.model.deviceType = 3;
    a.vid = 0x1209;
    a.pid = 1;
    a.deviceId = "AL01";
    ConnectionMode b = a;
    b.mode = 1;
    b.pid = 2;
    ConnectionMode c = a;
    c.model.name = "Beta";
    c.model.deviceType = 4;
    c.pid = 3;
    c.deviceId = "B";
    const auto all = SimDevicesFromModes({a, b, c});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].connections.size(), 2u);
    EXPECT_EQ(all[0].identity.deviceId, "AL01");
    EXPECT_EQ(all[1].connections.size(), 1u);
    const auto beta = SimDevicesFromModes({a, b, c}, "Beta");
    ASSERT_EQ(beta.size(), 1u);
    EXPECT_EQ(beta[0].deviceType, 4);
}

TEST(SimCatalogueTest, ProgramSimulationKeepsItsStateInItsFolder) {
    TempDir dir;
    ConnectionMode a;
    a.model.name = "Alpha";
    a.model.definitionName = "alpha_x1";
    a.model.deviceType = 3;
    a.vid = 0x1209;
    a.pid = 1;
    a.deviceId = "AL01";
    EXPECT_EQ(MakeProgramSimulation({a}, "other", dir.path), nullptr);
    auto sim = MakeProgramSimulation({a}, "alpha_x1", dir.path);
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(SimulationStateFile(dir.path, "alpha_x1"), dir.path + "mouse-alpha_x1.state");
    EXPECT_TRUE(std::filesystem::exists(dir.path + "mouse-alpha_x1.state"));
}

} // namespace
