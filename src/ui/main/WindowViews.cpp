#include "ui/main/WindowViews.h"

#include "ui/UiTexts.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/Buttons.h"
#include "ui/dui/UiThread.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/update/UpdatePrompts.h"
#include "ui/pages/dpi/DpiSliderSetup.h"
#include "i18n/ComposedText.h"
#include "i18n/LanguageText.h"
#include "update/UpdateTexts.h"
#include "ui/dui/Static.h"

namespace ui {

void WindowViews::OnUi(std::function<void()> call) {
    if (!DUI::QueueToOwner(&window_, call)) {
        call();
    }
}

void WindowViews::SetBattery(int deviceType, int batteryA, int batteryB) {
    window_.SetBattery(deviceType, batteryA, batteryB);
}

void WindowViews::SetAllDeviceState(int state) {
    window_.SetAllDeviceState(state != 0);
}

void WindowViews::SetDeviceState(int deviceType, int mode, int online) {
    window_.SetDeviceState(deviceType, mode, online != 0);
}

void WindowViews::SetDeviceVersion(int deviceType, int releaseNumber) {
    window_.SetDeviceVersion(deviceType, releaseNumber);
}

int WindowViews::SelectDevice(int deviceType) {
    return window_.SelectDeviceCard(deviceType);
}

void WindowViews::ShowDeviceList(bool show) {
    window_.ShowDeviceList(show);
}

void WindowViews::ShowConnectionText(int textNumber) {
    window_.ShowConnectionText(textNumber);
}

void WindowViews::ShowDevicePages(bool show) {
    window_.ShowDevicePages(show);
}

void WindowViews::ShowMessage(int titleText, int messageText) {
    // A message box runs its own loop: never from inside the worker's call.
    OnUi([this, titleText, messageText] {
        window_.MessageBoxText(titleText, messageText, kMessageBoxOneButton);
    });
}

void WindowViews::ShowAccessDenied(const std::string& node) {
    if (!deniedShown_.insert(node).second) {
        return;
    }
    OnUi([this, node] {
        window_.MessageBox(LanguageText(ui_text::kNoticeTitle),
                           FillText(LanguageText(ui_text::kNodeAccessDenied), LtrRun(node)),
                           kMessageBoxOneButton);
    });
}

void WindowViews::RefreshVersionLines() {
    window_.RefreshVersionLines();
}

void WindowViews::ShowDpiTip(int dpi) {
    window_.ShowDpiPopup(dpi);
}

void WindowViews::ConfigureDpiSlider(const std::string& minText, const std::string& maxText,
                                     int positions, int sliderSetting) {
    OnUi([this, minText, maxText, positions, sliderSetting] {
        ui::ConfigureDpiSlider(window_, minText, maxText, positions, sliderSetting);
    });
}

void WindowViews::ClearDeviceList() {
    window_.ClearDeviceList();
}

void WindowViews::AddDevice(const std::string& name, int deviceType, const std::string& imagePath) {
    window_.AddDevice(name, deviceType, imagePath);
}

void WindowViews::SetVersionText(const std::string& text) {
    window_.SetVersionLine(text);
}

// A damaged file is offered to be moved aside (kept, renamed with the date) for a fresh store;
// a file that cannot be opened or written needs the user to fix its permissions.
void WindowViews::ShowStoreProblem(const StoreStatus& status) {
    OnUi([this, status] {
        const std::string title = LanguageText(ui_text::kStoreTitle);
        if (status.problem == StoreProblem::kDamaged) {
            const std::string question = LanguageText(ui_text::kStoreDamaged) + "\n" + status.path +
                                         "\n\n" + LanguageText(ui_text::kStoreMoveAside);
            if (window_.MessageBox(title, question, kMessageBoxTwoButtons) == 1 &&
                !window_.Core().MoveStoreAside()) {
                window_.MessageBox(title, LanguageText(ui_text::kStoreNotMoved) + "\n" + status.path,
                                   kMessageBoxOneButton);
            }
            return;
        }
        const int what = status.problem == StoreProblem::kReadOnly ? ui_text::kStoreReadOnly
                                                                    : ui_text::kStoreCannotOpen;
        window_.MessageBox(title,
                           LanguageText(what) + "\n" + status.path + "\n\n" +
                               LanguageText(ui_text::kStoreCheckAccess),
                           kMessageBoxOneButton);
    });
}

void WindowViews::ShowProfileName(const std::string& text) {
    if (auto* button = window_.Ctrl<DUI::CIconButton>(frame::kProfileButton)) {
        button->SetTitle(text);
    }
}

void WindowViews::RefreshKeyPage() {
    window_.RefreshPage(RouteTarget::kKeys);
}

void WindowViews::RefreshMacroPage() {
    window_.RefreshPage(RouteTarget::kMacro);
}

void WindowViews::RefreshDpiPage() {
    window_.RefreshPage(RouteTarget::kDpi);
}

void WindowViews::RefreshLightingPage() {
    window_.RefreshPage(RouteTarget::kLighting);
}

void WindowViews::RefreshProfileList() {
    window_.RefreshPage(RouteTarget::kProfiles);
}

namespace {
// Settings page status line and update button.
constexpr int kSoftwareStatus = 275;
constexpr int kSoftwareButton = 276;
constexpr uint32_t kStatusGreen = 0xFF00C800;
constexpr uint32_t kStatusFailed = 0xFFE8A33D;
} // namespace

void WindowViews::SetSoftwareStatus(const std::string& text) {
    window_.SetCheckFailure(UpdateKind::kSoftware, std::nullopt);
    if (auto* line = window_.Ctrl<DUI::MControlFont>(kSoftwareStatus)) {
        line->SetTitle(text);
        line->SetTextColor(kStatusGreen);
    }
}

void WindowViews::EnableSoftwareButton(bool enabled) {
    if (DUI::MControl* button = window_.GetControl(kSoftwareButton)) {
        button->SetEnabled(enabled);
    }
}

void WindowViews::SetFirmwareStatus(const std::string& text) {
    window_.SetCheckFailure(UpdateKind::kFirmware, std::nullopt);
    window_.SetFirmwareStatus(text);
}

void WindowViews::EnableFirmwareButton(bool enabled) {
    window_.EnableFirmwareButton(enabled);
}

void WindowViews::ShowCheckFailed(UpdateKind kind, const CheckFailure& failure) {
    const std::string text = CheckFailureText(failure);
    window_.SetCheckFailure(kind, failure);
    if (kind == UpdateKind::kSoftware) {
        if (auto* line = window_.Ctrl<DUI::MControlFont>(kSoftwareStatus)) {
            line->SetTitle(text);
            line->SetTextColor(kStatusFailed);
        }
        EnableSoftwareButton(true);
    } else {
        window_.SetFirmwareStatus(text, true);
        EnableFirmwareButton(true);
    }
}

void WindowViews::NotifyUpdateAvailable(UpdateKind kind) {
    window_.PostMessage(kWmUpdateFound, static_cast<int>(kind), 0);
}

void WindowViews::ShowDownloadProgress(int percent) {
    window_.PostMessage(kWmDownloadProgress, 0, percent);
}

// The firmware popup and the software popup live on the settings page's update prompts; their
// steps travel as message 1694 (see UpdatePrompts.h for the wParam values).
void WindowViews::ShowFirmwareProgress(int textNumber, int percent) {
    window_.PostMessage(kWmDownloadProgress, textNumber, percent);
}

void WindowViews::CloseFirmwarePopup() {
    window_.PostMessage(kWmDownloadProgress, kCloseFirmwarePopup, 0);
}

void WindowViews::ShowCannotInstall(UpdateKind kind, const std::string& reason) {
    if (kind == UpdateKind::kSoftware) {
        window_.PostMessage(kWmDownloadProgress, kCloseSoftwarePopup, 0);
    }
    OnUi([this, kind, reason] {
        window_.MessageBox(LanguageText(kind == UpdateKind::kSoftware ? UpdateText::kSoftwareCaption
                                                                      : UpdateText::kFirmwareCaption),
                           reason, kMessageBoxOneButton);
    });
}

void WindowViews::DeviceDpiCountChanged(int /*count*/) {
    window_.RefreshPage(RouteTarget::kDpi);
}

void WindowViews::DeviceDpiStageChanged(int /*stage*/, int /*dpi*/) {
    window_.RefreshPage(RouteTarget::kDpi);
}

} // namespace ui
