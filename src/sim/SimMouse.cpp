#include "sim/SimMouse.h"

#include "device/DpiCodec.h"

#include <algorithm>
#include <cstring>

namespace {

// Which write a settings read reports back.
struct ReadBack {
    uint8_t read;
    uint8_t write;
};
constexpr ReadBack kReadBacks[] = {
    {Command::kReadReportRate, Command::kReportRate}, {Command::kReadDpiStages, Command::kDpiStages},
    {Command::kReadDpiColours, Command::kDpiColours}, {Command::kReadLighting, Command::kLightingMode},
    {Command::kReadAdvanced, Command::kAdvanced},     {Command::kReadPower, Command::kPower},
};

bool IsStoredWrite(uint8_t command) {
    switch (command) {
    case Command::kReportRate:
    case Command::kDpiStages:
    case Command::kDpiColours:
    case Command::kLightingMode:
    case Command::kAdvanced:
    case Command::kPower:
    case Command::kButtonTable:
        return true;
    default:
        return false;
    }
}

SimSettingFrame FromBytes(std::initializer_list<uint8_t> bytes) {
    SimSettingFrame frame{};
    std::copy(bytes.begin(), bytes.end(), frame.begin());
    return frame;
}

// Lighting mode the mouse falls back to with the lighting default command.
constexpr uint8_t kLightingDefaultMode = 4;
constexpr uint8_t kMacroSlotBytes = 27;

} // namespace

SimMouse::SimMouse(SimIdentity identity) : identity_(std::move(identity)) { FactoryReset(); }

void SimMouse::FactoryReset() {
    settings_.clear();
    macros_.clear();
    macroBuffer_.clear();
    macroNextPacket_ = 0;
    macroPacketCount_ = 0;
    // Length byte first, then the payload, as the corresponding write carries them; the DPI
    // stages in the units of the mouse's own sensor.
    const SimFactorySettings& f = identity_.factory;
    const auto byte = [](int value) { return static_cast<uint8_t>(value & 0xFF); };
    settings_[Command::kReportRate] = FromBytes({1, byte(f.reportRate)});
    SimSettingFrame dpi{};
    dpi[0] = 0x25;
    dpi[1] = byte(((f.dpiIndex & 0x0F) << 4) | (f.dpiCount & 0x0F));
    const SensorLimits& limits = SensorLimitsOf(identity_.sensorId);
    SimSettingFrame colours{};
    colours[0] = 0x12;
    for (int n = 0; n < 6; ++n) {
        const int units = EncodeClampedDpi(identity_.sensorId, f.dpi[n], limits.minDpi,
                                           limits.maxDpi);
        dpi[2 + 4 * n] = dpi[4 + 4 * n] = Frame::Low(units);
        dpi[3 + 4 * n] = dpi[5 + 4 * n] = Frame::High(units);
        colours[1 + 3 * n] = byte(f.colours[n]);
        colours[2 + 3 * n] = byte(f.colours[n] >> 8);
        colours[3 + 3 * n] = byte(f.colours[n] >> 16);
    }
    settings_[Command::kDpiStages] = dpi;
    settings_[Command::kDpiColours] = colours;
    settings_[Command::kLightingMode] =
        FromBytes({2, byte(f.lightMode), byte((f.brightness << 4) | (f.speed & 0x0F))});
    settings_[Command::kAdvanced] = FromBytes(
        {5, byte(f.liftoff), byte((f.sensorFlag & 8) ? 1 : 0), byte((f.sensorFlag & 4) ? 1 : 0)});
    settings_[Command::kPower] =
        FromBytes({4, byte(f.sleep), byte(f.wake), byte(f.closeLight), byte(f.respondTime)});
}

const SimSettingFrame* SimMouse::Setting(uint8_t writeCommand) const {
    auto found = settings_.find(writeCommand);
    return found == settings_.end() ? nullptr : &found->second;
}

void SimMouse::SetSetting(uint8_t writeCommand, const SimSettingFrame& frame) {
    settings_[writeCommand] = frame;
}

int SimMouse::DpiStage() const {
    const SimSettingFrame* dpi = Setting(Command::kDpiStages);
    return dpi ? (*dpi)[1] >> 4 : 0;
}

int SimMouse::DpiCount() const {
    const SimSettingFrame* dpi = Setting(Command::kDpiStages);
    return dpi ? (*dpi)[1] & 0x0F : 0;
}

void SimMouse::SetDpiStage(int stage, int count) {
    SimSettingFrame& dpi = settings_[Command::kDpiStages];
    dpi[1] = static_cast<uint8_t>(((stage & 0x0F) << 4) | (count & 0x0F));
}

