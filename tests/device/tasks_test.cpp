// The device tasks of the worker, run against the simulated mouse with a small catalogue.
#include "device/SimFixture.h"
#include "support/SimCore.h"

#include "catalogue/DeviceCatalogue.h"
#include "device/DeviceStatePoll.h"
#include "device/FailureReaction.h"
#include "platform/Settings.h"
#include "store/ConfigKeys.h"
#include "worker/DeviceTask.h"
#include "worker/Worker.h"
#include "worker/tasks/DeviceMainCore.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The small catalogue's wireless model, with lighting and one button of its own.
constexpr const char* kLitDefinition = R"(<mouse>
  <image_file mouse_img="t_big.png"/>
  <menu light="1"/>
  <custom show_dpitips="1" show_savetips="0" show_lod="1" show_sensor="1" show_respondtime="1"/>
  <mouse_key>
    <key name="190" key_value="0" direction="0" rect="120#40#85" func_desc="106" func_type="1" func_value="1"/>
  </mouse_key>
  <mouse_info>
    <dpi_info default_dpi="2" dpi_count="5">
      <dpi_1 value="400" color="#FF0000"/>
      <dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/>
      <dpi_4 value="3200" color="#FF8000"/>
      <dpi_5 value="6400" color="#000012"/>
      <dpi_6 value="12000" color="#FFFFFF"/>
    </dpi_info>
    <report_rate default_value="3"/>
    <light_info default_light="2"><light_1 enable="1"/><light_2 enable="1"/></light_info>
  </mouse_info>
</mouse>)";

class TasksTest : public ::testing::Test, protected simcore::SimCore {
protected:
    std::mutex sleepsLock;
    std::vector<int> sleeps; // waits asked for by the tasks (the worker's idle poll too)

    std::vector<int> Sleeps() {
        std::lock_guard<std::mutex> guard(sleepsLock);
        return sleeps;
    }

    void SetUp() override {
        hid.SetSleep([this](int ms) {
            std::lock_guard<std::mutex> guard(sleepsLock);
            sleeps.push_back(ms);
        });
        Build(7, Cable(), {}, kLitDefinition);
        ASSERT_TRUE(core->LoadCatalogue());
    }

    std::vector<int> Commands() {
        std::vector<int> commands;
        for (const auto& frame : sim.CommandWrites()) {
            commands.push_back(frame[Frame::kCommand]);
        }
        return commands;
    }

    int Profile() { return core->State().currentProfile; }
};

TEST_F(TasksTest, FullRefreshReadsSettingsOncePerTypePerRun) {
    sim.WithMouse(0, [](SimMouse& mouse) { mouse.EditSettings().reportRate = 4; });
    settings->WriteInt(kSettingDeviceType, 7); // a mouse chosen in an earlier run
    core->RunTask(kTaskScanAndRefresh);
    // One scan (its information request) before the state read, and the model loaded once.
    EXPECT_EQ(catalogueView.definitionsLoaded, 1);
    EXPECT_TRUE(core->State().mousePresent);
    EXPECT_EQ(core->State().selectedDeviceType, 7);
    EXPECT_EQ(settings->ReadInt(kSettingDeviceType), 7);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.GetConfigInt(Profile(), ConfigKey::kReportRate), 4);
    EXPECT_EQ(view.connectionTexts, std::vector<int>{51});
    EXPECT_EQ(view.Count("refresh versions"), 1);
    EXPECT_EQ(view.Count("refresh keys"), 2); // before and after the state read
    const auto first = Commands();
    EXPECT_EQ(std::count(first.begin(), first.end(), Command::kSettingsPrelude), 1);

    sim.ClearLog();
    core->RunTask(kTaskDeviceArrival);
    // One scan, after the arrival's settling wait, and the state read: no settings read again.
    EXPECT_EQ(Commands(), (std::vector<int>{Command::kInformation, Command::kInformation}));
    EXPECT_EQ(catalogueView.definitionsLoaded, 2);
    EXPECT_EQ(Sleeps().back(), 1);
}

TEST_F(TasksTest, WriteEverythingAttemptsEachWriteAfterAFailure) {
    core->RunTask(kTaskScanAndRefresh);
    sim.ClearLog();
    sim.FailStatus(0, 1); // the button table is refused
    core->RunTask(kTaskWriteEverything);
    EXPECT_EQ(Commands(), (std::vector<int>{0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07}));
}

