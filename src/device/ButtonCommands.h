#pragma once
// The button table (0x09): a 3-byte slot per button filled from the profile's key rows by
// function type, preceded by the uploads (0x08) of the macros it names.

#include "device/DeviceContext.h"
#include "device/HidReport.h"
#include "store/Records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Function types of a key row (macro_type).
namespace KeyFunction {
inline constexpr int kMouse = 1;
inline constexpr int kKeyboard = 2;
inline constexpr int kMedia = 3;
inline constexpr int kMacro = 4;
inline constexpr int kDpi = 5;
inline constexpr int kType6 = 6;
inline constexpr int kType7 = 7;
inline constexpr int kSystem = 8;
inline constexpr int kDisabled = 9;
} // namespace KeyFunction

inline constexpr std::size_t kButtonTableSize = 65;
inline constexpr std::size_t kButtonSlotSize = 3;
using ButtonTable = std::array<uint8_t, kButtonTableSize>;

// The table with the fixed default slots (left, right, middle, back, forward, DPI cycle); the
// slots that leaves empty take the model's own default function when modelKeys has one (the
// DPI + and DPI - buttons of our models would otherwise do nothing until assigned).
ButtonTable DefaultButtonTable(const std::vector<KeyMacroRecord>& modelKeys = {});
// Fills the table from key rows over the defaults; macroOf(id) gives a macro when it exists. A
// value the mouse has no slot for (an unknown mouse, media, DPI or system function, a missing
// macro) leaves the slot as it was: the mouse refuses the whole table over one such slot. A
// fire interval or count is held to the byte the mouse takes (interval 5 to 255).
ButtonTable BuildButtonTable(const std::vector<KeyMacroRecord>& keys,
                             const std::function<std::optional<MacroRecord>(int)>& macroOf,
                             const std::vector<KeyMacroRecord>& modelKeys = {});
HidReport BuildButtonFrame(const ButtonTable& table);

// The button frame of the current profile's key rows over the model's defaults.
HidReport StoredButtonFrame(DeviceContext& context);

// Uploads a pending macro, then writes the current profile's button table.
bool WriteButtonTable(DeviceContext& context);
