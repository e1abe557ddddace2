/*
 * Moves what the mouse reports about itself into the shared DeviceContext: the state, the view
 * and, if there is one, the battery listener. The information reply should be applied before
 * ReadSettings, because it sets the sensor id by which the settings sync decodes DPI values.
 * ReadSettings sends the prelude, lets SyncSettings handle the settings, and then asks a receiver
 * for its version.
 */
#include "device/SettingsRead.h"

#include "device/BatteryListener.h"
#include "device/DeviceView.h"
#include "device/DpiCodec.h"
#include "device/HidDeviceManager.h"
#include "device/PerformanceCommands.h"
#include "device/SettingsSync.h"
#include "worker/DeviceMainDef.h"

#include <cstdio>

namespace {

struct RateClass {
    int wire;
    int rates;
};
// Wire value on the left, class on the right: 32 gives 6, and a value not listed, such as 8, gives
// kDefaultRateClass, 4.
constexpr RateClass kRateClasses[] = {{16, 5}, {32, 6}, {64, 7}};
constexpr int kDefaultRateClass = 4;

bool Read(DeviceContext& context, uint8_t command, HidReport& reply) {
    // One buffer serves both ways: it goes in as the request and holds the answer afterwards, so
    // its contents count only when this returns true.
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
    // The limits depend on the sensor id stored just above; the state and the slider take theirs
    // from the same entry, so they agree.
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
    // PushBattery reads the state, so both bytes must be stored first. The view gets them even
    // when the mouse is absent.
    PushBattery(context);
    state.presence = reply[InfoReply::kPresence];
    // An absent mouse's battery bytes say nothing about its battery.
    if (state.presence != 0 && context.battery != nullptr) {
        context.battery->OnBatteryReading(state.batteryA, state.batteryB);
    }
}

std::string ReceiverVersionText(int high, int low) {
    char version[16];
    // The low byte is padded to two digits so that the last two characters are its own: high 1 and
    // low 5 give "105" and then "1.05".
    std::snprintf(version, sizeof version, "%X%02X", high & 0xFF, low & 0xFF);
    const std::string v = version;
    return v.substr(0, 1) + "." + v.substr(v.size() - 2);
}

void ReadSettings(DeviceContext& context) {
    HidReport reply;
    // The result is not looked at: the sync goes ahead even if the prelude fails.
    Read(context, Command::kSettingsPrelude, reply);
    SyncSettings(context);
    if (context.hid.SelectedMode() == kModeReceiver && Read(context, Command::kReadReceiverVersion, reply)) {
        const std::string version = ReceiverVersionText(reply[P], reply[P + 1]);
        context.state.SetReceiverVersion(version);
        context.view.ShowReceiverVersion(kTextReceiverVersion, version, kTextReceiverSecondLine);
    }
}
