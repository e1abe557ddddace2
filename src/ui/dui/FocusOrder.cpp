#include "ui/dui/FocusOrder.h"

#include "ui/dui/Theme.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace DUI {

namespace {

struct Stop {
    QWidget* widget;
    QRect box; // in the window's coordinates
};

bool TakesTabFocus(const QWidget& widget, const QWidget& window) {
    return widget.window() == &window && widget.focusProxy() == nullptr &&
           (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled() &&
           widget.isVisibleTo(&window);
}

// Two boxes stand on one row when they overlap by at least half of the lower one's height.
bool SameRow(const QRect& a, const QRect& b) {
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap * 2 >= std::min(a.height(), b.height());
}

} // namespace

std::vector<QWidget*> TabStops(QWidget& window) {
    std::vector<Stop> stops;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (TakesTabFocus(*widget, window)) {
            stops.push_back({widget, QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())});
        }
    }
    // Rows start at the highest top; a tall control (a list) takes the controls beside it into
    // its row, after or before it by their side.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.box.top() < b.box.top(); });
    const bool rightToLeft = window.layoutDirection() == Qt::RightToLeft;
    std::vector<QWidget*> order;
    order.reserve(stops.size());
    for (auto row = stops.begin(); row != stops.end();) {
        auto end = std::next(row);
        while (end != stops.end() && SameRow(row->box, end->box)) {
            ++end;
        }
        std::stable_sort(row, end, [rightToLeft](const Stop& a, const Stop& b) {
            return rightToLeft ? a.box.right() > b.box.right() : a.box.left() < b.box.left();
        });
        for (auto it = row; it != end; ++it) {
            order.push_back(it->widget);
        }
        row = end;
    }
    return order;
}

bool MoveFocusInReadingOrder(QWidget& window, bool forward) {
    const std::vector<QWidget*> stops = TabStops(window);
    if (stops.empty()) {
        return false;
    }
    const int count = static_cast<int>(stops.size());
    QWidget* focused = window.focusWidget();
    int next = forward ? 0 : count - 1;
    for (int i = 0; i < count; ++i) {
        if (stops[static_cast<size_t>(i)] == focused) {
            next = (i + (forward ? 1 : count - 1)) % count;
            break;
        }
    }
    stops[static_cast<size_t>(next)]->setFocus(forward ? Qt::TabFocusReason
                                                       : Qt::BacktabFocusReason);
    return true;
}

void DrawFocusRing(QPainter& painter, const QRectF& box, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::Accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

FocusRingAfterPaint::~FocusRingAfterPaint() {
    if (focused_) {
        QPainter painter(&control_);
        DrawFocusRing(painter, QRectF(control_.rect()));
    }
}

} // namespace DUI
