#pragma once
// The DPI page's per-sensor scales: snapping a typed DPI value, the slider position of a DPI value
// and back, and the slider's captions, position count and offset. One table row per sensor.

#include <string>

struct DpiSliderConfig {
    std::string captionLow;
    std::string captionHigh;
    int positions = 0;
    int offset = 0; // added to the position the slider reports
};

// The snapped value: truncated to the sensor's step(s) and clamped to its range.
int SnapDpi(int sensor, int value);

// The slider position of a stage's DPI value (unadjusted by the offset).
int DpiToSliderPosition(int sensor, int dpi);

// The DPI of a slider position: the offset is added first; capped at the highest caption value.
int SliderPositionToDpi(int sensor, int position);

DpiSliderConfig SliderConfigFor(int sensor);

// The range of typed values for the sensor.
int MinDpi(int sensor);
int MaxDpi(int sensor);
