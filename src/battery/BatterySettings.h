#pragma once
// The warning levels as the user set them (settings page), kept with the program's settings.

#include "battery/BatteryMonitor.h"

class Settings;

inline constexpr const char* kSettingBatteryLow = "battery_low";
inline constexpr const char* kSettingBatteryCritical = "battery_critical";

// Missing values take the defaults (20 and 5); values out of 0..kBatteryThresholdMax are
// brought into it.
BatteryThresholds ReadBatteryThresholds(const Settings& settings);
// Stores both (brought into range); false when the file cannot be written.
bool WriteBatteryThresholds(Settings& settings, BatteryThresholds thresholds);
