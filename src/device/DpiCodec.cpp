/*
 * Converts DPI values to sensor units and back with piecewise linear rules held in one constant
 * table. A sensor id picks a table row, the value picks a segment of that row's rule, and the
 * segment's origin, step and base give the result. Encoding divides by the step and decoding
 * multiplies by it, so a sensor's two rules have to be changed together. There is no mutable
 * state, so calls can come in any order.
 */
#include "device/DpiCodec.h"

#include <algorithm>
#include <climits>

namespace {

// The smallest int, so a segment starting here accepts every value, zero and negatives included.
// It closes each rule.
constexpr int kAll = INT_MIN;

// --- encoding rules (DPI → units) ---
constexpr DpiSegment kEncode4[] = {{4001, 4000, 500, 39}, {kAll, 0, 100, 0}};
// Steps of 50 up to 6400, then steps of 100: 6400 / 50 = 128, and 6500 gives (6500 - 6400) / 100 +
// 128 = 129.
constexpr DpiSegment kEncode5[] = {{6401, 6400, 100, 128}, {kAll, 0, 50, 0}};
constexpr DpiSegment kEncodeHundreds[] = {{kAll, 0, 100, 0}};
// The segments join without a jump: 10000 gives 200, 12000 gives 220, 13000 gives 221 and the
// limit of 24000 gives 232.
constexpr DpiSegment kEncode17[] = {{13000, 13000, 1000, 221}, {10001, 10000, 100, 200}, {kAll, 0, 50, 0}};
constexpr DpiSegment kEncode25[] = {{16001, 16000, 1000, 160}, {kAll, 0, 100, 0}};
constexpr DpiSegment kEncode37[] = {{5001, 5000, 500, 50}, {kAll, 0, 100, 0}};
constexpr DpiSegment kEncode38[] = {{5001, 5000, 500, 50}, {kAll, 0, 100, -1}};
constexpr DpiSegment kEncodeFifties[] = {{kAll, 0, 50, -1}};

// --- decoding rules (units → DPI) ---
constexpr DpiSegment kDecode4[] = {{40, 31, 500, 0}, {kAll, 0, 100, 0}};
// Thresholds here are units, not DPI: 129 gives (129 - 64) * 100 = 6500, while 128 still takes the
// lower segment and gives 6400.
constexpr DpiSegment kDecode5[] = {{129, 64, 100, 0}, {kAll, 0, 50, 0}};
constexpr DpiSegment kDecodeHundreds[] = {{kAll, 0, 100, 0}};
constexpr DpiSegment kDecode17[] = {{221, 208, 1000, 0}, {200, 100, 100, 0}, {kAll, 0, 50, 0}};
constexpr DpiSegment kDecode25[] = {{160, 144, 1000, 0}, {kAll, 0, 100, 0}};
constexpr DpiSegment kDecode37[] = {{50, 40, 500, 0}, {kAll, 0, 100, 0}};
constexpr DpiSegment kDecode38[] = {{50, 39, 500, 0}, {kAll, 0, 100, 0}};
constexpr DpiSegment kDecodeFifties[] = {{kAll, 0, 50, 0}};
// Undoes the -1 of kEncodeFifties: 26000 encodes to 26000 / 50 - 1 = 519, and 519 * 50 + 50 is
// 26000 again.
constexpr DpiSegment kDecodeFiftiesPlus[] = {{kAll, 0, 50, 50}};

// The kAnySensor row must stay last, because SensorOf falls back on the position, not on the id.
constexpr SensorEntry kSensors[] = {
    {4, {100, 8000, 47, 0, "8000", "100"}, kEncode4, kDecode4},
    {5, {50, 12000, 183, 0, "12000", "50"}, kEncode5, kDecode5},
    {16, {100, 4800, 48, 0, "4800", "100"}, kEncodeHundreds, kDecodeHundreds},
    {17, {50, 24000, 232, 0, "24000", "50"}, kEncode17, kDecode17},
    {18, {100, 4800, 48, 0, "4800", "100"}, kEncodeHundreds, kDecodeHundreds},
    {25, {100, 30000, 174, 0, "30000", "100"}, kEncode25, kDecode25},
    {37, {100, 10000, 60, 0, "10000", "100"}, kEncode37, kDecode37},
    {38, {200, 10000, 59, 0, "10000", "200"}, kEncode38, kDecode38},
    {53, {100, 16000, 160, 0, "16000", "100"}, kEncodeHundreds, kDecodeHundreds},
    {149, {100, 26000, 520, 2, "26000", "100"}, kEncodeFifties, kDecodeFiftiesPlus},
    {150, {100, 32000, 640, 2, "32000", "100"}, kEncodeFifties, kDecodeFifties},
    {kAnySensor, {50, 26000, 520, 0, "26000", "50"}, kEncodeFifties, kDecodeFiftiesPlus},
};

// The first match wins, so segments must run from the highest start to the lowest. The rule must
// not be empty, as back() needs an element.
const DpiSegment& Pick(std::span<const DpiSegment> rule, int value) {
    for (const DpiSegment& segment : rule) {
        if (value >= segment.from) {
            return segment;
        }
    }
    return rule.back();
}

} // namespace

std::span<const SensorEntry> SensorTable() { return kSensors; }

const SensorEntry& SensorOf(int sensorId) {
    for (const SensorEntry& entry : kSensors) {
        if (entry.sensorId == sensorId) {
            return entry;
        }
    }
    return kSensors[std::size(kSensors) - 1];
}

const SensorLimits& SensorLimitsOf(int sensorId) { return SensorOf(sensorId).limits; }

// Integer division drops what lies between steps: for sensor 5, both 6400 and 6450 give 128, which
// decodes to 6400. The sensor's limits are not applied here.
int EncodeDpi(int sensorId, int dpi) {
    const DpiSegment& segment = Pick(SensorOf(sensorId).encode, dpi);
    return (dpi - segment.origin) / segment.step + segment.base;
}

int DecodeDpi(int sensorId, int units) {
    const DpiSegment& segment = Pick(SensorOf(sensorId).decode, units);
    return (units - segment.origin) * segment.step + segment.base;
}

// std::clamp needs its low bound not above its high one, so a maximum below the minimum is raised
// to it: limits 800 and 400 turn every DPI into 800.
int EncodeClampedDpi(int sensorId, int dpi, int minDpi, int maxDpi) {
    return EncodeDpi(sensorId, std::clamp(dpi, minDpi, std::max(minDpi, maxDpi)));
}
