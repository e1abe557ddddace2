/*
 * Runs a popup that hides itself when its timer fires. CreateShown builds, centres and shows the
 * window; each later ShowWait resets the bar and sets the hide timer again. OnTimer stops the bar
 * and hides the window without destroying it, so one object serves repeated showings.
 */
#include "ui/dialogs/SaveWaitDlg.h"

#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/dui/Static.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QPainter>

namespace ui {

void SaveWaitDlg::CreateShown(QWidget* owner) {
    Create(owner, "SaveWaitDlg", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
           QRect(0, 0, kWidth, kHeight));
    CenterWindow();
    ShowWindow(DUI::kSwShow);
}

void SaveWaitDlg::InitUI() {
    setWindowTitle(QString::fromStdString(LanguageText(ui_text::kSaving)));
    auto* logo = CreateAs<DUI::MPicture>("MPicture", kLogo, {});
    logo->SetImage("logo.png");
    auto* message = CreateAs<DUI::MText>("MText", kMessage, {}, LanguageText(ui_text::kSaving));
    message->SetFont(20);
    message->SetAlignment(DUI::kAlignCenter);
    CreateAs<DUI::MProgress2>("MProgress2", kBar, {});
}

void SaveWaitDlg::UISize() {
    const int w = width();
    // At width 500 the logo starts at 222 and the bar spans 400, both centred.
    if (auto* c = GetControl(kLogo)) {
        c->SetRect(w / 2 - 28, 22, 56, 56);
    }
    if (auto* c = GetControl(kMessage)) {
        c->SetRect(20, 88, w - 40, 40);
    }
    if (auto* c = GetControl(kBar)) {
        c->SetRect(50, 146, w - 100, 10);
    }
}

int SaveWaitDlg::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    raise();
    // Set here as well as in ShowWait, so the first showing from CreateShown also ends by itself.
    SetTimer(kHideTimer, kShowMilliseconds);
    SetMTimer(kAnimationTimer);
    return 1;
}

void SaveWaitDlg::ShowWait() {
    DUI_ON_UI_THREAD(ShowWait());
    counter_ = 0;
    ++shows_;
    if (auto* bar = Ctrl<DUI::MProgress2>(kBar)) {
        bar->Start(true);
        bar->SetPos(0);
    }
    if (auto* message = Ctrl<DUI::MText>(kMessage)) {
        // Looked up again at each showing, so the popup does not stay with the text it was created
        // with.
        message->SetTitle(LanguageText(ui_text::kSaving));
    }
    SetTimer(kHideTimer, kShowMilliseconds);
    ShowWindow(DUI::kSwShow);
    raise();
}

void SaveWaitDlg::OnTimer(int id) {
    if (id == kHideTimer) {
        // Killed when it fires, so one showing leads to one hide; the next ShowWait sets it again.
        // Other timer ids are ignored here.
        KillTimer(kHideTimer);
        if (auto* bar = Ctrl<DUI::MProgress2>(kBar)) {
            bar->Stop();
        }
        ShowWindow(DUI::kSwHide);
    }
}

DUI::MsgParam SaveWaitDlg::OnMessage(int /*id*/, int code, DUI::MsgParam /*value*/,
                                     DUI::MsgParam /*extra*/) {
    return code == DUI::kNotifyClick ? 1 : 0;
}

void SaveWaitDlg::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), DUI::Theme::Colors().window);
    DUI::Theme::DrawCard(painter, rect(), DUI::Theme::Colors().panel, DUI::Theme::Colors().panelBorder, 0);
}

} // namespace ui
