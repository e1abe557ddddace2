// The simulated firmware's settings commands: report rate, DPI stages and their colours,
// lighting, sensor options and power options, each checked against the values the mouse takes.
#include "sim/SimMouse.h"

#include "sim/SimSensors.h"
#include "sim/SimText.h"

#include <iterator>

using namespace simwire;

namespace {

// Report-rate codes (125, 250, 500, 1000, 2000, 4000, 8000 Hz) and the fastest one each
// rate class of the information reply offers.
constexpr uint8_t kBaseRates[] = {8, 4, 2, 1};
// An unlisted class falls back to code 1, which makes RateAllowed refuse 16, 32 and 64.
uint8_t FastestRateCode(uint8_t rateClass) {
    switch (rateClass) {
    case 16:
        return 16;
    case 32:
        return 32;
    case 64:
        return 64;
    default:
        return 1;
    }
}
bool RateAllowed(uint8_t code, uint8_t rateClass) {
    if (OneOf(code, kBaseRates)) {
        return true;
    }
    const uint8_t fastest = FastestRateCode(rateClass);
    // The comparison works because these three codes grow with speed, unlike the base codes, where
    // 1 is the fastest. Class 32 takes 16 and 32 but not 64.
    return (code == 16 || code == 32 || code == 64) && code <= fastest;
}

constexpr uint8_t kSleepCodes[] = {6, 30, 60, 90, 180};
constexpr int kLowestRespondTime = 4;
constexpr int kHighestRespondTime = 20;
constexpr int kHighestLevel = 4; // brightness and speed

// Lighting layouts per mode: length byte, data bytes used, colours carried.
struct LightingLayout {
    uint8_t lengthByte;
    // Counted from kData, including the mode byte and the level byte.
    std::size_t dataBytes;
    int colours;
};
// Indexed by the mode byte, so the order is part of the protocol and the number of rows sets the
// highest mode, 5. The row for mode 2 adds up as 2 bytes, 1 count and 7 colours of 3 bytes, 24 in
// all.
constexpr LightingLayout kLightingLayouts[] = {
    {2, 2, 0}, {3, 3, 0}, {0x18, 24, kSimLightColours}, {5, 5, 1}, {2, 2, 0}, {2, 2, 0},
};

} // namespace

SimMouse::Refusal SimMouse::SetRate(const Report& request) {
    const uint8_t rate = request[kData];
    // Depends on this mouse's rate class, so the same code can be taken by one identity and
    // refused by another.
    if (!RateAllowed(rate, identity_.rateClass)) {
        return Refuse(Refusal::Range, "report rate code " + std::to_string(rate));
    }
    settings_.reportRate = rate;
    return Refusal::None;
}

SimMouse::Refusal SimMouse::SetStages(const Report& request) {
    // Count in the low half, current stage in the high half: 0x16 selects stage 1 of 6. The index
    // must stay below the count, so 0x66 is refused.
    const int count = request[kData] & 0x0F;
    const int index = request[kData] >> 4;
    if (count < 1 || count > kSimStages || index >= count) {
        return Refuse(Refusal::Range, "stage " + std::to_string(index) + " of " + std::to_string(count));
    }
    const SensorRange range = RangeOf(identity_.sensorId);
    // Filled and checked locally; the settings change only after every stage has passed.
    std::array<SimStage, kSimStages> stages{};
    // All stages are checked, including those past the count, so a host that uses three stages
    // must still send valid units for the rest.
    for (int n = 0; n < kSimStages; ++n) {
        const std::size_t at = kData + 1 + 4 * static_cast<std::size_t>(n);
        stages[n] = {Le16(request, at), Le16(request, at + 2)};
        if (stages[n].x != stages[n].y) {
            // The sensor takes one value for both axes.
            return Refuse(Refusal::Range, "stage " + std::to_string(n) + ": x " + std::to_string(stages[n].x) +
                                              " units, y " + std::to_string(stages[n].y));
        }
        for (const int units : {stages[n].x, stages[n].y}) {
            // Both limits are themselves allowed.
            if (units < range.minUnits || units > range.maxUnits) {
                return Refuse(Refusal::Range, "stage " + std::to_string(n) + ": " + std::to_string(units) +
                                                  " units outside " + std::to_string(range.minUnits) + ".." +
                                                  std::to_string(range.maxUnits) + " of sensor " +
                                                  std::to_string(identity_.sensorId));
            }
        }
    }
    settings_.stageCount = static_cast<uint8_t>(count);
    settings_.stageIndex = static_cast<uint8_t>(index);
    settings_.stages = stages;
    return Refusal::None;
}

// Any byte is a valid colour part, so nothing is refused here; CheckFrame has already dealt with
// the length and stray bytes.
SimMouse::Refusal SimMouse::SetStageColours(const Report& request) {
    for (int n = 0; n < kSimStages; ++n) {
        const std::size_t at = kData + 3 * static_cast<std::size_t>(n);
        settings_.stageColours[n] = {request[at], request[at + 1], request[at + 2]};
    }
    return Refusal::None;
}

