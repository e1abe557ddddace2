/*
 * Turns the current profile's performance settings into request frames and sends them. Each write
 * follows one path: a Stored function reads the values through Config, a Build function lays them
 * out in a frame, and Send exchanges it and remembers it on success. The Build functions depend
 * only on their arguments, and the Stored ones send nothing. The state has to hold the current
 * profile beforehand, and for the DPI stages also the sensor id and DPI limits.
 */
#include "device/PerformanceCommands.h"

#include "device/DpiCodec.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/SettingsSync.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

namespace {

// Length bytes of the writes.
constexpr uint8_t kReportRateLength = 1;
constexpr uint8_t kDpiStagesLength = 0x25;
constexpr uint8_t kDpiColoursLength = 0x12;
constexpr uint8_t kAdvancedLength = 5;
constexpr uint8_t kPowerLength = 4;

// DPI stages: (index << 4) | count, then per stage X low, X high, Y low, Y high.
constexpr std::size_t kDpiSelector = Frame::kPayload;
constexpr std::size_t kDpiFirstStage = Frame::kPayload + 1;
constexpr std::size_t kDpiStageStride = 4;
static_assert(kDpiFirstStage + kDpiStageCount * kDpiStageStride - 1 == 29, "stages fill bytes 6..29");

// Colours: three bytes per stage, red first (a colour is 0xBBGGRR).
constexpr std::size_t kColourStride = 3;

// sensor_flag bits sent as the two sensor options.
constexpr int kSensorFlagFirst = 8;
constexpr int kSensorFlagSecond = 4;

const char* const kReportRateFailed = "0x02: 设置回报率失败";
const char* const kDpiColoursFailed = "0x04: 设置鼠标DPI颜色数据失败";
const char* const kAdvancedFailed = "0x02: 设置高级参数失败";
const char* const kPowerFailed = "0x07: 设置睡眠时间、移动关闭灯效使能";

bool Send(DeviceContext& context, const HidReport& built, std::size_t length,
          const char* diagnostic) {
    // Exchange takes a modifiable frame; the copy leaves the built one as it was for
    // RememberAgreed. A failed frame is reported and not remembered.
    HidReport frame = built;
    if (context.hid.Exchange(frame, length)) {
        RememberAgreed(context, built);
        return true;
    }
    ReportCommandFailure(context, diagnostic);
    return false;
}

int Config(DeviceContext& context, const std::string& key) {
    return context.store.GetConfigInt(context.state.currentProfile, key);
}

} // namespace

HidReport BuildReportRateFrame(int reportRate) {
    HidReport frame = Frame::Request(Command::kReportRate, kReportRateLength);
    frame[Frame::kPayload] = Frame::Low(reportRate);
    return frame;
}

HidReport BuildDpiStagesFrame(const DpiStagesSetting& setting, int sensorId, int minDpi, int maxDpi) {
    HidReport frame = Frame::Request(Command::kDpiStages, kDpiStagesLength);
    // Index 1 with 6 stages gives 0x16; each part is cut to four bits.
    frame[kDpiSelector] = static_cast<uint8_t>(((setting.index & 0x0F) << 4) | (setting.count & 0x0F));
    for (int n = 0; n < kDpiStageCount; ++n) {
        // All six stages are encoded, also those beyond setting.count.
        const int units = EncodeClampedDpi(sensorId, setting.values[n], minDpi, maxDpi);
        const std::size_t at = kDpiFirstStage + kDpiStageStride * n;
        // X and Y get the same value, low byte first: 0x0123 units fill 23 01 23 01.
        frame[at] = frame[at + 2] = Frame::Low(units);
        frame[at + 1] = frame[at + 3] = Frame::High(units);
    }
    return frame;
}

HidReport BuildDpiColoursFrame(const std::array<int, kDpiStageCount>& colours) {
    HidReport frame = Frame::Request(Command::kDpiColours, kDpiColoursLength);
    for (int n = 0; n < kDpiStageCount; ++n) {
        // The last stage takes payload bytes 15 to 17, counted from 0, which ends the 18 bytes of
        // kDpiColoursLength.
        const std::size_t at = Frame::kPayload + kColourStride * n;
        frame[at] = static_cast<uint8_t>(colours[n] & 0xFF);
        frame[at + 1] = static_cast<uint8_t>((colours[n] >> 8) & 0xFF);
        frame[at + 2] = static_cast<uint8_t>((colours[n] >> 16) & 0xFF);
    }
    return frame;
}

