#pragma once
// For start-up benchmarks: with MOUSECFG_QUIT_WHEN_READY set in the environment, the program
// prints "mousecfg-ready <cpu ms> <peak resident kB>" on stdout as soon as its window is shown
// with the mouse's settings read and nothing left queued for the worker, and ends at once.
// With MOUSECFG_QUIT_WHEN_READY=idle it goes on after that line until the deferred update checks
// have run and the worker is idle again, then prints
// "mousecfg-idle <cpu ms> <peak resident kB> <resident kB>" and ends: the window's footprint
// once it is left alone.

#include <functional>

class QWidget;

// Watches `window` from the event loop; `ready` says the settings are read and the worker idle,
// `settled` that the deferred update checks have run and the heap is trimmed. Does nothing unless
// the environment asks for it.
void StartReadyProbe(QWidget& window, std::function<bool()> ready, std::function<bool()> settled);
