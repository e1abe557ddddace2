// The key page's function panel: what it shows for the selected button, its shortcut and fire
// sub-panels, and storing the function the user gives the button.

#include "ui/pages/keys/KeyPage.h"

#include "catalogue/DeviceCatalogue.h"
#include "i18n/LanguageText.h"
#include "keys/AssignmentText.h"
#include "keys/KeyFunctions.h"
#include "macros/MacroLimits.h"
#include "store/ConfigStore.h"
#include "store/Records.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dui/DUI.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

namespace ui {

using namespace keypage;

namespace {

// The answer that both resets treat as a refusal; any other result lets the reset go ahead.
constexpr int kCancelled = 2;

} // namespace

// ------------------------------------------------------------------ function panel

void KeyPage::HideSubPanels() {
    // This also ends a key capture started by this page, so calling it does more than change what
    // is visible.
    ShowShortcutPanel(false);
    ShowFirePanel(false);
}

void KeyPage::ShowShortcutPanel(bool show) {
    // A running capture swallows the key events of the whole application, so it must not outlive
    // the panel. Passing this as the owner leaves a capture started by another owner running.
    if (!show) {
        KeyCapture::Release(this);
    }
    for (int id : kShortcutIds) {
        if (auto* control = window_.GetControl(id)) {
            control->SetVisible(show);
            if (show) {
                control->raise();
            }
        }
    }
}

void KeyPage::ShowFirePanel(bool show) {
    for (int id : kFireIds) {
        if (auto* control = window_.GetControl(id)) {
            control->SetVisible(show);
            if (show) {
                control->raise();
            }
        }
    }
}

// Works in two passes: everything is first cleared to a neutral state, then only the control
// matching the button's function is marked. Without the first pass, marks from the previously
// shown button would remain. It closes both sub-panels, so callers that want one kept open must
// not call it.
void KeyPage::RefreshFunctionPanel() {
    HideSubPanels();
    for (int id : kToggles) {
        window_.Ctrl<DUI::MButton3>(id)->SetCheck(false);
    }
    for (int id : kComboIds) {
        window_.Ctrl<DUI::MComboBox2>(id)->SetCheck(false);
    }
    for (int id : kPanelButtons) {
        window_.Ctrl<DUI::MButton2>(id)->SetCheck(false);
    }
    // The mouse and macro choosers show an item only when the button has it: a button left at
    // its default plays no macro, and its mouse function is the model's, not a left click.
    auto* mouse = window_.Ctrl<DUI::MComboBox2>(kMouseCombo);
    mouse->SetCheck(false);
    mouse->SetCurSel(-1);
    window_.Ctrl<DUI::MComboBox2>(kMultimediaCombo)->SetCurSel(kMultimediaDefaultIndex);
    window_.Ctrl<DUI::MComboBox2>(kMacroCombo)->SetCurSel(-1);
    window_.Ctrl<DUI::MComboBox2>(kSystemCombo)->SetCurSel(kSystemDefaultIndex);
    window_.Ctrl<DUI::MComboBox2>(kDpiCombo)->SetCurSel(0);
    window_.Ctrl<DUI::MComboBox2>(kSpecialCombo)->SetCurSel(0);

    KeyMacroRecord row;
    // With neither a stored row nor a catalogue default, the panel stays in the cleared state set
    // above.
    if (!CurrentAssignment(currentKeyCode_, row)) {
        return;
    }
    const auto type = static_cast<KeyFunctionType>(row.macro_type);
    switch (type) {
    case KeyFunctionType::Mouse:
        mouse->SetCheck(true);
        mouse->SelectData(row.macro_value);
        return;
    case KeyFunctionType::Keyboard:
        // Only the button is marked; the shortcut panel stays closed until the user opens it.
        window_.Ctrl<DUI::MButton2>(kShortcutButton)->SetCheck(true);
        return;
    case KeyFunctionType::Fire:
        window_.Ctrl<DUI::MButton2>(kFireButton)->SetCheck(true);
        // Fire is the one function whose sub-panel reopens here, so after ApplyFire the user still
        // sees the interval and count, now read back from the row.
        ShowFirePanel(true);
        window_.Ctrl<DUI::MEdit>(kFireInterval)->SetText(std::to_string(row.macro_value));
        window_.Ctrl<DUI::MEdit>(kFireCount)->SetText(std::to_string(row.macro_value2));
        return;
    case KeyFunctionType::Disabled:
        window_.Ctrl<DUI::MButton2>(kDisableButton)->SetCheck(true);
        return;
    default:
        break;
    }
    // The remaining types are shown by a combo box; 0 means the type has none, and nothing is
    // marked.
    const int comboId = ChooserForType(type);
    if (comboId == 0) {
        return;
    }
    auto* combo = window_.Ctrl<DUI::MComboBox2>(comboId);
    combo->SetCheck(true);
    // The item is found by its data, not its index, because AssignFromCombo stores the item's data
    // as macro_value.
    combo->SelectData(row.macro_value);
}

// A row stored for the current profile wins over the catalogue's default for the same key code. On
// false, row holds no usable assignment and must not be read.
bool KeyPage::CurrentAssignment(int keyCode, KeyMacroRecord& row) const {
    if (core_.Store().GetKey(core_.State().currentProfile, keyCode, row)) {
        return true;
    }
    for (const KeyMacroRecord& entry : core_.Catalogue().Definition().defaultKeys) {
        if (entry.key_code == keyCode) {
            row = entry;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ assigning

bool KeyPage::PassesLeftButtonLock() {
    // Key code 0 is the left button, which may not be given another function. The message is shown
    // here, so a caller only has to stop when this returns false.
    if (currentKeyCode_ != 0) {
        return true;
    }
    window_.MessageBoxText(text::LockCaption, text::LockMessage, kMessageBoxOneButton);
    return false;
}

// Fills in only what identifies the row: current profile, layer 0 and selected button. Callers add
// type, values and description; fields they skip keep the record's initial values.
KeyMacroRecord KeyPage::NewRecord() const {
    KeyMacroRecord record;
    record.profile = core_.State().currentProfile;
    record.fn_layer = 0;
    record.key_code = currentKeyCode_;
    return record;
}

void KeyPage::StoreAndQueue(const KeyMacroRecord& record) {
    // The list text follows the store: when no row was saved, the button keeps its previous
    // description.
    if (core_.Store().SaveKey(record) > 0) {
        SetListDescription(record.key_code, record.macro_desc);
    }
    Queue(kTaskWriteButtons);
    window_.ShowSaveWait();
}

void KeyPage::AssignFromCombo(int comboId) {
    if (!PassesLeftButtonLock()) {
        // The refused choice must not stay shown as if it were the button's function.
        RefreshFunctionPanel();
        return;
    }
    HideSubPanels();
    auto* combo = window_.Ctrl<DUI::MComboBox2>(comboId);
    // A negative index means no item is chosen, so there is no data or text to store.
    if (combo == nullptr || combo->GetCurSel() < 0) {
        return;
    }
    KeyMacroRecord record = NewRecord();
    record.macro_type = ToInt(ChooserFunctionType(comboId));
    record.macro_value = static_cast<int>(combo->GetCurData());
    record.macro_desc = combo->GetCurText();
    StoreAndQueue(record);
    // Runs after saving, so the panel is rebuilt from the stored row and the marks of the former
    // function disappear.
    RefreshFunctionPanel();
}

void KeyPage::Disable() {
    if (!PassesLeftButtonLock()) {
        return;
    }
    HideSubPanels();
    KeyMacroRecord record = NewRecord();
    record.macro_type = ToInt(KeyFunctionType::Disabled);
    record.macro_value = 1;
    record.macro_desc = LanguageText(text::Disable);
    StoreAndQueue(record);
    RefreshFunctionPanel();
}

void KeyPage::OpenSubPanel(int buttonId) {
    if (!PassesLeftButtonLock()) {
        return;
    }
    // Drops the key of an earlier capture, so that ApplyShortcut cannot give it to a different
    // button. Opening a panel stores nothing; that waits for ApplyShortcut or ApplyFire.
    captured_ = {};
    if (buttonId == kShortcutButton) {
        ShowFirePanel(false);
        window_.Ctrl<DUI::MEdit>(kCaptureEdit)->SetText({});
        ShowShortcutPanel(true);
    } else {
        ShowShortcutPanel(false);
        // Empty edits would store a fire function without interval and count (no row at all):
        // start from the mouse fire function's values.
        auto* interval = window_.Ctrl<DUI::MEdit>(kFireInterval);
        auto* count = window_.Ctrl<DUI::MEdit>(kFireCount);
        if (interval->GetText().empty()) {
            interval->SetText(std::to_string(kMouseFireInterval));
        }
        if (count->GetText().empty()) {
            count->SetText(std::to_string(kMouseFireCount));
        }
        ShowFirePanel(true);
    }
}

void KeyPage::StartCapture() {
    captured_ = {};
    auto* edit = window_.Ctrl<DUI::MEdit>(kCaptureEdit);
    edit->SetText({});
    // Passing this as owner is what lets ShowShortcutPanel(false) end the capture. The handler
    // keeps raw pointers to the page and the edit, so the capture has to be released before either
    // is destroyed. It stays active after a key is accepted, and a later accepted key replaces the
    // earlier one.
    KeyCapture::Start(this, [this, edit](const CapturedKey& key) {
        // A rejected key leaves the last accepted key and its text in place.
        if (!AcceptedByShortcutCapture(key)) {
            return;
        }
        captured_ = key;
        edit->SetText(key.name);
    });
}

void KeyPage::ApplyShortcut() {
    if (!PassesLeftButtonLock()) {
        return;
    }
    ShortcutChoice choice;
    choice.virtualKey = captured_.virtualKey;
    choice.keyText = window_.Ctrl<DUI::MEdit>(kCaptureEdit)->GetText();
    // The modifiers come from the toggles, not from keys held during the capture.
    choice.ctrl = window_.Ctrl<DUI::MButton3>(kCtrlToggle)->GetCheck();
    choice.win = window_.Ctrl<DUI::MButton3>(kWinToggle)->GetCheck();
    choice.alt = window_.Ctrl<DUI::MButton3>(kAltToggle)->GetCheck();
    choice.shift = window_.Ctrl<DUI::MButton3>(kShiftToggle)->GetCheck();
    KeyMacroRecord record = NewRecord();
    // When the choice gives no keyboard function, nothing is stored and the panel stays as it is.
    if (!BuildKeyboardAssignment(choice, record)) {
        return;
    }
    // There is no RefreshFunctionPanel here: it would close the shortcut panel and end the
    // capture.
    StoreAndQueue(record);
}

void KeyPage::ApplyFire() {
    if (!PassesLeftButtonLock()) {
        return;
    }
    KeyMacroRecord record = NewRecord();
    record.macro_type = ToInt(KeyFunctionType::Fire);
    // Interval goes to macro_value and count to macro_value2, the same order in which
    // RefreshFunctionPanel reads them back.
    record.macro_value = EditNumber(window_.Ctrl<DUI::MEdit>(kFireInterval)->GetText());
    record.macro_value2 = EditNumber(window_.Ctrl<DUI::MEdit>(kFireCount)->GetText());
    record.macro_desc = window_.Ctrl<DUI::MText>(kFireCaption)->GetTitle();
    StoreAndQueue(record);
    RefreshFunctionPanel();
}

// The limits come from the function passed in, so one method serves different edits. The text is
// rewritten only when the number changes: with an upper limit of 20, a typed 35 becomes 20 while
// 12 is left untouched.
void KeyPage::ClampEdit(int editId, int (*clamp)(int)) {
    auto* edit = window_.Ctrl<DUI::MEdit>(editId);
    const int typed = EditNumber(edit->GetText());
    const int limited = clamp(typed);
    if (limited != typed) {
        edit->SetText(std::to_string(limited));
    }
}

void KeyPage::ResetThis() {
    if (window_.MessageBoxText(text::ResetCaption, text::ResetMessage, kMessageBoxTwoButtons) ==
        kCancelled) {
        return;
    }
    KeyMacroRecord record = NewRecord();
    record.macro_type = ToInt(KeyFunctionType::Mouse);
    core_.Store().SaveKey(record);
    // The list gets the default description directly, because this record has no macro_desc of its
    // own for StoreAndQueue to show.
    SetListDescription(currentKeyCode_, DefaultDescription(currentKeyCode_));
    RefreshFunctionPanel();
    Queue(kTaskWriteButtons);
    window_.ShowSaveWait();
}

void KeyPage::ResetAll() {
    if (window_.MessageBoxText(text::ResetCaption, text::ResetMessage, kMessageBoxTwoButtons) ==
        kCancelled) {
        return;
    }
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    // The selected key code, list, picture and name must move together, or later assignments would
    // go to a button other than the one shown.
    currentKeyCode_ = 0;
    list->SetSelectItem(0);
    window_.Ctrl<DUI::MouseCtrl>(kMousePicture)->SetSelectItem(0);
    window_.Ctrl<DUI::MText>(kButtonName)->SetTitle(list->GetItemKeyName(0));
    for (int i = 0; i < list->GetItemCount(); ++i) {
        // A list position is not a key code, so each item is asked for its own before the default
        // text is looked up.
        list->SetItemKeyDesc(i, DefaultDescription(list->GetItemKeyValue(i)));
    }
    // Only the current profile's rows go. The refresh has to come after this, since
    // CurrentAssignment falls back to the catalogue defaults only once the rows are gone.
    core_.Store().DeleteKeys(core_.State().currentProfile);
    RefreshFunctionPanel();
    Queue(kTaskWriteButtons);
    window_.ShowSaveWait();
}

} // namespace ui
