#pragma once
// Decoding of a native key event (evdev key code, as X11 and Wayland report it minus 8) into the
// Windows virtual-key code and key name that assignments and macro events carry, with the
// process-wide state of the held modifier keys.

#include <string>

// Where a raw input came from.
enum class RawInputSource { Keyboard, Mouse, OtherHid };

struct NativeKeyEvent {
    RawInputSource source = RawInputSource::Keyboard;
    int evdevCode = 0;     // X11/XKB key code − 8
    bool released = false; // key up
    bool numLock = false;  // Num Lock state (on X11 the Mod2 bit, 0x10, of the key event's state)
};

// Result kinds of a decoded input.
namespace capturedkind {
inline constexpr int Nothing = 0;
inline constexpr int Keyboard = 2;
inline constexpr int OtherHid = 3;
} // namespace capturedkind

struct CapturedKey {
    int kind = capturedkind::Nothing;
    int released = 0;   // 0 press, 1 release
    int virtualKey = 0; // after the keypad re-mapping
    std::string name;   // empty when the key has no code
};

// ModifierState bits.
namespace modstate {
inline constexpr int LeftCtrl = 0x01;
inline constexpr int LeftShift = 0x02;
inline constexpr int LeftAlt = 0x04;
inline constexpr int Win = 0x08; // both Win keys
inline constexpr int RightCtrl = 0x10;
inline constexpr int RightShift = 0x20;
inline constexpr int RightAlt = 0x40;
} // namespace modstate

// The held modifiers as last decoded (process-wide, thread-safe).
int ModifierState();
void ResetModifierState();

// X11/XKB key code → evdev key code.
constexpr int EvdevFromX11Keycode(int x11Keycode) {
    return x11Keycode - 8;
}

// Whether the shortcut capture of the key page takes a decoded key: a named keyboard key that is
// not one of the left or right Shift, Ctrl and Alt keys (those are chosen with the toggles).
bool AcceptedByShortcutCapture(const CapturedKey& key);

// Decodes one event and updates ModifierState. A keyboard event always has kind 2; a key this
// table does not know has code 0 and no name. Mouse input gives kind 0, other devices kind 3.
CapturedKey DecodeRawKey(const NativeKeyEvent& event);

// The Windows virtual key a keyboard reports for an evdev code before any re-mapping, and
// whether it carries the E0 prefix. False for unknown codes.
bool EvdevToWindowsKey(int evdevCode, bool numLock, int& virtualKey, bool& extended);
