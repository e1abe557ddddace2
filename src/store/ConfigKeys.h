#pragma once
// The per-profile configuration keys and their default texts, in the order in which a new
// profile receives its rows. A key that is not in this table never exists in the database.

#include <array>
#include <string>

struct ConfigKeyDefault {
    const char* key;
    const char* value;
};

inline constexpr std::array<ConfigKeyDefault, 39> kConfigKeyDefaults{{
    {"version", "1.0.1"},
    {"sleep_light", "1"},
    {"move_wakeup", "1"},
    {"move_closelight", "1"},
    {"report_rate", "2"},
    {"report_rate_wireless", "1"},
    {"report_count", "4"},
    {"report_flag", "127"},
    {"button_respondtime", "8"},
    {"sensor_flag", "53"},
    {"liftoff_height", "1"},
    {"scroll_flag", "1"},
    {"e-sports_flag", "0"},
    {"leftbtn_lock", "1"},
    {"dpi_flag", "6"},
    {"dpi_index", "1"},
    {"dpi_count", "6"},
    {"dpi_group0_value", "800"},
    {"dpi_group1_value", "1600"},
    {"dpi_group2_value", "2400"},
    {"dpi_group3_value", "3200"},
    {"dpi_group4_value", "6400"},
    {"dpi_group5_value", "26000"},
    {"dpi_group6_value", "26000"},
    {"dpi_group7_value", "0"},
    {"dpi_group0_rgb", "255"},
    {"dpi_group1_rgb", "16711680"},
    {"dpi_group2_rgb", "65280"},
    {"dpi_group3_rgb", "65535"},
    {"dpi_group4_rgb", "16711935"},
    {"dpi_group5_rgb", "16776960"},
    {"dpi_group6_rgb", "16712191"},
    {"dpi_group7_rgb", "16777215"},
    {"dpi_group8_rgb", "2139135"},
    {"mouse_speed", "10"},
    {"mouse_sensitivity", "1"},
    {"wheel_scrollflag", "0"},
    {"wheel_scrolllines", "3"},
    {"doubleclick_time", "550"},
}};

// Names used by code that reads or writes a key by name.
namespace ConfigKey {
inline constexpr const char* kSleepLight = "sleep_light";
inline constexpr const char* kMoveWakeup = "move_wakeup";
inline constexpr const char* kMoveCloseLight = "move_closelight";
inline constexpr const char* kReportRate = "report_rate";
inline constexpr const char* kReportRateWireless = "report_rate_wireless";
inline constexpr const char* kButtonRespondTime = "button_respondtime";
inline constexpr const char* kSensorFlag = "sensor_flag";
inline constexpr const char* kLiftoffHeight = "liftoff_height";
inline constexpr const char* kScrollFlag = "scroll_flag";
inline constexpr const char* kEsportsFlag = "e-sports_flag";
inline constexpr const char* kDpiFlag = "dpi_flag";
inline constexpr const char* kDpiIndex = "dpi_index";
inline constexpr const char* kDpiCount = "dpi_count";

// "dpi_group%d_value" and "dpi_group%d_rgb" for stage n (0-based).
inline std::string DpiValueKey(int stage) { return "dpi_group" + std::to_string(stage) + "_value"; }
inline std::string DpiColourKey(int stage) { return "dpi_group" + std::to_string(stage) + "_rgb"; }
} // namespace ConfigKey
