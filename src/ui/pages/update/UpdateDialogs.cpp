/*
 * Builds the two progress popups and moves their text line and bar. In both classes CreateShown
 * creates the window at its fixed size, gives it a background image, centres it and shows it
 * application-modal. InitUI creates the controls and UISize places them. SetProgress then looks
 * the controls up by id, so the dialogs keep no control pointers of their own.
 */
#include "ui/pages/update/UpdateDialogs.h"

#include "i18n/LanguageText.h"
#include "ui/dui/LayoutScale.h"
#include "update/UpdateTexts.h"
#include "ui/dui/Static.h"

namespace ui {

namespace {
// Window styles of both popups: popup, visible, clip siblings, and a tool window.
constexpr uint32_t kPopupStyle = 0x96000000;
constexpr uint32_t kPopupExStyle = 128;
// SetProgress hands its percent straight to SetPos, so 45 percent is bar position 45. Another
// range here would need scaling in both SetProgress methods.
constexpr int kProgressRange = 100;
// Shown on the firmware popup until the first progress step.
constexpr const char* kUpgradingPlaceholder = "升级中";
} // namespace

// ------------------------------------------------------------------ software

void UpdateProcessDlg::CreateShown(QWidget* owner) {
    Create(owner, "UpdateProcessDlg", kPopupStyle, kPopupExStyle, QRect(0, 0, kWidth, kHeight));
    SetLayeredWindow(true);
    LoadBKImage("img_area_content.png");
    CenterWindow();
    // Qt applies a window's modality when it is shown, so this has to come before ShowWindow.
    setWindowModality(Qt::ApplicationModal);
    ShowWindow(DUI::kSwShow);
}

int UpdateProcessDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    raise();
    return 1;
}

void UpdateProcessDlg::InitUI() {
    setWindowTitle(QString::fromStdString(LanguageText(UpdateText::kSoftwareCaption)));
    auto* line = CreateAs<DUI::MText>("MText", kLine, {});
    line->SetFont(14);
    line->SetAlignment(DUI::kAlignCenter);
    line->SetWordWrap(false);
    CreateAs<DUI::MProgress>("MProgress", kBar, {})->SetRange(0, kProgressRange);
}

void UpdateProcessDlg::UISize() {
    if (auto* c = GetControl(kLine)) {
        c->SetRect(20, 18, DUI::LayoutSize(*this).width() - 40, 28);
    }
    if (auto* c = GetControl(kBar)) {
        c->SetRect(30, 62, DUI::LayoutSize(*this).width() - 60, 10);
    }
}

// A control that does not exist is skipped. The percent is not limited here;
// UpdatePrompts::OnProgress has already brought it into 0..100.
void UpdateProcessDlg::SetProgress(const std::string& line, int percent) {
    if (auto* text = Ctrl<DUI::MText>(kLine)) {
        text->SetTitle(line);
    }
    if (auto* bar = Ctrl<DUI::MProgress>(kBar)) {
        bar->SetPos(percent);
    }
}

// ------------------------------------------------------------------ firmware

void UpdateTipDlg::CreateShown(QWidget* owner, const std::string& title) {
    // InitUI reads title_ for both the window caption and the heading, so it is stored before
    // Create is called.
    title_ = title;
    Create(owner, "UpdateTipDlg", kPopupStyle, kPopupExStyle, QRect(0, 0, kWidth, kHeight));
    SetLayeredWindow(true);
    LoadBKImage("img_upgrade_bkg.png");
    CenterWindow();
    setWindowModality(Qt::ApplicationModal);
    ShowWindow(DUI::kSwShow);
}

int UpdateTipDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    raise();
    return 1;
}

void UpdateTipDlg::InitUI() {
    setWindowTitle(QString::fromStdString(title_));
    auto* title = CreateAs<DUI::MText>("MText", kTitle, {}, title_);
    title->SetTextColor(kTitleColour);
    title->SetFont(16);
    title->SetFontStyle(1);
    title->SetAlignment(DUI::kAlignCenter);
    title->SetWordWrap(false);
    // UpdatePrompts makes no first SetProgress call for this popup, unlike the software one, so
    // the line needs a text from the start.
    auto* line = CreateAs<DUI::MText>("MText", kLine, {}, kUpgradingPlaceholder);
    line->SetFont(14);
    line->SetAlignment(DUI::kAlignCenter);
    line->SetWordWrap(false);
    CreateAs<DUI::MProgress>("MProgress", kBar, {})->SetRange(0, kProgressRange);
}

void UpdateTipDlg::UISize() {
    const int w = DUI::LayoutSize(*this).width();
    if (auto* c = GetControl(kTitle)) {
        c->SetRect(20, 14, w - 40, 28);
    }
    if (auto* c = GetControl(kLine)) {
        c->SetRect(20, 50, w - 40, 26);
    }
    if (auto* c = GetControl(kBar)) {
        c->SetRect(30, 92, w - 60, 10);
    }
}

void UpdateTipDlg::SetProgress(const std::string& line, int percent) {
    if (auto* text = Ctrl<DUI::MText>(kLine)) {
        text->SetTitle(line);
    }
    if (auto* bar = Ctrl<DUI::MProgress>(kBar)) {
        bar->SetPos(percent);
    }
}

} // namespace ui
