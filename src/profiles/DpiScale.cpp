/*
 * Converts between DPI values and slider positions with piecewise linear integer formulas held in
 * one constant table. Each public function first finds the sensor's row through ScaleOf, then
 * reads its limits or walks its pieces in order until one covers the input. Nothing here changes
 * after start-up, so calls need no order.
 */
#include "profiles/DpiScale.h"

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>

namespace {

// value <= upTo: (value - base) / divisor + add   (slider position of a DPI value)
struct PositionPiece {
    // Inclusive upper bound. Pieces are tried in ascending order, so each one starts just above
    // the previous one's bound.
    int upTo;
    int base;
    int divisor;
    int add;
};

// position <= upTo: factor * (position - base)      (DPI of a slider position)
struct DpiPiece {
    int upTo;
    int factor;
    int base;
};

// One sensor family's scale. toPosition and toDpi have to be edited together, along with
// positions, which is the slider position of the top value in rows without an offset: for sensor
// 25, (30000 - 16000) / 1000 + 160 = 174.
struct SensorScale {
    std::initializer_list<int> sensors; // empty: any sensor not listed elsewhere
    int captionLow;
    int captionHigh;
    int positions;
    int offset;
    // Snapping: to `step`; when the snapped value exceeds `threshold`: threshold + the excess
    // snapped to `upperStep`. Then clamped to [minimum, maximum].
    int step;
    int threshold;
    int upperStep;
    int minimum;
    int maximum;
    std::array<PositionPiece, 3> toPosition;
    std::array<DpiPiece, 3> toDpi;
};

// As an upTo it makes a piece cover the rest of the range; as a threshold it turns the second step
// off, since no int exceeds it.
constexpr int kAll = INT_MAX;

// Rows with fewer than three pieces leave the others zero-filled, and the lookups skip those.
const SensorScale kScales[] = {
    {{17},
     50,
     24000,
     232,
     0,
     50,
     10000,
     100,
     50,
     24000,
     {{{10000, 0, 50, 0}, {12000, 10000, 100, 200}, {kAll, 13000, 1000, 221}}},
     {{{200, 50, 0}, {220, 100, 100}, {kAll, 1000, 208}}}},
    {{5},
     50,
     12000,
     183,
     0,
     50,
     kAll,
     50,
     50,
     12000,
     {{{6400, 0, 50, 0}, {kAll, 6400, 100, 128}}},
     {{{128, 50, 0}, {kAll, 100, 64}}}},
    {{25},
     100,
     30000,
     174,
     0,
     100,
     kAll,
     100,
     100,
     30000,
     {{{16000, 0, 100, 0}, {kAll, 16000, 1000, 160}}},
     {{{159, 100, 0}, {kAll, 1000, 144}}}},
    {{37},
     100,
     10000,
     60,
     0,
     100,
     5000,
     500,
     100,
     10000,
     {{{5000, 0, 100, 0}, {kAll, 5000, 500, 50}}},
     {{{50, 100, 0}, {kAll, 500, 40}}}},
    {{38},
     200,
     10000,
     59,
     0,
     100,
     kAll,
     100,
     200,
     10000,
     {{{5000, 0, 100, -1}, {kAll, 5000, 500, 50}}},
     {{{49, 100, -1}, {kAll, 500, 39}}}},
    {{4},
     100,
     8000,
     47,
     0,
     100,
     4000,
     500,
     100,
     8000,
     {{{4000, 0, 100, 0}, {kAll, 4000, 500, 39}}},
     {{{39, 100, 0}, {kAll, 500, 31}}}},
    {{149}, 100, 26000, 520, 2, 50, kAll, 50, 100, 26000, {{{kAll, 0, 50, -1}}}, {{{kAll, 50, 0}}}},
    {{150}, 100, 32000, 640, 2, 50, kAll, 50, 100, 32000, {{{kAll, 0, 50, -1}}}, {{{kAll, 50, 0}}}},
    {{16, 18},
     100,
     4800,
     48,
     0,
     100,
     kAll,
     100,
     100,
     4800,
     {{{kAll, 0, 100, 0}}},
     {{{kAll, 100, 0}}}},
    {{53},
     100,
     16000,
     160,
     0,
     100,
     kAll,
     100,
     100,
     16000,
     {{{kAll, 0, 100, 0}}},
     {{{kAll, 100, 0}}}},
    {{}, 50, 26000, 520, 0, 50, kAll, 50, 50, 26000, {{{kAll, 0, 50, 0}}}, {{{kAll, 50, 0}}}},
};

const SensorScale& ScaleOf(int sensor) {
    for (const SensorScale& scale : kScales) {
        if (std::find(scale.sensors.begin(), scale.sensors.end(), sensor) != scale.sensors.end()) {
            return scale;
        }
    }
    // The fallback row has to stay last, because it is picked by position and its empty sensor
    // list never matches.
    return kScales[std::size(kScales) - 1];
}

int SnapTo(int value, int step) {
    return value / step * step; // truncates toward zero
}

} // namespace

int SnapDpi(int sensor, int value) {
    const SensorScale& scale = ScaleOf(sensor);
    int snapped = SnapTo(value, scale.step);
    // For sensor 17, 10150 snaps to 10150, which is above 10000, so the excess of 150 is cut to
    // 100 and the result is 10100.
    if (snapped > scale.threshold) {
        snapped = scale.threshold + SnapTo(value - scale.threshold, scale.upperStep);
    }
    return std::clamp(snapped, scale.minimum, scale.maximum);
}

int DpiToSliderPosition(int sensor, int dpi) {
    for (const PositionPiece& piece : ScaleOf(sensor).toPosition) {
        // The divisor test passes over unused pieces and keeps the division below from dividing by
        // zero. For sensor 5, 7000 falls in the second piece: (7000 - 6400) / 100 + 128 = 134.
        if (piece.divisor != 0 && dpi <= piece.upTo) {
            return (dpi - piece.base) / piece.divisor + piece.add;
        }
    }
    return 0;
}

int SliderPositionToDpi(int sensor, int position) {
    const SensorScale& scale = ScaleOf(sensor);
    const int p = position + scale.offset;
    for (const DpiPiece& piece : scale.toDpi) {
        if (piece.factor != 0 && p <= piece.upTo) {
            // The cap matters where the offset pushes the end of the slider past the range: for
            // sensor 149, position 520 becomes 522, which gives 26100 and is held to 26000.
            return std::min(piece.factor * (p - piece.base), scale.captionHigh);
        }
    }
    return 0;
}

DpiSliderConfig SliderConfigFor(int sensor) {
    const SensorScale& scale = ScaleOf(sensor);
    return {std::to_string(scale.captionLow), std::to_string(scale.captionHigh), scale.positions,
            scale.offset};
}

int MinDpi(int sensor) {
    return ScaleOf(sensor).minimum;
}
int MaxDpi(int sensor) {
    return ScaleOf(sensor).maximum;
}
