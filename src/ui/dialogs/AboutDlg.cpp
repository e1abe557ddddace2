/*
 * Builds and runs a small modal window. InitUI creates the controls, UISize places them and
 * OnMessage answers the close button, all three finding them by the same control ids. The version
 * line is composed in InitUI from the release number handed to the constructor, so that number has
 * to be known before the window is created.
 */
#include "ui/dialogs/AboutDlg.h"

#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/VersionText.h"
#include "ui/dui/Buttons.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/Static.h"

namespace ui {

namespace {
constexpr uint32_t kGreyText = 0xFF969696;
constexpr uint32_t kBackFill = 0x1A1A1A;
constexpr uint32_t kBackBorder = 0x969696;
} // namespace

AboutDlg::AboutDlg(int releaseNumber) : releaseNumber_(releaseNumber) {}

void AboutDlg::InitUI() {
    auto* close = CreateAs<DUI::CImageButton>("CImageButton", kClose, {});
    close->SetImage("sysbtn_close.png", 4);
    close->SetTooltip(LanguageText(ui_text::kTipClose));
    CreateAs<DUI::MPicture>("MPicture", kLogo, {})->SetImage("logo.png");
    const std::string line =
        AboutVersionLine(LanguageText(ui_text::kSoftwareVersion), releaseNumber_);
    for (int id : {kVersion, kVersion2}) {
        auto* text = CreateAs<DUI::MText>("MText", id, {}, line);
        text->SetTextColor(kGreyText);
        text->SetAlignment(DUI::kAlignCenter);
    }
    auto* footer = CreateAs<DUI::MText>("MText", kFooter, {}, LanguageText(ui_text::kWebsite));
    footer->SetTextColor(kGreyText);
    footer->SetAlignment(DUI::kAlignCenter);
}

void AboutDlg::UISize() {
    const int w = DUI::LayoutSize(*this).width();
    // A control that is not found is skipped, so the layout does not rely on all of them existing.
    if (auto* c = GetControl(kClose)) {
        c->SetRect(w - 40, 8, 32, 32);
    }
    if (auto* c = GetControl(kLogo)) {
        // Half the logo's width left of the middle: at a layout width of 500 it starts at 210 and
        // ends at 290.
        c->SetRect(w / 2 - 40, 40, 80, 80);
    }
    if (auto* c = GetControl(kVersion)) {
        c->SetRect(20, 140, w - 40, 28);
    }
    // Both lines carry the same text; the second one stays out of sight below the first.
    if (auto* c = GetControl(kVersion2)) {
        c->SetRect(20, 140, w - 40, 28);
        c->SetVisible(false);
    }
    if (auto* c = GetControl(kFooter)) {
        c->SetRect(20, 240, w - 40, 28);
    }
}

int AboutDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    SetBackColors(kBackFill, kBackBorder);
    return 1;
}

DUI::MsgParam AboutDlg::OnMessage(int id, int code, DUI::MsgParam /*value*/,
                                  DUI::MsgParam /*extra*/) {
    // Only a click on the close button is handled and answered with 1; other notifications get 0.
    if (id == kClose && code == DUI::kNotifyClick) {
        DoOK();
        return 1;
    }
    return 0;
}

void ShowAboutDialog(QWidget* parent, int releaseNumber) {
    // The dialog is a local object, so the window cannot outlive this call; it is destroyed
    // explicitly before the destructor runs.
    AboutDlg about(releaseNumber);
    about.Create(parent, "About Window", DUI::kWsPopupWindow, 0,
                 QRect(0, 0, AboutDlg::kWidth, AboutDlg::kHeight));
    about.CenterWindow();
    about.ShowModal(1);
    about.DestroyWindow();
}

} // namespace ui
