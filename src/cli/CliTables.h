#pragma once
// The command line's words for the performance settings, each a table walked both ways: sleep
// times, sensor options and report rates.

#include <array>
#include <string>

// "sleep_light" codes and the minutes they stand for.
struct SleepChoice {
    int minutes;
    int code;
};
inline constexpr std::array<SleepChoice, 5> kSleepChoices{
    {{1, 6}, {5, 30}, {10, 60}, {15, 90}, {30, 180}}};

// The three sensor options: the word typed, the bit of "sensor_flag" and the option's text.
struct SensorOption {
    const char* word;
    const char* jsonName;
    int bit;
    int text;
};
inline constexpr std::array<SensorOption, 3> kSensorOptions{{
    {"motion-sync", "motion_sync", 4, 515},
    {"angle-snap", "angle_snap", 8, 516},
    {"ripple", "ripple_control", 16, 517},
}};

// Minutes of a sleep code; 0 when the code is not in the table.
int SleepMinutes(int code);
// Hz of a report-rate code; 0 when the code is not in the table.
int ReportRateHz(int code);

// Lift-off distances ("liftoff_height" 1 and 2).
inline constexpr int kLiftOffLow = 1;
inline constexpr int kLiftOffHigh = 2;

// Button response time range.
inline constexpr int kResponseMin = 4;
inline constexpr int kResponseMax = 20;

// Stage numbers on the command line are 1-based.
inline constexpr int kFirstStage = 1;
inline constexpr int kLastStage = 6;

// Lighting brightness and speed, the positions of the window's sliders.
inline constexpr int kLightLevelMin = 0;
inline constexpr int kLightLevelMax = 4;
