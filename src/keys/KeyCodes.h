#pragma once
// Windows virtual-key codes and their two device forms: the HID keyboard usage (key-code form)
// and the HID modifier byte (modifier-bit form). Both mappings are tables walked both ways.

#include <span>

namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Clear = 0x0C;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;
inline constexpr int Control = 0x11;
inline constexpr int Menu = 0x12; // Alt
inline constexpr int Pause = 0x13;
inline constexpr int Capital = 0x14; // Caps Lock
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21; // Page Up
inline constexpr int Next = 0x22;  // Page Down
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Snapshot = 0x2C; // Print Screen
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Key0 = 0x30; // '0' .. '9' are 0x30 .. 0x39
inline constexpr int Key1 = 0x31;
inline constexpr int Key9 = 0x39;
inline constexpr int KeyA = 0x41; // 'A' .. 'Z' are 0x41 .. 0x5A
inline constexpr int KeyZ = 0x5A;
inline constexpr int LWin = 0x5B;
inline constexpr int RWin = 0x5C;
inline constexpr int Apps = 0x5D;
inline constexpr int Numpad0 = 0x60; // keypad digits 0x60 .. 0x69
inline constexpr int Numpad1 = 0x61;
inline constexpr int Numpad2 = 0x62;
inline constexpr int Numpad3 = 0x63;
inline constexpr int Numpad4 = 0x64;
inline constexpr int Numpad5 = 0x65;
inline constexpr int Numpad6 = 0x66;
inline constexpr int Numpad7 = 0x67;
inline constexpr int Numpad8 = 0x68;
inline constexpr int Numpad9 = 0x69;
inline constexpr int Multiply = 0x6A;
inline constexpr int Add = 0x6B;
inline constexpr int Separator = 0x6C; // also keypad Enter ("Num Enter")
inline constexpr int Subtract = 0x6D;
inline constexpr int Decimal = 0x6E;
inline constexpr int Divide = 0x6F;
inline constexpr int F1 = 0x70; // F1 .. F24 are 0x70 .. 0x87
inline constexpr int F12 = 0x7B;
inline constexpr int F13 = 0x7C;
inline constexpr int F24 = 0x87;
inline constexpr int NumLock = 0x90;
inline constexpr int Scroll = 0x91;
inline constexpr int LShift = 0xA0;
inline constexpr int RShift = 0xA1;
inline constexpr int LControl = 0xA2;
inline constexpr int RControl = 0xA3;
inline constexpr int LMenu = 0xA4; // left Alt
inline constexpr int RMenu = 0xA5; // right Alt
inline constexpr int BrowserBack = 0xA6;
inline constexpr int BrowserForward = 0xA7;
inline constexpr int Oem1 = 0xBA;      // ;:
inline constexpr int OemPlus = 0xBB;   // =+
inline constexpr int OemComma = 0xBC;  // ,<
inline constexpr int OemMinus = 0xBD;  // -_
inline constexpr int OemPeriod = 0xBE; // .>
inline constexpr int Oem2 = 0xBF;      // /?
inline constexpr int Oem3 = 0xC0;      // `~
inline constexpr int Oem4 = 0xDB;      // [{
inline constexpr int Oem5 = 0xDC;      // \|
inline constexpr int Oem6 = 0xDD;      // ]}
inline constexpr int Oem7 = 0xDE;      // '"
inline constexpr int Oem102 = 0xE2;    // the extra key beside left Shift on ISO keyboards
inline constexpr int OemClear = 0xFE;
inline constexpr int Yen = 0x89;      // the yen key after re-mapping of 0xFF / make code 0x7D
inline constexpr int NonUsHash = 666; // pseudo code for the non-US # key (usage 50)
inline constexpr int Pseudo301 = 301; // pseudo codes of two further keys (usages 236, 235)
inline constexpr int Pseudo302 = 302;
} // namespace vk

// HID keyboard usages of the modifier keys (Keyboard/Keypad page).
namespace hid {
inline constexpr int LeftControl = 0xE0;
inline constexpr int LeftShift = 0xE1;
inline constexpr int LeftAlt = 0xE2;
inline constexpr int LeftGui = 0xE3;
inline constexpr int RightControl = 0xE4;
inline constexpr int RightShift = 0xE5;
inline constexpr int RightAlt = 0xE6;
inline constexpr int RightGui = 0xE7;
} // namespace hid

struct KeyUsagePair {
    int virtualKey;
    int usage;
};

struct ModifierBitEntry {
    int virtualKey;
    int usage;
    int bit;
};

// The key-code form: every virtual key that has a HID keyboard usage, with that usage.
std::span<const KeyUsagePair> KeyUsageTable();
// The modifier-bit form: the eight modifier keys with their usage and modifier byte bit.
std::span<const ModifierBitEntry> ModifierBitTable();

// Virtual key → HID keyboard usage; 0 when the key has none.
int VirtualKeyToHidUsage(int virtualKey);
// HID keyboard usage → virtual key; 0 when no virtual key has that usage.
int HidUsageToVirtualKey(int usage);
// Modifier virtual keys (160-165, 91, 92) and modifier usages (224-231) → their bit of the HID
// modifier byte; 0 → 0; any other value is returned unchanged.
int ModifierBitForm(int value);
// Modifier byte bit (exactly one bit set) → the modifier's virtual key; 0 otherwise.
int ModifierBitToVirtualKey(int bit);
// True for the usages 224-231 of the modifier keys.
bool IsModifierUsage(int usage);
