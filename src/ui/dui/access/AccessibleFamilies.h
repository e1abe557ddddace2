#pragma once
// One maker per control family; each returns nullptr for a control of another family.

class QAccessibleInterface;

namespace DUI {

class MControl;

QAccessibleInterface* MakeButtonAccessible(MControl* control);
QAccessibleInterface* MakeValueAccessible(MControl* control);
QAccessibleInterface* MakeListAccessible(MControl* control);
QAccessibleInterface* MakeStaticAccessible(MControl* control);

} // namespace DUI
