#pragma once
// The toolkit's layout scale: pages and dialogs give every rectangle and font size in design
// pixels; the toolkit places and draws them at this factor (1 unless a screen is too small for
// the window even at one device pixel per toolkit pixel, see DisplayFit.h). Page code that lays
// out from a parent's size asks for that size in design pixels (LayoutSize), never for the
// widget's own width() or height().

#include <QRect>
#include <QSize>

class QWidget;

namespace DUI {

// Never smaller than this: below it the fixed parts of controls (borders, arrows, margins) no
// longer fit the smaller rectangles.
inline constexpr double kSmallestLayoutScale = 0.85;

double LayoutScale();

// Edges are scaled, not sizes, so that controls that touch in design pixels still touch.
QRect ScaledLayout(const QRect& design);
QSize ScaledLayout(const QSize& design);
int ScaledFontSize(int designPixels); // rounded down
// A length in drawn pixels as design pixels, rounded up.
int DesignLength(int drawnPixels);

// The size `widget` has in design pixels: the rectangle a control was given, the size a
// toolkit window was created with, else its drawn size taken back to design pixels.
QSize LayoutSize(const QWidget& widget);

// Sets the factor (kept within kSmallestLayoutScale..1) and places every toolkit window and
// control again at it; true when it changed.
bool SetLayoutScale(double scale);

} // namespace DUI
