#include "device/ButtonCommands.h"

#include "device/FailureReaction.h"
#include "device/HidDeviceManager.h"
#include "device/MacroUpload.h"
#include "device/SettingsSync.h"
#include "keys/KeyCodes.h"
#include "store/ConfigStore.h"
#include "worker/DeviceMainDef.h"

#include <algorithm>
#include <set>

namespace {

using Slot = std::array<uint8_t, kButtonSlotSize>;

constexpr uint8_t kMouseGroup = 0x10;
constexpr uint8_t kFireGroup = 0x20;
constexpr uint8_t kType7Group = 0x30;
constexpr uint8_t kDpiGroup = 0x40;
constexpr uint8_t kType6Group = 0x60;
constexpr uint8_t kKeyGroup = 0x70;
constexpr uint8_t kConsumerGroup = 0x80;
constexpr uint8_t kMacroGroup = 0x90;

constexpr Slot kDefaultSlots[] = {
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00},
    {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00}, {0x40, 0x01, 0x00},
};

struct ValueSlot {
    int value;
    Slot slot;
};

// Mouse functions (type 1).
constexpr ValueSlot kMouseSlots[] = {
    {1, {kMouseGroup, 0x01, 0x00}}, {2, {kMouseGroup, 0x04, 0x00}},  {3, {kMouseGroup, 0x02, 0x00}},
    {4, {0x30, 0x32, 0x03}},        {5, {kMouseGroup, 0x10, 0x00}},  {6, {kMouseGroup, 0x08, 0x00}},
    {7, {kFireGroup, 0x01, 0x00}},  {8, {kFireGroup, 0xFF, 0x00}},   {9, {kMouseGroup, 0x00, 0xF5}},
    {10, {kMouseGroup, 0x00, 0xF6}},
};

// Media functions (type 3): consumer usages.
struct ValueUsage {
    int value;
    int usage;
};
constexpr ValueUsage kMediaUsages[] = {
    {1, 0x0183}, {2, 0x00CD}, {3, 0x00B7}, {4, 0x00B6}, {5, 0x00B5}, {6, 0x00E9}, {7, 0x00EA}, {8, 0x00E2},
};

// DPI functions (type 5).
constexpr ValueSlot kDpiSlots[] = {
    {1, {kDpiGroup, 0x02, 0x00}}, {2, {kDpiGroup, 0x03, 0x00}}, {3, {kDpiGroup, 0x01, 0x00}},
};

// System functions (type 8).
constexpr ValueSlot kSystemSlots[] = {
    {1, {kConsumerGroup, 0x6F, 0x00}}, {2, {kConsumerGroup, 0x70, 0x00}}, {3, {kConsumerGroup, 0x92, 0x01}},
    {4, {kConsumerGroup, 0x94, 0x01}}, {5, {kConsumerGroup, 0x23, 0x02}}, {6, {kConsumerGroup, 0x8A, 0x01}},
    {7, {kKeyGroup, 0x08, 0x07}},      {8, {kKeyGroup, 0x08, 0x2B}},      {9, {kKeyGroup, 0x01, 0x06}},
    {10, {kKeyGroup, 0x01, 0x19}},     {11, {kKeyGroup, 0x01, 0x1B}},
};

// Macro play types and their flags.
constexpr int kPlayUntilRelease = 1;
constexpr int kPlayToggle = 2;
constexpr int kPlayAlternative = 3;
constexpr uint8_t kPlayFlagHold = 0x10;
constexpr uint8_t kPlayFlagToggle = 0x40;
constexpr uint8_t kPlayFlagCount = 0x20;

// Fire (type 7): the mouse takes intervals of 5 to 255 and counts of 0 to 255, one byte each.
constexpr int kLowestFireInterval = 5;
constexpr int kHighestFireByte = 0xFF;

constexpr uint8_t kButtonTableLength = 0x0F;
const char* const kButtonsFailed = "0x09: 设置按键功能失败";

