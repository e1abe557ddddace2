/*
 * Runs the software and firmware update tasks of a DeviceMainCore against a local HTTP server,
 * with a scratch folder as its data and a HID backend that offers no interface. SetUp writes
 * configuration whose addresses point at the server, loads it, then puts a logging view and a
 * logging pause into the core's update hooks. A test serves files, runs a task directly or through
 * the started core, and compares the log, so that the order of texts, popups and pauses is checked
 * as one list.
 */
#include "device/HidBackend.h"
#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "store/ConfigStore.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateTestSupport.h"
#include "update/UpdateView.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"
#include "worker/tasks/UpdateTasks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

// No HID interface at all: every firmware write fails at its start report.
class EmptyBackend : public HidBackend {
public:
    std::vector<HidInterfaceInfo> Enumerate() override { return {}; }
    HidHandle Open(const std::string&) override { return kNoHidHandle; }
    int Write(HidHandle, const uint8_t*, std::size_t) override { return -1; }
    int Read(HidHandle, uint8_t*, std::size_t, int) override { return -1; }
    void Close(HidHandle) override {}
};

// Everything the tasks show, in order, as text (from whichever worker shows it).
class LoggingUpdateView : public UpdateView {
public:
    void SetSoftwareStatus(const std::string& text) override { Add("software: " + text); }
    void SetFirmwareStatus(const std::string& text) override { Add("firmware: " + text); }
    void NotifyUpdateAvailable(UpdateKind kind) override {
        Add(kind == UpdateKind::kSoftware ? "notice software" : "notice firmware");
    }
    void ShowFirmwareProgress(int text, int percent) override {
        Add("popup " + std::to_string(text) + " " + std::to_string(percent));
    }
    void CloseFirmwarePopup() override { Add("close popup"); }
    void ShowCannotInstall(UpdateKind, const std::string&) override { Add("refused"); }
    // The sleep hook set in SetUp adds its lines here too, so pauses stand in the same sequence as
    // what the view shows.
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(line);
    }
    // Returns a copy made under the lock, so the caller can compare it while a worker goes on
    // adding lines.
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(lock);
        return log;
    }
    std::mutex lock;
    std::vector<std::string> log; // read directly only while no worker runs
};

class UpdateTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // server.
        ASSERT_TRUE(server.Started());
        data.Write("language/1033.lan", "[LAN]\r\n580=Up to date\r\n582=New version\r\n");
        SetLanguageFolder(data.Path() + "language/");
        SetCurrentLanguageId(1033);
        // The installed version 1.0.1 is what the served 1.0.2 is compared with. The public key
        // belongs to the fixture's key, so packages signed with Sign(key, ...) match this
        // configuration.
        data.Write(
            "config.xml",
            "<config><device><mouse name=\"T\" device_type=\"1\" device_attr=\"T1\" "
            "image=\"t.png\">"
            "<mode value=\"0\" vid=\"0x1234\" pid=\"0x5678\" dev_id=\"T001\"/></mouse></device>"
            "<software caption=\"Mouse\" version=\"1.0.1\"><website url=\"\"/><feedback url=\"\"/>"
            "<qa url=\"\"/><store url=\"\"/><upgrade url=\"" +
                server.Base() + "/soft/\" public_key=\"" + key.publicKeyText +
                "\"/><copyright info=\"\"/></software></config>");
        // The file name repeats the device_attr T1 of the mouse entry in config.xml.
        data.Write("device/T1.xml", "<mouse><image_file mouse_img=\"t.png\"/><menu light=\"0\"/>"
                                    "<firmware url=\"" +
                                        server.Base() + "/fw\"/></mouse>");
        core = std::make_unique<DeviceMainCore>(
            store, hid, settings, DeviceMainPaths{data.Path(), data.Path(), data.Path() + "user/"},
            DeviceMainViews{});
        ASSERT_TRUE(core->LoadCatalogue());
        core->LoadDefinition(1);
        UpdateTaskHooks& hooks = UpdateHooks(*core);
        hooks.view = &view;
        // Logs the pause instead of waiting, so tests run fast and can check its length and place.
        hooks.sleep = [this](std::chrono::milliseconds pause) {
            view.Add("sleep " + std::to_string(pause.count()));
        };
    }
    void TearDown() override {
        // The core must go before the store is closed, and before the members are destroyed: view
        // is declared after core and would otherwise die first, while the core's hooks still point
        // at it.
        core.reset();
        store.CloseStore();
    }

    LocalHttpServer server;
    // Must stay above settings, whose initialiser uses its path; backend must stay above hid for
    // the same reason.
    ScratchFolder data;
    SigningKey key = MakeSigningKey();
    EmptyBackend backend;
    HidDeviceManager hid{backend};
    ConfigStore store;
    Settings settings{data.Path() + "settings.ini"};
    std::unique_ptr<DeviceMainCore> core;
    LoggingUpdateView view;
};

