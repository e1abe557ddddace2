/*
 * Shows a field of colours and converts between a point in it and a colour. ColorAt goes from
 * point to colour and PointOf goes back; color_ is the value and marker_ its place in pixels, so
 * SetColor, DragTo and a resize update the marker along with it. A left press starts a drag, moves
 * continue it and the release ends it, all through DragTo, which notifies; SetColor does not.
 */
#include "ui/dui/Palette.h"

#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace DUI {

MPalette::MPalette(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    setCursor(Qt::CrossCursor);
}

QRectF MPalette::Field() const {
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

uint32_t MPalette::ColorAt(const QPointF& point) const {
    const QRectF field = Field();
    // Hue stops just short of 1, where the colour circle would return to its start. Points outside
    // the field count as its nearest edge. Halfway across and a quarter of the way down gives hue
    // 0.5 and saturation 0.75.
    const double hue = std::clamp((point.x() - field.left()) / field.width(), 0.0, 0.9999);
    const double saturation =
        1.0 - std::clamp((point.y() - field.top()) / field.height(), 0.0, 1.0);
    return Theme::ToColorRef(
        QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(saturation), 1.0f));
}

QPointF MPalette::PointOf(uint32_t colorRef) const {
    const QColor color = Theme::FromColorRef(colorRef);
    const QRectF field = Field();
    // Qt reports a hue of -1 for greys, which the lower limit turns into the left edge. Brightness
    // has no place in the field, so black, white and grey all map to the bottom left corner.
    const double hue = std::max(0.0, static_cast<double>(color.hsvHueF()));
    const double saturation = color.hsvSaturationF();
    return QPointF(field.left() + hue * field.width(),
                   field.top() + (1 - saturation) * field.height());
}

void MPalette::SetColor(uint32_t colorRef) {
    DUI_ON_UI_THREAD(SetColor(colorRef));
    // Keeps the 24 colour bits. The value is stored as given, even when its brightness is one the
    // field cannot show.
    color_ = colorRef & 0xFFFFFF;
    marker_ = PointOf(color_);
    update();
}

uint32_t MPalette::GetColor() const {
    DUI_FETCH_ON_UI_THREAD(uint32_t, GetColor());
    return color_;
}

void MPalette::DragTo(const QPointF& point, bool release) {
    if (!isEnabled()) {
        return;
    }
    const QRectF field = Field();
    // A drag that leaves the control slides along the border of the field.
    marker_ = QPointF(std::clamp(point.x(), field.left(), field.right()),
                      std::clamp(point.y(), field.top(), field.bottom()));
    color_ = ColorAt(marker_);
    update();
    Notify(release ? kNotifyClick : kNotifyPaletteMoved, color_);
}

void MPalette::resizeEvent(QResizeEvent* event) {
    MControlFont::resizeEvent(event);
    // The marker is in pixels, so it is worked out again from the colour, and the image is dropped
    // for the next paint to rebuild.
    field_ = QImage();
    marker_ = PointOf(color_);
}

void MPalette::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = Field();
    // The image depends on the size alone, so the loop over each pixel runs once per size and not
    // on each paint.
    if (field_.size() != field.size().toSize()) {
        field_ = QImage(field.size().toSize(), QImage::Format_RGB32);
        for (int y = 0; y < field_.height(); ++y) {
            for (int x = 0; x < field_.width(); ++x) {
                const uint32_t c = ColorAt(QPointF(field.left() + x, field.top() + y));
                const QColor color = Theme::FromColorRef(c);
                field_.setPixel(x, y, color.rgb());
            }
        }
    }
    QPainterPath clip;
    clip.addRoundedRect(field, 8, 8);
    painter.setClipPath(clip);
    painter.drawImage(field.topLeft(), field_);
    // Clipping ends here so that a marker near a corner is not cut off.
    painter.setClipping(false);
    painter.setPen(QPen(Theme::Colors().panelBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(field, 8, 8);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Theme::FromColorRef(color_));
    painter.drawEllipse(marker_, 7, 7);
    painter.setPen(QPen(Theme::Colors().shade, 1));
    painter.setBrush(Qt::NoBrush);
    // The white ring covers radius 6 to 8 and this thin one 8 to 9, so they touch without
    // overlapping.
    painter.drawEllipse(marker_, 8.5, 8.5);
}

void MPalette::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        dragging_ = true;
        DragTo(event->position(), false);
    }
}

void MPalette::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        DragTo(event->position(), false);
    }
}

void MPalette::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        DragTo(event->position(), true);
    }
}

} // namespace DUI
