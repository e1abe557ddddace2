/*
 * Paints and drives a row of stage cards that share one in-place line edit, and two horizontal
 * sliders whose mouse and arrow key handling sits in a common base class. Card geometry comes from
 * ItemRect for painting, hit testing and placing the editor alike, so what is seen and what is
 * clicked stay in step. In the sliders, PositionAt turns an x into a position and DragTo stores
 * and reports it. Setters such as SetSelectItem and SetProgress change state without reporting;
 * Notify is called from the input paths. An edit runs from EditItem to CommitEdit, with editing_
 * naming the stage in between.
 */
#include "ui/dui/DpiControls.h"

#include "ui/dui/FocusOrder.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace DUI {

// ---------------------------------------------------------------- DPIControl

DPIControl::DPIControl(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent), editor_(new QLineEdit(this)) {
    setFocusPolicy(Qt::StrongFocus);
    editor_->hide();
    editor_->setFrame(false);
    editor_->setAlignment(Qt::AlignCenter);
    // Six characters hold at most 999999, so a typed number stays well within an int.
    editor_->setMaxLength(6);
    // Return and a loss of focus both emit this signal, so clicking elsewhere commits the edit
    // too.
    connect(editor_, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
    SetFont(18);
}

int DPIControl::AddItem(int dpi, uint32_t colorRef) {
    // The macro is given the whole call, so a change to the parameters has to be made here as
    // well.
    DUI_FETCH_ON_UI_THREAD(int, AddItem(dpi, colorRef));
    // The mask drops the top byte: 0xFF112233 is kept as 0x112233. SetItemColor does the same, so
    // GetItemColor returns 24 bits at most.
    stages_.push_back({dpi, colorRef & 0xFFFFFF});
    update();
    return static_cast<int>(stages_.size()) - 1;
}

void DPIControl::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    stages_.clear();
    selected_ = -1;
    // Cleared before the editor is hidden: the focus it loses can emit editingFinished, and
    // CommitEdit would then report a value for a stage that is gone.
    editing_ = -1;
    editor_->hide();
    update();
}

int DPIControl::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(stages_.size());
}

void DPIControl::SetItemValue(int index, int dpi) {
    DUI_ON_UI_THREAD(SetItemValue(index, dpi));
    if (index >= 0 && index < static_cast<int>(stages_.size())) {
        // An editor open on this stage keeps its text; the new value shows once the edit ends.
        stages_[index].dpi = dpi;
        update();
    }
}

int DPIControl::GetItemValue(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemValue(index));
    // An index out of range gives 0, which a caller can't tell from a stage whose value is 0.
    return index >= 0 && index < static_cast<int>(stages_.size()) ? stages_[index].dpi : 0;
}

void DPIControl::SetItemColor(int index, uint32_t colorRef) {
    DUI_ON_UI_THREAD(SetItemColor(index, colorRef));
    if (index >= 0 && index < static_cast<int>(stages_.size())) {
        stages_[index].color = colorRef & 0xFFFFFF;
        update();
    }
}

uint32_t DPIControl::GetItemColor(int index) const {
    DUI_FETCH_ON_UI_THREAD(uint32_t, GetItemColor(index));
    return index >= 0 && index < static_cast<int>(stages_.size()) ? stages_[index].color : 0;
}

void DPIControl::SetSelectItem(int index) {
    DUI_ON_UI_THREAD(SetSelectItem(index));
    // Any index outside the list, not just -1, clears the selection.
    selected_ = index >= 0 && index < static_cast<int>(stages_.size()) ? index : -1;
    update();
}

int DPIControl::GetSelectItem() const {
    DUI_FETCH_ON_UI_THREAD(int, GetSelectItem());
    return selected_;
}

