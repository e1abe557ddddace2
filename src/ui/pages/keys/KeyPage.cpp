#include "ui/pages/keys/KeyPage.h"

#include "i18n/LanguageText.h"
#include "keys/KeyFunctions.h"
#include "macros/MacroLimits.h"
#include "ui/dui/DUI.h"
#include "ui/dui/LayoutScale.h"
#include "ui/main/DeviceMainDlg.h"
#include "ui/main/FrameIds.h"
#include "ui/pages/keys/KeyCapture.h"
#include "ui/pages/keys/KeyPageIds.h"
#include "worker/tasks/DeviceMainCore.h"

namespace ui {

using namespace keypage;

namespace {

constexpr int kButtonsText = 101; // names the picture of the mouse's buttons for screen readers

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
    picture->SetAccessibleText(kButtonsText);
    panel->raise();

    panel->CreateAs<DUI::MPicture>("MPicture", kPanelFrame, {})->SetImage("img_area_content.png");
    panel->CreateAs<DUI::MText>("MText", kButtonName, {})->SetFont(16);
    panel->CreateAs<DUI::CImageButton>("CImageButton", kResetThis, {})->SetImage("btn_reset.png");
    for (const ComboLabel& combo : kComboLabels) {
        auto* box = panel->CreateAs<DUI::MComboBox2>("MComboBox2", combo.id, {});
        box->SetImage("img_combobox.png");
        box->SetUserText(combo.id == kMacroCombo); // the user's macro names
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
    const QSize size = DUI::LayoutSize(*page);
    const int w = size.width();
    const int h = size.height();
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
