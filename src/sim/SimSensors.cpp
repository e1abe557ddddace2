#include "sim/SimSensors.h"

namespace simwire {

int UnitsOfDpi(int sensor, int dpi) {
    switch (sensor) {
    case 4:
        return dpi > 4000 ? 39 + (dpi - 4000) / 500 : dpi / 100;
    case 5:
        return dpi > 6400 ? 128 + (dpi - 6400) / 100 : dpi / 50;
    case 16:
    case 18:
    case 53:
        return dpi / 100;
    case 17:
        if (dpi >= 13000) {
            return 221 + (dpi - 13000) / 1000;
        }
        return dpi > 10000 ? 200 + (dpi - 10000) / 100 : dpi / 50;
    case 25:
        return dpi > 16000 ? 160 + (dpi - 16000) / 1000 : dpi / 100;
    case 37:
        return dpi > 5000 ? 50 + (dpi - 5000) / 500 : dpi / 100;
    case 38:
        return dpi > 5000 ? 50 + (dpi - 5000) / 500 : dpi / 100 - 1;
    default: // 149, 150 and every other sensor
        return dpi / 50 - 1;
    }
}

int DpiOfUnits(int sensor, int units) {
    switch (sensor) {
    case 4:
        return units >= 40 ? 500 * (units - 31) : 100 * units;
    case 5:
        return units >= 129 ? 100 * (units - 64) : 50 * units;
    case 16:
    case 18:
    case 53:
        return 100 * units;
    case 17:
        if (units > 220) {
            return 1000 * (units - 208);
        }
        return units >= 200 ? 100 * (units - 100) : 50 * units;
    case 25:
        return units >= 160 ? 1000 * (units - 144) : 100 * units;
    case 37:
        return units >= 50 ? 500 * (units - 40) : 100 * units;
    case 38:
        return units >= 50 ? 500 * (units - 39) : 100 * units;
    case 150:
        return 50 * units;
    default: // 149 and every other sensor
        return 50 * units + 50;
    }
}

SensorRange RangeOf(int sensor) {
    int low = 50;
    int high = 26000;
    switch (sensor) {
    case 4:
        low = 100, high = 8000;
        break;
    case 5:
        low = 50, high = 12000;
        break;
    case 16:
    case 18:
        low = 100, high = 4800;
        break;
    case 17:
        low = 50, high = 24000;
        break;
    case 25:
        low = 100, high = 30000;
        break;
    case 37:
        low = 100, high = 10000;
        break;
    case 38:
        low = 200, high = 10000;
        break;
    case 53:
        low = 100, high = 16000;
        break;
    case 149:
        low = 100, high = 26000;
        break;
    case 150:
        low = 100, high = 32000;
        break;
    default:
        break;
    }
    return {low, high, UnitsOfDpi(sensor, low), UnitsOfDpi(sensor, high)};
}

} // namespace simwire
