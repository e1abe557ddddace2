#include "device/SettingsRead.h"

#include "device/BatteryListener.h"
#include "device/DeviceView.h"
#include "device/DpiCodec.h"
#include "device/HidDeviceManager.h"
#include "device/PerformanceCommands.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <cstdio>

namespace {

struct RateClass {
    int wire;
    int rates;
};
constexpr RateClass kRateClasses[] = {{16, 5}, {32, 6}, {64, 7}};
constexpr int kDefaultRateClass = 4;

// Where the DPI stages read (0x13) keeps each stage's value, as delivered.
constexpr std::size_t kStageOffsets[kDpiStageCount] = {7, 9, 13, 17, 21, 25};
constexpr int kLowestStoredDpi = 50;

// sensor_flag bits read back from the two option bytes of 0x16.
constexpr int kSensorFlagFirst = 8;
constexpr int kSensorFlagSecond = 4;

bool Read(DeviceContext& context, uint8_t command, HidReport& reply) {
    reply = Frame::Request(command);
    return context.hid.Exchange(reply, kShortFrame);
}

constexpr std::size_t P = Frame::kReplyPayload;

} // namespace

int ReportRateClassOf(int wireClass) {
    for (const RateClass& entry : kRateClasses) {
        if (entry.wire == wireClass) {
            return entry.rates;
        }
    }
    return kDefaultRateClass;
}

void PushBattery(DeviceContext& context) {
    context.view.SetBattery(context.hid.SelectedDeviceType(), context.state.batteryA, context.state.batteryB);
}

void ApplyInformationReply(DeviceContext& context, const HidReport& reply) {
    DeviceMainDef& state = context.state;
    state.firmwareVersion = static_cast<uint16_t>(Frame::Le16(reply, InfoReply::kFirmware));
    state.sensorId = reply[InfoReply::kSensorId];
    const SensorLimits& limits = SensorLimitsOf(state.sensorId);
    state.minDpi = limits.minDpi;
    state.maxDpi = limits.maxDpi;
    context.view.ConfigureDpiSlider(limits.minText, limits.maxText, limits.sliderPositions, limits.sliderSetting);
    state.reportRateClass = ReportRateClassOf(reply[InfoReply::kRateClass]);
    ApplyBatteryBytes(context, reply);
}

void ApplyBatteryBytes(DeviceContext& context, const HidReport& reply) {
    DeviceMainDef& state = context.state;
    state.batteryA = reply[InfoReply::kBatteryA];
    state.batteryB = reply[InfoReply::kBatteryB];
    PushBattery(context);
    state.presence = reply[InfoReply::kPresence];
    // An absent mouse's battery bytes say nothing about its battery.
    if (state.presence != 0 && context.battery != nullptr) {
        context.battery->OnBatteryReading(state.batteryA, state.batteryB);
    }
}

std::string ReceiverVersionText(int high, int low) {
    char version[16];
    std::snprintf(version, sizeof version, "%X%02X", high & 0xFF, low & 0xFF);
    const std::string v = version;
    return v.substr(0, 1) + "." + v.substr(v.size() - 2);
}

void ReadSettings(DeviceContext& context) {
    ConfigStore& store = context.store;
    DeviceMainDef& state = context.state;
    const int profile = state.currentProfile;
    HidReport reply;

    Read(context, Command::kSettingsPrelude, reply);

    if (Read(context, Command::kReadReportRate, reply)) {
        store.SetConfigInt(profile, ConfigKey::kReportRate, reply[P]);
        store.SetConfigInt(profile, ConfigKey::kReportRateWireless, reply[P]);
    }
    if (Read(context, Command::kReadDpiStages, reply)) {
        const int count = reply[P] & 0x0F;
        const int index = reply[P] >> 4;
        store.SetConfigInt(profile, ConfigKey::kDpiFlag, count);
        store.SetConfigInt(profile, ConfigKey::kDpiCount, count);
        store.SetConfigInt(profile, ConfigKey::kDpiIndex, index);
        state.deviceDpiCount = count;
        state.deviceDpiStage = index;
        for (int n = 0; n < kDpiStageCount; ++n) {
            const int dpi = DecodeDpi(state.sensorId, Frame::Le16(reply, kStageOffsets[n]));
            if (dpi >= kLowestStoredDpi) {
                store.SetConfigInt(profile, ConfigKey::DpiValueKey(n), dpi);
            }
        }
    }
    if (Read(context, Command::kReadDpiColours, reply)) {
        for (int n = 0; n < kDpiStageCount; ++n) {
            const std::size_t at = P + 3 * static_cast<std::size_t>(n);
            store.SetConfigInt(profile, ConfigKey::DpiColourKey(n),
                               reply[at] | (reply[at + 1] << 8) | (reply[at + 2] << 16));
        }
    }
    if (Read(context, Command::kReadLighting, reply)) {
        const int mode = reply[P];
        state.currentLightMode = mode;
        store.SetActiveLight(profile, mode);
        LightRecord row;
        if (store.GetLight(profile, mode, row)) {
            row.brightness = reply[P + 1] >> 4;
            row.speed = reply[P + 1] & 0x0F;
            store.UpdateLight(mode, row);
        }
    }
    if (Read(context, Command::kReadAdvanced, reply)) {
        store.SetConfigInt(profile, ConfigKey::kLiftoffHeight, reply[P]);
        store.SetConfigInt(profile, ConfigKey::kSensorFlag,
                           (reply[P + 1] == 1 ? kSensorFlagFirst : 0) + (reply[P + 2] == 1 ? kSensorFlagSecond : 0));
    }
    if (Read(context, Command::kReadPower, reply)) {
        store.SetConfigInt(profile, ConfigKey::kSleepLight, reply[P]);
        store.SetConfigInt(profile, ConfigKey::kMoveWakeup, reply[P + 1]);
        store.SetConfigInt(profile, ConfigKey::kMoveCloseLight, reply[P + 2]);
        store.SetConfigInt(profile, ConfigKey::kButtonRespondTime, reply[P + 3]);
    }
    if (context.hid.SelectedMode() == kModeReceiver && Read(context, Command::kReadReceiverVersion, reply)) {
        const std::string version = ReceiverVersionText(reply[P], reply[P + 1]);
        state.SetReceiverVersion(version);
        context.view.ShowReceiverVersion(kTextReceiverVersion, version, kTextReceiverSecondLine);
    }
}
