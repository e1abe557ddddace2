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
#include "ui/main/FrameIds.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "worker/DeviceTask.h"
#include "worker/tasks/DeviceMainCore.h"

#include <cstdlib>

namespace ui {

using namespace keypage;

namespace {

constexpr int kCancelled = 2;
constexpr int kPanelWidth = 352;
constexpr int kPictureHeight = 330;
constexpr int kGap = 12;
constexpr int kComboTop = 56;
constexpr int kRowStep = 52;
constexpr int kRowHeight = 40;
constexpr int kLabelWidth = 134;
// Callout coordinates of the definitions are laid out for this picture size.
constexpr int kDesignWidth = 600;
constexpr int kDesignHeight = 330;

constexpr int kComboIds[] = {kMouseCombo,  kMultimediaCombo, kMacroCombo,
                             kSystemCombo, kDpiCombo,        kSpecialCombo};
constexpr int kPanelButtons[] = {kShortcutButton, kFireButton, kDisableButton};
constexpr int kToggles[] = {kCtrlToggle, kWinToggle, kAltToggle, kShiftToggle};
constexpr const char* kToggleNames[] = {"Ctrl", "Win", "Alt", "Shift"};
constexpr int kShortcutIds[] = {kShortcutFrame, kShortcutClose, kShortcutLabel,
                                kCaptureEdit,   kCtrlToggle,    kWinToggle,
                                kAltToggle,     kShiftToggle,   kShortcutApply};
constexpr int kFireIds[] = {kFireFrame,    kFireCaption,       kFireCountLabel,
                            kFireCount,    kFireIntervalLabel, kFireUnit,
                            kFireInterval, kFireApply,         kFireClose};

std::string Num(int value) {
    return std::to_string(value);
}

} // namespace

KeyPage::KeyPage(DeviceMainDlg& window, DeviceMainCore& core)
    : window_(window), core_(core), queue_([&core](int task) { core.Queue(task); }) {}

KeyPage::~KeyPage() {
    KeyCapture::Release(this);
}

void KeyPage::Queue(int task) {
    queue_(task);
}

// ------------------------------------------------------------------ building

void KeyPage::InitPage() {
    DUI::MTabLayout* page = window_.Page(frame::kPageKeys);
    DUI::MTabLayout* panel = window_.Page(frame::kPageKeyEditor);
    if (page == nullptr || panel == nullptr) {
        return;
    }
    page->CreateAs<DUI::MPicture>("MPicture", kFrame, {})->SetImage("img_area_bkg.png");
    page->CreateAs<DUI::MPicture>("MPicture", kCaption, {})->SetImage("img_area_caption.png");
    page->CreateAs<DUI::MPicture>("MPicture", kPictureArea, {})->SetImage("img_area2.png");
    page->CreateAs<DUI::MText>("MText", kTitle, {})->SetFont(18);
    page->CreateAs<DUI::MText>("MText", kListCaption, {})->SetFont(16);
    page->CreateAs<DUI::MButton>("MButton", kResetAll, {})->SetImage("img_button.png");
    page->CreateAs<DUI::MouseKeyCtrl>("MouseKeyCtrl", kButtonList, {})
        ->SetImage("img_list_bkg.png");
    auto* picture = page->CreateAs<DUI::MouseCtrl>("MouseCtrl", kMousePicture, {});
    picture->SetImage("img_key_bkg.png");
    picture->SetDesignSize(kDesignWidth, kDesignHeight);
    panel->raise();

    panel->CreateAs<DUI::MPicture>("MPicture", kPanelFrame, {})->SetImage("img_area_content.png");
    panel->CreateAs<DUI::MText>("MText", kButtonName, {})->SetFont(16);
    panel->CreateAs<DUI::CImageButton>("CImageButton", kResetThis, {})->SetImage("btn_reset.png");
    for (const ComboLabel& combo : kComboLabels) {
        panel->CreateAs<DUI::MComboBox2>("MComboBox2", combo.id, {})->SetImage("img_combobox.png");
    }
    for (int id : kPanelButtons) {
        panel->CreateAs<DUI::MButton2>("MButton2", id, {})->SetImage("img_button2.png");
    }
    // Shortcut panel.
    panel->CreateAs<DUI::MPicture>("MPicture", kShortcutFrame, {})->SetImage("img_area_bkg.png");
    panel->CreateAs<DUI::CImageButton>("CImageButton", kShortcutClose, {})
        ->SetImage("btn_close.png");
    panel->CreateAs<DUI::MText>("MText", kShortcutLabel, {})->SetFont(16);
    panel->CreateAs<DUI::MEdit>("MEdit", kCaptureEdit, {})->SetImage("img_edit.png");
    for (int i = 0; i < 4; ++i) {
        auto* toggle = panel->CreateAs<DUI::MButton3>("MButton3", kToggles[i], {}, kToggleNames[i]);
        toggle->SetImage("img_button2.png");
    }
    panel->CreateAs<DUI::MButton>("MButton", kShortcutApply, {})->SetImage("img_button.png");
    // Fire panel.
    panel->CreateAs<DUI::MPicture>("MPicture", kFireFrame, {})->SetImage("img_area_bkg.png");
    panel->CreateAs<DUI::MText>("MText", kFireCaption, {})->SetFont(16);
    panel->CreateAs<DUI::MText>("MText", kFireCountLabel, {});
    panel->CreateAs<DUI::MText>("MText", kFireIntervalLabel, {});
    for (int id : {kFireCount, kFireInterval}) {
        auto* edit = panel->CreateAs<DUI::MEdit>("MEdit", id, {});
        edit->SetImage("img_edit.png");
        edit->SetNumberOnly(true);
        edit->SetLimitText(3);
    }
    panel->CreateAs<DUI::MText>("MText", kFireUnit, {});
    panel->CreateAs<DUI::MButton>("MButton", kFireApply, {})->SetImage("img_button.png");
    panel->CreateAs<DUI::CImageButton>("CImageButton", kFireClose, {})->SetImage("btn_close.png");

    RebindTexts();
    ShowFunctionPanel(false);
}

void KeyPage::RebindTexts() {
    auto title = [this](int id, const std::string& text) {
        if (auto* control = window_.Ctrl<DUI::MControlFont>(id)) {
            control->SetTitle(text);
        }
    };
    title(kTitle, LanguageText(text::Title));
    title(kListCaption, LanguageText(text::ListCaption));
    title(kResetAll, LanguageText(text::ResetAll));
    title(kShortcutButton, LanguageText(text::Open));
    title(kFireButton, LanguageText(text::Open));
    title(kDisableButton, LanguageText(text::Disable));
    title(kShortcutLabel, LanguageText(text::ShortcutCaption));
    title(kShortcutApply, LanguageText(text::Apply));
    title(kFireCaption, LanguageText(text::FireCaption));
    title(kFireCountLabel, LanguageText(text::FireCount));
    title(kFireIntervalLabel, LanguageText(text::FireInterval));
    title(kFireUnit, LanguageText(text::FireUnit));
    title(kFireApply, LanguageText(text::Apply));
    if (auto* c = window_.GetControl(kResetThis)) {
        c->SetTooltip(LanguageText(text::ResetTip));
    }
    for (int id : {kShortcutClose, kFireClose}) {
        if (auto* c = window_.GetControl(id)) {
            c->SetTooltip(LanguageText(text::CloseTip));
        }
    }
    if (auto* edit = window_.Ctrl<DUI::MEdit>(kCaptureEdit)) {
        edit->SetTipInfo(LanguageText(text::CaptureHint));
    }
    const std::pair<int, int> buttonLabels[] = {{kShortcutButton, text::ShortcutCaption},
                                                {kFireButton, text::FireCaption},
                                                {kDisableButton, text::Disable}};
    for (const auto& [id, label] : buttonLabels) {
        if (auto* button = window_.Ctrl<DUI::MButton2>(id)) {
            button->SetLabel(LanguageText(label), kLabelWidth);
        }
    }
    for (const ComboLabel& label : kComboLabels) {
        auto* combo = window_.Ctrl<DUI::MComboBox2>(label.id);
        if (combo == nullptr) {
            continue;
        }
        combo->SetLabel(LanguageText(label.text), kLabelWidth);
        if (label.id == kMacroCombo) {
            continue; // filled by the macro page
        }
        const int selected = combo->GetCurSel();
        combo->ResetContent();
        for (const ChooserItem& item : ChooserItems(label.id)) {
            combo->AddItem(item.literal != nullptr ? std::string(item.literal)
                                                   : LanguageText(item.text),
                           item.value);
        }
        combo->SetCurSel(selected >= 0 ? selected : 0);
    }
    // The button names and default descriptions come from the language too.
    definitionShown_ = false;
    Refresh();
}

void KeyPage::SizePage() {
    DUI::MTabLayout* page = window_.Page(frame::kPageKeys);
    DUI::MTabLayout* panel = window_.Page(frame::kPageKeyEditor);
    if (page == nullptr || panel == nullptr) {
        return;
    }
    const int w = page->width();
    const int h = page->height();
    auto place = [this](int id, int x, int y, int cw, int ch) {
        if (DUI::MControl* control = window_.GetControl(id)) {
            control->SetRect(x, y, cw, ch);
        }
    };
    // The picture (which needs the width for its callout labels) above the button list; the
    // function panel, while shown, in a column on the right.
    const int leftW = panel->IsVisible() ? w - kPanelWidth - kGap : w;
    place(kPictureArea, 0, 0, leftW, kPictureHeight);
    place(kMousePicture, 0, 4, leftW, kPictureHeight - 8);
    const int listTop = kPictureHeight + kGap;
    place(kFrame, 0, listTop, leftW, h - listTop);
    place(kCaption, 0, listTop, leftW, 48);
    place(kTitle, 20, listTop + 8, 260, 32);
    place(kListCaption, 290, listTop + 10, 240, 28);
    place(kResetAll, leftW - 196, listTop + 6, 180, 36);
    place(kButtonList, 10, listTop + 54, leftW - 20, h - listTop - 60);
    panel->SetRect(w - kPanelWidth, 0, kPanelWidth, h);

    // Function panel.
    const int rowW = kPanelWidth - 40;
    place(kPanelFrame, 0, 0, kPanelWidth, h);
    place(kButtonName, 20, 12, rowW - 44, 32);
    place(kResetThis, kPanelWidth - 52, 12, 32, 32);
    int y = kComboTop;
    for (int id : kComboIds) {
        place(id, 20, y, rowW, kRowHeight);
        y += kRowStep;
    }
    for (int id : kPanelButtons) {
        place(id, 20, y, rowW, kRowHeight);
        y += kRowStep;
    }
    // Sub-panels float over the function rows below the mouse functions.
    const int subTop = kComboTop + kRowStep - 6;
    const int subHeight = 4 * kRowStep + 20;
    const int subW = kPanelWidth - 20;
    const int innerW = subW - 40;
    place(kShortcutFrame, 10, subTop, subW, subHeight);
    place(kShortcutLabel, 30, subTop + 12, innerW - 40, 28);
    place(kShortcutClose, kPanelWidth - 52, subTop + 10, 30, 30);
    place(kCaptureEdit, 30, subTop + 52, innerW, 40);
    const int toggleWidth = (innerW - 3 * 8) / 4;
    for (int i = 0; i < 4; ++i) {
        place(kToggles[i], 30 + i * (toggleWidth + 8), subTop + 106, toggleWidth, 36);
    }
    place(kShortcutApply, 30, subTop + subHeight - 56, innerW, 40);
    place(kFireFrame, 10, subTop, subW, subHeight);
    place(kFireCaption, 30, subTop + 12, innerW - 40, 28);
    place(kFireClose, kPanelWidth - 52, subTop + 10, 30, 30);
    place(kFireCountLabel, 30, subTop + 56, 130, 36);
    place(kFireCount, 166, subTop + 56, 90, 36);
    place(kFireIntervalLabel, 30, subTop + 104, 130, 36);
    place(kFireInterval, 166, subTop + 104, 90, 36);
    place(kFireUnit, 264, subTop + 104, 50, 36);
    place(kFireApply, 30, subTop + subHeight - 56, innerW, 40);
}

void KeyPage::ShowFunctionPanel(bool show) {
    if (DUI::MTabLayout* panel = window_.Page(frame::kPageKeyEditor)) {
        panel->SetVisible(show);
    }
    SizePage();
}

// ------------------------------------------------------------------ buttons and refresh

void KeyPage::FillButtons() {
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = window_.Ctrl<DUI::MouseCtrl>(kMousePicture);
    if (list == nullptr || picture == nullptr) {
        return;
    }
    const DeviceDefinition definition = core_.Catalogue().Definition();
    if (definitionShown_ && definition.definitionName == shownDefinition_) {
        return;
    }
    definitionShown_ = true;
    shownDefinition_ = definition.definitionName;
    list->DeleteAllItems();
    picture->DeleteAllItems();
    if (definition.callouts.empty()) {
        int number = 1;
        for (const PlaceholderButton& button : kPlaceholderButtons) {
            const std::string name = LanguageText(text::Placeholder) + " " + Num(number++);
            list->AddItem(name, LanguageText(button.descText), button.keyValue);
        }
        picture->SetMouseImage("");
        return;
    }
    picture->SetMouseImage(definition.mouseImage.empty() ? std::string()
                                                         : "device/" + definition.mouseImage);
    for (const KeyCallout& callout : definition.callouts) {
        const std::string name = LanguageText(callout.nameText);
        list->AddItem(name, DefaultDescription(callout.keyValue), callout.keyValue);
        picture->AddItem(name, callout.keyValue, callout.direction, callout.x1, callout.x2,
                         callout.y, callout.dashed);
    }
}

std::string KeyPage::DefaultDescription(int keyCode) const {
    const DeviceDefinition definition = core_.Catalogue().Definition();
    for (const KeyMacroRecord& entry : definition.defaultKeys) {
        if (entry.key_code == keyCode) {
            return LanguageText(std::atoi(entry.macro_desc.c_str()));
        }
    }
    for (const KeyCallout& callout : definition.callouts) {
        if (callout.keyValue == keyCode) {
            return LanguageText(callout.descText);
        }
    }
    for (const PlaceholderButton& button : kPlaceholderButtons) {
        if (definition.callouts.empty() && button.keyValue == keyCode) {
            return LanguageText(button.descText);
        }
    }
    return {};
}

void KeyPage::SetListDescription(int keyCode, const std::string& text) {
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    if (list == nullptr) {
        return;
    }
    const int index = list->FindKeyValue(keyCode);
    if (index >= 0) {
        list->SetItemKeyDesc(index, text);
    }
}

void KeyPage::Refresh() {
    FillButtons();
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = window_.Ctrl<DUI::MouseCtrl>(kMousePicture);
    if (list == nullptr || picture == nullptr) {
        return;
    }
    currentKeyCode_ = 0;
    list->SetSelectItem(0);
    picture->SetSelectItem(0);
    window_.Ctrl<DUI::MText>(kButtonName)->SetTitle(list->GetItemKeyName(0));
    for (int i = 0; i < list->GetItemCount(); ++i) {
        list->SetItemKeyDesc(i, DefaultDescription(list->GetItemKeyValue(i)));
    }
    std::vector<KeyMacroRecord> rows;
    core_.Store().ListKeys(core_.State().currentProfile, rows);
    for (const KeyMacroRecord& row : rows) {
        if (row.fn_layer == 0) {
            SetListDescription(row.key_code, DescribeAssignment(row));
        }
    }
    RefreshFunctionPanel();
}

void KeyPage::SelectButton(int index, bool fromList) {
    auto* list = window_.Ctrl<DUI::MouseKeyCtrl>(kButtonList);
    auto* picture = window_.Ctrl<DUI::MouseCtrl>(kMousePicture);
    if (index < 0) {
        if (fromList) {
            ShowFunctionPanel(false);
        }
        return;
    }
    if (fromList) {
        picture->SetSelectItem(index);
    } else {
        list->SetSelectItem(index);
    }
    currentKeyCode_ = list->GetItemKeyValue(index);
    window_.Ctrl<DUI::MText>(kButtonName)->SetTitle(list->GetItemKeyName(index));
    RefreshFunctionPanel();
    if (fromList) {
        ShowFunctionPanel(true);
    }
}

void KeyPage::HideSubPanels() {
    ShowShortcutPanel(false);
    ShowFirePanel(false);
}

void KeyPage::ShowShortcutPanel(bool show) {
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
    auto* mouse = window_.Ctrl<DUI::MComboBox2>(kMouseCombo);
    mouse->SetCheck(true);
    mouse->SetCurSel(0);
    window_.Ctrl<DUI::MComboBox2>(kMultimediaCombo)->SetCurSel(kMultimediaDefaultIndex);
    window_.Ctrl<DUI::MComboBox2>(kMacroCombo)->SetCurSel(0);
    window_.Ctrl<DUI::MComboBox2>(kSystemCombo)->SetCurSel(kSystemDefaultIndex);

    KeyMacroRecord row;
    if (!core_.Store().GetKey(core_.State().currentProfile, currentKeyCode_, row)) {
        return;
    }
    const auto type = static_cast<KeyFunctionType>(row.macro_type);
    switch (type) {
    case KeyFunctionType::Mouse:
        mouse->SelectData(row.macro_value);
        return;
    case KeyFunctionType::Keyboard:
        return;
    case KeyFunctionType::Fire:
        window_.Ctrl<DUI::MButton2>(kFireButton)->SetCheck(true);
        mouse->SetCheck(false);
        ShowFirePanel(true);
        window_.Ctrl<DUI::MEdit>(kFireInterval)->SetText(Num(row.macro_value));
        window_.Ctrl<DUI::MEdit>(kFireCount)->SetText(Num(row.macro_value2));
        return;
    case KeyFunctionType::Disabled:
        window_.Ctrl<DUI::MButton2>(kDisableButton)->SetCheck(true);
        mouse->SetCheck(false);
        return;
    default:
        break;
    }
    const int comboId = ChooserForType(type);
    if (comboId == 0) {
        return;
    }
    mouse->SetCheck(false);
    auto* combo = window_.Ctrl<DUI::MComboBox2>(comboId);
    combo->SetCheck(true);
    combo->SelectData(row.macro_value);
}

// ------------------------------------------------------------------ assigning

bool KeyPage::PassesLeftButtonLock() {
    if (currentKeyCode_ != 0) {
        return true;
    }
    window_.MessageBoxText(text::LockCaption, text::LockMessage, kMessageBoxOneButton);
    return false;
}

KeyMacroRecord KeyPage::NewRecord() const {
    KeyMacroRecord record;
    record.profile = core_.State().currentProfile;
    record.fn_layer = 0;
    record.key_code = currentKeyCode_;
    return record;
}

void KeyPage::StoreAndQueue(const KeyMacroRecord& record) {
    if (core_.Store().SaveKey(record) > 0) {
        SetListDescription(record.key_code, record.macro_desc);
    }
    Queue(kTaskWriteButtons);
    window_.ShowSaveWait();
}

void KeyPage::AssignFromCombo(int comboId) {
    if (!PassesLeftButtonLock()) {
        return;
    }
    HideSubPanels();
    auto* combo = window_.Ctrl<DUI::MComboBox2>(comboId);
    if (combo == nullptr || combo->GetCurSel() < 0) {
        return;
    }
    KeyMacroRecord record = NewRecord();
    record.macro_type = ToInt(ChooserFunctionType(comboId));
    record.macro_value = static_cast<int>(combo->GetCurData());
    record.macro_desc = combo->GetCurText();
    if (comboId == kMacroCombo) {
        core_.State().pendingKeyCode = currentKeyCode_;
        core_.State().macroPending = true;
    }
    StoreAndQueue(record);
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
            interval->SetText(Num(kMouseFireInterval));
        }
        if (count->GetText().empty()) {
            count->SetText(Num(kMouseFireCount));
        }
        ShowFirePanel(true);
    }
}

