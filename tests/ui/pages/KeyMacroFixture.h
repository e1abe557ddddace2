/*
 * Sets up both pages side by side and gives tests helpers to send them notifications, clicks and
 * raw key events. SetUp loads the model first, builds the pages on the window and the real core,
 * and registers them before the window is created. Tasks from both pages go into one vector, in
 * order of arrival. The macro page takes its time from a field that tests set by hand, and
 * TearDown takes everything apart in the opposite direction before the folder is deleted.
 */
#pragma once
// The key and macro pages in a real main window over a real core: a store in a fresh folder,
// the shipped catalogue and language files, the simulated mouse behind it; message boxes and
// queued tasks are recorded instead of shown or run.

#include "../FakeCore.h"

#include "device/HidDeviceManager.h"
#include "i18n/LanguageText.h"
#include "platform/Settings.h"
#include "sim/SimBackend.h"
#include "store/ConfigStore.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/keys/KeyPage.h"
#include "ui/pages/macros/MacroPage.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

class KeyMacroPages : public ::testing::Test {
protected:
    static constexpr int kDeviceType = 201; // a model with eight buttons, key values 0 … 7

    struct Box {
        std::string title;
        std::string message;
        int kind;
    };

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pagekeysXXXXXX").string();
        // mkdtemp writes the final name into pattern, so the string is copied to folder only after
        // this check.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        const std::string data = MOUSECFG_TEST_DATA_DIR;
        SetLanguageFolder(data + "/language");
        SetCurrentLanguageId(1033);
        settings = std::make_unique<Settings>(folder + "/settings.ini");
        core = std::make_unique<DeviceMainCore>(
            store, hid, *settings, DeviceMainPaths{data, data + "/skins/default", folder},
            DeviceMainViews{});
        ASSERT_TRUE(core->LoadCatalogue());
        core->LoadDefinition(kDeviceType);
        // The result of LoadDefinition is not looked at, so the open store is what shows that the
        // model was loaded.
        ASSERT_TRUE(store.IsOpen());

        window = std::make_unique<ui::DeviceMainDlg>(link);
        window->SetMessageBoxHandler(
            [this](const std::string& title, const std::string& message, int kind) {
                boxes.push_back({title, message, kind});
                return boxAnswer;
            });
        keys = std::make_unique<ui::KeyPage>(*window, *core);
        keys->SetTaskQueue([this](int task) { tasks.push_back(task); });
        macros = std::make_unique<ui::MacroPage>(*window, *core);
        // Read at each request, so time stands still at 100000 until a test changes now. Results
        // then don't depend on how fast the machine runs.
        macros->SetTickSource([this] { return now; });
        macros->SetTaskQueue([this](int task) { tasks.push_back(task); });
        // Both handlers are registered before CreateMain and the first show, so notifications from
        // that phase already find their page.
        window->SetPageHandler(ui::RouteTarget::kKeys, keys.get());
        window->SetPageHandler(ui::RouteTarget::kMacro, macros.get());
        window->CreateMain();
        window->ShowWindow(DUI::kSwShowNormal);
        QApplication::processEvents();
        // Both pages on screen at once, so their controls take clicks.
        for (int page : {frame::kPageKeys, frame::kPageMacro}) {
            window->Page(page)->SetVisible(true);
        }
        // Called once the controls exist and are visible, so that each test starts from pages
        // filled with the loaded model.
        keys->Refresh();
        macros->Refresh();
    }

    void TearDown() override {
        // Capture is released through the class and not through a page object, so it is ended here
        // while the window and its pages still exist.
        ui::KeyCapture::Release();
        window->DestroyWindow();
        // Pages go before the window and core they were built on, and the store is closed after
        // the core. The resets are written out because the folder is deleted at the end of this
        // method, earlier than the members would be destroyed by themselves.
        macros.reset();
        keys.reset();
        window.reset();
        core.reset();
        store.CloseStore();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    int Profile() { return core->State().currentProfile; }

    DUI::MsgParam Notify(int id, int code, DUI::MsgParam value = 0) {
        return window->DispatchNotification(id, code, value, 0);
    }
    void Click(int id, DUI::MsgParam value = 0) { Notify(id, DUI::kNotifyClick, value); }

    template <class T> T* Ctrl(int id) { return window->Ctrl<T>(id); }

    // A key event as the X11 platform delivers it: key code = evdev code + 8.
    void SendKey(QWidget* target, int evdevCode, bool press, quint32 nativeModifiers = 0) {
        // The Qt key is 0, so the receiver can tell the key only by its native code: evdev 30 is
        // sent as 38. The virtual key stays 0 as well, and nativeModifiers carries the raw
        // modifier state.
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier,
                        static_cast<quint32>(evdevCode + 8), 0, nativeModifiers);
        // sendEvent delivers before it returns, so the event can live on the stack and its effect
        // can be checked on the next line.
        QApplication::sendEvent(target, &event);
    }
    // A full stroke without modifiers. Use SendKey directly to hold one key while another is
    // pressed.
    void Tap(QWidget* target, int evdevCode) {
        SendKey(target, evdevCode, true);
        SendKey(target, evdevCode, false);
    }

    std::string folder;
    SimBackend sim;
    HidDeviceManager hid{sim};
    ConfigStore store;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DeviceMainCore> core;
    FakeCore link;
    std::unique_ptr<ui::DeviceMainDlg> window;
    std::unique_ptr<ui::KeyPage> keys;
    std::unique_ptr<ui::MacroPage> macros;
    std::vector<int> tasks;
    std::vector<Box> boxes;
    int boxAnswer = 1;
    // Starts well above zero, which leaves room to set an earlier time without wrapping the
    // unsigned value.
    std::uint32_t now = 100000;
};

// evdev codes used by the tests.
namespace evdev {
// Plain evdev numbers, to be passed to SendKey or Tap, which add the 8 themselves: LeftShift goes
// out as 50.
inline constexpr int A = 30;
inline constexpr int B = 48;
inline constexpr int LeftShift = 42;
} // namespace evdev
