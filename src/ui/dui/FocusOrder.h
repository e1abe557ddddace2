#pragma once
// Keyboard focus: Tab moves through the controls of a window in reading order, row by row from
// the top and along each row in the window's reading direction (right to left in Arabic), as
// they stand on screen now rather than in the order the pages created them; and the ring that
// marks the focused control.

#include <QRectF>

#include <vector>

class QPainter;
class QWidget;

namespace DUI {

// The controls of `window` that Tab stops at now (shown, enabled, taking focus by Tab), in
// reading order.
std::vector<QWidget*> TabStops(QWidget& window);

// Gives focus to the stop after (or before) the focused one, wrapping around; false when the
// window has no stop.
bool MoveFocusInReadingOrder(QWidget& window, bool forward);

// The mark of keyboard focus on a control: a ring in the accent colour along the inside of `box`.
void DrawFocusRing(QPainter& painter, const QRectF& box, double radius = 6);

// Draws the ring around `control` when `focused`, after the control's own painting: declare it
// first in paintEvent, before the control's painter, so that it paints last whatever way the
// painting ends.
class FocusRingAfterPaint {
public:
    FocusRingAfterPaint(QWidget& control, bool focused) : control_(control), focused_(focused) {}
    ~FocusRingAfterPaint();
    FocusRingAfterPaint(const FocusRingAfterPaint&) = delete;
    FocusRingAfterPaint& operator=(const FocusRingAfterPaint&) = delete;

private:
    QWidget& control_;
    bool focused_;
};

} // namespace DUI
