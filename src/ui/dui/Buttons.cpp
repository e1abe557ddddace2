/*
 * Implements the clickable controls: a shared base holding check, group, label and title, and
 * button kinds that differ mainly in how they paint themselves. A mouse release and the Space or
 * Enter key meet in Click, which runs the OnClicked hook and then notifies with kNotifyClick.
 * Texts are described as TextRoom values, and the same description serves both the drawing and the
 * measuring that tells whether a title needs a wider button. Setters that change the look ask for
 * a repaint, and the paint handlers read the stored state.
 */
#include "ui/dui/Buttons.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/MDialog.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace DUI {

ButtonBase::ButtonBase(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// The search covers every button below the owner, so a group spans the whole dialog, not just one
// parent. The others are cleared directly in their field, without a nested SetCheck. Unchecking
// touches no other button, so a group can be left with none checked. No click notification is sent
// from here.
void ButtonBase::SetCheck(bool checked) {
    DUI_ON_UI_THREAD(SetCheck(checked));
    if (checked && !group_.empty() && Owner() != nullptr) {
        // A group holds one checked button, however the check was set.
        for (ButtonBase* other : Owner()->findChildren<ButtonBase*>()) {
            if (other != this && other->group_ == group_ && other->checked_) {
                other->checked_ = false;
                other->update();
            }
        }
    }
    checked_ = checked;
    update();
}

bool ButtonBase::GetCheck() const {
    DUI_FETCH_ON_UI_THREAD(bool, checked_);
    return checked_;
}

void ButtonBase::SetLabel(const std::string& text, int width) {
    DUI_ON_UI_THREAD(SetLabel(text, width));
    label_ = QString::fromStdString(text);
    labelWidth_ = width;
    update();
}

// Mouse, keyboard and direct calls share this path, so a disabled or hidden button ignores all of
// them. OnClicked runs first, so a subclass has acted before the notification goes out.
void ButtonBase::Click() {
    if (!isEnabled() || !isVisible()) {
        return;
    }
    OnClicked();
    Notify(kNotifyClick);
}

QRectF ButtonBase::ButtonBox() const {
    if (label_.isEmpty()) {
        return rect();
    }
    // A width of 0 or less means 45 percent of the control: at width 200 the label part takes 90
    // and the button box the other 110.
    const int labelWidth = labelWidth_ > 0 ? labelWidth_ : width() * 45 / 100;
    return VisualRect(*this, QRectF(labelWidth, 0, width() - labelWidth, height()));
}

TextRoom ButtonBase::LabelText() const {
    TextRoom text;
    text.text = label_;
    // Takes what ButtonBox leaves, less a gap of 8: with a control of 200 and a box of 110 the
    // label gets 82.
    text.room = VisualRect(*this, QRectF(0, 0, width() - ButtonBox().width() - 8, height()));
    text.font = TextFont();
    text.flags = Qt::AlignLeft | Qt::AlignVCenter;
    return text;
}

std::vector<TextRoom> ButtonBase::Texts() const {
    std::vector<TextRoom> texts;
    if (!label_.isEmpty()) {
        texts.push_back(LabelText());
    }
    if (!Title().isEmpty()) {
        texts.push_back(TitleIn(TitleRoom()));
    }
    return texts;
}

// The text is stored before the owner is asked to work out the button widths again, since the
// widening measures the new title.
void ButtonBase::SetTitle(const std::string& text) {
    DUI_ON_UI_THREAD(SetTitle(text));
    MControlFont::SetTitle(text);
    if (Owner() != nullptr) {
        Owner()->ScheduleButtonWidening();
    }
}

// Returns the control width at which the title fits on one line in its own font, or 0 when no more
// width is needed. The frame is what the control has around the title room: at width 100 with a
// room of 84 it is 16, so a title 120.3 wide asks for 137, plus 1 to spare.
int ButtonBase::WidthForTitle() const {
    if (!MayWiden() || Title().isEmpty()) {
        return 0;
    }
    const TextRoom title = TitleIn(TitleRoom());
    const FittedText fitted = FitText(title);
    // A title that fits only in a smaller font does not count as fitting; that is the case
    // widening is meant to avoid.
    if (fitted.fits && fitted.font.pixelSize() == title.font.pixelSize()) {
        return 0; // on one line or wrapped, at its own font
    }
    const double frame = width() - title.room.width();
    return static_cast<int>(std::ceil(NaturalWidth(title) + frame)) + 1;
}

void ButtonBase::DrawLabel(QPainter& painter) const {
    if (label_.isEmpty()) {
        return;
    }
    painter.setPen(Theme::Colors().textDim);
    DrawFitted(painter, LabelText());
}

void ButtonBase::DrawFocus(QPainter& painter, const QRectF& box, double radius) const {
    if (!KeyboardFocus() || !isEnabled()) {
        return;
    }
    // Pen and brush are put back, so a caller can go on painting after the mark.
    painter.save();
    painter.setPen(QPen(Theme::FocusMark(), Theme::kFocusMarkWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

// The fill follows one order: disabled, then pressed, then hovered. When checked, the card is
// drawn a second time in a translucent accent over the opaque fill, so those states still show
// through the tint.
void ButtonBase::DrawButtonFace(QPainter& painter, const QRectF& box, bool checked) const {
    QColor fill = Theme::Colors().raised;
    if (!isEnabled()) {
        fill = Theme::Colors().pressed;
    } else if (Pressed()) {
        fill = Theme::Colors().pressed;
    } else if (Hovered()) {
        fill = Theme::Colors().hover;
    }
    QColor border = Theme::Colors().panelBorder;
    if (checked) {
        border = Theme::Accent();
        QColor tint = Theme::Accent();
        tint.setAlpha(Hovered() ? 70 : 50);
        Theme::DrawCard(painter, box, fill, border, 6);
        Theme::DrawCard(painter, box, tint, border, 6);
    } else {
        Theme::DrawCard(painter, box, fill, border, 6);
    }
}

void ButtonBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SetPressed(true);
        update();
    }
    MControlFont::mousePressEvent(event);
}

void ButtonBase::mouseReleaseEvent(QMouseEvent* event) {
    // Remembered before it is cleared, because a click needs a press that began on this button and
    // a left release inside it. The state is cleared before Click, so a handler that opens a modal
    // box does not leave the button drawn as pressed. Releasing another mouse button clears it
    // too, which cancels the click.
    const bool wasPressed = Pressed();
    SetPressed(false);
    update();
    if (event->button() == Qt::LeftButton && wasPressed &&
        rect().contains(event->position().toPoint())) {
        Click();
    }
}

void ButtonBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        Click();
        // Returning here keeps the key from the base handler, so the event stays accepted and is
        // not passed on to the parent.
        return;
    }
    MControlFont::keyPressEvent(event);
}

