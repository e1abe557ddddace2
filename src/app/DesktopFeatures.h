#pragma once
// The window's battery notices and tray badge, and profiles that follow the application in
// front: built once the window, the core and the pages exist, before the event loop runs;
// destroyed before the core (it unhooks the battery monitor from the worker).

#include "app/AutoSwitch.h"
#include "battery/BatteryMonitor.h"
#include "ui/notify/BatteryNotices.h"
#include "ui/notify/DesktopNotifier.h"

#include <memory>
#include <string>

class DeviceMainCore;

namespace ui {
class DeviceMainDlg;
class PageSet;
} // namespace ui

class DesktopFeatures {
public:
    DesktopFeatures(ui::DeviceMainDlg& window, DeviceMainCore& core, ui::PageSet& pages);
    ~DesktopFeatures();
    DesktopFeatures(const DesktopFeatures&) = delete;
    DesktopFeatures& operator=(const DesktopFeatures&) = delete;

    // Where the KWin script is (KDE Plasma on Wayland loads it by path).
    void SetKWinScript(const std::string& path) { autoSwitch_.SetKWinScript(QString::fromStdString(path)); }
    // Starts following the active window the way this desktop allows (or the way `choice`
    // names); the pages that say whether switching is available show the outcome.
    void StartAutoSwitch();
    // Stops it before the program ends without unwinding (takes our script out of KWin).
    void StopAutoSwitch() { autoSwitch_.Stop(); }
    void StartAutoSwitch(const SessionChoice& choice);

private:
    // The pages read the detector's state: after it starts, and when the shell answers later.
    void ShowSwitchAvailability();

    DeviceMainCore& core_;
    ui::PageSet& pages_;
    BatteryMonitor battery_;
    ui::DesktopNotifier notifier_;
    ui::BatteryNotices notices_;
    AutoSwitch autoSwitch_;
    bool started_ = false; // screenshot runs never start it
};