// The slot width comes from the control's width and the stage count. At 760 pixels with up to
// seven stages, the six gaps take 60 and each slot is 100 wide, so index 2 starts at 220 before
// mirroring. An eighth stage makes all slots narrower.
QRect DPIControl::ItemRect(int index) const {
    // Stages are laid out for seven slots so that their size does not jump with the count.
    const int slotCount = std::max(7, static_cast<int>(stages_.size()));
    const int gap = 10;
    // Integer division: up to slotCount - 1 pixels stay unused after the last slot.
    const int w = (width() - gap * (slotCount - 1)) / slotCount;
    // Stage 1 leads: at the left, or at the right in a right-to-left window.
    return VisualRect(*this, QRect(index * (w + gap), 0, w, height()));
}

TextRoom DPIControl::NumberText(int index) const {
    const QRect box = ItemRect(index);
    return {QString::number(index + 1), QRectF(box.left(), box.top() + 6, box.width(), 20),
            Manager::Font(12), Qt::AlignCenter, false};
}

TextRoom DPIControl::ValueText(int index) const {
    const QRect box = ItemRect(index);
    // Reads the stage unchecked, so callers must pass a valid index. The 30 and 32 match the
    // editor's geometry in EditItem and resizeEvent; change them together or the number jumps when
    // an edit starts.
    return {QString::number(stages_[index].dpi),
            QRectF(box.left(), box.top() + 30, box.width(), 32), TextFont(), Qt::AlignCenter,
            false};
}

std::vector<TextRoom> DPIControl::Texts() const {
    std::vector<TextRoom> texts;
    for (int i = 0; i < static_cast<int>(stages_.size()); ++i) {
        texts.push_back(NumberText(i));
        // Mirrors the test in paintEvent, so that the list holds just the texts that are drawn.
        if (i != editing_) {
            texts.push_back(ValueText(i));
        }
    }
    return texts;
}

QRect DPIControl::SwatchRect(int index) const {
    const QRect box = ItemRect(index);
    // Centred across the card and tied to its bottom edge, so it moves down as the control gets
    // taller while the number and value stay near the top.
    return QRect(box.center().x() - 11, box.bottom() - 34, 22, 22);
}

