/*
 * Builds and runs a modal prompt whose answer is the modal result. ShowMessageBox creates the box
 * on the stack, centres it and blocks in ShowModal until a click, Escape or a close from the
 * window manager ends it through DoOK or DoCancel. The kind given to the constructor decides which
 * buttons exist, and the layout, the starting focus and the answer to a close follow from it.
 */
#include "ui/dialogs/MessageBox.h"

#include "i18n/LanguageText.h"
#include "ui/UiTexts.h"
#include "ui/dui/Buttons.h"
#include "ui/dui/LayoutScale.h"
#include "ui/dui/Static.h"
#include "ui/dui/Theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace ui {

CUIMessageBox::CUIMessageBox(std::string title, std::string message, int kind)
    : title_(std::move(title)), message_(std::move(message)), kind_(kind) {
    LoadBKImage("bk_prompt.png");
    SetBackMode(1, 30);
}

void CUIMessageBox::InitUI() {
    setWindowTitle(QString::fromStdString(title_));
    auto* title = CreateAs<DUI::MText>("MText", kTitleText, {}, title_);
    title->SetTextColor(0xFFFFFFFF);
    title->SetFont(16);
    title->SetFontStyle(1);
    title->SetAlignment(DUI::kAlignCenter);
    auto* message = CreateAs<DUI::MText>("MText", kMessageText, {}, message_);
    message->SetTextColor(0xFFFFFFFF);
    message->SetFont(16);
    message->SetAlignment(DUI::kAlignCenter);
    message->SetVCenter(true);
    // Any other kind gets no button; the layout skips missing controls, and a close then answers
    // through DoOK.
    if (kind_ == kMessageBoxOneButton || kind_ == kMessageBoxTwoButtons) {
        auto* first = CreateAs<DUI::MButton>(
            "MButton", kFirstButton, {},
            LanguageText(kind_ == kMessageBoxOneButton ? ui_text::kOk : ui_text::kConfirm));
        first->SetImage("img_button.png", 4);
        first->SetTextColor(0xFFFFFFFF);
        // Gives the first button the checked look without moving the keyboard focus, which a
        // two-button box puts on the second.
        first->SetCheck(true);
    }
    if (kind_ == kMessageBoxTwoButtons) {
        auto* second =
            CreateAs<DUI::MButton>("MButton", kSecondButton, {}, LanguageText(ui_text::kCancel));
        second->SetImage("img_button.png", 4);
        second->SetTextColor(0xFFFFFFFF);
    }
}

void CUIMessageBox::UISize() {
    const QSize size = DUI::LayoutSize(*this);
    const int w = size.width();
    const int h = size.height();
    if (auto* c = GetControl(kTitleText)) {
        c->SetRect(20, 16, w - 40, 30);
    }
    if (auto* c = GetControl(kMessageText)) {
        // The 76 keeps the message clear of the buttons: at height 230 it runs from 56 to 154 and
        // the buttons start at 168.
        c->SetRect(30, 56, w - 60, h - 56 - 76);
    }
    const int buttonWidth = 130;
    const int buttonTop = h - 62;
    auto* first = GetControl(kFirstButton);
    auto* second = GetControl(kSecondButton);
    // A pair leaves 20 between the buttons, centred: at width 430 they start at 75 and 225. A
    // single button starts at 150.
    if (first != nullptr && second != nullptr) {
        first->SetRect(w / 2 - buttonWidth - 10, buttonTop, buttonWidth, 38);
        second->SetRect(w / 2 + 10, buttonTop, buttonWidth, 38);
    } else if (first != nullptr) {
        first->SetRect((w - buttonWidth) / 2, buttonTop, buttonWidth, 38);
    }
}

int CUIMessageBox::OnInitDialog() {
    DUI::MDialog::OnInitDialog();
    SetTopMost(true);
    // The button is also the timer's context object, so Qt drops the call if the button is
    // destroyed first.
    if (DUI::MControl* safe = GetControl(kind_ == kMessageBoxTwoButtons ? kSecondButton : kFirstButton)) {
        // Once the box is shown: a hidden window keeps no focus for later.
        QTimer::singleShot(0, safe, [safe] { safe->setFocus(Qt::OtherFocusReason); });
    }
    return 1;
}

DUI::MsgParam CUIMessageBox::OnMessage(int id, int code, DUI::MsgParam /*value*/,
                                       DUI::MsgParam /*extra*/) {
    if (code != DUI::kNotifyClick) {
        return 0;
    }
    if (id == kFirstButton) {
        DoOK();
        return 1;
    }
    if (id == kSecondButton) {
        DoCancel();
        return 1;
    }
    return 0;
}

DUI::MsgParam CUIMessageBox::OnWindowMessage(uint32_t message, DUI::MsgParam wParam,
                                             DUI::MsgParam lParam) {
    // Closing by the window manager answers like the last button: a one-button box can only
    // answer 1.
    if (message == DUI::kWmClose) {
        if (kind_ == kMessageBoxTwoButtons) {
            DoCancel();
        } else {
            DoOK();
        }
        return 0;
    }
    return DUI::MDialog::OnWindowMessage(message, wParam, lParam);
}

void CUIMessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the path of a window close, so both give the same answer for each kind of
        // box.
        SendMessage(DUI::kWmClose);
        return;
    }
    DUI::MDialog::keyPressEvent(event);
}

void CUIMessageBox::paintEvent(QPaintEvent* event) {
    // Without the background picture the box paints its own card, with a 3-pixel accent strip
    // along the top.
    if (!DUI::Theme::Skin("bk_prompt.png").isNull()) {
        DUI::MDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), DUI::Theme::Colors().window);
    DUI::Theme::DrawCard(painter, rect(), DUI::Theme::Colors().panel, DUI::Theme::Colors().panelBorder, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DUI::Theme::Accent());
    painter.drawRect(QRectF(0, 0, width(), 3));
}

int ShowMessageBox(QWidget* parent, const std::string& title, const std::string& message,
                   int kind) {
    CUIMessageBox box(title, message, kind);
    box.Create(parent, "MessageBox", DUI::kWsPopupWindow, DUI::kWsExToolWindow,
               QRect(0, 0, CUIMessageBox::kWidth, CUIMessageBox::kHeight));
    box.CenterWindow();
    // The result is read before the window is destroyed. The box is a local object, so no pointer
    // to it may be kept past this function.
    const int result = box.ShowModal(1);
    box.DestroyWindow();
    return result;
}

} // namespace ui
