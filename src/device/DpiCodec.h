#pragma once
// The sensors the mice carry: DPI limits, the DPI slider's scale, and the conversion of DPI
// values to and from each sensor's own units.

#include <span>

struct SensorLimits {
    int minDpi;
    int maxDpi;
    int sliderPositions;
    int sliderSetting;      // 2 for the sensors with the fine slider, else 0
    const char* maxText;
    const char* minText;
};

// One piece of a piecewise-linear rule, applied to inputs >= from:
//   encode: (dpi - origin) / step + base       decode: (units - origin) * step + base
struct DpiSegment {
    int from;
    int origin;
    int step;
    int base;
};

struct SensorEntry {
    int sensorId;           // kAnySensor for the fallback row
    SensorLimits limits;
    std::span<const DpiSegment> encode; // first matching segment wins
    std::span<const DpiSegment> decode;
};

inline constexpr int kAnySensor = -1;

// Every known sensor, the fallback row last.
std::span<const SensorEntry> SensorTable();
const SensorEntry& SensorOf(int sensorId);
const SensorLimits& SensorLimitsOf(int sensorId);

// DPI → sensor units (no clamping).
int EncodeDpi(int sensorId, int dpi);
// Sensor units → DPI.
int DecodeDpi(int sensorId, int units);
// The DPI clamped to the sensor's limits, then encoded.
int EncodeClampedDpi(int sensorId, int dpi, int minDpi, int maxDpi);