template <std::size_t N>
std::optional<Slot> Find(const ValueSlot (&table)[N], int value) {
    for (const ValueSlot& entry : table) {
        if (entry.value == value) {
            return entry.slot;
        }
    }
    return std::nullopt;
}

void FillSlot(Slot& slot, const KeyMacroRecord& row,
              const std::function<std::optional<MacroRecord>(int)>& macroOf) {
    const int v = row.macro_value;
    const int v2 = row.macro_value2;
    switch (row.macro_type) {
    case KeyFunction::kMouse:
        slot = Find(kMouseSlots, v).value_or(slot);
        break;
    case KeyFunction::kKeyboard:
        if (IsModifierUsage(v)) {
            // A modifier key joins the modifier byte: in the key byte its bit would read as a
            // keyboard error code (usages 1 to 3) or another key.
            slot = {kKeyGroup, static_cast<uint8_t>(Frame::Low(v2) | ModifierBitForm(v)), 0x00};
        } else {
            slot = {kKeyGroup, Frame::Low(v2), static_cast<uint8_t>(ModifierBitForm(v) & 0xFF)};
        }
        break;
    case KeyFunction::kMedia:
        for (const ValueUsage& entry : kMediaUsages) {
            if (entry.value == v) {
                slot = {kConsumerGroup, Frame::Low(entry.usage), Frame::High(entry.usage)};
            }
        }
        break;
    case KeyFunction::kMacro: {
        const std::optional<MacroRecord> macro = macroOf ? macroOf(v) : std::nullopt;
        if (!macro) {
            break;
        }
        slot = {kMacroGroup, Frame::Low(row.key_code), 0x00};
        if (macro->play_type == kPlayUntilRelease || macro->play_type == kPlayAlternative) {
            slot[1] |= kPlayFlagHold;
        } else if (macro->play_type == kPlayToggle) {
            slot[1] |= kPlayFlagToggle;
        } else if (macro->play_times >= 1) {
            slot[1] |= kPlayFlagCount;
            slot[2] = Frame::Low(macro->play_times);
        }
        break;
    }
    case KeyFunction::kDpi:
        slot = Find(kDpiSlots, v).value_or(slot);
        break;
    case KeyFunction::kType6:
        slot[0] = kType6Group;
        if (v == 1) {
            slot[1] = 4;
        } else if (v == 2) {
            slot[1] = 1;
        }
        break;
    case KeyFunction::kType7:
        slot = {kType7Group, static_cast<uint8_t>(std::clamp(v, kLowestFireInterval, kHighestFireByte)),
                static_cast<uint8_t>(std::clamp(v2, 0, kHighestFireByte))};
        break;
    case KeyFunction::kSystem:
        slot = Find(kSystemSlots, v).value_or(slot);
        break;
    case KeyFunction::kDisabled:
        slot = {kType6Group, 0x00, 0x00};
        break;
    default:
        break;
    }
}

bool SlotOf(const KeyMacroRecord& row, std::size_t& at) {
    if (row.fn_layer != 0 || row.key_code < 0 ||
        kButtonSlotSize * static_cast<std::size_t>(row.key_code) + kButtonSlotSize >
            kButtonTableSize) {
        return false;
    }
    at = kButtonSlotSize * static_cast<std::size_t>(row.key_code);
    return true;
}

// Only the first slots of the table reach the mouse (the frame carries 27 of its bytes); a macro
// for a button beyond them would name a slot the mouse does not have.
bool SlotTravels(int keyCode) {
    return kButtonSlotSize * static_cast<std::size_t>(keyCode) + kButtonSlotSize <= Frame::kPayloadSize;
}

