#pragma once
// What happens after a failed write or an absent mouse: a diagnostic line, and for a mouse on its
// receiver the device list and connection line mark it unreachable.

#include "device/DeviceContext.h"

// Language text numbers of the connection line.
inline constexpr int kTextNoMouse = 50;
inline constexpr int kTextCableConnected = 51;
inline constexpr int kTextReceiverConnected = 52;
// The mouse sleeps behind its receiver: the state word (device lists), the connection line, and
// the notice that a change waits for the mouse to wake.
inline constexpr int kTextMouseAsleep = 53;
inline constexpr int kTextReceiverMouseAsleep = 54;
inline constexpr int kTextChangeWaitsForWake = 55;
inline constexpr int kDiagnosticLevel = 2;

void CommandFailureReaction(DeviceContext& context);
// Gives the diagnostic text (when there is one) to DebugLog, then reacts as above.
void ReportCommandFailure(DeviceContext& context, const char* diagnostic);
