/*
 * Prepares page tests by writing an XML catalogue and a mouse definition to disk, loading them
 * into a real core and then showing a window with the pages under test. A derived class supplies
 * InstallPages, and its tests call Build themselves, optionally with their own definition. The
 * pages' data comes from the real core and store, while the window is built on a separate FakeCore
 * that collects its tasks. After Build, the helpers send notifications and read back the store and
 * the popups.
 */
#pragma once
// A main window over a real core: a fresh store in a temporary folder, a small catalogue with one
// model, the simulated HID backend (no mouse attached) and a recording link for the window, so
// the tasks a page queues and the popups it shows can be checked. Pages are installed by the test.

#include "../FakeCore.h"

#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "sim/SimBackend.h"
#include "store/ConfigStore.h"
#include "ui/dialogs/DPIMsgDlg.h"
#include "ui/dialogs/SaveWaitDlg.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace page_fixture {

// Has to equal device_type in kConfig, since LoadDefinition is called with this number.
inline constexpr int kDeviceType = 7;

inline constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device>
    <mouse name="Tester" device_type="7" device_attr="tester" image="t.png">
      <mode value="0" desc="cable" vid="0x1209" pid="0x0001" dev_id="M001" hid_interface="MI_02"/>
    </mouse>
  </device>
  <software caption="Tester" version="1.0.0"><website url="https://example.com/"/></software>
</config>)";

// The definition with the three optional sections given as "0"/"1".
inline std::string Definition(const char* lod, const char* sensor, const char* respond) {
    // Each raw string ends just after an opening quote and the next begins with the closing one,
    // so the arguments become attribute values: "0", "1", "1" gives show_lod="0" show_sensor="1"
    // show_respondtime="1". dpi_count is 4 although six steps are listed; the first four run from
    // 400 to 3200.
    return std::string(R"(<mouse>
  <image_file mouse_img="t_big.png"/>
  <menu light="1"/>
  <custom show_dpitips="1" show_savetips="1" show_lod=")") +
           lod + R"(" show_sensor=")" + sensor + R"(" show_respondtime=")" + respond + R"("/>
  <mouse_key>
    <key name="190" key_value="0" direction="0" rect="120#40#85" func_desc="106" func_type="1" func_value="1"/>
  </mouse_key>
  <mouse_info>
    <dpi_info default_dpi="1" dpi_count="4">
      <dpi_1 value="400" color="#FF0000"/>
      <dpi_2 value="800" color="#00FF00"/>
      <dpi_3 value="1600" color="#0000FF"/>
      <dpi_4 value="3200" color="#FF8000"/>
      <dpi_5 value="6400" color="#000012"/>
      <dpi_6 value="12000" color="#FFFFFF"/>
    </dpi_info>
    <report_rate default_value="1"/>
    <light_info default_light="2">
      <light_1 enable="1"/><light_2 enable="1"/><light_3 enable="1"/>
      <light_4 enable="1"/><light_5 enable="1"/><light_6 enable="1"/>
    </light_info>
  </mouse_info>
</mouse>)";
}

// Owns the folder and deletes it when destroyed. Don't copy it: the first copy to go would remove
// the folder under the other.
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pagetestXXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer. On failure it
        // returns null and path stays empty.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        // Chooses the overload that reports errors instead of throwing, as an exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline void WriteFile(const std::string& path, const std::string& text) {
    // An ofstream creates the file but not its folders. The stream below is a temporary and closes
    // at the end of its statement, so the text is on disk before the core reads it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class PageTest : public ::testing::Test {
protected:
    // Writes the catalogue, loads the model and builds the window; call InstallPages first.
    void Build(const std::string& definition = Definition("1", "1", "1")) {
        SetLanguageFolder(MOUSECFG_TEST_DATA_DIR "/language/");
        SetCurrentLanguageId(1033);
        WriteFile(folder.path + "/data/config.xml", kConfig);
        WriteFile(folder.path + "/data/device/tester.xml", definition);
        settings = std::make_unique<Settings>(folder.path + "/settings.ini");
        core = std::make_unique<DeviceMainCore>(
            store, hid, *settings,
            DeviceMainPaths{folder.path + "/data", folder.path + "/skins", folder.path + "/user"},
            DeviceMainViews{});
        // A fatal failure leaves Build before the window exists, which is why TearDown checks the
        // pointer.
        ASSERT_TRUE(core->LoadCatalogue());
        core->LoadDefinition(kDeviceType);
        window = std::make_unique<ui::DeviceMainDlg>(link);
        window->SetMessageBoxHandler([this](const std::string&, const std::string&, int kind) {
            boxes.push_back(kind);
            return boxAnswer;
        });
        // Runs when the core is loaded and the window object exists, but before its controls are
        // created and shown. Pages can therefore be built on both and are in place for the first
        // show.
        InstallPages();
        window->CreateMain();
        window->ShowWindow(DUI::kSwShowNormal);
        QApplication::processEvents();
        // Drops the tasks queued by the first show, so tests see only those their own actions
        // cause.
        link.tasks.clear();
    }
    // Shows a page container so that its controls take clicks.
    void ShowPage(int pageId) {
        window->Page(pageId)->SetVisible(true);
        QApplication::processEvents();
    }
    virtual void InstallPages() = 0;

    void TearDown() override {
        if (window) {
            window->DestroyWindow();
        }
    }

    int Profile() { return core->State().currentProfile; }
    // Asks for the current profile at each call, so the result follows a profile switch made
    // during the test.
    int Config(const std::string& key) { return store.GetConfigInt(Profile(), key, -1); }
    DUI::MsgParam Send(int id, int code, DUI::MsgParam value = 0, DUI::MsgParam extra = 0) {
        return window->DispatchNotification(id, code, value, extra);
    }
    int SaveWaits() {
        // The popup may not have been created yet; that counts as shown zero times.
        return window->SaveWaitPopup() == nullptr ? 0 : window->SaveWaitPopup()->ShowCount();
    }
    int DpiPopupValue() { return window->DpiPopup()->LastValue(); }

    // Members are destroyed from the bottom up: the window before its link, the core before the
    // settings, store and device manager it is built on, and the folder last, once nothing uses
    // its files.
    TempFolder folder;
    SimBackend sim;
    HidDeviceManager hid{sim};
    ConfigStore store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;
    FakeCore link;
    std::unique_ptr<ui::DeviceMainDlg> window;
    std::vector<int> boxes;
    int boxAnswer = 1;
};

} // namespace page_fixture
