#pragma once
// The window's version checks (software at start, firmware after each scan) wait until the
// window has been idle for a few seconds, so their name lookups and connections never compete
// with the first scan and paint. A check asked for before then is kept and run once, later.

#include <functional>

class DeviceMainCore;
class QObject;

inline constexpr int kUpdateCheckDelayMs = 3000;

// Holds back the core's update checks until `idle` has held for a moment and kUpdateCheckDelayMs
// more have passed, then queues the checks that were asked for. Lives as long as `owner`.
// Returns whether that moment has come (the held checks are queued; later ones run at once).
std::function<bool()> DeferUpdateChecks(QObject& owner, DeviceMainCore& core,
                                        std::function<bool()> idle);