HidReport SimMouse::Reply(uint8_t command, uint8_t status) const {
    HidReport reply{};
    reply[Frame::kReplyCommand] = command;
    reply[Frame::kReplyStatus] = status;
    reply[Frame::kReplyStatus + 1] = Frame::kSinglePacket;
    return reply;
}

HidReport SimMouse::InformationReply() const {
    HidReport reply = Reply(Command::kInformation, Frame::kStatusAccepted);
    for (std::size_t i = 0; i < InfoReply::kDeviceIdLength && i < identity_.deviceId.size(); ++i) {
        reply[InfoReply::kDeviceId + i] = static_cast<uint8_t>(identity_.deviceId[i]);
    }
    reply[InfoReply::kFirmware] = Frame::Low(identity_.firmwareVersion);
    reply[InfoReply::kFirmware + 1] = Frame::High(identity_.firmwareVersion);
    reply[InfoReply::kSensorId] = identity_.sensorId;
    reply[InfoReply::kRateClass] = identity_.rateClass;
    reply[InfoReply::kBatteryA] = identity_.batteryA;
    reply[InfoReply::kBatteryB] = identity_.batteryB;
    reply[InfoReply::kPresence] = present_ ? 1 : 0;
    return reply;
}

bool SimMouse::TakeMacroPacket(const uint8_t* frame, uint8_t& status) {
    const int index = frame[Frame::kPacket] >> 4;
    const int count = frame[Frame::kPacket] & 0x0F;
    const int length = std::min<int>(frame[Frame::kLength], kMacroSlotBytes);
    if (count == 0 || index >= count || index != (index == 0 ? 0 : macroNextPacket_) ||
        (index > 0 && count != macroPacketCount_)) {
        macroBuffer_.clear();
        macroNextPacket_ = 0;
        status = kSimStatusRefused;
        return false;
    }
    if (index == 0) {
        macroBuffer_.clear();
        macroPacketCount_ = count;
    }
    macroBuffer_.insert(macroBuffer_.end(), frame + Frame::kPayload, frame + Frame::kPayload + length);
    macroNextPacket_ = index + 1;
    if (macroNextPacket_ == count && !macroBuffer_.empty()) {
        macros_[macroBuffer_[0]] = macroBuffer_;
        macroBuffer_.clear();
        macroNextPacket_ = 0;
    }
    status = Frame::kStatusAccepted;
    return true;
}

std::optional<HidReport> SimMouse::Handle(const uint8_t* frame, std::size_t length, bool viaReceiver) {
    if (length <= Frame::kChecksum) {
        return std::nullopt;
    }
    HidReport request{};
    std::memcpy(request.data(), frame, std::min(length, request.size()));
    const uint8_t command = request[Frame::kCommand];
    if (Frame::Checksum(request) != request[Frame::kChecksum]) {
        return Reply(command, kSimStatusBadChecksum);
    }
    if (command == Command::kReadReceiverVersion) {
        if (!viaReceiver) {
            return Reply(command, kSimStatusRefused);
        }
        HidReport reply = Reply(command, Frame::kStatusAccepted);
        reply[Frame::kReplyPayload] = Frame::High(identity_.receiverVersion);
        reply[Frame::kReplyPayload + 1] = Frame::Low(identity_.receiverVersion);
        return reply;
    }
    if (viaReceiver && !present_) {
        // The receiver answers for an absent mouse: who it would be, and "not present".
        return command == Command::kInformation ? InformationReply() : Reply(command, kSimStatusAbsent);
    }
    if (IsStoredWrite(command)) {
        SimSettingFrame stored{};
        std::copy(request.begin() + Frame::kLength, request.end(), stored.begin());
        settings_[command] = stored;
        return Reply(command, Frame::kStatusAccepted);
    }
    for (const ReadBack& pair : kReadBacks) {
        if (pair.read == command) {
            HidReport reply = Reply(command, Frame::kStatusAccepted);
            if (const SimSettingFrame* stored = Setting(pair.write)) {
                // Delivered byte 3 is the length byte, the payload follows from byte 4.
                std::copy(stored->begin(), stored->end() - 1, reply.begin() + Frame::kReplyPayload - 1);
            }
            return reply;
        }
    }
    uint8_t status = Frame::kStatusAccepted;
    switch (command) {
    case Command::kInformation:
        return InformationReply();
    case Command::kSettingsPrelude:
        return Reply(command, Frame::kStatusAccepted);
    case Command::kMacroUpload:
        TakeMacroPacket(request.data(), status);
        return Reply(command, status);
    case Command::kFactoryReset:
        FactoryReset();
        return Reply(command, Frame::kStatusAccepted);
    case Command::kLightingDefault:
        settings_[Command::kLightingMode][1] = kLightingDefaultMode;
        return Reply(command, Frame::kStatusAccepted);
    default:
        return Reply(command, kSimStatusRefused);
    }
}
