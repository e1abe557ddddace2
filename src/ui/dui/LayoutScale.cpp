/*
 * Holds the one layout factor shared by the whole process and converts rectangles, font sizes and
 * lengths between design and drawn pixels. A change stores the new factor first, then has each
 * toolkit window take it and its controls placed again, because the conversions read the stored
 * value.
 */
#include "ui/dui/LayoutScale.h"

#include "ui/dui/MControl.h"
#include "ui/dui/MDialog.h"
#include "ui/dui/MWindow.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace DUI {

namespace {

double& Scale() {
    static double scale = 1.0;
    return scale;
}

int ScaledEdge(int design) {
    return static_cast<int>(std::lround(design * Scale()));
}

} // namespace

double LayoutScale() {
    return Scale();
}

QRect ScaledLayout(const QRect& design) {
    if (Scale() == 1.0) {
        return design;
    }
    const int left = ScaledEdge(design.x());
    const int top = ScaledEdge(design.y());
    // At 0.9, a box at x 7 and 7 wide gets edges 6 and 13, and its neighbour at 14 starts at 13.
    // Rounding the width alone would give 6 and leave a gap.
    return QRect(left, top, ScaledEdge(design.x() + design.width()) - left,
                 ScaledEdge(design.y() + design.height()) - top);
}

QSize ScaledLayout(const QSize& design) {
    return ScaledLayout(QRect(QPoint(0, 0), design)).size();
}

int ScaledFontSize(int designPixels) {
    // Rounded down: a text never takes more of its smaller control than it did of the larger.
    return std::max(1, static_cast<int>(std::floor(designPixels * Scale() + 1e-6)));
}

int DesignLength(int drawnPixels) {
    // The small subtraction keeps rounding noise from adding a pixel: 17 drawn pixels at 0.85 give
    // 20, not 21.
    return static_cast<int>(std::ceil(drawnPixels / Scale() - 1e-9));
}

QSize LayoutSize(const QWidget& widget) {
    if (const auto* control = qobject_cast<const MControl*>(&widget)) {
        if (!control->GetRect().isEmpty()) {
            return control->GetRect().size();
        }
    }
    if (const auto* window = qobject_cast<const MWindow*>(&widget)) {
        // A maximized or full-screen window no longer has its design size, so its drawn size is
        // converted instead.
        if (!window->DesignSize().isEmpty() && !window->isMaximized() &&
            !window->isFullScreen()) {
            return window->DesignSize();
        }
    }
    if (Scale() == 1.0) {
        return widget.size();
    }
    return QSize(static_cast<int>(std::lround(widget.width() / Scale())),
                 static_cast<int>(std::lround(widget.height() / Scale())));
}

bool SetLayoutScale(double scale) {
    scale = std::clamp(scale, kSmallestLayoutScale, 1.0);
    // A change too small to matter skips the costly new layout of every window.
    if (std::abs(scale - Scale()) < 0.0005) {
        return false;
    }
    Scale() = scale;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<MWindow*>(top);
        if (window == nullptr) {
            continue;
        }
        window->TakeLayoutScale();
        // Parents come before their children here, so mirroring sees each parent's new width.
        for (MControl* control : window->findChildren<MControl*>()) {
            control->PlaceAgain();
            control->update();
        }
        if (auto* dialog = qobject_cast<MDialog*>(window)) {
            dialog->ScheduleButtonWidening(); // the fonts changed with the rectangles
        }
        window->update();
    }
    return true;
}

} // namespace DUI
