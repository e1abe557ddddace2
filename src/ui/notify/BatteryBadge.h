#pragma once
// The tray icon with the battery level drawn on it: a bar along the bottom edge, filled in
// proportion to the level (green, amber below the low threshold, red below the critical one,
// blue while charging).

#include <QIcon>

namespace ui {

inline constexpr int kBadgeIconSize = 64;

// level < 0 (no battery, or on the cable): the base icon unchanged.
QIcon BatteryBadgeIcon(const QIcon& base, int level, bool charging, int lowLevel, int criticalLevel);

} // namespace ui