HidReport BuildAdvancedFrame(int liftoffHeight, int sensorFlag) {
    HidReport frame = Frame::Request(Command::kAdvanced, kAdvancedLength);
    frame[Frame::kPayload] = Frame::Low(liftoffHeight);
    // A set bit is sent as 1, not as its own value: sensorFlag 4 gives 0 and 1, sensorFlag 12
    // gives 1 and 1. Other bits are dropped.
    frame[Frame::kPayload + 1] = (sensorFlag & kSensorFlagFirst) ? 1 : 0;
    frame[Frame::kPayload + 2] = (sensorFlag & kSensorFlagSecond) ? 1 : 0;
    return frame;
}

// All four are plain ints, so the compiler can't notice swapped arguments; StoredPowerFrame has to
// pass them in this order. Each gets one byte, so a value has to lie in 0 to 255.
HidReport BuildPowerFrame(int sleepLight, int moveWakeup, int moveCloseLight, int respondTime) {
    HidReport frame = Frame::Request(Command::kPower, kPowerLength);
    frame[Frame::kPayload] = Frame::Low(sleepLight);
    frame[Frame::kPayload + 1] = Frame::Low(moveWakeup);
    frame[Frame::kPayload + 2] = Frame::Low(moveCloseLight);
    frame[Frame::kPayload + 3] = Frame::Low(respondTime);
    return frame;
}

HidReport StoredReportRateFrame(DeviceContext& context) {
    return BuildReportRateFrame(Config(context, ConfigKey::kReportRate));
}

HidReport StoredDpiStagesFrame(DeviceContext& context) {
    DpiStagesSetting setting;
    setting.index = Config(context, ConfigKey::kDpiIndex);
    setting.count = Config(context, ConfigKey::kDpiCount);
    for (int n = 0; n < kDpiStageCount; ++n) {
        setting.values[n] = Config(context, ConfigKey::DpiValueKey(n));
    }
    // The limits come from the state, not the profile, so the same stored values can give a
    // different frame when the sensor or its range differs.
    return BuildDpiStagesFrame(setting, context.state.sensorId, context.state.minDpi,
                               context.state.maxDpi);
}

HidReport StoredDpiColoursFrame(DeviceContext& context) {
    std::array<int, kDpiStageCount> colours{};
    for (int n = 0; n < kDpiStageCount; ++n) {
        colours[n] = Config(context, ConfigKey::DpiColourKey(n));
    }
    return BuildDpiColoursFrame(colours);
}

HidReport StoredAdvancedFrame(DeviceContext& context) {
    return BuildAdvancedFrame(Config(context, ConfigKey::kLiftoffHeight),
                              Config(context, ConfigKey::kSensorFlag));
}

HidReport StoredPowerFrame(DeviceContext& context) {
    return BuildPowerFrame(Config(context, ConfigKey::kSleepLight),
                           Config(context, ConfigKey::kMoveWakeup),
                           Config(context, ConfigKey::kMoveCloseLight),
                           Config(context, ConfigKey::kButtonRespondTime));
}

// The value is read from the store during the call, so a changed setting has to be stored first;
// the same goes for the writes below.
bool WriteReportRate(DeviceContext& context) {
    return Send(context, StoredReportRateFrame(context), kLongFrame, kReportRateFailed);
}

bool WriteDpiStages(DeviceContext& context) {
    const HidReport frame = StoredDpiStagesFrame(context);
    // What the mouse now holds, so that its own report of the same stage changes nothing.
    context.state.deviceDpiStage = frame[kDpiSelector] >> 4;
    // Read back from the frame, both fields match the four bits sent: 0x16 gives stage 1 and count
    // 6.
    context.state.deviceDpiCount = frame[kDpiSelector] & 0x0F;
    // Unlike the other writes, this one uses kShortFrame and has no diagnostic text, so
    // ReportCommandFailure has to accept a null pointer.
    return Send(context, frame, kShortFrame, nullptr);
}

bool WriteDpiColours(DeviceContext& context) {
    return Send(context, StoredDpiColoursFrame(context), kLongFrame, kDpiColoursFailed);
}

bool WriteAdvanced(DeviceContext& context) {
    return Send(context, StoredAdvancedFrame(context), kLongFrame, kAdvancedFailed);
}

// The four options travel in one frame, so changing one sends the other three again from the
// store.
bool WritePower(DeviceContext& context) {
    return Send(context, StoredPowerFrame(context), kLongFrame, kPowerFailed);
}
