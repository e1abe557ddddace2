#include "sim/SimButtonRules.h"

#include "sim/SimText.h"

namespace simwire {

namespace {

// Mouse buttons (kind 0x10): one button bit in byte 1, or one of the firmware's own functions
// in byte 2.
constexpr uint8_t kMouseButtons[] = {0x01, 0x02, 0x04, 0x08, 0x10};
constexpr uint8_t kFirmwareMouseFunctions[] = {0xF5, 0xF6};
// Wheel steps (kind 0x20): one up, one down.
constexpr uint8_t kWheelSteps[] = {0x01, 0xFF};
// Fire (kind 0x30): byte 1 is the repeat interval, byte 2 the count.
constexpr uint8_t kLowestFireInterval = 5;
// DPI functions (kind 0x40): cycle, up, down.
constexpr uint8_t kDpiFunctions[] = {0x01, 0x02, 0x03};
// Keyboard usages 1 to 3 are the keyboard's error codes, never a key.
constexpr uint8_t kFirstKeyUsage = 0x04;
// Macro slots (kind 0x90): byte 1 is the slot's own number and the play mode's flag.
constexpr uint8_t kMacroSlotBits = 0x0F;
constexpr uint8_t kPlayCountFlag = 0x20;
constexpr uint8_t kMacroFlags[] = {0x00, 0x10, kPlayCountFlag, 0x40};

// Macro records: what happens, the delay after it (little-endian, at least 1 ms), the key or
// button.
constexpr std::size_t kRecordBytes = 4;
constexpr uint8_t kRecordKinds[] = {0x10, 0x90, 0x20, 0xA0, 0x30, 0xB0};

std::string Bytes(const SimButtonSlot& slot) {
    return Hex(slot[0]) + " " + Hex(slot[1]) + " " + Hex(slot[2]);
}

using SlotRule = std::string (*)(int position, const SimButtonSlot& slot, const SimMacros& macros);

std::string Empty(int, const SimButtonSlot& slot, const SimMacros&) {
    return slot[1] == 0 && slot[2] == 0 ? "" : "an empty slot carrying data";
}

std::string MouseButton(int, const SimButtonSlot& slot, const SimMacros&) {
    const bool button = OneOf(slot[1], kMouseButtons) && slot[2] == 0;
    const bool function = slot[1] == 0 && OneOf(slot[2], kFirmwareMouseFunctions);
    return button || function ? "" : "no such mouse button";
}

std::string WheelStep(int, const SimButtonSlot& slot, const SimMacros&) {
    return OneOf(slot[1], kWheelSteps) && slot[2] == 0 ? "" : "no such wheel step";
}

std::string Fire(int, const SimButtonSlot& slot, const SimMacros&) {
    return slot[1] >= kLowestFireInterval ? "" : "a fire interval below " + std::to_string(kLowestFireInterval);
}

std::string DpiFunction(int, const SimButtonSlot& slot, const SimMacros&) {
    return OneOf(slot[1], kDpiFunctions) && slot[2] == 0 ? "" : "no such DPI function";
}

// The special functions' table leaves bytes 1 and 2 to what the slot held before.
std::string Special(int, const SimButtonSlot&, const SimMacros&) { return ""; }

std::string Key(int, const SimButtonSlot& slot, const SimMacros&) {
    if (slot[2] == 0) {
        return slot[1] != 0 ? "" : "neither a key nor a modifier"; // modifiers alone are a key
    }
    return slot[2] >= kFirstKeyUsage ? "" : "key usage " + Hex(slot[2]) + " is an error code";
}

std::string Consumer(int, const SimButtonSlot& slot, const SimMacros&) {
    return slot[1] != 0 || slot[2] != 0 ? "" : "consumer usage 0";
}

std::string Macro(int position, const SimButtonSlot& slot, const SimMacros& macros) {
    if ((slot[1] & kMacroSlotBits) != position) {
        return "a macro slot naming slot " + std::to_string(slot[1] & kMacroSlotBits);
    }
    const uint8_t flag = slot[1] & static_cast<uint8_t>(~kMacroSlotBits);
    if (!OneOf(flag, kMacroFlags)) {
        return "play flags " + Hex(flag);
    }
    if (flag != kPlayCountFlag && slot[2] != 0) {
        return "a play count without its flag";
    }
    return macros.count(position) != 0 ? "" : "no macro was uploaded for it";
}

struct SlotKind {
    uint8_t kind;
    SlotRule rule;
};
constexpr SlotKind kSlotKinds[] = {
    {0x00, Empty}, {0x10, MouseButton}, {0x20, WheelStep}, {0x30, Fire},  {0x40, DpiFunction},
    {0x60, Special}, {0x70, Key},       {0x80, Consumer},  {0x90, Macro},
};

} // namespace

std::string ButtonSlotProblem(int position, const SimButtonSlot& slot, const SimMacros& macros) {
    for (const SlotKind& kind : kSlotKinds) {
        if (kind.kind == slot[0]) {
            const std::string problem = kind.rule(position, slot, macros);
            return problem.empty() ? problem
                                   : "button slot " + std::to_string(position) + " (" + Bytes(slot) + "): " + problem;
        }
    }
    return "button slot " + std::to_string(position) + " of kind " + Hex(slot[0]);
}

std::string MacroProblem(const std::vector<uint8_t>& upload) {
    if (upload.empty() || (upload.size() - 1) % kRecordBytes != 0) {
        return "macro of " + std::to_string(upload.size()) + " bytes";
    }
    if (upload[0] >= kSimButtonSlots) {
        return "macro for slot " + std::to_string(upload[0]) + ", beyond the " + std::to_string(kSimButtonSlots) +
               " slots of the button table";
    }
    for (std::size_t at = 1; at < upload.size(); at += kRecordBytes) {
        const std::size_t record = (at - 1) / kRecordBytes;
        if (!OneOf(upload[at], kRecordKinds)) {
            return "macro record " + std::to_string(record) + " of kind " + Hex(upload[at]);
        }
        if (upload[at + 1] == 0 && upload[at + 2] == 0) {
            return "macro record " + std::to_string(record) + " with delay 0";
        }
    }
    return "";
}

} // namespace simwire
