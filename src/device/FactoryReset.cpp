#include "device/FactoryReset.h"

#include "device/DeviceView.h"
#include "device/HidDeviceManager.h"
#include "device/LightingCommands.h"
#include "platform/DebugLog.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

namespace {

constexpr int kLightingDefaultMode = 4;
constexpr int kResetPauseMs = 100;
constexpr int kSecondDefaultPauseMs = 50;

// Kept among the agreed frames under the reset's own command, which no setting uses.
constexpr const char* kUnsentMark = "unsent";

bool MarkUnsent(DeviceContext& context) {
    return context.store.SetDeviceFrame(Command::kFactoryReset, context.state.currentProfile,
                                        kUnsentMark);
}

// The mouse's side: 0x0F, then with lighting the lighting default and the mode read back. The
// mark goes, with the stored mode, only when the mouse took every frame.
bool SendReset(DeviceContext& context) {
    HidReport reset = BuildFactoryResetFrame();
    bool taken = context.hid.Exchange(reset, kShortFrame);
    if (!taken) {
        context.view.CommandFailed();
    }
    int mode = 0;
    if (context.hasLighting) {
        context.hid.Sleep(kResetPauseMs);
        HidReport lightingDefault = BuildLightingDefaultFrame();
        taken = context.hid.Exchange(lightingDefault, kShortFrame) && taken;
        context.hid.Sleep(kResetPauseMs);
        HidReport read = Frame::Request(Command::kReadLighting);
        if (!context.hid.Exchange(read, kShortFrame)) {
            return false;
        }
        mode = read[Frame::kReplyPayload];
        if (mode != kLightingDefaultMode) {
            context.hid.Sleep(kSecondDefaultPauseMs);
            HidReport again = BuildLightingDefaultFrame();
            taken = context.hid.Exchange(again, kShortFrame) && taken;
            mode = kLightingDefaultMode;
        }
        context.state.currentLightMode = mode;
    }
    const int profile = context.state.currentProfile;
    context.store.RunAllOrNothing([&] {
        const bool stored = !context.hasLighting || context.store.SetActiveLight(profile, mode);
        return stored && (!taken || context.store.DeleteDeviceFrame(Command::kFactoryReset));
    });
    return taken;
}

} // namespace

bool RunFactoryReset(DeviceContext& context, const std::function<bool()>& resetStore,
                     const std::function<void()>& afterStore) {
    // What the mouse holds after the reset is its own factory state: the next contact reads it.
    const bool stored = context.store.RunAllOrNothing([&] {
        return context.store.ClearDeviceFrames() && (!resetStore || resetStore()) &&
               MarkUnsent(context);
    });
    if (!stored) {
        DebugLog(1, "factory reset: the store refused it; nothing was changed or sent");
        context.view.CommandFailed();
        return false;
    }
    if (afterStore) {
        afterStore();
    }
    const bool sent = SendReset(context);
    if (context.hasLighting) {
        context.view.RefreshLightingPage();
    }
    return sent;
}

bool HasUnsentReset(DeviceContext& context) {
    int profile = 0;
    std::string mark;
    return context.store.GetDeviceFrame(Command::kFactoryReset, profile, mark) &&
           mark == kUnsentMark;
}

void CompleteInterruptedReset(DeviceContext& context) {
    if (!HasUnsentReset(context)) {
        return;
    }
    DebugLog(1, "factory reset: the mouse did not receive all of it; sending it again");
    SendReset(context);
    if (context.hasLighting) {
        context.view.RefreshLightingPage();
    }
}