TEST_F(UpdateTasksTest, ChecksUseTheConfiguredAddressesAndTheMouseVersion) {
    server.Serve("/soft/version", {200, "1.0.2", false});
    server.Serve("/fw/mouse/version", {200, "104", false});
    core->RunTask(kTaskCheckSoftware);
    // The mouse version is read by its hex digits: 0x103 counts as 103, so the served 104 is newer
    // and shows as V1.04. Taken as the decimal value 259 it would look newer than 104.
    core->State().firmwareVersion = 0x103;
    core->RunTask(kTaskCheckFirmware);
    EXPECT_EQ(view.log,
              (std::vector<std::string>{"software: New version: v1.0.2", "notice software",
                                        "firmware: New version: V1.04", "notice firmware"}));
    // The check keeps the served text in the state; the upgrade test below sets the same value by
    // hand to skip the check.
    EXPECT_EQ(core->State().NewestFirmwareVersion(), "104");
}

TEST_F(UpdateTasksTest, FirmwareUpgradeClosesThePopupEvenWhenTheTransferFails) {
    const std::string zip = MakeZip({{"firmware-104.bin", std::string(100, 'f')}});
    // The doubled slashes belong to the path the upgrade asks for, whereas the version check above
    // uses single ones.
    server.Serve("/fw//mouse//firmware-104.zip", {200, zip, false});
    server.Serve("/fw//mouse//firmware-104.zip.minisig", {200, Sign(key, zip), false});
    core->State().SetNewestFirmwareVersion("104");
    core->RunTask(kTaskUpgradeFirmware);
    // The popup goes from 10 straight to 100 because the backend has no interface to write to. The
    // close and the last pause must still follow.
    const std::vector<std::string> expected = {"popup 590 5",   "popup 591 7", "popup 591 10",
                                               "popup 593 100", "sleep 100",   "close popup",
                                               "sleep 100"};
    EXPECT_EQ(view.log, expected);

    view.log.clear();
    core->State().SetNewestFirmwareVersion("105"); // not on the server
    core->RunTask(kTaskUpgradeFirmware);
    // With no package to fetch, the refusal comes right after the first popup, and the closing
    // steps stay the same.
    EXPECT_EQ(view.log, (std::vector<std::string>{"popup 590 5", "refused", "sleep 100",
                                                  "close popup", "sleep 100"}));
}

// A version check that waits on a slow server runs beside the device tasks: a settings write
// queued after it runs while the check still waits, and stopping the program ends the check.
TEST_F(UpdateTasksTest, ASlowCheckNeverHoldsBackASettingsWrite) {
    ServedFile slow{200, "1.0.2", false};
    slow.bytesPerSecond = 1; // the answer takes five seconds
    server.Serve("/soft/version", slow);
    std::promise<std::vector<std::string>> written;
    // Takes a snapshot of the log at the moment the write runs. A promise accepts one value only,
    // so this task may be queued just once.
    core->RegisterTask(kTaskWriteDpiStages, [&] { written.set_value(view.Log()); });
    core->Start();
    core->Queue(kTaskCheckSoftware);
    core->Queue(kTaskWriteDpiStages);
    std::future<std::vector<std::string>> shownAtWrite = written.get_future();
    // The bound is far above the five seconds of the check. A write held back by it would still
    // arrive in time and then fail on the log contents below, which names the real cause.
    ASSERT_EQ(shownAtWrite.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(shownAtWrite.get(), std::vector<std::string>{}) << "the write waited for the check";
    EXPECT_TRUE(core->Stop()) << "the check was not cancelled";
    // Read after Stop, when no worker should be changing the state any more.
    EXPECT_EQ(core->State().softwareState, 0); // no verdict from a cancelled check
}

} // namespace