MButton::MButton(MDialog* owner, int id, QWidget* parent) : ButtonBase(owner, id, parent) {
    SetAlignment(kAlignCenter);
}

void MButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawLabel(painter);
    const QRectF box = ButtonBox();
    // The picture is tried first; without one the face is painted from the theme colours.
    if (!DrawSkin(painter, box, GetCheck())) {
        DrawButtonFace(painter, box, GetCheck());
    }
    DrawFocus(painter, box, 6);
    painter.setPen(TextColor());
    DrawFitted(painter, TitleIn(TitleRoom()));
}

CImageButton::CImageButton(MDialog* owner, int id, QWidget* parent)
    : ButtonBase(owner, id, parent) {
    // Replaces the base's strong focus: Tab still reaches the button, but a mouse click does not
    // take the keyboard focus away from another control. The text, help and colour buttons do the
    // same.
    setFocusPolicy(Qt::TabFocus);
}

// Must agree with paintEvent, which draws the title only when there is neither a picture nor a
// glyph; a title that is not painted must not be reported as text.
std::vector<TextRoom> CImageButton::Texts() const {
    if (!Theme::Skin(GetImage()).isNull() ||
        Theme::GlyphForImage(GetImage()) != Theme::Glyph::kNone) {
        return {};
    }
    return ButtonBase::Texts();
}

void CImageButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (DrawSkin(painter, rect(), GetCheck())) {
        return;
    }
    const QRectF box = rect();
    const Theme::Glyph glyph = Theme::GlyphForImage(GetImage());
    if (isEnabled() && (Hovered() || Pressed())) {
        const bool danger = glyph == Theme::Glyph::kClose;
        QColor back = danger ? Theme::Colors().danger : Theme::Colors().hover;
        if (Pressed()) {
            back = back.darker(120);
        }
        Theme::DrawCard(painter, box, back, Qt::transparent, 6);
    }
    DrawFocus(painter, box, 6);
    // The glyph is a centred square of half the shorter side: 15 in a button of 40 by 30.
    const double side = std::min(box.width(), box.height()) * 0.5;
    const QRectF glyphBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QColor color =
        isEnabled() ? (Hovered() ? Theme::Colors().text : Theme::Colors().textDim) : Theme::Colors().textDisabled;
    if (glyph == Theme::Glyph::kNone) {
        painter.setFont(TextFont());
        painter.setPen(color);
        painter.drawText(box, Qt::AlignCenter, Title());
    } else {
        Theme::DrawGlyph(painter, glyphBox, glyph, color);
    }
}

