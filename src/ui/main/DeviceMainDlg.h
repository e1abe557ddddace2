#pragma once
// The main window: the frame (caption, system buttons, battery, connection state, tab strip),
// the page containers, the home page's device cards and the information page; it routes every
// control notification to the page that owns it, handles the window messages, keeps the tray
// icon and the two popups, and decides whether closing hides it or ends the process.

#include "battery/BatteryEstimate.h"
#include "ui/dui/MDialog.h"
#include "ui/main/MainCoreLink.h"
#include "ui/main/MessageRoutes.h"
#include "ui/main/PageHandler.h"
#include "update/UpdateView.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QSystemTrayIcon;
class QMenu;

namespace DUI {
class MTabLayout;
}

namespace ui {

class AppRulesDlg;
class DPIMsgDlg;
class SaveWaitDlg;

class DeviceMainDlg : public DUI::MDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 1300;
    static constexpr int kHeight = 788;
    static constexpr int kAnimationTimer = 10;

    explicit DeviceMainDlg(MainCoreLink& core);
    ~DeviceMainDlg() override;

    // Creates the window: title = device name, 1300 x 788, centred.
    void CreateMain();
    void DestroyWindow() override;

    void SetPageHandler(RouteTarget target, PageHandler* handler);
    DUI::MTabLayout* Page(int pageId) const;
    // Reloads one page from the store (on the UI thread; callable from any thread).
    void RefreshPage(RouteTarget target);

    // --- navigation ---
    // The tab strip's notification: switches to the tab at `index`.
    void SwitchPage(int index);
    int CurrentItem() const { return currentItem_; }
    // A click on a device card.
    void OpenDevice(int index);
    void ShowSettingsPage();
    // Leaves the software settings page (its back button calls this).
    void CloseSettingsPanel();
    bool SettingsPageOpen() const;

    // --- the device list, as discovery reports it ---
    void ClearDeviceList();
    void AddDevice(const std::string& name, int deviceType, const std::string& imagePath);
    void SetDeviceState(int deviceType, int mode, bool online);
    void SetAllDeviceState(bool online);
    void SetDeviceVersion(int deviceType, int releaseNumber);
    // Highlights the mouse's card and returns its type, or 0 when the list has no such card.
    // Answered at once on any thread (the worker asks while it refreshes): the types listed are
    // kept beside the list, and the highlight is handed to the window's thread.
    int SelectDeviceCard(int deviceType);
    void ShowDeviceList(bool show);
    void ShowDevicePages(bool show);
    void ShowConnectionText(int textNumber);
    void SetBattery(int deviceType, int batteryA, int batteryB);

    // --- helpers offered to the pages ---
    int MessageBox(const std::string& title, const std::string& message, int kind);
    int MessageBoxText(int titleText, int messageText, int kind);
    // `profileName`: the profile just made current for the application in front (empty: none).
    void ShowDpiPopup(int dpi, const std::string& profileName = {});
    void ShowSaveWait();
    DPIMsgDlg* DpiPopup() const { return dpiPopup_.get(); }
    SaveWaitDlg* SaveWaitPopup() const { return saveWait_.get(); }
    void RefreshVersionLines();
    // The information page's firmware status line and upgrade button of the connection in use.
    // The firmware status line of the device page; a failed check shows in the warning colour.
    void SetFirmwareStatus(const std::string& text, bool failed = false);
    void EnableFirmwareButton(bool enabled);
    // The last check of each kind that failed (none once a check reaches a verdict): texts bound
    // again in another language say the check failed, not that the version is the latest.
    void SetCheckFailure(UpdateKind kind, std::optional<CheckFailure> failure);
    const std::optional<CheckFailure>& CheckFailureOf(UpdateKind kind) const {
        return kind == UpdateKind::kSoftware ? softwareFailure_ : firmwareFailure_;
    }
    // The caption's software version line, as the catalogue composes it.
    void SetVersionLine(const std::string& line);
    void RebindTexts();
    int ReadSetting(const char* name) { return core_.ReadSetting(name); }
    MainCoreLink& Core() { return core_; }

    // --- tray ---
    bool TrayPresent() const { return trayPresent_; }
    // True when a system tray runs now (the icon is kept shown either way: a tray that starts
    // later takes it).
    bool TrayAvailable() const { return trayAvailable_(); }
    bool TrayIconShown() const;
    std::string TrayTip() const { return trayTip_; }
    void RemoveTray();
    void RestoreFromTray();
    // The tray balloon (where no notification server answers).
    void ShowTrayNotice(const std::string& title, const std::string& body, bool critical);
    // Where the tray learns the time left for a battery reading, and the warning levels its
    // badge colours by; without it the tray shows the level only.
    struct TrayBattery {
        std::function<BatteryEstimate(int level, bool charging)> estimate;
        std::function<std::pair<int, int>()> lowAndCritical;
    };
    void SetTrayBattery(TrayBattery battery) { trayBattery_ = std::move(battery); }

