#include "device/DeviceStatePoll.h"

#include "device/DeviceView.h"
#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/SettingsRead.h"
#include "device/SettingsSync.h"
#include "platform/DebugLog.h"
#include "store/ConfigKeys.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <algorithm>

namespace {
const char* const kMouseAbsent = "无线设备未连接";
// Byte 1 of the presence report: the mouse is there.
constexpr uint8_t kPresenceAwake = 1;

bool RequestInformation(DeviceContext& context, HidReport& reply) {
    reply = Frame::Request(Command::kInformation);
    return context.hid.Exchange(reply, kShortFrame);
}

// The receiver says its mouse is not there: the receiver is marked offline (so that the idle
// poll listens for its presence report), and what the store holds is taken as what the mouse
// holds where nothing was agreed yet, so that a change made while it sleeps counts as unsent
// and reaches it when it wakes.
void MarkAsleep(DeviceContext& context) {
    DeviceMainDef& state = context.state;
    state.mouseAsleep = true;
    context.hid.SetOnline(state.selectedDeviceType, kModeReceiver, 0);
    context.hid.ClearActive();
    AgreeWithStoreWhereUnknown(context);
}
} // namespace

bool DeviceStateRead(DeviceContext& context) {
    DeviceMainDef& state = context.state;
    PushBattery(context);
    state.presence = 0;

    HidReport reply;
    bool ok = RequestInformation(context, reply);
    if (!ok) {
        ok = RequestInformation(context, reply);
        context.hid.Sleep(kStateReadRetryWaitMs);
        if (!ok) {
            ok = RequestInformation(context, reply);
        }
    }
    if (ok) {
        ApplyInformationReply(context, reply);
    }
    const bool onReceiver = context.hid.SelectedMode() == kModeReceiver;
    if (state.presence == 0) {
        DebugLog(kDiagnosticLevel, "%s", kMouseAbsent);
        if (ok && onReceiver) {
            MarkAsleep(context);
        }
        CommandFailureReaction(context);
        return false;
    }
    if (state.mouseAsleep.exchange(false) && onReceiver) {
        context.view.SetDeviceState(state.selectedDeviceType, kModeReceiver, 1);
        context.view.ShowConnectionText(kTextReceiverConnected);
    }
    const int selected = state.selectedDeviceType;
    if (!state.WasSettingsRead(selected)) {
        state.MarkSettingsRead(selected);
        ReadSettings(context);
    } else {
        // Read earlier in this run: only what failed to reach the mouse since goes out now.
        SendUnsentChanges(context);
    }
    return true;
}

bool ReadBatteryLevel(DeviceContext& context) {
    HidReport reply;
    if (!RequestInformation(context, reply)) {
        return false;
    }
    ApplyBatteryBytes(context, reply);
    return true;
}

void HandleNotification(DeviceContext& context, const HidReport& report, bool showDpiTips) {
    if (report[0] == Command::kNotifyPresence && report[1] != kPresenceAwake &&
        context.hid.SelectedMode() == kModeReceiver) {
        // The receiver says its mouse went to sleep: shown at once, changes kept until it wakes.
        MarkAsleep(context);
        context.view.SetDeviceState(context.state.selectedDeviceType, kModeReceiver, 0);
        context.view.ShowConnectionText(kTextReceiverMouseAsleep);
        return;
    }
    if (report[0] != Command::kNotifyDpiStage) {
        return;
    }
    DeviceMainDef& state = context.state;
    const int profile = state.currentProfile;
    const int count = report[1] & 0x0F;
    const int stage = report[1] >> 4;
    if (count != state.deviceDpiCount) {
        state.deviceDpiCount = count;
        context.store.SetConfigInt(profile, ConfigKey::kDpiCount, count);
        context.view.DeviceDpiCountChanged(count);
    }
    if (stage != state.deviceDpiStage) {
        state.deviceDpiStage = stage;
        context.store.SetConfigInt(profile, ConfigKey::kDpiIndex, stage);
        const int dpi = context.store.GetConfigInt(profile, ConfigKey::DpiValueKey(stage));
        context.view.DeviceDpiStageChanged(stage, dpi);
        if (showDpiTips) {
            context.view.ShowDpiTip(dpi);
        }
    }
}

bool WorkerIdlePoll(DeviceContext& context, bool showDpiTips, int timeoutMs) {
    HidReport report{};
    const bool read = context.hid.ReadNotification(report, std::clamp(timeoutMs, 0, kIdlePollTimeoutMs));
    if (!read || report[0] == 0) {
        return read;
    }
    DebugLog(kDiagnosticLevel, "mouse notify data: %02X %02X %02X %02X %02X %02X", report[0], report[1],
             report[2], report[3], report[4], report[5]);
    HandleNotification(context, report, showDpiTips);
    return true;
}
