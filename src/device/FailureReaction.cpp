#include "device/FailureReaction.h"

#include "device/DeviceView.h"
#include "device/HidDeviceManager.h"
#include "platform/DebugLog.h"
#include "worker/DeviceMainDef.h"

void CommandFailureReaction(DeviceContext& context) {
    context.view.CommandFailed();
    if (context.hid.SelectedMode() != kModeReceiver) {
        return;
    }
    context.view.CloseOwnPopups();
    const int selected = context.hid.SelectedDeviceType();
    if (context.state.mouseAsleep) {
        // A write to a sleeping mouse failed: it stays marked as asleep, the change unsent.
        context.view.SetDeviceState(selected, kModeReceiver, 0);
        context.view.ShowConnectionText(kTextReceiverMouseAsleep);
        return;
    }
    context.view.SetDeviceState(selected, kModeReceiver, 1);
    if (!context.state.connectionTextShown) {
        context.view.ShowConnectionText(kTextReceiverConnected);
        context.view.SetDeviceState(kDeviceTypeUnidentified, kModeReceiver, 1);
        context.state.connectionTextShown = true;
    }
}

void ReportCommandFailure(DeviceContext& context, const char* diagnostic) {
    if (diagnostic != nullptr) {
        DebugLog(kDiagnosticLevel, "%s", diagnostic);
    }
    CommandFailureReaction(context);
}