CTextButton::CTextButton(MDialog* owner, int id, QWidget* parent) : ButtonBase(owner, id, parent) {
    setFocusPolicy(Qt::TabFocus);
}

void CTextButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QFont font = TextFont();
    if (Hovered()) {
        font.setUnderline(true);
    }
    painter.setFont(font);
    QColor color = Theme::Accent();
    if (!isEnabled()) {
        color = Theme::Colors().textDisabled;
    } else if (Hovered()) {
        color = Theme::TowardText(color, 125);
    }
    painter.setPen(color);
    TextRoom text = TitleIn(rect());
    // The fitted drawing works from the font in the TextRoom, so the underlined font has to be put
    // there too.
    text.font = font;
    DrawFitted(painter, text);
    DrawFocus(painter, rect(), 4);
}

CIconButton::CIconButton(MDialog* owner, int id, QWidget* parent) : ButtonBase(owner, id, parent) {}

void CIconButton::SetIcon(const std::string& file) {
    DUI_ON_UI_THREAD(SetIcon(file));
    icon_ = file;
    update();
}

namespace {

// At most 16, and otherwise 4 pixels short of the box above and below: a height of 20 gives 12.
double IconSide(const QRectF& box) {
    return std::min(16.0, box.height() - 8);
}

} // namespace

// The 28 is the gap of 8 between icon and text plus 10 free at each end: a button 160 wide with an
// icon of 16 leaves 116. Painting uses only the size of this room and works out the position
// itself.
QRectF CIconButton::TitleRoom() const {
    return QRectF(0, 0, width() - IconSide(rect()) - 28, height());
}

void CIconButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (!DrawSkin(painter, box, GetCheck())) {
        DrawButtonFace(painter, box, GetCheck());
    }
    DrawFocus(painter, box, 6);
    // The icon and the text are centred together; the text keeps the width it needs.
    const TextRoom title = TitleIn(TitleRoom());
    // Fitted before anything is placed, because the icon's position depends on the text width in
    // the font that is finally used.
    const FittedText fitted = FitText(title);
    const QFontMetricsF metrics(fitted.font);
    const double iconSide = IconSide(box);
    const double textWidth =
        std::min(title.room.width(), metrics.horizontalAdvance(Title()));
    // Example at width 160 with an icon of 16 and a text of 60: the total is 84, so the icon
    // starts at 38 and the text at 62. Right to left, the icon starts at 106 and the text room
    // ends 8 before it.
    const double total = iconSide + 8 + textWidth;
    // The icon leads: at the left, or at the right in a right-to-left window.
    const double x = isRightToLeft() ? box.center().x() + total / 2 - iconSide
                                     : box.center().x() - total / 2;
    const QRectF iconBox(x, box.center().y() - iconSide / 2, iconSide, iconSide);
    const QPixmap icon = Theme::Skin(icon_);
    if (!icon.isNull()) {
        painter.drawPixmap(iconBox.toRect(), icon);
    } else {
        Theme::DrawGlyph(painter, iconBox, Theme::GlyphForImage(icon_),
                         isEnabled() ? Theme::Colors().text : Theme::Colors().textDisabled);
    }
    painter.setPen(TextColor());
    TextRoom text = title;
    // One pixel more than measured, so that rounding does not make a text that fits look too wide.
    text.room = QRectF(isRightToLeft() ? iconBox.left() - 8 - textWidth - 1 : iconBox.right() + 8,
                       0, textWidth + 1, box.height());
    text.flags = Qt::AlignLeft | Qt::AlignVCenter;
    DrawFitted(painter, text);
}

CHelpButton::CHelpButton(MDialog* owner, int id, QWidget* parent) : ButtonBase(owner, id, parent) {
    setFocusPolicy(Qt::TabFocus);
}

void CHelpButton::SetHelpText(const std::string& text) {
    DUI_ON_UI_THREAD(SetHelpText(text));
    help_ = text;
    setToolTip(QString::fromStdString(text));
}

void CHelpButton::OnClicked() {
    // Shows the tooltip's text at once below the button, so it can also be reached with the
    // keyboard through Click.
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), QString::fromStdString(help_), this);
}

void CHelpButton::paintEvent(QPaintEvent* /*event*/) {
    // Declared before the painter, so it is destroyed after it: the ring comes once painting has
    // ended, and also on the early return for a skin.
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (DrawSkin(painter, rect())) {
        return;
    }
    const double side = std::min(width(), height()) * 0.8;
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    Theme::DrawGlyph(painter, box, Theme::Glyph::kHelp,
                     Hovered() ? Theme::Accent() : Theme::Colors().textDim);
}

CCheckButton::CCheckButton(MDialog* owner, int id, QWidget* parent)
    : ButtonBase(owner, id, parent) {}

