// The simulated firmware's framing and dispatch: which commands exist, how each is framed, the
// checks every request passes before its handler runs, and the factory settings.
#include "sim/SimMouse.h"

#include "sim/SimChecks.h"
#include "sim/SimSensors.h"
#include "sim/SimText.h"

#include <algorithm>
#include <iterator>

using namespace simwire;

namespace {

// Length byte or data size decided by the frame's own content (lighting, macro packets).
constexpr int kPerFrame = -1;

// Mode that kLightingDefault switches to; Apply changes lightMode alone and leaves brightness,
// speed and colours as they are.
constexpr uint8_t kLightingDefaultMode = 4;
constexpr uint8_t kLightingDefaultMark = 0x42;
constexpr uint8_t kFactoryResetMark = 0xFF;

// FactoryReset copies these six entries over the front of the button table with no bound check, so
// the list must not outgrow that table. Slots after the sixth keep what a fresh SimSettings gives
// them.
constexpr SimButtonSlot kFactoryButtons[] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00}, {0x40, 0x01, 0x00},
};

constexpr SimColour kFactoryLightColours[kSimLightColours] = {
    {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// Red sits in the lowest byte and comes out first: 0x00FFFF becomes {0xFF, 0xFF, 0x00}.
SimColour ColourOf(uint32_t bbggrr) {
    return {static_cast<uint8_t>(bbggrr & 0xFF), static_cast<uint8_t>((bbggrr >> 8) & 0xFF),
            static_cast<uint8_t>((bbggrr >> 16) & 0xFF)};
}

} // namespace

// How each command is framed and what it does. Commands without a handler are reads.
struct SimMouse::CommandRule {
    uint8_t code;
    // An int rather than a byte so that it can hold kPerFrame (-1), a value no byte of a request
    // can equal.
    int lengthByte;
    // How many bytes from kData on may be non-zero. It is kept apart from the length byte because
    // the two can differ: SetStages announces 0x25 but uses 25 bytes.
    int dataBytes;
    // Null sends the command to the switch at the end of Apply instead.
    Refusal (SimMouse::*set)(const Report&);
};

// Returns null for a code that is not in the table. The table is static, so a returned pointer
// stays valid after the call.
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

// FactoryReset reads the factory values from identity_, which the initialiser list has already
// filled; the moved-from parameter must not be used here.
SimMouse::SimMouse(SimIdentity identity) : identity_(std::move(identity)) { FactoryReset(); }

// Builds a fresh SimSettings and swaps it in whole, then forgets macros and any upload. The
// identity, the presence flag and the last refusal are not touched.
void SimMouse::FactoryReset() {
    const SimFactorySettings& f = identity_.factory;
    const int sensor = identity_.sensorId;
    const SensorRange range = RangeOf(sensor);
    SimSettings s;
    s.reportRate = static_cast<uint8_t>(f.reportRate);
    s.stageCount = static_cast<uint8_t>(std::clamp(f.dpiCount, 1, kSimStages));
    // Clamped after the count because the count sets its upper bound: with 3 stages, an index of 5
    // becomes 2. The count is at least 1, which keeps that bound from falling below 0.
    s.stageIndex = static_cast<uint8_t>(std::clamp(f.dpiIndex, 0, s.stageCount - 1));
    for (int n = 0; n < kSimStages; ++n) {
        // The DPI is brought into the sensor's range before conversion, and both axes get the same
        // units, as SetStages also demands.
        const int units = UnitsOfDpi(sensor, std::clamp(f.dpi[n], range.minDpi, range.maxDpi));
        s.stages[n] = {static_cast<uint16_t>(units), static_cast<uint16_t>(units)};
        s.stageColours[n] = ColourOf(f.colours[n]);
    }
    s.lightMode = static_cast<uint8_t>(f.lightMode);
    s.brightness = static_cast<uint8_t>(f.brightness);
    s.speed = static_cast<uint8_t>(f.speed);
    std::copy(std::begin(kFactoryLightColours), std::end(kFactoryLightColours), s.lightColours.begin());
    s.liftoff = static_cast<uint8_t>(f.liftoff);
    // Bit 3 gives the first option and bit 2 the second, so a flag of 8 yields {1, 0}.
    s.sensorOptions = {static_cast<uint8_t>((f.sensorFlag & 8) != 0), static_cast<uint8_t>((f.sensorFlag & 4) != 0)};
    s.sleep = static_cast<uint8_t>(f.sleep);
    s.wake = static_cast<uint8_t>(f.wake);
    s.closeLight = static_cast<uint8_t>(f.closeLight);
    s.respondTime = static_cast<uint8_t>(f.respondTime);
    std::copy(std::begin(kFactoryButtons), std::end(kFactoryButtons), s.buttons.begin());
    settings_ = s;
    macros_.clear();
    upload_.clear();
    // With no upload open, a later packet with a non-zero index is refused as out of sequence
    // until the host starts again at packet 0.
    uploadCount_ = 0;
    uploadNext_ = 0;
}

void SimMouse::SetDpiStage(int stage, int count) {
    // Stage and count are cut to four bits each because AnswerRead packs them into one byte. The
    // mask wraps rather than clamps: 17 becomes 1.
    settings_.stageIndex = static_cast<uint8_t>(stage & 0x0F);
    settings_.stageCount = static_cast<uint8_t>(count & 0x0F);
}

int SimMouse::StageDpi(int stage) const {
    // Reading x alone is enough, since SetStages and FactoryReset keep both axes equal. A stage
    // outside the table gives 0.
    return stage >= 0 && stage < kSimStages ? DpiOfUnits(identity_.sensorId, settings_.stages[stage].x) : 0;
}

// Records the reason and hands it back, so a check can refuse in a single return statement. The
// text is taken by value, which lets a caller pass lastRefusalText_ itself.
SimMouse::Refusal SimMouse::Refuse(Refusal why, std::string text) {
    lastRefusal_ = why;
    lastRefusalText_ = std::move(text);
    return why;
}

// --- framing ---

SimMouse::Refusal SimMouse::CheckUnused(const Report& request, std::size_t usedDataBytes) {
    for (std::size_t at = kData + usedDataBytes; at < kReportBytes; ++at) {
        // The sum byte is skipped because it may rightly be non-zero; CheckFrame compares it with
        // the data separately.
        if (at != kSum && request[at] != 0) {
            return Refuse(Refusal::StrayBytes, "byte " + std::to_string(at) + " = " + Hex(request[at]) +
                                                   " outside the data of " + Hex(request[kCommand]));
        }
    }
    return Refusal::None;
}

// The first failing check decides the refusal that the host sees, so the order matters when a
// frame has several faults.
SimMouse::Refusal SimMouse::CheckFrame(const Report& request, const CommandRule& rule) {
    const uint8_t command = request[kCommand];
    if (request[kStatus] != 0) {
        return Refuse(Refusal::StatusByte, "status byte " + Hex(request[kStatus]) + " in a request");
    }
    if (request[kSum] != DataSum(request.data())) {
        return Refuse(Refusal::Checksum, "sum " + Hex(request[kSum]) + ", data add up to " + Hex(DataSum(request.data())));
    }
    // Macro packets carry their own index and count in this byte, and TakeMacroPacket checks them.
    if (command != code::kMacroPacket && request[kPacket] != kOnePacket) {
        return Refuse(Refusal::PacketByte, "packet byte " + Hex(request[kPacket]) + " for " + Hex(command));
    }
    if (rule.lengthByte != kPerFrame && request[kLengthByte] != rule.lengthByte) {
        return Refuse(Refusal::LengthByte, "length byte " + Hex(request[kLengthByte]) + " for " + Hex(command) +
                                               ", expected " + Hex(rule.lengthByte));
    }
    // The per-frame marker must be filtered out before the cast, where -1 would turn into a huge
    // size. Handlers of such commands call CheckUnused themselves once they know their size.
    if (rule.dataBytes != kPerFrame) {
        return CheckUnused(request, static_cast<std::size_t>(rule.dataBytes));
    }
    return Refusal::None;
}

std::optional<Report> SimMouse::Handle(const uint8_t* data, std::size_t length, bool viaReceiver) {
    // Cleared on entry so that LastRefusal describes this request and not an earlier one.
    lastRefusal_ = Refusal::None;
    lastRefusalText_.clear();
    // The null and length tests come first because data[0] may be read only after them. A report
    // failing here gets no reply, whereas later refusals get one with a status.
    if (data == nullptr || length != kHostWriteBytes || data[0] != kCommandReportId) {
        Refuse(Refusal::Report, "a write of " + std::to_string(length) + " bytes" +
                                    (data != nullptr && length > 0 ? " with report id " + Hex(data[0]) : ""));
        return std::nullopt;
    }
    Report request;
    // Skips the report id, so the k... offsets count from the byte after it.
    std::copy_n(data + 1, kReportBytes, request.begin());
    // Starts as zeros, so whatever the answer does not fill in goes out as 0.
    Report reply{};
    reply[kCommand] = request[kCommand];
    reply[kPacket] = kOnePacket;
    const Refusal result = Apply(request, reply, viaReceiver);
    // The enumerator's number goes out as the status byte, so renumbering Refusal changes what the
    // host receives.
    reply[kStatus] = static_cast<uint8_t>(result);
    return reply;
}

// Checks run from general to specific: known command, framing, presence, then values. A badly
// framed request to an absent mouse is therefore refused for its framing, not for the absence.
SimMouse::Refusal SimMouse::Apply(const Report& request, Report& reply, bool viaReceiver) {
    const uint8_t command = request[kCommand];
    const CommandRule* rule = RuleOf(command);
    // The receiver's version can be read only through the receiver; over the cable the command
    // counts as unknown.
    if (rule == nullptr || (command == code::kGetReceiver && !viaReceiver)) {
        return Refuse(Refusal::UnknownCommand, "unknown command " + Hex(command));
    }
    if (const Refusal framing = CheckFrame(request, *rule); framing != Refusal::None) {
        return framing;
    }
    // These two commands are still answered for an absent mouse; the identity reply carries the
    // presence flag that tells the host so.
    if (viaReceiver && !present_ && command != code::kWhoAreYou && command != code::kGetReceiver) {
        return Refuse(Refusal::MouseAbsent, "the mouse is not with its receiver");
    }
    // Handlers never see the reply, so a set command is answered with just the command, packet and
    // status bytes.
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
        AnswerWhoAreYou(reply, viaReceiver);
        return Refusal::None;
    // Only codes listed by RuleOf with a null handler get here: the settings reads, the receiver
    // version and the prelude.
    default:
        AnswerRead(command, reply);
        return Refusal::None;
    }
}

// --- the settings ---

