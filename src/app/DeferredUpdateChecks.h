#pragma once
// The window's version checks (software at start, firmware after each scan) wait until the
// window has been idle for a few seconds, so their name lookups and connections never compete
// with the first scan and paint. A check asked for before then is kept and run once, later.
// Once they have run and the window is idle again, the heap is trimmed: what start-up and the
// checks freed goes back to the system instead of staying resident for the window's lifetime.

#include <functional>

class DeviceMainCore;
class QObject;

inline constexpr int kUpdateCheckDelayMs = 3000;

// Holds back the core's update checks until `idle` has held for a moment and kUpdateCheckDelayMs
// more have passed, then queues the checks that were asked for (later ones run at once); trims
// the heap when `idle` holds again after that. Lives as long as `owner`.
void DeferUpdateChecks(QObject& owner, DeviceMainCore& core, std::function<bool()> idle);
