#pragma once
// Report rate (0x02), DPI stages (0x03), DPI stage colours (0x04), lift-off distance and sensor
// options (0x06), sleep and motion options (0x07): frame builders and the writes that fill them
// from the current profile.

#include "device/DeviceContext.h"
#include "device/HidReport.h"

#include <array>

inline constexpr int kDpiStageCount = 6;

struct DpiStagesSetting {
    int index = 0;   // current stage, 0-based
    int count = 0;
    std::array<int, kDpiStageCount> values{};
};

HidReport BuildReportRateFrame(int reportRate);
// Values are clamped to [minDpi, maxDpi] and encoded for the sensor.
HidReport BuildDpiStagesFrame(const DpiStagesSetting& setting, int sensorId, int minDpi, int maxDpi);
HidReport BuildDpiColoursFrame(const std::array<int, kDpiStageCount>& colours);
HidReport BuildAdvancedFrame(int liftoffHeight, int sensorFlag);
HidReport BuildPowerFrame(int sleepLight, int moveWakeup, int moveCloseLight, int respondTime);

// The frames the current profile's stored values encode to.
HidReport StoredReportRateFrame(DeviceContext& context);
HidReport StoredDpiStagesFrame(DeviceContext& context);
HidReport StoredDpiColoursFrame(DeviceContext& context);
HidReport StoredAdvancedFrame(DeviceContext& context);
HidReport StoredPowerFrame(DeviceContext& context);

// Each sends its stored frame; a frame the mouse accepted is remembered as agreed.
bool WriteReportRate(DeviceContext& context);
bool WriteDpiStages(DeviceContext& context);
bool WriteDpiColours(DeviceContext& context);
bool WriteAdvanced(DeviceContext& context);
bool WritePower(DeviceContext& context);
