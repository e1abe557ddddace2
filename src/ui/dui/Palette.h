#pragma once
// Colour field: hue across, saturation down, at full brightness. Dragging reports 27 with the
// colour (a Windows colour value) as value; releasing reports 2.

#include "ui/dui/MControl.h"

#include <QImage>

namespace DUI {

class MPalette : public MControlFont {
    Q_OBJECT
public:
    MPalette(MDialog* owner, int id, QWidget* parent);
    void SetColor(uint32_t colorRef);
    uint32_t GetColor() const;
    // The colour under a point of the field.
    uint32_t ColorAt(const QPointF& point) const;
    // Simulates a drag to a point and its release.
    void DragTo(const QPointF& point, bool release);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF Field() const;
    QPointF PointOf(uint32_t colorRef) const;

    uint32_t color_ = 0xFB27D0;
    QPointF marker_;
    QImage field_;
    bool dragging_ = false;
};

} // namespace DUI
