#pragma once
// Macro upload (0x08): a slot byte and one 4-byte record per event, delays folded into the
// records, sent in one frame or in packets of 27 bytes. The packet byte holds index and count
// in four bits each, so one upload carries at most 15 packets (101 events); a longer macro is
// cut there and the user told.

#include "device/DeviceContext.h"
#include "device/HidReport.h"
#include "store/Records.h"

#include <cstdint>
#include <vector>

namespace MacroWire {
inline constexpr uint8_t kKeyDown = 0x30;
inline constexpr uint8_t kKeyUp = 0xB0;
inline constexpr uint8_t kModifierDown = 0x20;
inline constexpr uint8_t kModifierUp = 0xA0;
inline constexpr uint8_t kButtonDown = 0x10;
inline constexpr uint8_t kButtonUp = 0x90;
inline constexpr std::size_t kRecordSize = 4;
inline constexpr int kSingleFrameEvents = 6;
inline constexpr int kMaxPackets = 15;
inline constexpr int kMaxEvents = (kMaxPackets * static_cast<int>(Frame::kPayloadSize) - 1) / 4;
static_assert(kMaxEvents == 101, "15 packets of 27 bytes carry a slot byte and 101 records");
} // namespace MacroWire

// Macro event types as stored.
namespace MacroEventType {
inline constexpr int kDelay = 1;
inline constexpr int kKeyPress = 2;
inline constexpr int kKeyRelease = 3;
inline constexpr int kButtonPress = 4;
inline constexpr int kButtonRelease = 5;
} // namespace MacroEventType

struct MacroData {
    std::vector<uint8_t> bytes; // slot byte, then the records
    int events = 0;             // records carried
    int totalEvents = 0;        // records the macro has
};

// The upload data for the events (in record order), cut to what one upload carries.
MacroData BuildMacroData(int slot, const std::vector<MacroEventRecord>& events);
// The frames of one upload.
std::vector<HidReport> BuildMacroPackets(const MacroData& data);

// Uploads macro `macroId` to the slot; reports a cut through the view. The result is the
// result of the last packet.
bool UploadMacro(DeviceContext& context, int slot, int macroId);
