#pragma once
// What happens after a failed write or an absent mouse: a diagnostic line, and for a mouse on its
// receiver the device list and connection line mark it unreachable.

#include "device/DeviceContext.h"

// Language text numbers of the connection line.
inline constexpr int kTextNoMouse = 50;
inline constexpr int kTextCableConnected = 51;
inline constexpr int kTextReceiverConnected = 52;
inline constexpr int kDiagnosticLevel = 2;

void CommandFailureReaction(DeviceContext& context);
// Gives the diagnostic text (when there is one) to DebugLog, then reacts as above.
void ReportCommandFailure(DeviceContext& context, const char* diagnostic);
