#pragma once
// Buttons whose text would need a smaller font at the width their page gave them take the free
// room beside them instead: each side grows up to a gap short of the nearest control in the
// same row, inside the control that holds the button (a card behind it) or else the parent.
// Widths are worked out on the rectangles the pages gave, before mirroring.

class QWidget;

namespace DUI {

// The gap kept to a neighbour and to the edge of what holds the button.
inline constexpr int kWideningGap = 12;

// Widens (or returns to their given width) the push and icon buttons below `root`.
void WidenButtons(QWidget& root);

} // namespace DUI