// The frame's size depends on the mode, so CheckFrame leaves the length byte and the unused bytes
// to this handler.
SimMouse::Refusal SimMouse::SetLighting(const Report& request) {
    const uint8_t mode = request[kData];
    // Has to come before the table lookup, which the mode indexes directly.
    if (mode >= std::size(kLightingLayouts)) {
        return Refuse(Refusal::Range, "lighting mode " + std::to_string(mode));
    }
    const LightingLayout& layout = kLightingLayouts[mode];
    if (request[kLengthByte] != layout.lengthByte) {
        return Refuse(Refusal::LengthByte, "length byte " + Hex(request[kLengthByte]) + " for lighting mode " +
                                               std::to_string(mode) + ", expected " + Hex(layout.lengthByte));
    }
    if (const Refusal unused = CheckUnused(request, layout.dataBytes); unused != Refusal::None) {
        return unused;
    }
    // Brightness in the high half, speed in the low half: 0x32 is brightness 3 and speed 2. Each
    // half could reach 15, hence the limit below.
    const int brightness = request[kData + 1] >> 4;
    const int speed = request[kData + 1] & 0x0F;
    if (brightness > kHighestLevel || speed > kHighestLevel) {
        return Refuse(Refusal::Range, "brightness " + std::to_string(brightness) + ", speed " + std::to_string(speed));
    }
    // Applies to mode 1, whose third byte counts as data and so escapes CheckUnused, yet must be
    // zero.
    if (layout.colours == 0 && layout.dataBytes > 2 && request[kData + 2] != 0) {
        return Refuse(Refusal::StrayBytes, "lighting mode " + std::to_string(mode) + " carries no colour");
    }
    // Mode 2 must announce the full set of colours; a shorter list is refused, not padded.
    if (layout.colours == kSimLightColours && request[kData + 2] != kSimLightColours) {
        return Refuse(Refusal::Range, "colour count " + std::to_string(request[kData + 2]));
    }
    // Nothing is stored before this point, so a refused request leaves the lighting unchanged.
    settings_.lightMode = mode;
    settings_.brightness = static_cast<uint8_t>(brightness);
    settings_.speed = static_cast<uint8_t>(speed);
    // Mode 3 replaces only the first colour and keeps the others for a later return to mode 2.
    // Modes without colours leave the whole set alone.
    if (layout.colours == 1) {
        settings_.lightColours[0] = {request[kData + 2], request[kData + 3], request[kData + 4]};
    } else if (layout.colours == kSimLightColours) {
        for (int k = 0; k < kSimLightColours; ++k) {
            // Colours start one byte later than in mode 3 because the count comes first. The last
            // one, k = 6, takes kData + 21 to kData + 23, the end of the 24 bytes.
            const std::size_t at = kData + 3 + 3 * static_cast<std::size_t>(k);
            settings_.lightColours[k] = {request[at], request[at + 1], request[at + 2]};
        }
    }
    return Refusal::None;
}

SimMouse::Refusal SimMouse::SetSensor(const Report& request) {
    const uint8_t liftoff = request[kData];
    const uint8_t first = request[kData + 1];
    const uint8_t second = request[kData + 2];
    // Lift-off is a code of 1 or 2, so 0 is refused, while the two options are plain 0 or 1
    // switches.
    if ((liftoff != 1 && liftoff != 2) || first > 1 || second > 1) {
        return Refuse(Refusal::Range, "lift-off " + std::to_string(liftoff) + ", options " + std::to_string(first) +
                                          " " + std::to_string(second));
    }
    settings_.liftoff = liftoff;
    settings_.sensorOptions = {first, second};
    return Refusal::None;
}

SimMouse::Refusal SimMouse::SetPower(const Report& request) {
    const uint8_t sleep = request[kData];
    const uint8_t wake = request[kData + 1];
    const uint8_t closeLight = request[kData + 2];
    const uint8_t respond = request[kData + 3];
    // Sleep must match a listed code exactly, so 45 is refused although it lies between 30 and 60.
    // Response time is a range with both ends included: 4 and 20 pass, 3 and 21 do not.
    if (!OneOf(sleep, kSleepCodes) || wake > 1 || closeLight > 1 || respond < kLowestRespondTime ||
        respond > kHighestRespondTime) {
        return Refuse(Refusal::Range, "sleep " + std::to_string(sleep) + ", wake " + std::to_string(wake) +
                                          ", light off " + std::to_string(closeLight) + ", response " +
                                          std::to_string(respond));
    }
    // The four values are stored together, so one bad value keeps the other three from taking
    // effect.
    settings_.sleep = sleep;
    settings_.wake = wake;
    settings_.closeLight = closeLight;
    settings_.respondTime = respond;
    return Refusal::None;
}

