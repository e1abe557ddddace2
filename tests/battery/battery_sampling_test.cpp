// Battery readings taken from the simulated mouse by the worker's tasks: the information read
// of a refresh, and one extra request riding on a task or notification once a minute has passed.
#include "battery/BatteryMonitor.h"
#include "platform/Settings.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include "device/SimFixture.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device>
    <mouse name="Wireless" device_type="7" device_attr="tester" image="t.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" dev_id="M001" hid_interface="MI_02"/>
      <mode value="1" desc="receiver" vid="0x1209" pid="0x0002" dev_id="M001" hid_interface="MI_02"/>
    </mouse>
    <mouse name="Wired" device_type="8" device_attr="tester" image="t.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0003" dev_id="M002" hid_interface="MI_02"/>
    </mouse>
  </device>
  <software caption="Tester" version="1.0.0"><website url="https://example.com/"/></software>
</config>)";

constexpr const char* kDefinition = R"(<mouse>
  <image_file mouse_img="t_big.png"/>
  <menu light="0"/>
  <custom show_dpitips="0" show_savetips="0" show_lod="1" show_sensor="1" show_respondtime="1"/>
  <mouse_info>
    <dpi_info default_dpi="2" dpi_count="5">
      <dpi_1 value="400" color="#FF0000"/><dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/><dpi_4 value="3200" color="#FF8000"/>
      <dpi_5 value="6400" color="#000012"/><dpi_6 value="12000" color="#FFFFFF"/>
    </dpi_info>
    <report_rate default_value="3"/>
  </mouse_info>
</mouse>)";

void WriteFile(const std::string& path, const char* text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class Sink : public BatteryNoticeSink {
public:
    std::vector<std::pair<BatteryNotice, int>> notices;
    void ShowBatteryNotice(BatteryNotice notice, int level) override { notices.emplace_back(notice, level); }
};

class BatterySamplingTest : public ::testing::Test {
protected:
    TempFolder folder;
    SimBackend sim;
    HidDeviceManager hid{sim};
    ConfigStore store;
    RecordingView view;
    Sink sink;
    std::atomic<long long> now{1'800'000'000LL}; // read by the worker thread too
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;
    std::unique_ptr<BatteryMonitor> monitor;

    // A mouse of the given type on the given connection, battery at `level`, discharging.
    void Start(int deviceType, SimConnection connection, int level) {
        WriteFile(folder.path + "/data/config.xml", kConfig);
        WriteFile(folder.path + "/data/device/tester.xml", kDefinition);
        settings = std::make_unique<Settings>(folder.path + "/settings.ini");
        SimDeviceSpec spec;
        spec.deviceType = deviceType;
        spec.identity.deviceId = deviceType == 7 ? "M001" : "M002";
        spec.identity.batteryA = static_cast<uint8_t>(level);
        spec.identity.batteryB = 0;
        spec.connections = {connection};
        sim.AddDevice(spec);
        DeviceMainViews views;
        views.device = &view;
        core = std::make_unique<DeviceMainCore>(
            store, hid, *settings, DeviceMainPaths{folder.path + "/data", folder.path + "/skins", folder.path + "/user"},
            views);
        ASSERT_TRUE(core->LoadCatalogue());
        monitor = std::make_unique<BatteryMonitor>(store, [this] { return now.load(); }, [] { return BatteryThresholds{}; });
        monitor->SetSink(&sink);
        core->SetBatteryMonitor(monitor.get());
        core->RunTask(kTaskScanAndRefresh);
        ASSERT_TRUE(core->State().mousePresent);
    }

    std::vector<BatterySampleRecord> Stored() {
        std::vector<BatterySampleRecord> list;
        store.ListBatterySamples(0, list);
        return list;
    }
    int InformationRequests() { return static_cast<int>(sim.CommandWrites(0x10).size()); }
};

SimConnection Receiver24() { return {0x1209, 0x0002, 1, 0x0203, true}; }

TEST_F(BatterySamplingTest, ReadingsRideOnTasksAtMostOnceAMinuteAndWarnOnce) {
    Start(7, Receiver24(), 22);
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
    Start(8, {0x1209, 0x0003, 0, 0x0105, true}, 3);
    now += 120;
    sim.ClearLog();
    core->RunTask(kTaskWriteDpiStages);
    EXPECT_EQ(InformationRequests(), 0);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(sink.notices.empty());
}

TEST_F(BatterySamplingTest, EstimateFollowsTheSimulatedDischarge) {
    Start(7, Receiver24(), 60);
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

} // namespace