TEST_F(TasksTest, TwoProgramsSharingTheMouseNeverInterleaveTheirSequences) {
    // A second program: its own HID manager, store connection and core, on the same mouse.
    HidDeviceManager otherHid{sim};
    otherHid.SetSleep([](int) {});
    ConfigStore otherStore;
    RecordingView otherView;
    Settings otherSettings(folder.path + "/other.ini");
    DeviceMainViews otherViews;
    otherViews.device = &otherView;
    DeviceMainCore other(
        otherStore, otherHid, otherSettings,
        DeviceMainPaths{folder.path + "/data", folder.path + "/skins", folder.path + "/user"},
        otherViews);
    ASSERT_TRUE(other.LoadCatalogue());
    MouseLock lock(folder.path + "/mouse.lock");
    MouseLock otherLock(folder.path + "/mouse.lock");
    core->SetMouseLock(&lock);
    other.SetMouseLock(&otherLock);
    core->RunTask(kTaskScanAndRefresh);
    other.RunTask(kTaskScanAndRefresh);
    sim.ClearLog();

    constexpr int kRounds = 15;
    std::thread second([&] {
        for (int i = 0; i < kRounds; ++i) {
            other.RunTask(kTaskWriteEverything);
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        core->RunTask(kTaskWriteEverything);
    }
    second.join();
    const std::vector<int> sequence{0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07};
    const std::vector<int> commands = Commands();
    ASSERT_EQ(commands.size(), 2 * kRounds * sequence.size());
    for (std::size_t at = 0; at < commands.size(); at += sequence.size()) {
        EXPECT_EQ(std::vector<int>(commands.begin() + at, commands.begin() + at + sequence.size()),
                  sequence)
            << "at frame " << at;
    }
}

TEST_F(TasksTest, SingleWriteTasks) {
    core->RunTask(kTaskScanAndRefresh);
    struct Case {
        int task;
        std::vector<int> commands;
    } cases[] = {
        {kTaskWriteButtons, {0x09}}, {kTaskWriteLighting, {0x05}},  {kTaskWriteDpiStages, {0x03}},
        {kTaskWriteDpiColours, {0x04}}, {kTaskWriteReportRate, {0x02}}, {kTaskWriteAdvanced, {0x06}},
        {kTaskWritePower, {0x07}},   {kTaskRestoreDpiDefaults, {0x03, 0x04}},
    };
    for (const Case& c : cases) {
        sim.ClearLog();
        core->RunTask(c.task);
        EXPECT_EQ(Commands(), c.commands) << "task " << c.task;
    }
}

TEST_F(TasksTest, RestoreDpiDefaultsStoresAndSendsTheDefinitionsStages) {
    core->RunTask(kTaskScanAndRefresh);
    store.SetConfigInt(Profile(), ConfigKey::DpiValueKey(2), 9000);
    sim.ClearLog();
    core->RunTask(kTaskRestoreDpiDefaults);
    EXPECT_EQ(store.GetConfigInt(Profile(), ConfigKey::DpiValueKey(2)), 1600);
    const auto frames = sim.CommandWrites(Command::kDpiStages);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][5], (2 << 4) | 5);
    EXPECT_EQ(frames[0][6 + 8], 32); // 1600 on sensor 17
    EXPECT_EQ(view.Count("refresh dpi"), 3);
}

TEST_F(TasksTest, FactoryResetResetsMouseAndStore) {
    core->RunTask(kTaskScanAndRefresh);
    store.SetConfigInt(Profile(), ConfigKey::kReportRate, 1);
    sim.ClearLog();
    core->RunTask(kTaskFactoryReset);
    EXPECT_EQ(Commands(), (std::vector<int>{0x0F, 0x0E, 0x15}));
    EXPECT_EQ(store.GetConfigInt(Profile(), ConfigKey::kReportRate), 3);
    EXPECT_EQ(core->State().currentLightMode, 4);
}

TEST_F(TasksTest, RemovalOfTheOnlyMouseStops) {
    core->RunTask(kTaskScanAndRefresh);
    sim.SetPlugged(0, 0, false);
    sim.ClearLog();
    core->RunTask(kTaskDeviceRemoval);
    EXPECT_FALSE(core->State().mousePresent);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Sleeps().back(), 500);
}

TEST_F(TasksTest, WirelessSelectionReadsTheStateAndRefreshesPages) {
    sim.SetPlugged(0, 0, false);
    SimDeviceSpec wireless;
    wireless.deviceType = 7;
    wireless.connections = {Receiver()};
    sim.AddDevice(wireless);
    core->RunTask(kTaskScanAndRefresh);
    EXPECT_EQ(view.connectionTexts, std::vector<int>{52});
    sim.ClearLog();
    view.calls.clear();
    core->OnUserSelectDevice(7);
    EXPECT_TRUE(core->HasPendingTask()); // task 4 queued
    core->RunTask(kTaskSelectWireless);
    EXPECT_EQ(Commands(), std::vector<int>{Command::kInformation}); // settings were read by task 1
    EXPECT_EQ(view.Count("refresh profiles"), 1);
    EXPECT_EQ(view.Count("refresh dpi"), 2);
    EXPECT_EQ(view.Count("refresh versions"), 1);
}

TEST_F(TasksTest, RemovalOfTheReceiverKeepsTheCableMouse) {
    SimDeviceSpec both;
    both.deviceType = 7;
    both.connections = {Receiver()};
    sim.AddDevice(both);
    core->RunTask(kTaskScanAndRefresh);
    sim.SetPlugged(1, 1, false);
    sim.ClearLog();
    view.calls.clear();
    core->RunTask(kTaskDeviceRemoval);
    EXPECT_TRUE(core->State().mousePresent);
    EXPECT_EQ(Commands(), (std::vector<int>{Command::kInformation, Command::kInformation}));
    EXPECT_EQ(view.Count("refresh keys"), 1);
    EXPECT_EQ(view.Count("refresh versions"), 1);
}