int DPIControl::HitItem(const QPoint& point) const {
    for (int i = 0; i < static_cast<int>(stages_.size()); ++i) {
        // The 10 pixel gaps belong to no stage, so a point there ends in -1.
        if (ItemRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void DPIControl::EditItem(int index) {
    if (index < 0 || index >= static_cast<int>(stages_.size()) || !isEnabled()) {
        return;
    }
    // From here on paintEvent leaves this stage's value out, since the editor covers that spot.
    editing_ = index;
    const QRect box = ItemRect(index);
    editor_->setFont(TextFont());
    editor_->setGeometry(box.left() + 8, box.top() + 30, box.width() - 16, 32);
    editor_->setText(QString::number(stages_[index].dpi));
    editor_->selectAll();
    editor_->setStyleSheet(Theme::InlineEditorStyleSheet());
    editor_->show();
    editor_->setFocus();
}

void DPIControl::CommitEdit() {
    // Catches the second editingFinished that hiding the editor can cause, and any that comes with
    // no edit open.
    if (editing_ < 0) {
        return;
    }
    const int index = editing_;
    // Must come before hide(), which can re-enter this method through the loss of focus; otherwise
    // one edit could be reported twice.
    editing_ = -1;
    editor_->hide();
    bool ok = false;
    const int value = editor_->text().trimmed().toInt(&ok);
    // The typed number is only reported, not stored: the stage keeps its old value until
    // SetItemValue is called. " 800 " gives 800; an empty text gives 0, as a typed 0 does. No
    // range is checked here, so the receiver has to do it.
    Notify(kNotifyCommitted, index, ok ? value : 0);
    update();
}

void DPIControl::resizeEvent(QResizeEvent* event) {
    MControlFont::resizeEvent(event);
    // The card moves and changes width with the control, so an open editor has to follow it.
    if (editing_ >= 0) {
        const QRect box = ItemRect(editing_);
        editor_->setGeometry(box.left() + 8, box.top() + 30, box.width() - 16, 32);
    }
}

void DPIControl::mousePressEvent(QMouseEvent* event) {
    const int index = HitItem(event->position().toPoint());
    if (index < 0 || !isEnabled()) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        // Selected before the report, so that a receiver asking GetSelectItem gets the stage under
        // the pointer.
        SetSelectItem(index);
        Notify(kNotifySecondary, index);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Tested before the selection because the swatch lies inside the card. Three extra pixels on
    // each side count as the swatch, and a click there leaves the selection as it was.
    if (SwatchRect(index).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        Notify(kNotifyColorSwatch, index);
        return;
    }
    SetSelectItem(index);
    Notify(kNotifyClick, index);
}

void DPIControl::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = HitItem(event->position().toPoint());
    // The first press of the double click has already gone through mousePressEvent, so the stage
    // is selected and its click reported before the editor opens.
    if (index >= 0 && event->button() == Qt::LeftButton &&
        !SwatchRect(index).contains(event->position().toPoint())) {
        EditItem(index);
    }
}

void DPIControl::paintEvent(QPaintEvent* /*event*/) {
    // Declared before the painter so that it is destroyed after it, once painting on this widget
    // has ended. Keep this order.
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < static_cast<int>(stages_.size()); ++i) {
        const QRect box = ItemRect(i);
        const bool selected = i == selected_;
        const QColor color = Theme::FromColorRef(stages_[i].color);
        Theme::DrawCard(painter, box, selected ? Theme::Colors().raised : Theme::Colors().card,
                        selected ? Theme::Accent() : Theme::Colors().panelBorder, 10);
        if (selected) {
            QColor glow = color;
            glow.setAlpha(40);
            // A faint tint of the stage's own colour, alpha 40 of 255, one pixel inside the card
            // so that the accent border stays clear.
            Theme::DrawCard(painter, QRectF(box).adjusted(1, 1, -1, -1), glow, Qt::transparent, 9);
        }
        painter.setPen(Theme::Colors().textDim);
        DrawFitted(painter, NumberText(i));
        if (i != editing_) {
            painter.setPen(isEnabled() ? Theme::Colors().text : Theme::Colors().textDisabled);
            DrawFitted(painter, ValueText(i));
        }
        const QRect swatch = SwatchRect(i);
        painter.setPen(QPen(Theme::Colors().hairline, 1));
        painter.setBrush(color);
        painter.drawEllipse(swatch);
    }
}

// ---------------------------------------------------------------- DPISlider

DPISlider::DPISlider(MDialog* owner, int id, QWidget* parent) : SliderControl(owner, id, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void DPISlider::SetProgress(int position) {
    DUI_ON_UI_THREAD(SetProgress(position));
    // Positions run from 0 to count_ inclusive, so a count of 520 has 521 places for the thumb.
    position_ = std::clamp(position, 0, count_);
    update();
}

int DPISlider::GetProgress() const {
    DUI_FETCH_ON_UI_THREAD(int, GetProgress());
    return position_;
}

void DPISlider::SetPosCount(int count) {
    DUI_ON_UI_THREAD(SetPosCount(count));
    // At least 1, because Thumb and paintEvent divide by count_.
    count_ = std::max(1, count);
    // A lower count pulls the position down with it, without a report.
    position_ = std::min(position_, count_);
    update();
}

void DPISlider::SetOffset(int offset) {
    DUI_ON_UI_THREAD(SetOffset(offset));
    // Stored for the caller only: neither the position nor the drawing depends on it, so no
    // repaint is needed.
    offset_ = offset;
}

int DPISlider::GetOffset() const {
    DUI_FETCH_ON_UI_THREAD(int, GetOffset());
    return offset_;
}

void DPISlider::SetDPIDesc(const std::string& low, const std::string& high) {
    DUI_ON_UI_THREAD(SetDPIDesc(low, high));
    low_ = QString::fromStdString(low);
    high_ = QString::fromStdString(high);
    update();
}

void DPISlider::SetValueText(const std::string& text) {
    DUI_ON_UI_THREAD(SetValueText(text));
    value_ = QString::fromStdString(text);
    update();
}

void DPISlider::SetColor(uint32_t colorRef) {
    DUI_ON_UI_THREAD(SetColor(colorRef));
    // 0 means no colour of its own, and paintEvent then uses the theme's accent.
    color_ = colorRef;
    update();
}

QRectF DPISlider::Track() const {
    // Leaves 60 pixels on the left and 70 on the right for the captions. A control 650 wide has a
    // track from 60 to 580.
    return QRectF(60, height() / 2.0 - 4, width() - 130, 8);
}

QPointF DPISlider::Thumb() const {
    const QRectF track = Track();
    const double fraction = static_cast<double>(position_) / count_;
    return QPointF(track.left() + track.width() * fraction, track.center().y());
}

// The order matters: paintEvent draws entries 0 and 1 as the captions and takes a third, present
// only when there is a value text, as the one above the thumb.
std::vector<TextRoom> DPISlider::Texts() const {
    const QRectF track = Track();
    // Absolute alignment: the captions stay beside their ends of the track.
    std::vector<TextRoom> texts = {
        {low_, QRectF(0, 0, track.left() - 10, height()), Manager::Font(13),
         Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, false},
        {high_, QRectF(track.right() + 10, 0, width() - track.right() - 10, height()),
         Manager::Font(13), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter, false},
    };
    if (!value_.isEmpty()) {
        // The 80 pixel box follows the thumb and stays inside the control at both ends, since the
        // track's margins are wider than half of it.
        texts.push_back({value_, QRectF(Thumb().x() - 40, track.top() - 34, 80, 20),
                         Manager::Font(13, true), Qt::AlignCenter, false});
    }
    return texts;
}

int DPISlider::PositionAt(double x) const {
    const QRectF track = Track();
    const double fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    // The inverse of Thumb. With a track from 60 to 580 and 520 positions, x = 190 gives 130 / 520
    // = 0.25 and so position 130. An x beyond either end gives 0 or count_.
    return static_cast<int>(std::lround(fraction * count_));
}

void DPISlider::DragTo(int position, bool release) {
    if (!isEnabled()) {
        return;
    }
    SetProgress(position);
    // Reports position_, not the argument, because SetProgress may have clamped it.
    Notify(release ? kNotifyClick : kNotifySliderMoving, position_);
}

void DPISlider::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap back = Theme::Skin(backImage_);
    if (!back.isNull()) {
        painter.drawPixmap(rect(), back);
    }
    const QRectF track = Track();
    const std::vector<TextRoom> texts = Texts();
    painter.setPen(Theme::Colors().textDim);
    DrawFitted(painter, texts[0]);
    DrawFitted(painter, texts[1]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors().raised);
    painter.drawRoundedRect(track, 4, 4);
    const double fraction = static_cast<double>(position_) / count_;
    const QColor fill = color_ != 0 ? Theme::FromColorRef(color_) : Theme::Accent();
    // Spans the whole track, not just the filled part, so the fill gets brighter at its right end
    // as the position rises.
    QLinearGradient gradient(track.topLeft(), track.topRight());
    gradient.setColorAt(0, fill.darker(170));
    gradient.setColorAt(1, fill);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, 8), 4, 4);
    const QPointF thumb = Thumb();
    painter.setBrush(Theme::Colors().knob);
    painter.setPen(QPen(fill, 3));
    painter.drawEllipse(thumb, 9, 9);
    if (texts.size() > 2) {
        painter.setPen(Theme::Colors().text);
        DrawFitted(painter, texts[2]);
    }
    // The focus mark circles the thumb here, instead of the ring object the other two controls
    // use.
    if (KeyboardFocus()) {
        painter.setPen(QPen(Theme::FocusMark(), Theme::kFocusMarkWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(thumb, 13, 13);
    }
}

// ---------------------------------------------------------------- SliderControl

void SliderControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        dragging_ = true;
        // A press moves the thumb at once, wherever on the control it lands.
        DragTo(PositionAt(event->position().x()), false);
    }
}

