#pragma once
// The store and the mouse agree. For each write command the store keeps the frame both last
// agreed on (sent and accepted, or found by a settings read) and the profile it belongs to:
// - a store whose frame differs from that record, or belongs to another profile, holds a change
//   the mouse never received (a write that failed, a program that ended between storing and
//   sending); it is sent at the next contact instead of being overwritten by the read;
// - otherwise a value read from the mouse replaces the stored one only when its bytes differ
//   from what the stored value encodes to, so lossy DPI tables never drift, and values the
//   protocol does not carry back are never touched.

#include "device/DeviceContext.h"
#include "device/HidReport.h"

#include <optional>
#include <string>

// The part of a frame that is remembered: its length byte and payload, as hex text.
std::string AgreedForm(const HidReport& frame);

// After the mouse accepted `frame` (as built, before the exchange) for the current profile.
void RememberAgreed(DeviceContext& context, const HidReport& frame);

// True when the store's frame for the current profile was never delivered: the last agreed
// frame of its command belongs to another profile or differs from it. False when nothing was
// ever agreed for the command (a first contact) and when there is nothing to send.
bool HasUnsentChange(DeviceContext& context, const std::optional<HidReport>& stored);

// The settings reads (0x12..0x17) of the current profile, each one by the rules above: an
// unsent change is written instead of read; then the button table when it has an unsent change.
void SyncSettings(DeviceContext& context);
// Only the writes of unsent changes, without reading (a later contact in the same run).
void SendUnsentChanges(DeviceContext& context);
// Without a contact (the mouse sleeps behind its receiver): for each command nothing was agreed
// on yet, the store is taken to be what the mouse holds, so that a change made before the
// mouse wakes counts as unsent instead of being overwritten by the first read.
void AgreeWithStoreWhereUnknown(DeviceContext& context);
