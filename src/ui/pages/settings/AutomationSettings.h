#pragma once
// The settings page's battery and automatic-profile section: the two warning levels, automatic
// switching on or off, and, where this desktop cannot tell us the active window, why not.

#include "appswitch/DesktopSession.h"
#include "ui/dui/MControl.h"

#include <QPoint>

#include <functional>

class DeviceMainCore;

namespace DUI {
class MTabLayout;
}

namespace ui {

class DeviceMainDlg;

namespace automation_settings {
enum ControlId : int {
    kBatteryCaption = 900,
    kLowCaption = 901,
    kLowLevel = 902,
    kCriticalCaption = 903,
    kCriticalLevel = 904,
    kSwitchCaption = 905,
    kSwitchOn = 906,
    kUnavailable = 907,
};
namespace text {
inline constexpr int kBattery = 900;
inline constexpr int kLowLevel = 912;
inline constexpr int kCriticalLevel = 913;
inline constexpr int kSwitchCaption = 914;
inline constexpr int kSwitchOn = 915;
inline constexpr int kUnavailable = 916;
} // namespace text
// The levels the two lists offer (0: no warning).
inline constexpr int kLowChoices[] = {0, 5, 10, 15, 20, 25, 30, 40, 50};
inline constexpr int kCriticalChoices[] = {0, 1, 2, 3, 5, 7, 10, 15};
} // namespace automation_settings

// The text number that says why automatic switching is unavailable (0 when it is available).
int UnavailableReasonText(SwitchUnavailable reason);

class AutomationSettings {
public:
    // What the program found about this desktop, and who applies the rules when they are turned
    // on (the program installs them; without them switching reads as unavailable).
    struct Hooks {
        std::function<SwitchUnavailable()> unavailable;
        std::function<void()> applyNow;
    };

    AutomationSettings(DeviceMainDlg& window, DeviceMainCore& core) : window_(window), core_(core) {}
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void Init(DUI::MTabLayout& page);
    // Places the battery rows from `battery` down and the switching rows from `switching`
    // down (top-left corners), each `width` wide.
    void Size(QPoint battery, QPoint switching, int width);
    void RebindTexts();
    // True when the control was one of this section's.
    bool OnMessage(int id, int code);
    // Shows the state of this desktop and the stored choices again.
    void Refresh();

private:
    SwitchUnavailable Unavailable() const;
    void ChooseLevels();
    void SetSwitching();

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    Hooks hooks_;
};

} // namespace ui
