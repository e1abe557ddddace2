#pragma once
// The whole program in this process, wired as mousecfg wires it: the main window with every
// page, its views, the core with its worker thread, the shipped catalogue and the simulated
// mouse of the first model, a store in a temporary folder. The update checks do nothing.

#include "app/DeferredCoreLink.h"
#include "catalogue/DeviceCatalogue.h"
#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "sim/SimBackend.h"
#include "sim/SimCatalogue.h"
#include "store/ConfigStore.h"
#include "ui/dui/DUI.h"
#include "ui/main/CoreLink.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/WindowViews.h"
#include "ui/pages/PageSet.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace window_app {

// The program's own link for a window made before its core, without the save tips' popups and
// with no watch on the system's devices (the test's simulated mouse is the only one).
class ForwardingLink : public DeferredCoreLink {
public:
    void RegisterDeviceNotifications() override {}
    bool ShowsSaveTips() override { return false; }
};

class WindowAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A test that runs the window in another process names the folder the copies share.
        if (const char* shared = std::getenv("MOUSECFG_TEST_SHARED_ROOT")) {
            root = shared;
            keepRoot = true;
        } else {
            char pattern[] = "/tmp/mousecfg-app-XXXXXX";
            root = mkdtemp(pattern);
        }
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
        std::filesystem::create_directories(root / "run");
        dataDir = MOUSECFG_TEST_DATA_DIR;
        SetLanguageFolder(dataDir + "/language/");
        SetCurrentLanguageId(1033);
        DUI::Manager::SetDeviceName("App Test Mouse");

        DeviceCatalogue catalogue;
        catalogue.LoadAppConfig(dataDir + "/", dataDir + "/skins/", nullptr);
        const std::vector<ConnectionMode> modes = catalogue.Config().modes;
        ASSERT_FALSE(modes.empty());
        std::vector<ConnectionMode> first;
        for (const ConnectionMode& mode : modes) {
            if (mode.model.definitionName == modes.front().model.definitionName) {
                first.push_back(mode);
            }
        }
        sim = std::make_unique<SimBackend>(SimDevicesFromModes(first));
        if (keepRoot) {
            // Copies of the program share one mouse, which keeps what it accepted, as a real one.
            ASSERT_TRUE(sim->UseStateFile((root / "mouse.state").string()));
        }
        hid = std::make_unique<HidDeviceManager>(*sim);
        hid->SetSleep([](int) {});
        settings = std::make_unique<Settings>((root / "settings.ini").string());

        window = std::make_unique<ui::DeviceMainDlg>(forward);
        window->SetMessageBoxHandler([](const std::string&, const std::string&, int) { return 1; });
        window->SetUrlOpener([](const std::string&) { return true; });
        window->SetExitHandler([](int) {});
        views = std::make_unique<ui::WindowViews>(*window);
        DeviceMainViews viewSet;
        viewSet.device = views.get();
        viewSet.profile = views.get();
        viewSet.catalogue = views.get();
        core = std::make_unique<DeviceMainCore>(
            store, *hid, *settings,
            DeviceMainPaths{dataDir, (root / "skins").string(), (root / "user").string()}, viewSet);
        for (int task : {kTaskCheckSoftware, kTaskCheckFirmware}) {
            core->RegisterTask(task, [] {});
        }
        link = std::make_unique<ui::CoreLink>(*core);
        forward.Set(link.get());
        pages = std::make_unique<ui::PageSet>(*window, *core);
        window->CreateMain();
        window->ShowWindow(DUI::kSwShowNormal);
        // The start-up scan selects the mouse and reads its settings into the store.
        ASSERT_TRUE(WaitProcessing([this] {
            return !sim->CommandWrites(kReadPowerCommand).empty() && !core->HasPendingTask();
        }));
        ASSERT_TRUE(store.IsOpen());
    }

    void TearDown() override {
        // A task still running (a rescan a test queued last) ends before the window goes: it
        // talks to the window's views.
        if (core && !core->Stop()) {
            // It may wait on this thread (a question, a view it updates): keep answering.
            WaitProcessing(
                [this] { return core->TaskWorker().WaitDone(std::chrono::milliseconds(1)); },
                30000);
        }
        if (window) {
            window->DestroyWindow();
        }
        pages.reset();
        core.reset();
        window.reset();
        link.reset();
        views.reset();
        hid.reset();
        sim.reset();
        if (!keepRoot) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }

    // Runs the window's events until done() holds (at most a few seconds).
    static bool WaitProcessing(const std::function<bool()>& done, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QApplication::processEvents();
        return true;
    }
    // Waits for the worker without running the window's events: what the worker hands to the
    // window thread stays queued meanwhile.
    static bool WaitWorker(const std::function<bool()>& done, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    int Profile() { return core->State().currentProfile; }

    static constexpr int kReadPowerCommand = 0x17;

    std::filesystem::path root;
    bool keepRoot = false;
    std::string dataDir;
    std::unique_ptr<SimBackend> sim;
    std::unique_ptr<HidDeviceManager> hid;
    ConfigStore store;
    std::unique_ptr<Settings> settings;
    ForwardingLink forward;
    std::unique_ptr<ui::DeviceMainDlg> window;
    std::unique_ptr<ui::WindowViews> views;
    std::unique_ptr<DeviceMainCore> core;
    std::unique_ptr<ui::CoreLink> link;
    std::unique_ptr<ui::PageSet> pages;
};

} // namespace window_app
