#include "sim/SimMouse.h"

#include "sim/SimChecks.h"
#include "sim/SimSensors.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace simwire;

namespace {

// Length byte or data size decided by the frame's own content (lighting, macro packets).
constexpr int kPerFrame = -1;

std::string Hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

template <std::size_t N>
bool OneOf(uint8_t value, const uint8_t (&allowed)[N]) {
    return std::find(std::begin(allowed), std::end(allowed), value) != std::end(allowed);
}

// Report-rate codes (125, 250, 500, 1000, 2000, 4000, 8000 Hz) and the fastest one each
// rate class of the information reply offers.
constexpr uint8_t kBaseRates[] = {8, 4, 2, 1};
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
    return (code == 16 || code == 32 || code == 64) && code <= fastest;
}

constexpr uint8_t kSleepCodes[] = {6, 30, 60, 90, 180};
constexpr int kLowestRespondTime = 4;
constexpr int kHighestRespondTime = 20;
constexpr int kHighestLevel = 4; // brightness and speed

// Lighting layouts per mode: length byte, data bytes used, colours carried.
struct LightingLayout {
    uint8_t lengthByte;
    std::size_t dataBytes;
    int colours;
};
constexpr LightingLayout kLightingLayouts[] = {
    {2, 2, 0}, {3, 3, 0}, {0x18, 24, kSimLightColours}, {5, 5, 1}, {2, 2, 0}, {2, 2, 0},
};
constexpr uint8_t kLightingDefaultMode = 4;
constexpr uint8_t kLightingDefaultMark = 0x42;
constexpr uint8_t kFactoryResetMark = 0xFF;

// First byte of a button slot: what kind of function it holds.
constexpr uint8_t kSlotKinds[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x60, 0x70, 0x80, 0x90};
constexpr SimButtonSlot kFactoryButtons[] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00}, {0x40, 0x01, 0x00},
};

// Macro records: 4 bytes, the first says what happens.
constexpr std::size_t kRecordBytes = 4;
constexpr uint8_t kRecordKinds[] = {0x10, 0x90, 0x20, 0xA0, 0x30, 0xB0};
constexpr int kMaxSinglePacketBytes = 25; // six events and the slot byte

constexpr SimColour kFactoryLightColours[kSimLightColours] = {
    {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF},
};

SimColour ColourOf(uint32_t bbggrr) {
    return {static_cast<uint8_t>(bbggrr & 0xFF), static_cast<uint8_t>((bbggrr >> 8) & 0xFF),
            static_cast<uint8_t>((bbggrr >> 16) & 0xFF)};
}

uint16_t Le16(const Report& report, std::size_t at) {
    return static_cast<uint16_t>(report[at] | (report[at + 1] << 8));
}

