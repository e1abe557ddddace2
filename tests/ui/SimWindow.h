/*
 * SetUp builds the whole stack from the bottom up: temporary folders, catalogue, simulated
 * devices, HID manager, settings, window, views, core and pages. The window and the core need each
 * other, so the window starts with an empty deferred link that is filled once the core exists.
 * Tests drive `window_` and watch `core_`; TearDown takes the parts down in an order that respects
 * their references.
 */
#pragma once
// The program's main window over one simulated mouse, built as mousecfg builds it, with its
// user folders in a temporary directory.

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
#include "worker/tasks/DeviceMainCore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class SimWindow : public ::testing::Test {
protected:
    static std::string DataDir() { return std::string(MOUSECFG_TEST_DATA_DIR) + "/"; }

    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/mousecfg-window-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        const std::string data = DataDir();
        SetLanguageFolder(data + "language/");
        SetCurrentLanguageId(1033);
        DUI::Manager::SetDeviceName("Window Test Mouse");
        catalogue_.LoadAppConfig(data, data + "skins/", nullptr);
        // Keeps only the connection modes of one model, so the simulator offers no other mouse
        // from the catalogue.
        std::vector<ConnectionMode> modes;
        for (const ConnectionMode& mode : catalogue_.Config().modes) {
            if (mode.model.definitionName == "aurora_w1") {
                modes.push_back(mode);
            }
        }
        sim_ = std::make_unique<SimBackend>(SimDevicesFromModes(modes));
        sim_->SetInstantTimeouts(true);
        hid_ = std::make_unique<HidDeviceManager>(*sim_);
        // Replaces the manager's waits with nothing, so device exchanges cost no real time.
        hid_->SetSleep([](int) {});
        settings_ = std::make_unique<Settings>((root_ / "settings.ini").string());
        window_ = std::make_unique<ui::DeviceMainDlg>(lateLink_);
        // Message boxes are answered with 1 at once, links are reported as opened, and an exit
        // request does nothing, so no test blocks on a person or ends the test process.
        window_->SetMessageBoxHandler([](const std::string&, const std::string&, int) { return 1; });
        window_->SetUrlOpener([](const std::string&) { return true; });
        window_->SetExitHandler([](int) {});
        views_ = std::make_unique<ui::WindowViews>(*window_);
        DeviceMainViews viewSet;
        viewSet.device = views_.get();
        viewSet.profile = views_.get();
        viewSet.catalogue = views_.get();
        core_ = std::make_unique<DeviceMainCore>(
            store_, *hid_, *settings_,
            DeviceMainPaths{data, data + "skins/default/", (root_ / "user/").string()}, viewSet);
        link_ = std::make_unique<ui::CoreLink>(*core_);
        // Must come before CreateMain, so that the window has a core to reach when it is created.
        lateLink_.Set(link_.get());
        pages_ = std::make_unique<ui::PageSet>(*window_, *core_);
        window_->CreateMain();
        window_->ShowWindow(DUI::kSwShowNormal);
    }
    // The pages hold references to both window and core, so they go first; the window goes before
    // the core it reaches through the link.
    void TearDown() override {
        window_->DestroyWindow();
        pages_.reset();
        window_.reset();
        core_.reset();
        // The language is shared by the whole process, so a test that changed it must not pass its
        // choice on to the next.
        SetCurrentLanguageId(1033);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // True once the core has no task pending; it does not tell whether the mouse was found, which
    // is read from the core's state.
    bool Idle() const { return !core_->HasPendingTask(); }

    // Members are destroyed in reverse order of declaration, so keep `sim_` above `hid_`, which
    // refers to it.
    std::filesystem::path root_;
    DeviceCatalogue catalogue_;
    std::unique_ptr<SimBackend> sim_;
    std::unique_ptr<HidDeviceManager> hid_;
    ConfigStore store_;
    std::unique_ptr<Settings> settings_;
    DeferredCoreLink lateLink_;
    std::unique_ptr<ui::DeviceMainDlg> window_;
    std::unique_ptr<ui::WindowViews> views_;
    std::unique_ptr<DeviceMainCore> core_;
    std::unique_ptr<ui::CoreLink> link_;
    std::unique_ptr<ui::PageSet> pages_;
};
