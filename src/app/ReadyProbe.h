#pragma once
// For start-up benchmarks: with MOUSECFG_QUIT_WHEN_READY set in the environment, the program
// prints "mousecfg-ready <cpu ms> <peak resident kB>" on stdout as soon as its window is shown
// with the mouse's settings read and nothing left queued for the worker, and ends at once.
// Before that it prints "mousecfg-mapped" when the system first shows (exposes) the window, the
// moment a bare Qt program's window would be on the screen.

#include <functional>

class QWidget;

// Watches `window` from the event loop; `ready` says the settings are read and the worker idle.
// Does nothing unless the environment asks for it.
void StartReadyProbe(QWidget& window, std::function<bool()> ready);
