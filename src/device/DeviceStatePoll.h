#pragma once
// Keeping the window in step with the mouse: the device-state read after a scan or selection
// (who the mouse is; its settings once per device type and run), and the worker's idle read of
// one unsolicited report (receiver presence, DPI stage changed with the mouse's button).

#include "device/DeviceContext.h"
#include "device/HidReport.h"

inline constexpr int kStateReadRetryWaitMs = 1000;
// The longest the idle read waits for a report (the worker normally calls it only when its wait
// says a report is there, with no time-out at all).
inline constexpr int kIdlePollTimeoutMs = 100;

// False when the mouse did not answer three information requests or reports itself absent. A
// receiver that answers for an absent mouse marks it asleep (state.mouseAsleep, the receiver
// offline, text 54 in the connection line); the first read that finds it back clears that.
bool DeviceStateRead(DeviceContext& context);

// One information request for the battery alone (no retry, no failure reaction): what a turn
// that talks to the mouse anyway adds when a battery reading is due. False when unanswered.
bool ReadBatteryLevel(DeviceContext& context);

// Reads one unsolicited report, waiting at most timeoutMs, and handles it. showDpiTips: the
// model shows the DPI tip popup. Returns true when a report was read.
bool WorkerIdlePoll(DeviceContext& context, bool showDpiTips, int timeoutMs = 0);

// Handles one notification report (delivered form): 0xC2 stage and count changes, and 0xC0
// saying the receiver's mouse went away (marked asleep as above).
void HandleNotification(DeviceContext& context, const HidReport& report, bool showDpiTips);