namespace {

constexpr double kIndicatorSide = 18;
constexpr double kIndicatorTextLeft = kIndicatorSide + 10;

// Shared by check and radio buttons: the text starts at 28, after the indicator of 18 and a gap of
// 10, so a button 120 wide leaves 92. VisualRect places the room for the window's direction.
QRectF IndicatorTextRoom(const QWidget& button) {
    return VisualRect(button, QRectF(kIndicatorTextLeft, 0, button.width() - kIndicatorTextLeft,
                                     button.height()));
}

} // namespace

QRectF CCheckButton::TitleRoom() const {
    return IndicatorTextRoom(*this);
}

QRectF CRadioButton::TitleRoom() const {
    return IndicatorTextRoom(*this);
}

void CCheckButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = kIndicatorSide;
    const QRectF box = VisualRect(*this, QRectF(1, height() / 2.0 - side / 2, side, side));
    const QPixmap skin = Theme::Skin(GetImage());
    if (!skin.isNull()) {
        // A picture with 8 or more frames has its frame picked by StateFrame; with fewer, frame 1
        // stands for checked and frame 0 for unchecked.
        Theme::DrawSkinFrame(painter, skin, ImageFrames(),
                             ImageFrames() >= 8 ? StateFrame(GetCheck())
                             : GetCheck()       ? 1
                                                : 0,
                             box);
    } else if (GetCheck()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? Theme::Accent() : Theme::Colors().textDisabled);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(
            QPen(Theme::Colors().onAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick's points are fixed offsets within the square of 18; they do not follow
        // kIndicatorSide if it changes.
        painter.drawPolyline(
            QPolygonF({box.topLeft() + QPointF(4.5, 9.5), box.topLeft() + QPointF(7.8, 12.8),
                       box.topLeft() + QPointF(13.5, 5.5)}));
    } else {
        painter.setPen(QPen(Hovered() ? Theme::Colors().text : Theme::Colors().textDim, 1.5));
        painter.setBrush(Theme::Colors().field);
        // Inset by half the pen width of 1.5, so the outline stays inside the box.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
    DrawFocus(painter, box.adjusted(-3, -3, 3, 3), 6);
    painter.setPen(TextColor());
    DrawFitted(painter, TitleIn(TitleRoom(), Qt::AlignVCenter));
}

CRadioButton::CRadioButton(MDialog* owner, int id, QWidget* parent)
    : ButtonBase(owner, id, parent) {}

void CRadioButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = kIndicatorSide;
    const QRectF box = VisualRect(*this, QRectF(1, height() / 2.0 - side / 2, side, side));
    const QPixmap skin = Theme::Skin(GetImage());
    if (!skin.isNull()) {
        Theme::DrawSkinFrame(painter, skin, ImageFrames(),
                             ImageFrames() >= 8 ? StateFrame(GetCheck())
                             : GetCheck()       ? 1
                                                : 0,
                             box);
    } else {
        const QColor ring = GetCheck() && isEnabled() ? Theme::Accent()
                            : Hovered()               ? Theme::Colors().text
                                                      : Theme::Colors().textDim;
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Theme::Colors().field);
        painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
        if (GetCheck()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(isEnabled() ? Theme::Accent() : Theme::Colors().textDisabled);
            painter.drawEllipse(box.center(), 4.5, 4.5);
        }
    }
    // Grown by 3 on each side the box is 24 wide, so a radius of 12 makes the mark a circle around
    // the round indicator.
    DrawFocus(painter, box.adjusted(-3, -3, 3, 3), 12);
    painter.setPen(TextColor());
    DrawFitted(painter, TitleIn(TitleRoom(), Qt::AlignVCenter));
}

CColorButton::CColorButton(MDialog* owner, int id, QWidget* parent)
    : ButtonBase(owner, id, parent) {
    setFocusPolicy(Qt::TabFocus);
}

void CColorButton::SetColor(uint32_t colorRef) {
    DUI_ON_UI_THREAD(SetColor(colorRef));
    // Keeps the lower three bytes and drops the top one: 0xFF102030 is stored as 0x102030.
    color_ = colorRef & 0xFFFFFF;
    update();
}

void CColorButton::paintEvent(QPaintEvent* /*event*/) {
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The swatch stays 3 pixels inside the control, leaving a band where the checked or hover
    // outline is drawn without covering the colour's middle. Checked wins over hovered.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.setPen(QPen(Theme::Colors().hairline, 1));
    painter.setBrush(Theme::FromColorRef(color_));
    painter.drawRoundedRect(box, 5, 5);
    if (GetCheck()) {
        painter.setPen(QPen(Theme::Colors().text, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    } else if (Hovered()) {
        painter.setPen(QPen(Theme::Colors().textDim, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
}

} // namespace DUI
