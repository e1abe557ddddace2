/*
 * Wraps a frameless QLineEdit in a control that paints its own rounded card, and builds a number
 * field with step arrows on top of it. Typed text runs from the line edit's signals into the
 * control's title and out as notifications, while focus and key events are caught by an event
 * filter because they go to the line edit. Text set by code raises no edit notification. Font,
 * alignment and style sheet are brought up to date during painting. The number field stores no
 * number: it parses the text whenever a value is needed.
 */
#include "ui/dui/Edits.h"

#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>

namespace DUI {

MEdit::MEdit(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent), edit_(new QLineEdit(this)) {
    edit_->setFrame(false);
    edit_->installEventFilter(this);
    // Focus given to the control lands in the line edit. TabStops skips widgets with a focus
    // proxy, so the pair counts as one stop.
    setFocusProxy(edit_);
    ApplyStyle();
    // textEdited fires for user edits but not for setText, so SetTitle cannot loop back here. The
    // base SetTitle is called by name because the override would write the text into the line edit
    // again and move the cursor.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        MControlFont::SetTitle(text.toStdString());
        Notify(kNotifyEditChanged);
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { Notify(kNotifyCommitted); });
}

void MEdit::ApplyStyle() {
    const QString style =
        QStringLiteral("QLineEdit { background: transparent; color: %1; "
                       "selection-background-color: %2; selection-color: %3; border: none; }"
                       "QLineEdit:disabled { color: %4; }")
            .arg(TextColor().name(), Theme::Accent().name(), Theme::Colors().onAccent.name(),
                 Theme::Colors().textDisabled.name());
    // paintEvent calls this each time; setting an unchanged style sheet would restyle the line
    // edit and ask for another paint.
    if (style != appliedStyle_) {
        appliedStyle_ = style;
        edit_->setStyleSheet(style);
    }
}

void MEdit::SetTitle(const std::string& text) {
    DUI_ON_UI_THREAD(SetTitle(text));
    MControlFont::SetTitle(text);
    edit_->setText(QString::fromStdString(text));
}

std::string MEdit::GetText() const {
    DUI_FETCH_ON_UI_THREAD(std::string, edit_->text().toStdString());
    return edit_->text().toStdString();
}

void MEdit::SetLimitText(int characters) {
    DUI_ON_UI_THREAD(SetLimitText(characters));
    // Zero or less lifts the limit: 32767 is QLineEdit's own default.
    edit_->setMaxLength(characters > 0 ? characters : 32767);
}

void MEdit::SetNumberOnly(bool digitsOnly) {
    DUI_ON_UI_THREAD(SetNumberOnly(digitsOnly));
    if (digitsOnly) {
        // The pattern also accepts empty text, so the field can be cleared while typing; a minus
        // sign is refused. The line edit is the validator's parent and deletes it, as setValidator
        // takes no ownership.
        edit_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    } else {
        edit_->setValidator(nullptr);
    }
}

void MEdit::SetTipInfo(const std::string& text) {
    DUI_ON_UI_THREAD(SetTipInfo(text));
    edit_->setPlaceholderText(QString::fromStdString(text));
}

void MEdit::SetReadOnly(bool readOnly) {
    DUI_ON_UI_THREAD(SetReadOnly(readOnly));
    edit_->setReadOnly(readOnly);
}

void MEdit::SetFocus() {
    DUI_ON_UI_THREAD(SetFocus());
    edit_->setFocus(Qt::OtherFocusReason);
}

bool MEdit::HasFocus() const {
    return edit_->hasFocus();
}

void MEdit::SetKeyHandler(KeyHandler handler) {
    keyHandler_ = std::move(handler);
}

QRect MEdit::EditBox() const {
    return rect().adjusted(10, 2, -10, -2);
}

void MEdit::resizeEvent(QResizeEvent* event) {
    MControlFont::resizeEvent(event);
    edit_->setGeometry(EditBox());
}

void MEdit::changeEvent(QEvent* event) {
    MControlFont::changeEvent(event);
    // A direction change brings no resize, yet NumberEdit's box changes sides with it.
    if (event->type() == QEvent::LayoutDirectionChange) {
        edit_->setGeometry(EditBox());
    }
}