void KeyPage::StartCapture() {
    captured_ = {};
    auto* edit = window_.Ctrl<DUI::MEdit>(kCaptureEdit);
    edit->SetText({});
    KeyCapture::Start(this, [this, edit](const CapturedKey& key) {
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
    choice.ctrl = window_.Ctrl<DUI::MButton3>(kCtrlToggle)->GetCheck();
    choice.win = window_.Ctrl<DUI::MButton3>(kWinToggle)->GetCheck();
    choice.alt = window_.Ctrl<DUI::MButton3>(kAltToggle)->GetCheck();
    choice.shift = window_.Ctrl<DUI::MButton3>(kShiftToggle)->GetCheck();
    KeyMacroRecord record = NewRecord();
    if (!BuildKeyboardAssignment(choice, record)) {
        return;
    }
    StoreAndQueue(record);
}

void KeyPage::ApplyFire() {
    if (!PassesLeftButtonLock()) {
        return;
    }
    KeyMacroRecord record = NewRecord();
    record.macro_type = ToInt(KeyFunctionType::Fire);
    record.macro_value = EditNumber(window_.Ctrl<DUI::MEdit>(kFireInterval)->GetText());
    record.macro_value2 = EditNumber(window_.Ctrl<DUI::MEdit>(kFireCount)->GetText());
    record.macro_desc = window_.Ctrl<DUI::MText>(kFireCaption)->GetTitle();
    StoreAndQueue(record);
    RefreshFunctionPanel();
}

void KeyPage::ClampEdit(int editId, int (*clamp)(int)) {
    auto* edit = window_.Ctrl<DUI::MEdit>(editId);
    const int typed = EditNumber(edit->GetText());
    const int limited = clamp(typed);
    if (limited != typed) {
        edit->SetText(Num(limited));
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
    currentKeyCode_ = 0;
    list->SetSelectItem(0);
    window_.Ctrl<DUI::MouseCtrl>(kMousePicture)->SetSelectItem(0);
    window_.Ctrl<DUI::MText>(kButtonName)->SetTitle(list->GetItemKeyName(0));
    for (int i = 0; i < list->GetItemCount(); ++i) {
        list->SetItemKeyDesc(i, DefaultDescription(list->GetItemKeyValue(i)));
    }
    core_.Store().DeleteKeys(core_.State().currentProfile);
    RefreshFunctionPanel();
    Queue(kTaskWriteButtons);
    window_.ShowSaveWait();
}

// ------------------------------------------------------------------ notifications

DUI::MsgParam KeyPage::OnPageMessage(int id, int code, DUI::MsgParam value, DUI::MsgParam) {
    const bool click = code == DUI::kNotifyClick;
    switch (id) {
    case kButtonList:
    case kMousePicture:
        if (click) {
            SelectButton(static_cast<int>(value), id == kButtonList);
        }
        return 1;
    case kResetAll:
        ResetAll();
        return 1;
    case kResetThis:
        ResetThis();
        return 1;
    case kMouseCombo:
    case kMultimediaCombo:
    case kMacroCombo:
    case kSystemCombo:
    case kDpiCombo:
    case kSpecialCombo:
        if (click) {
            AssignFromCombo(id);
        }
        return 1;
    case kShortcutButton:
    case kFireButton:
        OpenSubPanel(id);
        return 1;
    case kDisableButton:
        Disable();
        return 1;
    case kShortcutClose:
        ShowShortcutPanel(false);
        return 1;
    case kFireClose:
        ShowFirePanel(false);
        return 1;
    case kCaptureEdit:
        if (code == DUI::kNotifySecondary) {
            StartCapture();
        } else if (code == DUI::kNotifyCommitted) {
            KeyCapture::Release(this);
        }
        return 1;
    case kCtrlToggle:
    case kWinToggle:
    case kAltToggle:
    case kShiftToggle:
        return 1;
    case kShortcutApply:
        ApplyShortcut();
        return 1;
    case kFireCount:
        if (code == DUI::kNotifyCommitted) {
            ClampEdit(kFireCount, &ClampFireCount);
        }
        return 1;
    case kFireInterval:
        if (code == DUI::kNotifyCommitted) {
            ClampEdit(kFireInterval, &ClampFireInterval);
        }
        return 1;
    case kFireApply:
        ApplyFire();
        return 1;
    default:
        return 0;
    }
}

} // namespace ui