TEST_F(TasksTest, PlugEventsQueueTasks) {
    core->OnPlugEvent(sim.CommandPath(0, 0), true);
    EXPECT_TRUE(core->HasPendingTask());
}

TEST_F(TasksTest, QueuedTaskReachesTheMouseThroughTheWorker) {
    core->RunTask(kTaskScanAndRefresh);
    sim.ClearLog();
    sim.SetInstantTimeouts(false);
    core->Start();
    core->Queue(kTaskWriteReportRate);
    for (int i = 0; i < 2000 && sim.CommandWrites(Command::kReportRate).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    core->Stop();
    EXPECT_EQ(sim.CommandWrites(Command::kReportRate).size(), 1u);
}

TEST_F(TasksTest, WorkerIdlePollTakesTheDpiButton) {
    core->RunTask(kTaskScanAndRefresh);
    sim.SetInstantTimeouts(false);
    core->Start();
    sim.PressDpiButton(0, 3, 4);
    for (int i = 0; i < 2000 && core->State().deviceDpiStage != 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    core->Stop();
    EXPECT_EQ(core->State().deviceDpiStage, 3);
    EXPECT_EQ(store.GetConfigInt(Profile(), ConfigKey::kDpiCount), 4);
}

TEST_F(TasksTest, IdleWorkerWithTheMouseSleepsUntilTheMouseSendsOrATaskComes) {
    core->RunTask(kTaskScanAndRefresh);
    ASSERT_TRUE(core->State().mousePresent);
    core->Start(); // the simulated mouse answers reads at once: a polling worker would spin
    Worker& worker = core->TaskWorker();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t idle = worker.TurnCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(worker.TurnCount() - idle, 1u) << "an idle worker does not turn";

    sim.PressDpiButton(0, 3, 4);
    for (int i = 0; i < 2000 && core->State().deviceDpiStage != 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(core->State().deviceDpiStage, 3) << "the report woke the worker";
    core->Queue(kTaskWriteDpiColours);
    for (int i = 0; i < 2000 && sim.CommandWrites(Command::kDpiColours).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sim.CommandWrites(Command::kDpiColours).size(), 1u) << "the task woke the worker";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(worker.TurnCount() - idle, 6u) << "one turn for the report, one for the task, and waits";
    core->Stop();
}

TEST_F(TasksTest, AChangeMadeWhileTheMouseSleepsGoesOutWhenItsReceiverSaysItWoke) {
    sim.SetPlugged(0, 0, false);
    SimDeviceSpec wireless;
    wireless.deviceType = 7;
    wireless.connections = {Receiver()};
    const int mouse = sim.AddDevice(wireless);
    sim.SetPresence(mouse, false);
    core->RunTask(kTaskScanAndRefresh);
    EXPECT_TRUE(core->State().mouseAsleep);
    ASSERT_FALSE(view.connectionTexts.empty());
    EXPECT_EQ(view.connectionTexts.back(), kTextReceiverMouseAsleep);
    EXPECT_GE(view.Count("state 7 1 0"), 1);

    // First contact with this mouse, made while it sleeps: the change still counts as unsent.
    store.SetConfigInt(Profile(), ConfigKey::DpiValueKey(1), 1200);
    core->RunTask(kTaskWriteDpiStages);
    EXPECT_NE(sim.MouseCopy(mouse).StageDpi(1), 1200);
    EXPECT_EQ(view.connectionTexts.back(), kTextReceiverMouseAsleep) << "a failed write keeps it asleep";

    sim.SetInstantTimeouts(false);
    core->Start();
    sim.SetPresence(mouse, true); // the receiver's presence report
    for (int i = 0; i < 3000 && sim.MouseCopy(mouse).StageDpi(1) != 1200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    core->Stop();
    EXPECT_EQ(sim.MouseCopy(mouse).StageDpi(1), 1200);
    EXPECT_EQ(store.GetConfigInt(Profile(), ConfigKey::DpiValueKey(1)), 1200) << "not taken back by the read";
    EXPECT_FALSE(core->State().mouseAsleep);
    EXPECT_EQ(view.connectionTexts.back(), kTextReceiverConnected);
}

TEST_F(TasksTest, TheReceiverSayingTheMouseWentShowsItAsleep) {
    sim.SetPlugged(0, 0, false);
    SimDeviceSpec wireless;
    wireless.deviceType = 7;
    wireless.connections = {Receiver()};
    const int mouse = sim.AddDevice(wireless);
    core->RunTask(kTaskScanAndRefresh);
    ASSERT_FALSE(core->State().mouseAsleep);
    sim.SetPresence(mouse, false);
    DeviceMainDef& state = core->State();
    HidReport report{};
    ASSERT_TRUE(hid.ReadNotification(report, 0));
    DeviceContext context{hid, store, state, view};
    HandleNotification(context, report, false);
    EXPECT_TRUE(state.mouseAsleep);
    EXPECT_FALSE(hid.IsOnline(7));
    EXPECT_EQ(view.connectionTexts.back(), kTextReceiverMouseAsleep);
}

} // namespace
