// Battery readings taken from the simulated mouse by the worker's tasks: the information read
// of a refresh, and one extra request riding on a task or notification once a minute has passed.
#include "battery/BatteryMonitor.h"

#include "support/SimCore.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

class Sink : public BatteryNoticeSink {
public:
    std::vector<std::pair<BatteryNotice, int>> notices;
    void ShowBatteryNotice(BatteryNotice notice, int level) override { notices.emplace_back(notice, level); }
};

class BatterySamplingTest : public ::testing::Test, protected simcore::SimCore {
protected:
    Sink sink;
    std::atomic<long long> now{1'800'000'000LL}; // read by the worker thread too
    std::unique_ptr<BatteryMonitor> monitor;

    // A mouse of the given type on the given connection, battery at `level`, discharging.
    void Start(int deviceType, SimConnection connection, int level) {
        SimIdentity identity;
        identity.batteryA = static_cast<uint8_t>(level);
        identity.batteryB = 0;
        Build(deviceType, connection, identity);
        monitor = std::make_unique<BatteryMonitor>(store, [this] { return now.load(); },
                                                   [] { return BatteryThresholds{}; });
        monitor->SetSink(&sink);
        core->SetBatteryMonitor(monitor.get());
        ASSERT_TRUE(Scan());
    }

    std::vector<BatterySampleRecord> Stored() {
        std::vector<BatterySampleRecord> list;
        store.ListBatterySamples(0, list);
        return list;
    }
    int InformationRequests() { return static_cast<int>(sim.CommandWrites(0x10).size()); }
};

TEST_F(BatterySamplingTest, ReadingsRideOnTasksAtMostOnceAMinuteAndWarnOnce) {
    Start(7, simcore::WirelessReceiver(), 22);
    ASSERT_EQ(Stored().size(), 1U); // the refresh's own information read
    EXPECT_EQ(Stored()[0].level, 22);

    // Within the minute a task sends only its own frame.
    sim.SetBattery(0, 19, 0);
    now += 30;
    sim.ClearLog();
    core->RunTask(kTaskWriteDpiStages);
    EXPECT_EQ(InformationRequests(), 0);
    EXPECT_EQ(Stored().size(), 1U);

    // Past the minute the next task adds one information request after its own frame.
    now += 31;
    sim.ClearLog();
    core->RunTask(kTaskWriteDpiStages);
    const auto writes = sim.CommandWrites();
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_EQ(writes[0][Frame::kCommand], 0x03);
    EXPECT_EQ(writes[1][Frame::kCommand], 0x10);
    ASSERT_EQ(Stored().size(), 2U);
    EXPECT_EQ(Stored()[1].level, 19);
    EXPECT_EQ(sink.notices, (std::vector<std::pair<BatteryNotice, int>>{{BatteryNotice::kLow, 19}}));

    // A DPI button press read by the running worker's idle turn also carries a reading; the
    // warning is not repeated.
    sim.SetBattery(0, 17, 0);
    now += 60;
    core->Start();
    sim.PressDpiButton(0, 1, 5);
    for (int waited = 0; Stored().size() < 3 && waited < 5000; waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    core->Stop();
    ASSERT_EQ(Stored().size(), 3U);
    EXPECT_EQ(Stored()[2].level, 17);
    EXPECT_EQ(sink.notices.size(), 1U);

    // The receiver reports the mouse absent: its battery bytes are no reading.
    sim.SetBattery(0, 0, 0);
    sim.SetPresence(0, false);
    now += 60;
    core->RunTask(kTaskWriteDpiStages);
    EXPECT_EQ(Stored().size(), 3U);
    EXPECT_EQ(sink.notices.size(), 1U);
}

TEST_F(BatterySamplingTest, AWiredModelIsNeverAskedForItsBattery) {
    Start(8, simcore::WiredCable(), 3);
    now += 120;
    sim.ClearLog();
    core->RunTask(kTaskWriteDpiStages);
    EXPECT_EQ(InformationRequests(), 0);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(core->IdleWaitFor().timeoutMs, -1) << "no timer for a wired model";
}

TEST_F(BatterySamplingTest, EstimateFollowsTheSimulatedDischarge) {
    Start(7, simcore::WirelessReceiver(), 60);
    // The mouse loses one point every five minutes; a task runs every five minutes.
    for (int level = 59; level >= 55; --level) {
        now += 300;
        sim.SetBattery(0, level, 0);
        core->RunTask(kTaskWriteReportRate);
    }
    const BatteryEstimate estimate = monitor->Estimate();
    ASSERT_EQ(estimate.kind, BatteryEstimate::Kind::kKnown);
    EXPECT_NEAR(estimate.percentPerHour, 12.0, 0.01);
    EXPECT_EQ(estimate.minutesLeft, 275); // 55 % at 12 %/h
}

// The window left alone still warns: while the mouse runs on its receiver the idle worker reads
// the battery on a slow timer, and at once when the receiver reports the mouse back. The times
// come from the monitor's clock, so nothing here waits.
TEST_F(BatterySamplingTest, OnTheReceiverTheIdleWorkerReadsTheBatteryOnASlowTimer) {
    Start(7, simcore::WirelessReceiver(), 22);
    const long long interval = DeviceMainCore::kIdleBatteryReadSeconds;
    EXPECT_EQ(core->IdleWaitFor().timeoutMs, interval * 1000);

    sim.SetBattery(0, 15, 0);
    sim.ClearLog();
    now += interval - 1;
    EXPECT_EQ(core->IdleWaitFor().timeoutMs, 1000);
    core->IdlePoll();
    EXPECT_EQ(InformationRequests(), 0) << "not yet";
    now += 1;
    EXPECT_EQ(core->IdleWaitFor().timeoutMs, 0);
    core->IdlePoll();
    EXPECT_EQ(InformationRequests(), 1);
    ASSERT_EQ(Stored().size(), 2U);
    EXPECT_EQ(Stored()[1].level, 15);
    EXPECT_EQ(sink.notices, (std::vector<std::pair<BatteryNotice, int>>{{BatteryNotice::kLow, 15}}));
    EXPECT_EQ(core->IdleWaitFor().timeoutMs, interval * 1000) << "the next read is a whole interval away";

    // The mouse sleeps and comes back: its presence notice brings a reading at once.
    sim.SetPresence(0, false);
    core->IdlePoll();
    sim.SetBattery(0, 4, 0);
    sim.SetPresence(0, true);
    now += 61;
    sim.ClearLog();
    core->IdlePoll();
    // The receiver's presence path identifies the mouse again (one request), then its battery
    // is read at once (the second) instead of a whole interval later.
    EXPECT_EQ(InformationRequests(), 2);
    EXPECT_EQ(Stored().back().level, 4);
    EXPECT_EQ(sink.notices.back(), (std::pair{BatteryNotice::kCritical, 4}));
}

TEST_F(BatterySamplingTest, OnTheCableTheIdleWorkerNeverWakesForTheBattery) {
    Start(7, simcore::WirelessCable(), 3);
    now += 3600;
    sim.ClearLog();
    EXPECT_EQ(core->IdleWaitFor().timeoutMs, -1);
    core->IdlePoll();
    EXPECT_EQ(InformationRequests(), 0);
}

} // namespace
