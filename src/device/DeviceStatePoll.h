#pragma once
// Keeping the window in step with the mouse: the device-state read after a scan or selection
// (who the mouse is; its settings once per device type and run), and the worker's idle read of
// one unsolicited report (receiver presence, DPI stage changed with the mouse's button).

#include "device/DeviceContext.h"
#include "device/HidReport.h"

#include <functional>

inline constexpr int kStateReadRetryWaitMs = 1000;
inline constexpr int kIdlePollTimeoutMs = 100;
// The idle read is split into slices this long so that a queued task waits at most one slice.
inline constexpr int kIdlePollSliceMs = 2;

// False when the mouse did not answer three information requests or reports itself absent.
bool DeviceStateRead(DeviceContext& context);

// One information request for the battery alone (no retry, no failure reaction): what a turn
// that talks to the mouse anyway adds when a battery reading is due. False when unanswered.
bool ReadBatteryLevel(DeviceContext& context);

// One idle turn. showDpiTips: the model shows the DPI tip popup. hasPendingTask: when it turns
// true the read stops early. Returns true when a report was read.
bool WorkerIdlePoll(DeviceContext& context, bool showDpiTips, const std::function<bool()>& hasPendingTask);

// Handles one notification report (delivered form): 0xC2 stage and count changes.
void HandleNotification(DeviceContext& context, const HidReport& report, bool showDpiTips);
