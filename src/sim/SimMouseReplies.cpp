// The simulated firmware's replies: who it is, and the settings reads answered from what it
// keeps.
#include "sim/SimMouse.h"

#include "sim/SimText.h"

using namespace simwire;

void SimMouse::AnswerWhoAreYou(Report& reply, bool viaReceiver) const {
    // An id shorter than four characters leaves zeros behind it, as Handle clears the reply; a
    // longer one is cut.
    for (std::size_t i = 0; i < 4 && i < identity_.deviceId.size(); ++i) {
        reply[info::kDeviceId + i] = static_cast<uint8_t>(identity_.deviceId[i]);
    }
    // Low byte first, unlike the receiver version in AnswerRead, which goes out high byte first.
    PutLe16(reply, info::kFirmware, identity_.firmwareVersion);
    reply[info::kSensor] = identity_.sensorId;
    reply[info::kRateClass] = identity_.rateClass;
    reply[info::kBatteryA] = identity_.batteryA;
    reply[info::kBatteryB] = identity_.batteryB;
    // Reads as (present_ or not viaReceiver), so a cable request reports 1 even while present_ is
    // false.
    reply[info::kPresent] = present_ || !viaReceiver ? 1 : 0;
    // Counts from kData up to and including kPresent; a field placed after it would fall outside
    // the announced length.
    reply[kLengthByte] = static_cast<uint8_t>(info::kPresent - kData + 1);
}

void SimMouse::AnswerRead(uint8_t command, Report& reply) const {
    const SimSettings& s = settings_;
    // Write position shared by the lambdas below. The length byte at the end is worked out from
    // it, so each byte written has to advance it.
    std::size_t at = kData;
    const auto put = [&](uint8_t value) { reply[at++] = value; };
    const auto putColour = [&](const SimColour& colour) {
        for (uint8_t byte : colour) {
            put(byte);
        }
    };
    switch (command) {
    case code::kGetRate:
        put(s.reportRate);
        break;
    case code::kGetStages:
        // Same packing as SetStages takes: index 1 of 6 stages gives 0x16.
        put(static_cast<uint8_t>((s.stageIndex << 4) | s.stageCount));
        for (const SimStage& stage : s.stages) {
            PutLe16(reply, at, stage.x);
            PutLe16(reply, at + 2, stage.y);
            // PutLe16 does not go through put, so the position is moved by hand, four bytes a
            // stage.
            at += 4;
        }
        break;
    case code::kGetStageColours:
        for (const SimColour& colour : s.stageColours) {
            putColour(colour);
        }
        break;
    case code::kGetLighting:
        put(s.lightMode);
        put(static_cast<uint8_t>((s.brightness << 4) | s.speed));
        // Only modes 2 and 3 report colours, matching the layouts SetLighting accepts: mode 2
        // sends a count and all of them, mode 3 just the first.
        if (s.lightMode == 2) {
            put(kSimLightColours);
            for (const SimColour& colour : s.lightColours) {
                putColour(colour);
            }
        } else if (s.lightMode == 3) {
            putColour(s.lightColours[0]);
        }
        break;
    case code::kGetSensor:
        put(s.liftoff);
        put(s.sensorOptions[0]);
        put(s.sensorOptions[1]);
        break;
    case code::kGetPower:
        put(s.sleep);
        put(s.wake);
        put(s.closeLight);
        put(s.respondTime);
        break;
    case code::kGetReceiver:
        put(static_cast<uint8_t>(identity_.receiverVersion >> 8));
        put(static_cast<uint8_t>(identity_.receiverVersion & 0xFF));
        break;
    default: // the prelude: nothing to say
        break;
    }
    // Mode 2 lighting gives 2 + 1 + 21 = 24; the prelude writes nothing and gives 0.
    reply[kLengthByte] = static_cast<uint8_t>(at - kData);
}