    // A plug event from the system's monitor (any thread).
    void PostPlugEvent(const std::string& path, bool arrival);

    // --- what the window does to the outside world (tests replace these) ---
    void SetExitHandler(std::function<void(int)> handler) { exit_ = std::move(handler); }
    // The opener answers false when no program could be started for the address.
    void SetUrlOpener(std::function<bool(const std::string&)> opener) {
        openUrl_ = std::move(opener);
    }
    void SetMessageBoxHandler(
        std::function<int(const std::string&, const std::string&, int)> handler) {
        messageBox_ = std::move(handler);
    }
    // Starts a program without waiting for it; false when it could not be started.
    void SetProgramStarter(
        std::function<bool(const std::string&, const std::vector<std::string>&)> starter) {
        startProgram_ = std::move(starter);
    }
    void SetAboutHandler(std::function<void()> handler) { about_ = std::move(handler); }
    void SetTrayAvailability(std::function<bool()> available) {
        trayAvailable_ = std::move(available);
    }
    // Opens the profile list (the profile page installs it).
    void SetProfileListOpener(std::function<void()> opener) { openProfiles_ = std::move(opener); }
    // Opens the application rules (the profile page installs it): `modal` runs them until they
    // close and returns null, else they are returned shown.
    void SetAppRulesOpener(std::function<AppRulesDlg*(bool modal)> opener) { openAppRules_ = std::move(opener); }
    AppRulesDlg* OpenAppRules(bool modal) { return openAppRules_ ? openAppRules_(modal) : nullptr; }

protected:
    int OnInitDialog() override;
    void InitUI() override;
    void UISize() override;
    DUI::MsgParam OnMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam extra) override;
    DUI::MsgParam OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                  DUI::MsgParam lParam) override;
    int OnNcActivate(bool active) override;
    void OnTimer(int id) override;

private:
    // The home page's notice when no mouse is found: how many HID devices were seen, and that
    // mousectl probe tells whether one speaks this protocol.
    std::string NoMouseNotice();

    void InitFrame();
    void InitPages();
    void InitHomePage();
    void InitInfoPage();
    void SizeFrame();
    void SizeHomePage();
    void SizeInfoPage();
    DUI::MsgParam OnFrameMessage(int id, int code, DUI::MsgParam value);
    void Close();
    // A newer package exists (message 1692) and no settings page takes it: ask, then queue the
    // download or the upgrade.
    void AskForUpdate(int kind);
    void ToggleMaximise();
    void OpenLink(const std::string& url, bool skipEmpty);
    // The desktop's mouse settings: the first program that starts, else a message naming them.
    void OpenMouseSettings();
    void EndProcess();
    void AddTray();
    void ShowTrayMenu();
    // The tray's badge and tooltip for a battery reading (level < 0: none, on the cable).
    void ShowTrayBattery(int level, bool charging);
    void SetVisibleIds(std::initializer_list<int> ids, bool visible);
    bool UsableDeviceSelected();
    void ClearDeviceCards();
    void AddDeviceCard(const std::string& name, int deviceType, const std::string& imagePath);
    void HighlightDeviceCard(int deviceType);

    MainCoreLink& core_;
    std::map<RouteTarget, PageHandler*> handlers_;
    int currentItem_ = 1;
    bool settingsOpen_ = false;
    std::unique_ptr<DPIMsgDlg> dpiPopup_;
    std::unique_ptr<SaveWaitDlg> saveWait_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    bool trayPresent_ = false;
    std::string trayTip_;
    TrayBattery trayBattery_;
    int trayLevel_ = -1; // the last reading the tray shows
    bool trayCharging_ = false;
    std::string versionLine_;
    std::optional<CheckFailure> softwareFailure_;
    std::optional<CheckFailure> firmwareFailure_;
    // The connection state's text number (0: none shown yet), shown again in a new language.
    int connectionText_ = 0;
    std::mutex plugLock_;
    std::mutex listedLock_;
    std::set<int> listedTypes_; // the types the device list is given, as soon as it is given them
    std::deque<std::pair<std::string, bool>> plugEvents_;

    std::function<void(int)> exit_;
    std::function<bool(const std::string&)> openUrl_;
    std::function<int(const std::string&, const std::string&, int)> messageBox_;
    std::function<bool(const std::string&, const std::vector<std::string>&)> startProgram_;
    std::function<void()> about_;
    std::function<bool()> trayAvailable_;
    std::function<void()> openProfiles_;
    std::function<AppRulesDlg*(bool)> openAppRules_;
};

// The tray tip: the device name cut to 127 characters.
std::string TrayTipFor(const std::string& deviceName);

} // namespace ui
