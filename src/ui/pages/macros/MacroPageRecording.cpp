// The macro page while it records: what is disabled, and the keys that arrive.

#include "ui/pages/macros/MacroPage.h"

#include "i18n/LanguageText.h"
#include "macros/MacroLimits.h"
#include "macros/MacroNames.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/macros/MacroPageIds.h"

namespace ui {

using namespace macropage;

namespace {

// Everything recording disables (all but the record button).
constexpr int kRecordingDisabled[] = {
    kMacroList,      kNewMacro,        kDeleteMacro, kEventList, kInsert,
    kDeleteEvent,    kDeleteAllEvents, kNoDelay,     kRealDelay, kFixedDelay,
    kFixedDelayEdit, kPlayHeld,        kPlayToggle,  kPlayCount, kPlayCountEdit,
    kKindCombo,      kValueEdit,       kButtonCombo, kMoveUp,    kMoveDown,
};

} // namespace

// ------------------------------------------------------------------ recording

void MacroPage::EnableForRecording(bool enabled) {
    for (int id : kRecordingDisabled) {
        if (auto* control = window_.GetControl(id)) {
            control->SetEnabled(enabled);
        }
    }
    for (int id : {static_cast<int>(frame::kTabStrip), static_cast<int>(frame::kProfileButton)}) {
        if (auto* control = window_.GetControl(id)) {
            control->SetEnabled(enabled);
        }
    }
    if (enabled) {
        // The edits keep their own rule: enabled only with their radio.
        window_.GetControl(kFixedDelayEdit)->SetEnabled(DelayMode() == delaymode::Fixed);
        window_.GetControl(kPlayCountEdit)->SetEnabled(PlayMode() == playmode::Count);
    }
}

void MacroPage::ToggleRecording() {
    auto* record = window_.Ctrl<DUI::CIconButton>(kRecord);
    if (editor_->IsRecording()) {
        KeyCapture::Release(this);
        editor_->StopRecording();
        EndRecordingView();
        return;
    }
    editor_->Events().Select(window_.Ctrl<DUI::CRecordList>(kEventList)->GetCurSel());
    const auto result =
        editor_->StartRecording(DelayMode(), window_.Ctrl<DUI::MEdit>(kFixedDelayEdit)->GetText());
    if (result == MacroEditor::RecordResult::NoMacro) {
        window_.MessageBoxText(macrotext::NoMacroCaption, macrotext::NoMacroMessage,
                               kMessageBoxOneButton);
        return;
    }
    if (result != MacroEditor::RecordResult::Started) {
        return;
    }
    KeyCapture::Start(this, [this](const CapturedKey& key) { OnRecordedKey(key); });
    record->SetTitle(LanguageText(macrotext::StopTitle));
    record->SetIcon(kStopIcon);
    EnableForRecording(false);
}

void MacroPage::OnRecordedKey(const CapturedKey& key) {
    switch (editor_->RecordKey(key)) {
    case MacroEditor::RecordResult::Recorded:
        ShowEvents();
        return;
    case MacroEditor::RecordResult::LimitReached:
        KeyCapture::Release(this);
        EndRecordingView();
        window_.MessageBoxText(macrotext::RecordLimitCaption, macrotext::LimitMessage,
                               kMessageBoxOneButton);
        return;
    default:
        return;
    }
}

void MacroPage::EndRecordingView() {
    auto* record = window_.Ctrl<DUI::CIconButton>(kRecord);
    record->SetTitle(LanguageText(macrotext::RecordTitle));
    record->SetIcon(kRecordIcon);
    EnableForRecording(true);
    ShowEvents();
}

} // namespace ui