void ApplyRow(ButtonTable& table, std::size_t at, const KeyMacroRecord& row,
              const std::function<std::optional<MacroRecord>(int)>& macroOf) {
    Slot slot{table[at], table[at + 1], table[at + 2]};
    FillSlot(slot, row, macroOf);
    std::copy(slot.begin(), slot.end(), table.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

ButtonTable DefaultButtonTable(const std::vector<KeyMacroRecord>& modelKeys) {
    ButtonTable table{};
    for (std::size_t s = 0; s < std::size(kDefaultSlots); ++s) {
        std::copy(kDefaultSlots[s].begin(), kDefaultSlots[s].end(), table.begin() + kButtonSlotSize * s);
    }
    for (const KeyMacroRecord& row : modelKeys) {
        std::size_t at = 0;
        const bool empty =
            SlotOf(row, at) && table[at] == 0 && table[at + 1] == 0 && table[at + 2] == 0;
        if (empty && row.macro_type != KeyFunction::kMacro) {
            ApplyRow(table, at, row, nullptr);
        }
    }
    return table;
}

ButtonTable BuildButtonTable(const std::vector<KeyMacroRecord>& keys,
                             const std::function<std::optional<MacroRecord>(int)>& macroOf,
                             const std::vector<KeyMacroRecord>& modelKeys) {
    ButtonTable table = DefaultButtonTable(modelKeys);
    for (const KeyMacroRecord& row : keys) {
        std::size_t at = 0;
        if (SlotOf(row, at)) {
            ApplyRow(table, at, row, macroOf);
        }
    }
    return table;
}

HidReport BuildButtonFrame(const ButtonTable& table) {
    HidReport frame = Frame::Request(Command::kButtonTable, kButtonTableLength);
    std::copy_n(table.begin(), Frame::kPayloadSize, frame.begin() + Frame::kPayload);
    return frame;
}

namespace {

std::vector<KeyMacroRecord> ProfileKeys(DeviceContext& context) {
    std::vector<KeyMacroRecord> keys;
    context.store.ListKeys(context.state.currentProfile, keys);
    return keys;
}

HidReport ButtonFrameOf(DeviceContext& context, const std::vector<KeyMacroRecord>& keys) {
    const std::shared_ptr<const std::vector<KeyMacroRecord>> modelKeys =
        context.modelKeys ? context.modelKeys() : nullptr;
    const ButtonTable table = BuildButtonTable(
        keys,
        [&](int macroId) -> std::optional<MacroRecord> {
            MacroRecord macro;
            if (context.store.GetMacro(macroId, macro)) {
                return macro;
            }
            return std::nullopt;
        },
        modelKeys ? *modelKeys : std::vector<KeyMacroRecord>{});
    return BuildButtonFrame(table);
}

// The mouse keeps one macro per button, whatever profile or edit it came from: every macro the
// profile's buttons play is sent again ahead of the table that names it, or a button would play
// another profile's macro, or the events it had before they were edited.
void UploadProfileMacros(DeviceContext& context, const std::vector<KeyMacroRecord>& keys) {
    std::set<int> sent;
    for (const KeyMacroRecord& row : keys) {
        MacroRecord macro;
        std::size_t at = 0;
        if (row.macro_type == KeyFunction::kMacro && SlotOf(row, at) && SlotTravels(row.key_code) &&
            sent.count(row.key_code) == 0 && context.store.GetMacro(row.macro_value, macro)) {
            sent.insert(row.key_code);
            UploadMacro(context, row.key_code, row.macro_value);
        }
    }
}

} // namespace

HidReport StoredButtonFrame(DeviceContext& context) {
    return ButtonFrameOf(context, ProfileKeys(context));
}

bool WriteButtonTable(DeviceContext& context) {
    const std::vector<KeyMacroRecord> keys = ProfileKeys(context);
    UploadProfileMacros(context, keys);
    const HidReport built = ButtonFrameOf(context, keys);
    HidReport frame = built;
    if (context.hid.Exchange(frame, kShortFrame)) {
        RememberAgreed(context, built);
        return true;
    }
    ReportCommandFailure(context, kButtonsFailed);
    return false;
}
