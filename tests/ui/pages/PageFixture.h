/*
 * Builds a fresh window, core and temporary folder for each test and takes them down again. SetUp
 * puts stubs in place of message boxes, the URL opener and the exit; a derived fixture then
 * installs its page handlers and calls Build, which creates and shows the window. Message boxes
 * land in boxes and queued tasks in link.tasks, where tests read them back. TearDown destroys the
 * window before the core and deletes the folder last.
 */
#pragma once
// A main window over a recording core link, with a real DeviceMainCore (temp-folder store, the
// simulated mouse, the shipped catalogue and language files) for the page handlers under test.

#include "../FakeCore.h"
#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "sim/SimBackend.h"
#include "store/ConfigStore.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct ShownBox {
    std::string title;
    std::string message;
    int kind;
};

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mousecfg-pages-XXXXXX";
        // mkdtemp writes the unique suffix into pattern, so this has to be a writable array and
        // not a string literal.
        root = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        SetLanguageFolder(std::string(MOUSECFG_TEST_DATA_DIR) + "/language/");
        SetCurrentLanguageId(1033);
        DUI::Manager::SetDeviceName("Page Test Mouse");
        settings = std::make_unique<Settings>((root / "settings.ini").string());
        core = std::make_unique<DeviceMainCore>(store, hid, *settings,
                                                DeviceMainPaths{MOUSECFG_TEST_DATA_DIR,
                                                                (root / "skins").string(),
                                                                (root / "user").string()},
                                                DeviceMainViews{});
        window = std::make_unique<ui::DeviceMainDlg>(link);
        // boxAnswer is read when a box is asked, so a test can change the answer between two
        // clicks.
        window->SetMessageBoxHandler(
            [this](const std::string& title, const std::string& message, int kind) {
                boxes.push_back({title, message, kind});
                return boxAnswer;
            });
        window->SetUrlOpener([](const std::string&) { return true; });
        window->SetExitHandler([](int) {});
    }
    // Builds the window once the page handlers are installed.
    void Build() {
        window->CreateMain();
        window->ShowWindow(DUI::kSwShowNormal);
        QApplication::processEvents();
        // Tasks queued while the window was built and shown are dropped, so a test counts only
        // those it causes.
        link.tasks.clear();
    }
    void TearDown() override {
        if (window) {
            window->DestroyWindow();
            window.reset();
        }
        core.reset();
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of TearDown.
        std::filesystem::remove_all(root, ignored);
    }
    // A mouse card that is online and selected: a usable device.
    void AddUsableMouse() {
        window->AddDevice("M1", 101, "");
        window->SetDeviceState(101, 0, true);
        link.state.selectedDeviceType = 101;
    }
    void Click(int id) {
        DUI::MControl* control = window->GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        QApplication::processEvents();
    }
    std::string Title(int id) { return window->Ctrl<DUI::MControlFont>(id)->GetTitle(); }

    std::filesystem::path root;
    SimBackend sim;
    // Has to stay below sim: members are built in declaration order and hid takes sim in its
    // initialiser.
    HidDeviceManager hid{sim};
    ConfigStore store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;
    FakeCore link;
    std::unique_ptr<ui::DeviceMainDlg> window;
    std::vector<ShownBox> boxes;
    int boxAnswer = 1;
};
