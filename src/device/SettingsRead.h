#pragma once
// The information reply (0x10) into the window state, and the settings reads (0x11..0x17 and,
// on the receiver, 0x20) into the store.

#include "device/DeviceContext.h"
#include "device/HidReport.h"

#include <string>

// Language texts of the receiver version lines.
inline constexpr int kTextReceiverVersion = 551;
inline constexpr int kTextReceiverSecondLine = 580;

// Report-rate class of the information reply's byte 11.
int ReportRateClassOf(int wireClass);

// Firmware, sensor (limits and slider), rate class, battery (pushed to the view), presence.
void ApplyInformationReply(DeviceContext& context, const HidReport& reply);
// Battery bytes and presence only: into the state, to the view and to the battery listener.
void ApplyBatteryBytes(DeviceContext& context, const HidReport& reply);
// Pushes the battery bytes held in the state to the view.
void PushBattery(DeviceContext& context);

// Reads every setting of the mouse into the current profile by the agreement rules of
// SettingsSync (an unsent change is sent instead; only values whose bytes differ are taken); a
// failed read leaves its values.
void ReadSettings(DeviceContext& context);
// "x.yy" from the receiver version bytes (high, low) as the window shows it.
std::string ReceiverVersionText(int high, int low);
