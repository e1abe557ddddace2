/*
 * Translates keys between virtual-key codes, HID usages and bits of the modifier byte. One table
 * of code and usage pairs is built at compile time and searched in both directions; a second, of
 * eight rows, serves the modifier bits. The searches are linear, stop at the first match and
 * change no state, so they need no set-up or call order.
 */
#include "keys/KeyCodes.h"

#include <array>

namespace {

// No virtual key and no usage may appear twice, or a search in that direction would never reach
// the later row.
constexpr auto MakeKeyUsageTable() {
    std::array<KeyUsagePair, 26 + 10 + 5 + 11 + 3 + 24 + 14 + 5 + 10 + 2 + 8 + 1 + 4 + 2> table{};
    std::size_t n = 0;
    for (int i = 0; i < 26; ++i) {
        table[n++] = {vk::KeyA + i, 4 + i};
    }
    // Key 0 comes first among the virtual keys but last among the usages: 1 to 9 give 30 to 38,
    // then 0 gives 39, so it stays outside the loop.
    for (int i = 0; i < 9; ++i) {
        table[n++] = {vk::Key1 + i, 30 + i};
    }
    table[n++] = {vk::Key0, 39};
    table[n++] = {vk::Return, 40};
    table[n++] = {vk::Escape, 41};
    table[n++] = {vk::Back, 42};
    table[n++] = {vk::Tab, 43};
    table[n++] = {vk::Space, 44};
    table[n++] = {vk::OemMinus, 45};
    table[n++] = {vk::OemPlus, 46};
    table[n++] = {vk::Oem4, 47};
    table[n++] = {vk::Oem6, 48};
    table[n++] = {vk::Oem5, 49};
    table[n++] = {vk::Oem1, 51};
    table[n++] = {vk::Oem7, 52};
    table[n++] = {vk::Oem3, 53};
    table[n++] = {vk::OemComma, 54};
    table[n++] = {vk::OemPeriod, 55};
    table[n++] = {vk::Oem2, 56};
    table[n++] = {vk::NonUsHash, 50};
    table[n++] = {vk::Oem102, 100};
    table[n++] = {vk::Capital, 57};
    for (int i = 0; i < 12; ++i) {
        table[n++] = {vk::F1 + i, 58 + i};
    }
    // F12 ends the first run at usage 69 and 70 is Print Screen, so F13 starts a second run at
    // 104.
    for (int i = 0; i < 12; ++i) {
        table[n++] = {vk::F13 + i, 104 + i};
    }
    table[n++] = {vk::Snapshot, 70};
    table[n++] = {vk::Scroll, 71};
    table[n++] = {vk::Pause, 72};
    table[n++] = {vk::Insert, 73};
    table[n++] = {vk::Home, 74};
    table[n++] = {vk::Prior, 75};
    table[n++] = {vk::Delete, 76};
    table[n++] = {vk::End, 77};
    table[n++] = {vk::Next, 78};
    table[n++] = {vk::Right, 79};
    table[n++] = {vk::Left, 80};
    table[n++] = {vk::Down, 81};
    table[n++] = {vk::Up, 82};
    table[n++] = {vk::NumLock, 83};
    table[n++] = {vk::Divide, 84};
    table[n++] = {vk::Multiply, 85};
    table[n++] = {vk::Subtract, 86};
    table[n++] = {vk::Add, 87};
    table[n++] = {vk::Separator, 88};
    for (int i = 0; i < 9; ++i) {
        table[n++] = {vk::Numpad1 + i, 89 + i};
    }
    table[n++] = {vk::Numpad0, 98};
    table[n++] = {vk::Decimal, 99};
    table[n++] = {vk::Apps, 101};
    table[n++] = {vk::LControl, hid::LeftControl};
    table[n++] = {vk::LShift, hid::LeftShift};
    table[n++] = {vk::LMenu, hid::LeftAlt};
    table[n++] = {vk::LWin, hid::LeftGui};
    table[n++] = {vk::RControl, hid::RightControl};
    table[n++] = {vk::RShift, hid::RightShift};
    table[n++] = {vk::RMenu, hid::RightAlt};
    table[n++] = {vk::RWin, hid::RightGui};
    table[n++] = {vk::OemClear, 175};
    for (int code = 136; code <= 139; ++code) {
        table[n++] = {code, code};
    }
    table[n++] = {vk::Pseudo301, 236};
    table[n++] = {vk::Pseudo302, 235};
    return std::pair{table, n};
}

constexpr auto kKeyUsageBuilt = MakeKeyUsageTable();
// A missing row would leave a {0, 0} pair at the end of the array; the build stops here instead.
// Adding a key means raising the array size as well.
static_assert(kKeyUsageBuilt.second == kKeyUsageBuilt.first.size(), "key usage table size");
constexpr auto kKeyUsages = kKeyUsageBuilt.first;

// The bit is 1 shifted by the usage minus 0xE0: right Alt, 0xE6, gives 1 << 6 = 0x40.
constexpr std::array<ModifierBitEntry, 8> kModifierBits = {{
    {vk::LControl, hid::LeftControl, 0x01},
    {vk::LShift, hid::LeftShift, 0x02},
    {vk::LMenu, hid::LeftAlt, 0x04},
    {vk::LWin, hid::LeftGui, 0x08},
    {vk::RControl, hid::RightControl, 0x10},
    {vk::RShift, hid::RightShift, 0x20},
    {vk::RMenu, hid::RightAlt, 0x40},
    {vk::RWin, hid::RightGui, 0x80},
}};

} // namespace

std::span<const KeyUsagePair> KeyUsageTable() {
    return kKeyUsages;
}

std::span<const ModifierBitEntry> ModifierBitTable() {
    return kModifierBits;
}

// The generic Shift, Control and Menu codes have no row, only their left and right forms do, so
// they give 0.
int VirtualKeyToHidUsage(int virtualKey) {
    for (const KeyUsagePair& pair : kKeyUsages) {
        if (pair.virtualKey == virtualKey) {
            return pair.usage;
        }
    }
    return 0;
}

int HidUsageToVirtualKey(int usage) {
    if (usage == 0) {
        return 0;
    }
    for (const KeyUsagePair& pair : kKeyUsages) {
        if (pair.usage == usage) {
            return pair.virtualKey;
        }
    }
    return 0;
}

// A single bit passes through unchanged, so converting twice does no harm. Pass one modifier at a
// time: a combined byte of 0x5B would match left Win and return 0x08.
int ModifierBitForm(int value) {
    for (const ModifierBitEntry& entry : kModifierBits) {
        if (entry.virtualKey == value || entry.usage == value) {
            return entry.bit;
        }
    }
    return value;
}

int ModifierBitToVirtualKey(int bit) {
    for (const ModifierBitEntry& entry : kModifierBits) {
        if (entry.bit == bit) {
            return entry.virtualKey;
        }
    }
    return 0;
}

bool IsModifierUsage(int usage) {
    return usage >= hid::LeftControl && usage <= hid::RightGui;
}