void PutLe16(Report& report, std::size_t at, int value) {
    report[at] = static_cast<uint8_t>(value & 0xFF);
    report[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

} // namespace

// How each command is framed and what it does. Commands without a handler are reads.
struct SimMouse::CommandRule {
    uint8_t code;
    int lengthByte;
    int dataBytes;
    Refusal (SimMouse::*set)(const Report&);
};

const SimMouse::CommandRule* SimMouse::RuleOf(uint8_t command) {
    static const CommandRule kRules[] = {
        {code::kSetRate, 1, 1, &SimMouse::SetRate},
        {code::kSetStages, 0x25, 25, &SimMouse::SetStages},
        {code::kSetStageColours, 0x12, 18, &SimMouse::SetStageColours},
        {code::kSetLighting, kPerFrame, kPerFrame, &SimMouse::SetLighting},
        {code::kSetSensor, 5, 3, &SimMouse::SetSensor},
        {code::kSetPower, 4, 4, &SimMouse::SetPower},
        {code::kMacroPacket, kPerFrame, kPerFrame, &SimMouse::TakeMacroPacket},
        {code::kSetButtons, 0x0F, 27, &SimMouse::SetButtons},
        {code::kLightingDefault, 4, 1, nullptr},
        {code::kFactoryReset, 1, 1, nullptr},
        {code::kWhoAreYou, 0, 0, nullptr},
        {code::kPrelude, 0, 0, nullptr},
        {code::kGetRate, 0, 0, nullptr},
        {code::kGetStages, 0, 0, nullptr},
        {code::kGetStageColours, 0, 0, nullptr},
        {code::kGetLighting, 0, 0, nullptr},
        {code::kGetSensor, 0, 0, nullptr},
        {code::kGetPower, 0, 0, nullptr},
        {code::kGetReceiver, 0, 0, nullptr},
    };
    for (const CommandRule& rule : kRules) {
        if (rule.code == command) {
            return &rule;
        }
    }
    return nullptr;
}

SimMouse::SimMouse(SimIdentity identity) : identity_(std::move(identity)) { FactoryReset(); }

void SimMouse::FactoryReset() {
    const SimFactorySettings& f = identity_.factory;
    const int sensor = identity_.sensorId;
    const SensorRange range = RangeOf(sensor);
    SimSettings s;
    s.reportRate = static_cast<uint8_t>(f.reportRate);
    s.stageCount = static_cast<uint8_t>(std::clamp(f.dpiCount, 1, kSimStages));
    s.stageIndex = static_cast<uint8_t>(std::clamp(f.dpiIndex, 0, s.stageCount - 1));
    for (int n = 0; n < kSimStages; ++n) {
        const int units = UnitsOfDpi(sensor, std::clamp(f.dpi[n], range.minDpi, range.maxDpi));
        s.stages[n] = {static_cast<uint16_t>(units), static_cast<uint16_t>(units)};
        s.stageColours[n] = ColourOf(f.colours[n]);
    }
    s.lightMode = static_cast<uint8_t>(f.lightMode);
    s.brightness = static_cast<uint8_t>(f.brightness);
    s.speed = static_cast<uint8_t>(f.speed);
    std::copy(std::begin(kFactoryLightColours), std::end(kFactoryLightColours), s.lightColours.begin());
    s.liftoff = static_cast<uint8_t>(f.liftoff);
    s.sensorOptions = {static_cast<uint8_t>((f.sensorFlag & 8) != 0), static_cast<uint8_t>((f.sensorFlag & 4) != 0)};
    s.sleep = static_cast<uint8_t>(f.sleep);
    s.wake = static_cast<uint8_t>(f.wake);
    s.closeLight = static_cast<uint8_t>(f.closeLight);
    s.respondTime = static_cast<uint8_t>(f.respondTime);
    std::copy(std::begin(kFactoryButtons), std::end(kFactoryButtons), s.buttons.begin());
    settings_ = s;
    macros_.clear();
    upload_.clear();
    uploadCount_ = 0;
    uploadNext_ = 0;
}

void SimMouse::SetDpiStage(int stage, int count) {
    settings_.stageIndex = static_cast<uint8_t>(stage & 0x0F);
    settings_.stageCount = static_cast<uint8_t>(count & 0x0F);
}

int SimMouse::StageDpi(int stage) const {
    return stage >= 0 && stage < kSimStages ? DpiOfUnits(identity_.sensorId, settings_.stages[stage].x) : 0;
}

SimMouse::Refusal SimMouse::Refuse(Refusal why, std::string text) {
    lastRefusal_ = why;
    lastRefusalText_ = std::move(text);
    return why;
}

// --- framing ---

SimMouse::Refusal SimMouse::CheckUnused(const Report& request, std::size_t usedDataBytes) {
    for (std::size_t at = kData + usedDataBytes; at < kReportBytes; ++at) {
        if (at != kSum && request[at] != 0) {
            return Refuse(Refusal::StrayBytes, "byte " + std::to_string(at) + " = " + Hex(request[at]) +
                                                   " outside the data of " + Hex(request[kCommand]));
        }
    }
    return Refusal::None;
}

SimMouse::Refusal SimMouse::CheckFrame(const Report& request, const CommandRule& rule) {
    const uint8_t command = request[kCommand];
    if (request[kStatus] != 0) {
        return Refuse(Refusal::StatusByte, "status byte " + Hex(request[kStatus]) + " in a request");
    }
    if (request[kSum] != DataSum(request.data())) {
        return Refuse(Refusal::Checksum, "sum " + Hex(request[kSum]) + ", data add up to " + Hex(DataSum(request.data())));
    }
    if (command != code::kMacroPacket && request[kPacket] != kOnePacket) {
        return Refuse(Refusal::PacketByte, "packet byte " + Hex(request[kPacket]) + " for " + Hex(command));
    }
    if (rule.lengthByte != kPerFrame && request[kLengthByte] != rule.lengthByte) {
        return Refuse(Refusal::LengthByte, "length byte " + Hex(request[kLengthByte]) + " for " + Hex(command) +
                                               ", expected " + Hex(rule.lengthByte));
    }
    if (rule.dataBytes != kPerFrame) {
        return CheckUnused(request, static_cast<std::size_t>(rule.dataBytes));
    }
    return Refusal::None;
}

std::optional<Report> SimMouse::Handle(const uint8_t* data, std::size_t length, bool viaReceiver) {
    lastRefusal_ = Refusal::None;
    lastRefusalText_.clear();
    if (data == nullptr || length != kHostWriteBytes || data[0] != kCommandReportId) {
        Refuse(Refusal::Report, "a write of " + std::to_string(length) + " bytes" +
                                    (data != nullptr && length > 0 ? " with report id " + Hex(data[0]) : ""));
        return std::nullopt;
    }
    Report request;
    std::copy_n(data + 1, kReportBytes, request.begin());
    Report reply{};
    reply[kCommand] = request[kCommand];
    reply[kPacket] = kOnePacket;
    const Refusal result = Apply(request, reply, viaReceiver);
    reply[kStatus] = static_cast<uint8_t>(result);
    return reply;
}

SimMouse::Refusal SimMouse::Apply(const Report& request, Report& reply, bool viaReceiver) {
    const uint8_t command = request[kCommand];
    const CommandRule* rule = RuleOf(command);
    if (rule == nullptr || (command == code::kGetReceiver && !viaReceiver)) {
        return Refuse(Refusal::UnknownCommand, "unknown command " + Hex(command));
    }
    if (const Refusal framing = CheckFrame(request, *rule); framing != Refusal::None) {
        return framing;
    }
    if (viaReceiver && !present_ && command != code::kWhoAreYou && command != code::kGetReceiver) {
        return Refuse(Refusal::MouseAbsent, "the mouse is not with its receiver");
    }
    if (rule->set != nullptr) {
        return (this->*rule->set)(request);
    }
    switch (command) {
    case code::kLightingDefault:
        if (request[kData] != kLightingDefaultMark) {
            return Refuse(Refusal::Range, "lighting default mark " + Hex(request[kData]));
        }
        settings_.lightMode = kLightingDefaultMode;
        return Refusal::None;
    case code::kFactoryReset:
        if (request[kData] != kFactoryResetMark) {
            return Refuse(Refusal::Range, "factory reset mark " + Hex(request[kData]));
        }
        FactoryReset();
        return Refusal::None;
    case code::kWhoAreYou:
        AnswerWhoAreYou(reply);
        return Refusal::None;
    default:
        AnswerRead(command, reply);
        return Refusal::None;
    }
}

// --- the settings ---

SimMouse::Refusal SimMouse::SetRate(const Report& request) {
    const uint8_t rate = request[kData];
    if (!RateAllowed(rate, identity_.rateClass)) {
        return Refuse(Refusal::Range, "report rate code " + std::to_string(rate));
    }
    settings_.reportRate = rate;
    return Refusal::None;
}

SimMouse::Refusal SimMouse::SetStages(const Report& request) {
    const int count = request[kData] & 0x0F;
    const int index = request[kData] >> 4;
    if (count < 1 || count > kSimStages || index >= count) {
        return Refuse(Refusal::Range, "stage " + std::to_string(index) + " of " + std::to_string(count));
    }
    const SensorRange range = RangeOf(identity_.sensorId);
    std::array<SimStage, kSimStages> stages{};
    for (int n = 0; n < kSimStages; ++n) {
        const std::size_t at = kData + 1 + 4 * static_cast<std::size_t>(n);
        stages[n] = {Le16(request, at), Le16(request, at + 2)};
        for (const int units : {stages[n].x, stages[n].y}) {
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

SimMouse::Refusal SimMouse::SetStageColours(const Report& request) {
    for (int n = 0; n < kSimStages; ++n) {
        const std::size_t at = kData + 3 * static_cast<std::size_t>(n);
        settings_.stageColours[n] = {request[at], request[at + 1], request[at + 2]};
    }
    return Refusal::None;
}

SimMouse::Refusal SimMouse::SetLighting(const Report& request) {
    const uint8_t mode = request[kData];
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
    const int brightness = request[kData + 1] >> 4;
    const int speed = request[kData + 1] & 0x0F;
    if (brightness > kHighestLevel || speed > kHighestLevel) {
        return Refuse(Refusal::Range, "brightness " + std::to_string(brightness) + ", speed " + std::to_string(speed));
    }
    if (layout.colours == 0 && layout.dataBytes > 2 && request[kData + 2] != 0) {
        return Refuse(Refusal::StrayBytes, "lighting mode " + std::to_string(mode) + " carries no colour");
    }
    if (layout.colours == kSimLightColours && request[kData + 2] != kSimLightColours) {
        return Refuse(Refusal::Range, "colour count " + std::to_string(request[kData + 2]));
    }
    settings_.lightMode = mode;
    settings_.brightness = static_cast<uint8_t>(brightness);
    settings_.speed = static_cast<uint8_t>(speed);
    if (layout.colours == 1) {
        settings_.lightColours[0] = {request[kData + 2], request[kData + 3], request[kData + 4]};
    } else if (layout.colours == kSimLightColours) {
        for (int k = 0; k < kSimLightColours; ++k) {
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
    if (!OneOf(sleep, kSleepCodes) || wake > 1 || closeLight > 1 || respond < kLowestRespondTime ||
        respond > kHighestRespondTime) {
        return Refuse(Refusal::Range, "sleep " + std::to_string(sleep) + ", wake " + std::to_string(wake) +
                                          ", light off " + std::to_string(closeLight) + ", response " +
                                          std::to_string(respond));
    }
    settings_.sleep = sleep;
    settings_.wake = wake;
    settings_.closeLight = closeLight;
    settings_.respondTime = respond;
    return Refusal::None;
}

SimMouse::Refusal SimMouse::SetButtons(const Report& request) {
    std::array<SimButtonSlot, kSimButtonSlots> slots{};
    for (int s = 0; s < kSimButtonSlots; ++s) {
        const std::size_t at = kData + 3 * static_cast<std::size_t>(s);
        slots[s] = {request[at], request[at + 1], request[at + 2]};
        if (!OneOf(slots[s][0], kSlotKinds)) {
            return Refuse(Refusal::Range, "button slot " + std::to_string(s) + " of kind " + Hex(slots[s][0]));
        }
    }
    settings_.buttons = slots;
    return Refusal::None;
}

SimMouse::Refusal SimMouse::TakeMacroPacket(const Report& request) {
    const int count = request[kPacket] & 0x0F;
    const int index = request[kPacket] >> 4;
    const int length = request[kLengthByte];
    const auto drop = [this](Refusal why, std::string text) {
        upload_.clear();
        uploadCount_ = 0;
        uploadNext_ = 0;
        return Refuse(why, std::move(text));
    };
    if (count == 0 || index >= count) {
        return drop(Refusal::PacketByte, "macro packet byte " + Hex(request[kPacket]));
    }
    const bool last = index == count - 1;
    const bool lengthOk = count == 1 ? length >= 1 && length <= kMaxSinglePacketBytes && (length - 1) % kRecordBytes == 0
                                     : length >= 1 && length <= static_cast<int>(kDataBytes) &&
                                           (last || length == static_cast<int>(kDataBytes));
    if (!lengthOk) {
        return drop(Refusal::LengthByte, "macro packet " + std::to_string(index) + " of " + std::to_string(count) +
                                             " with length byte " + std::to_string(length));
    }
    if (const Refusal unused = CheckUnused(request, static_cast<std::size_t>(length)); unused != Refusal::None) {
        return drop(unused, lastRefusalText_);
    }
    if (index == 0) {
        upload_.clear();
        uploadCount_ = count;
    } else if (count != uploadCount_ || index != uploadNext_) {
        return drop(Refusal::Sequence, "macro packet " + std::to_string(index) + " of " + std::to_string(count) +
                                           ", expected " + std::to_string(uploadNext_) + " of " +
                                           std::to_string(uploadCount_));
    }
    upload_.insert(upload_.end(), request.begin() + kData, request.begin() + kData + length);
    uploadNext_ = index + 1;
    if (!last) {
        return Refusal::None;
    }
    if ((upload_.size() - 1) % kRecordBytes != 0) {
        return drop(Refusal::LengthByte, "macro of " + std::to_string(upload_.size()) + " bytes");
    }
    for (std::size_t at = 1; at < upload_.size(); at += kRecordBytes) {
        if (!OneOf(upload_[at], kRecordKinds)) {
            return drop(Refusal::Range, "macro record of kind " + Hex(upload_[at]));
        }
    }
    macros_[upload_[0]] = upload_;
    upload_.clear();
    uploadCount_ = 0;
    uploadNext_ = 0;
    return Refusal::None;
}

// --- replies ---

void SimMouse::AnswerWhoAreYou(Report& reply) const {
    for (std::size_t i = 0; i < 4 && i < identity_.deviceId.size(); ++i) {
        reply[info::kDeviceId + i] = static_cast<uint8_t>(identity_.deviceId[i]);
    }
    PutLe16(reply, info::kFirmware, identity_.firmwareVersion);
    reply[info::kSensor] = identity_.sensorId;
    reply[info::kRateClass] = identity_.rateClass;
    reply[info::kBatteryA] = identity_.batteryA;
    reply[info::kBatteryB] = identity_.batteryB;
    reply[info::kPresent] = present_ ? 1 : 0;
    reply[kLengthByte] = static_cast<uint8_t>(info::kPresent - kData + 1);
}

void SimMouse::AnswerRead(uint8_t command, Report& reply) const {
    const SimSettings& s = settings_;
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
        put(static_cast<uint8_t>((s.stageIndex << 4) | s.stageCount));
        for (const SimStage& stage : s.stages) {
            PutLe16(reply, at, stage.x);
            PutLe16(reply, at + 2, stage.y);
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
    reply[kLengthByte] = static_cast<uint8_t>(at - kData);
}
