#pragma once
// Right-to-left windows. Pages and dialogs place their controls left to right; in a window whose
// layout direction is right to left every such rectangle is mirrored within its parent, and a
// control that lays out parts of itself (an icon beside a text, the items of a row) mirrors
// those parts within itself the same way.

#include <QRect>
#include <QRectF>

class QWidget;

namespace DUI {

// `box`, given left to right in a parent `parentWidth` wide, as it is placed there.
QRect MirroredIn(const QRect& box, int parentWidth, bool rightToLeft);
// A part of `widget` given left to right, as it is drawn in the widget's layout direction.
QRectF VisualRect(const QWidget& widget, const QRectF& part);
QRect VisualRect(const QWidget& widget, const QRect& part);
// Places every control directly inside `parent` again at the rectangle it was given (after the
// parent's width or the layout direction changed).
void PlaceChildrenAgain(QWidget& parent);
// Sets the application's layout direction from the current language (right to left for
// Arabic); true when it changed.
bool ApplyLanguageDirection();

} // namespace DUI