void SliderControl::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const int position = PositionAt(event->position().x());
        // Several pixels can map to one position; without this test each mouse move would repeat
        // the same report.
        if (position != position_) {
            DragTo(position, false);
        }
    }
}

void SliderControl::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        // Commits even if the position has not changed since the last move, so a finished drag
        // ends with a release call.
        DragTo(PositionAt(event->position().x()), true);
    }
}

void SliderControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down) {
        // May ask for -1 or one past the end: DragTo clamps it and still reports a commit. Left
        // lowers the value in right-to-left windows too, as the track is not mirrored.
        DragTo(position_ - 1, true);
    } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up) {
        DragTo(position_ + 1, true);
    } else {
        MControlFont::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- LightSlider

LightSlider::LightSlider(MDialog* owner, int id, QWidget* parent)
    : SliderControl(owner, id, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void LightSlider::SetRange(int maximum) {
    DUI_ON_UI_THREAD(SetRange(maximum));
    // At least 1, because painting divides by max_.
    max_ = std::max(1, maximum);
    position_ = std::min(position_, max_);
    update();
}

void LightSlider::SetPos(int position) {
    DUI_ON_UI_THREAD(SetPos(position));
    position_ = std::clamp(position, 0, max_);
    update();
}

int LightSlider::GetPos() const {
    DUI_FETCH_ON_UI_THREAD(int, GetPos());
    return position_;
}

void LightSlider::DragTo(int position, bool release) {
    if (!isEnabled()) {
        return;
    }
    SetPos(position);
    Notify(release ? kNotifyClick : kNotifySliderMoving, position_);
}

QRectF LightSlider::Track() const {
    return QRectF(10, height() / 2.0 - 3, width() - 20, 6);
}

int LightSlider::PositionAt(double x) const {
    const QRectF track = Track();
    const double fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
    // Rounds to the nearest position, halves upwards. With a 200 pixel track from x = 10 and a
    // maximum of 4, x = 35 gives 0.5 and so position 1.
    return static_cast<int>(std::lround(fraction * max_));
}

void LightSlider::paintEvent(QPaintEvent* /*event*/) {
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = Track();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors().raised);
    painter.drawRoundedRect(track, 3, 3);
    const double fraction = static_cast<double>(position_) / max_;
    painter.setBrush(isEnabled() ? Theme::Accent() : Theme::Colors().textDisabled);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, 6), 3, 3);
    // One dot per position with both ends included, so a maximum of 4 draws five. Longer ranges
    // get none.
    if (max_ <= 20) {
        painter.setBrush(Theme::Colors().textDim);
        for (int i = 0; i <= max_; ++i) {
            const double x = track.left() + track.width() * i / max_;
            painter.drawEllipse(QPointF(x, track.bottom() + 8), 1.5, 1.5);
        }
    }
    const QPointF thumb(track.left() + track.width() * fraction, track.center().y());
    const QPixmap image = Theme::Skin(thumb_);
    if (!image.isNull()) {
        // Centred on the thumb point by the picture's own size, so a picture of another size needs
        // no change here.
        painter.drawPixmap(
            QPointF(thumb.x() - image.width() / 2.0, thumb.y() - image.height() / 2.0), image);
    } else {
        painter.setBrush(Theme::Colors().knob);
        painter.setPen(QPen(Theme::Accent(), 2.5));
        painter.drawEllipse(thumb, 8, 8);
    }
}

} // namespace DUI
