/*
 * Maps the two warning levels to integer settings and clamps them both on reading and on writing,
 * so a stored 80 comes back as 50.
 */
#include "battery/BatterySettings.h"

#include "platform/Settings.h"

#include <algorithm>

namespace {
int Level(const Settings& settings, const char* name, int fallback) {
    const int value = settings.HasValue(name) ? settings.ReadInt(name) : fallback;
    return std::clamp(value, 0, kBatteryThresholdMax);
}
} // namespace

BatteryThresholds ReadBatteryThresholds(const Settings& settings) {
    const BatteryThresholds defaults;
    return {Level(settings, kSettingBatteryLow, defaults.low),
            Level(settings, kSettingBatteryCritical, defaults.critical)};
}

bool WriteBatteryThresholds(Settings& settings, BatteryThresholds thresholds) {
    // The second write is tried only if the first succeeds; when the second fails, the low level
    // has already been written.
    return settings.WriteInt(kSettingBatteryLow, std::clamp(thresholds.low, 0, kBatteryThresholdMax)) &&
           settings.WriteInt(kSettingBatteryCritical, std::clamp(thresholds.critical, 0, kBatteryThresholdMax));
}
