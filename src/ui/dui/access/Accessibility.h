#pragma once
// Screen-reader support of the toolkit: every control reports its role, name, value, state and
// actions through a QAccessibleInterface of its family (buttons, values, lists, static
// controls), created by one factory that Qt asks for each control.

namespace DUI {

// Registers the factory with Qt and makes Tab follow the reading order (once; later calls do
// nothing).
void InstallAccessibility();

} // namespace DUI
