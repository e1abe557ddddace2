/*
 * Connects battery notices and automatic profiles to the window, the core and the pages through
 * callbacks. The constructor hooks the battery monitor into the core and gives the pages functions
 * that read the switcher's state when asked. StartAutoSwitch then starts the detector, and the
 * automation settings are refreshed once it has started and at each later change of availability.
 */
#include "app/DesktopFeatures.h"

#include "appswitch/AppRules.h"
#include "appswitch/RunningApps.h"
#include "battery/BatterySettings.h"
#include "platform/DebugLog.h"
#include "ui/dui/Manager.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/PageSet.h"
#include "ui/pages/profiles/ProfileDlg.h"
#include "ui/pages/profiles/ProfilesPage.h"
#include "ui/pages/settings/AutomationSettings.h"
#include "ui/pages/settings/SettingsPage.h"
#include "worker/tasks/DeviceMainCore.h"

#include <QGuiApplication>

namespace {

// The hooks keep references to the window and the core, so both must outlive the AutoSwitch that
// holds them.
AutoSwitch::Hooks SwitchHooks(ui::DeviceMainDlg& window, DeviceMainCore& core) {
    AutoSwitch::Hooks hooks;
    hooks.currentProfile = [&core] { return core.State().currentProfile.load(); };
    hooks.profileExists = [&core](int profile) { return StoreHasProfile(core.Store(), profile); };
    // A select as the profile list makes it (write everything to the mouse, show the name),
    // and the DPI popup names the profile.
    hooks.select = [&window](int profile, const ActiveApp& app) {
        DebugLog(2, "automatic profiles: %s in front, profile %d", app.RuleName().c_str(), profile);
        // The choice is handed over as a window message; this hook neither changes the current
        // profile nor writes to the mouse itself.
        window.PostMessage(ui::kWmProfileRequest, ui::kRequestSelectForApp, profile);
    };
    return hooks;
}

} // namespace

// Members are built in the order the header declares them: notices_ takes notifier_, so notifier_
// must stay declared before it.
DesktopFeatures::DesktopFeatures(ui::DeviceMainDlg& window, DeviceMainCore& core, ui::PageSet& pages)
    : core_(core),
      pages_(pages),
      battery_(core.Store(), SystemWallClock(), [&core] { return ReadBatteryThresholds(core.AppSettings()); }),
      notifier_(QString::fromStdString(DUI::Manager::GetDeviceName()), QGuiApplication::desktopFileName(),
                [&window](const QString& title, const QString& body, ui::DesktopNotifier::Urgency urgency) {
                    window.ShowTrayNotice(title.toStdString(), body.toStdString(),
                                          urgency == ui::DesktopNotifier::Urgency::kCritical);
                }),
      notices_(notifier_),
      autoSwitch_(core.Store(), SwitchHooks(window, core)) {
    battery_.SetSink(&notices_);
    core.SetBatteryMonitor(&battery_);
    window.SetTrayBattery({[this](int level, bool charging) { return battery_.Estimate(level, charging); },
                           [&core] {
                               // Read again at each call, so changed thresholds count without
                               // setting the badge up again.
                               const BatteryThresholds levels = ReadBatteryThresholds(core.AppSettings());
                               return std::pair{levels.low, levels.critical};
                           }});
    // Before StartAutoSwitch has run, the answer is kNoSession, whatever Choice() holds.
    auto unavailable = [this] { return started_ ? autoSwitch_.Choice().unavailable : SwitchUnavailable::kNoSession; };
    pages.Settings().Automation().SetHooks({unavailable, [this] { autoSwitch_.ApplyNow(); }});
    // The profile manager's rules take the application in front from the same detector.
    pages.Profiles().SetAppSources({[] { return ListRunningAppNames(); }, unavailable,
                                    [this] { return autoSwitch_.Front(); }});
}

DesktopFeatures::~DesktopFeatures() {
    // The core must still exist here. It lets go of the monitor before battery_ is destroyed, and
    // the sink is cleared because notices_, declared later, is destroyed before battery_.
    core_.SetBatteryMonitor(nullptr);
    battery_.SetSink(nullptr);
}

void DesktopFeatures::StartAutoSwitch() { StartAutoSwitch(ChooseActiveWindowSource()); }

void DesktopFeatures::StartAutoSwitch(const SessionChoice& wanted) {
    autoSwitch_.SetChoiceListener([this] { ShowSwitchAvailability(); });
    const SessionChoice choice = autoSwitch_.Start(wanted);
    // Set before the refresh below, because the pages' hook answers kNoSession while this is
    // false.
    started_ = true;
    if (choice.source == ActiveWindowSource::kNone) {
        DebugLog(1, "automatic profiles are not available on this desktop (%s): reason %d",
                 choice.desktop.c_str(), static_cast<int>(choice.unavailable));
    }
    ShowSwitchAvailability();
}

void DesktopFeatures::ShowSwitchAvailability() {
    // No state is passed along: the page already has the hook that reads Choice().
    pages_.Settings().Automation().Refresh();
}