bool MEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // The frame colour depends on the line edit's focus, so the control around it has to
            // be repainted too.
            update();
            Notify(kNotifySecondary);
            break;
        case QEvent::FocusOut:
            update();
            // Enter reports the same code and leaves the focus where it is, so one edit can be
            // reported as committed twice.
            Notify(kNotifyCommitted);
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (keyHandler_) {
                auto* key = static_cast<QKeyEvent*>(event);
                // Auto-repeat is swallowed before the handler sees it: a held key gives one press
                // and one release, and types nothing. Returning true keeps an event from the line
                // edit; a key the handler declines is typed as usual.
                if (key->isAutoRepeat()) {
                    return true;
                }
                if (keyHandler_(key->nativeScanCode(), key->nativeVirtualKey(), key->key(),
                                event->type() == QEvent::KeyPress)) {
                    return true;
                }
            }
            break;
        case QEvent::FontChange:
        case QEvent::EnabledChange:
            break;
        default:
            break;
        }
    }
    return MControlFont::eventFilter(watched, event);
}

void MEdit::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set only on a difference, since changing the child's font or alignment triggers new layout
    // and painting.
    if (edit_->font() != TextFont()) {
        edit_->setFont(TextFont());
    }
    // The line edit aligns a number by the text's own direction, which is left to right even in
    // a right-to-left window: it is given the side to use.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), QtAlignment());
    if (edit_->alignment() != alignment) {
        edit_->setAlignment(alignment);
    }
    ApplyStyle();
    const bool focused = edit_->hasFocus();
    Theme::DrawCard(painter, rect(), isEnabled() ? Theme::Colors().field : Theme::Colors().panel,
                    focused     ? Theme::Accent()
                    : Hovered() ? Theme::Colors().hover
                                : Theme::Colors().panelBorder,
                    6);
}

NumberEdit::NumberEdit(MDialog* owner, int id, QWidget* parent, bool arrows)
    : MEdit(owner, id, parent), arrows_(arrows) {
    SetNumberOnly(true);
    SetAlignment(kAlignCenter);
}

void NumberEdit::SetRange(int low, int high) {
    low_ = low;
    // A high below low is raised to it, so SetRange(5, 3) gives 5..5; std::clamp in Step needs low
    // <= high. The text already shown is left as it is.
    high_ = std::max(low, high);
}

int NumberEdit::GetValue() const {
    bool ok = false;
    const int value = QString::fromStdString(GetText()).toInt(&ok);
    // Empty text and digits too large for an int both read as 0. The result is not held to the
    // range.
    return ok ? value : 0;
}

void NumberEdit::SetValue(int value) {
    SetText(std::to_string(value));
}

void NumberEdit::Step(int delta) {
    if (!isEnabled()) {
        return;
    }
    // Clamping also pulls in a typed value outside the range: with a high of 100, text 250 and a
    // step of 1 give 251, then 100. The click is reported even when the value stays the same.
    SetValue(std::clamp(GetValue() + delta, low_, high_));
    Notify(kNotifyClick);
}

QRect NumberEdit::EditBox() const {
    // The 26 on the right is the 24 pixel arrow column plus a gap of 2.
    return arrows_ ? VisualRect(*this, rect().adjusted(8, 2, -26, -2)) : MEdit::EditBox();
}

QRect NumberEdit::ArrowColumn() const {
    return VisualRect(*this, QRect(width() - kArrowColumnWidth, 0, kArrowColumnWidth, height()));
}

void NumberEdit::mousePressEvent(QMouseEvent* event) {
    if (arrows_ && event->button() == Qt::LeftButton &&
        ArrowColumn().contains(event->position().toPoint())) {
        // The upper half of the column steps up, the lower half down.
        Step(event->position().y() < height() / 2.0 ? 1 : -1);
        return;
    }
    MEdit::mousePressEvent(event);
}

void NumberEdit::paintEvent(QPaintEvent* event) {
    // The base paints the card first and its painter ends on return; two painters may not be
    // active on one widget.
    MEdit::paintEvent(event);
    if (!arrows_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = ArrowColumn().left();
    // The line between the number and the arrows is on the number's side of the column.
    const double line = isRightToLeft() ? ArrowColumn().right() + 1 : x;
    painter.setPen(QPen(Theme::Colors().panelBorder, 1));
    painter.drawLine(QPointF(line, 4), QPointF(line, height() - 4));
    const double half = height() / 2.0;
    Theme::DrawGlyph(painter, QRectF(x + 4, 2, 16, half - 2), Theme::Glyph::kArrowUp,
                     isEnabled() ? Theme::Colors().textDim : Theme::Colors().textDisabled);
    painter.save();
    // The down arrow is the up glyph turned about the centre of the lower half. At height 32, half
    // is 16, the centre lies at y 24 and the glyph spans 17 to 31.
    painter.translate(x + 12, half + half / 2);
    painter.rotate(180);
    Theme::DrawGlyph(painter, QRectF(-8, -(half - 2) / 2, 16, half - 2), Theme::Glyph::kArrowUp,
                     isEnabled() ? Theme::Colors().textDim : Theme::Colors().textDisabled);
    painter.restore();
}

} // namespace DUI
