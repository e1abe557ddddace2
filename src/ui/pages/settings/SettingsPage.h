#pragma once
// The software settings page (language, appearance, start with the session, close behaviour,
// software update, factory reset, links) and the device page's firmware and reset buttons; it also takes
// the update messages of the window.

#include "platform/Autostart.h"
#include "ui/pages/settings/AppearanceChoice.h"
#include "ui/pages/settings/AutomationSettings.h"
#include "ui/main/PageHandler.h"
#include "ui/pages/update/UpdatePrompts.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class DeviceMainCore;

namespace ui {

class DeviceMainDlg;

// The languages the combo lists for an offered set, as (text, id) in the list's order.
std::vector<std::pair<std::string, int>> OfferedLanguages(const std::set<int>& offered);

class SettingsPage : public PageHandler {
public:
    SettingsPage(DeviceMainDlg& window, DeviceMainCore& core);

    void InitPage() override;
    void SizePage() override;
    void RebindTexts() override;
    void Refresh() override;
    DUI::MsgParam OnPageMessage(int id, int code, DUI::MsgParam value,
                                DUI::MsgParam extra) override;
    DUI::MsgParam OnPageWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                      DUI::MsgParam lParam) override;

    // The offered languages (read from config.xml unless set before InitPage).
    void SetOfferedLanguages(std::set<int> offered) {
        offered_ = std::move(offered);
        offeredSet_ = true;
    }
    // The program started at log-in (default: this executable).
    void SetProgramPath(std::string path) { programPath_ = std::move(path); }
    UpdatePrompts& Updates() { return updates_; }
    // The battery warnings and automatic profiles section.
    AutomationSettings& Automation() { return automation_; }

    void ChooseLanguage();
    void SetAutorun();
    void SetAutorunMinimised();
    void SetExitMode();
    void FactoryReset();
    void UpdateMouseFirmware();

private:
    bool UsableDevicePresent();
    void ShowSoftwareStatusAgain(DUI::MControlFont& line);
    // Without a system tray the tray choice is unavailable and the note says why.
    void ShowTrayAvailability();
    std::set<int> ReadOfferedLanguages() const;

    DeviceMainDlg& window_;
    DeviceMainCore& core_;
    Autostart autostart_;
    UpdatePrompts updates_;
    AppearanceChoice appearance_;
    AutomationSettings automation_;
    std::set<int> offered_;
    bool offeredSet_ = false;
    std::string programPath_;
};

} // namespace ui
