#pragma once
// Control ids, text numbers and fixed lists of the DPI and performance page.

#include <cstdint>

namespace dpi_page {

enum ControlId : int {
    kHelp = 114,
    kReset = 115,
    kStages = 116,
    kSlider = 117,
    kResend = 118,
    kCountLabel = 119,
    kCount = 120,
    kRateBack = 121,
    kRateCaption = 122,
    kRateHelp = 123,
    kRateReset = 124,
    kRates = 125,
    kLodBack = 126,
    kLodCaption = 127,
    kLodHelp = 128,
    kLodLow = 129,
    kLodHigh = 130,
    kSensorBack = 131,
    kSensorCaption = 132,
    kSensorHelp = 133,
    kSensorOption1 = 134,
    kSensorOption2 = 135,
    kSensorOption3 = 136,
    kRespondBack = 137,
    kRespondCaption = 138,
    kRespondEdit = 139,
    kPowerBack = 140,
    kPowerCaption = 141,
    kSleepLabel = 142,
    kWakeOnMove = 143,
    kLightOffOnMove = 144,
    kSleep = 145,
    kSystemBack = 146,
    kSystemCaption = 147,
    kSystemIcon = 148,
    kMouseSettings = 149,
};

namespace text {
inline constexpr int kStagesHelp = 252;
inline constexpr int kResetTip = 253;
inline constexpr int kResend = 254;
inline constexpr int kRateCaption = 255;
inline constexpr int kRateHelp = 256;
inline constexpr int kRateResetTip = 257;
inline constexpr int kResetQuestion = 258;
inline constexpr int kCountLabel = 260;
inline constexpr int kLodCaption = 501;
inline constexpr int kLodHelp = 502;
inline constexpr int kSensorCaption = 503;
inline constexpr int kSensorOption1 = 515;
inline constexpr int kSensorOption2 = 516;
inline constexpr int kSensorOption3 = 517;
inline constexpr int kRespondCaption = 525;
inline constexpr int kPowerCaption = 531;
inline constexpr int kSleepLabel = 532;
inline constexpr int kWakeOnMove = 533;
inline constexpr int kLightOffOnMove = 534;
inline constexpr int kSystemCaption = 535;
inline constexpr int kMouseSettings = 536;
inline constexpr int kMinutes = 537;
// The sensor help: these texts joined by kSensorHelpFormat.
inline constexpr int kSensorHelpParts[] = {503, 505, 506, 509, 507, 508, 511, 512};
inline constexpr const char* kSensorHelpFormat = "%s\n%s\n%s\n%s\n\n%s\n%s\n\n%s\n%s";
} // namespace text

// The stage list as built, before the store is read.
struct InitialStage {
    int dpi;
    std::uint32_t colour;
};
inline constexpr InitialStage kInitialStages[] = {
    {800, 0x0009F1},  {1600, 0xEF6B00}, {2400, 0x4CF500},
    {3200, 0x20A3FF}, {6400, 0xFFFF00}, {26000, 0xC9018F},
};
inline constexpr int kStageSlots = 7; // stages 0 to 6 are stored
inline constexpr int kMaxStageCount = 4;

// Sleep time items: minutes shown ("%d %s" with the minutes text) and the stored code.
struct SleepItem {
    int minutes;
    int code;
};
inline constexpr SleepItem kSleepItems[] = {{1, 6}, {5, 30}, {10, 60}, {15, 90}, {30, 180}};

// Sensor options: check box and its bit in "sensor_flag".
struct SensorOption {
    int id;
    int bit;
    int textNumber;
};
inline constexpr SensorOption kSensorOptions[] = {
    {kSensorOption1, 4, text::kSensorOption1},
    {kSensorOption2, 8, text::kSensorOption2},
    {kSensorOption3, 16, text::kSensorOption3},
};

inline constexpr int kRespondMin = 4;
inline constexpr int kRespondMax = 20;
inline constexpr int kRateSelectedAtCreation = 2;

} // namespace dpi_page
