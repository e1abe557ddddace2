/*
 * Asks the user about a found update, queues the worker task on consent and drives the popup that
 * follows it. OnUpdateFound creates a popup, OnProgress updates or closes it, and the destructor
 * closes whatever is still open. The popups are held in QPointers, which turn null when the dialog
 * is deleted elsewhere, so OnProgress and the close methods test them first.
 */
#include "ui/pages/update/UpdatePrompts.h"

#include "i18n/LanguageText.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/pages/update/UpdateDialogs.h"
#include "update/UpdateClient.h"
#include "update/UpdateTexts.h"
#include "update/UpdateView.h"
#include "worker/DeviceMainDef.h"
#include "worker/DeviceTask.h"

#include <algorithm>

namespace ui {

namespace {
constexpr int kAnswerOk = 1;
} // namespace

UpdatePrompts::UpdatePrompts(DeviceMainDlg& window) : window_(window) {}

UpdatePrompts::~UpdatePrompts() {
    CloseSoftware();
    CloseFirmware();
}

DUI::MsgParam UpdatePrompts::OnUpdateFound(DUI::MsgParam kind) {
    // The number is compared before the cast, so an unknown kind is reported as unhandled (0) and
    // no prompt appears.
    if (kind != static_cast<int>(UpdateKind::kSoftware) &&
        kind != static_cast<int>(UpdateKind::kFirmware)) {
        return 0;
    }
    const auto updateKind = static_cast<UpdateKind>(kind);
    const bool software = updateKind == UpdateKind::kSoftware;
    DeviceMainDef& state = window_.Core().State();
    const std::string newest =
        software ? state.NewestSoftwareVersion() : state.NewestFirmwareVersion();
    const int answer =
        window_.MessageBox(LanguageText(UpdatePromptCaption(updateKind)),
                           UpdatePromptText(updateKind, newest), kMessageBoxTwoButtons);
    // A refusal still returns 1, because the message was handled; nothing is queued.
    if (answer != kAnswerOk) {
        return 1;
    }
    if (software) {
        window_.Core().Queue(kTaskDownloadSoftware);
        // A popup left from an earlier consent is closed first; overwriting the pointer would
        // leave it open with nothing here able to close it.
        CloseSoftware();
        software_ = new UpdateProcessDlg();
        software_->CreateShown(&window_);
        software_->SetProgress(ProgressLine(UpdateText::kDownloading, 0), 0);
    } else {
        window_.Core().Queue(kTaskUpgradeFirmware);
        CloseFirmware();
        firmware_ = new UpdateTipDlg();
        firmware_->CreateShown(&window_, LanguageText(UpdateText::kFirmwareCaption));
    }
    return 1;
}

DUI::MsgParam UpdatePrompts::OnProgress(DUI::MsgParam wParam, DUI::MsgParam lParam) {
    // A percent of 130 becomes 100 and -5 becomes 0. The close codes travel in wParam, so this
    // does not touch them.
    const int percent = static_cast<int>(std::clamp<DUI::MsgParam>(lParam, 0, 100));
    if (wParam == kCloseFirmwarePopup) {
        CloseFirmware();
    } else if (wParam == kCloseSoftwarePopup) {
        CloseSoftware();
    } else if (wParam == kProgressSoftware) {
        if (software_ != nullptr) {
            software_->SetProgress(ProgressLine(UpdateText::kDownloading, percent), percent);
        }
    } else if (firmware_ != nullptr) {
        // Any wParam other than the three named codes ends here and is used as the text number of
        // the step.
        firmware_->SetProgress(ProgressLine(static_cast<int>(wParam), percent), percent);
    }
    return 1;
}

void UpdatePrompts::CloseSoftware() {
    if (software_ != nullptr) {
        software_->DestroyWindow();
        // data() is read after DestroyWindow: if that already deleted the dialog, the QPointer is
        // null and the delete does nothing. Afterwards the pointer is null, so a second call has
        // no effect.
        delete software_.data();
    }
}

void UpdatePrompts::CloseFirmware() {
    if (firmware_ != nullptr) {
        firmware_->DoOK();
        firmware_->DestroyWindow();
        delete firmware_.data();
    }
}

} // namespace ui
