#pragma once
// The sensors of the simulated firmware: the DPI range of each, and how a DPI value maps to the
// sensor's own units and back, written out per sensor from the mouse's tables. The firmware
// keeps stages in units; it takes a stage only when its units lie within the sensor's range.

namespace simwire {

struct SensorRange {
    int minDpi;
    int maxDpi;
    int minUnits; // the units of minDpi and maxDpi
    int maxUnits;
};

// Units the host sends for `dpi` (no clamping).
int UnitsOfDpi(int sensor, int dpi);
// DPI the units stand for.
int DpiOfUnits(int sensor, int units);
SensorRange RangeOf(int sensor);

} // namespace simwire
