#pragma once
// What the window says about the mouse's battery: the notices' title and body, and the tray
// tooltip's level and time-left lines, in the current language.

#include "battery/BatteryEstimate.h"
#include "battery/BatteryHistory.h"

#include <string>

namespace ui {

namespace battery_text {
inline constexpr int kLowTitle = 901;
inline constexpr int kLowBody = 902;
inline constexpr int kCriticalTitle = 903;
inline constexpr int kCriticalBody = 904;
inline constexpr int kChargedTitle = 905;
inline constexpr int kChargedBody = 906;
inline constexpr int kLevel = 907;
inline constexpr int kCharging = 908;
inline constexpr int kHoursLeft = 909;
inline constexpr int kTooFewReadings = 910;
inline constexpr int kMinutesLeft = 911;
} // namespace battery_text

struct BatteryNoticeText {
    std::string title;
    std::string body;
};

// Empty title for BatteryNotice::kNone.
BatteryNoticeText NoticeText(BatteryNotice notice, int level);

// "Battery: 42 %" and, on the next line, charging, the time left, or that too few readings exist.
std::string BatteryTipLines(const BatteryEstimate& estimate);

// The tray tip: the device name, then the battery lines; cut to the tray's length.
std::string TrayTipWithBattery(const std::string& deviceName, const BatteryEstimate& estimate);

} // namespace ui
