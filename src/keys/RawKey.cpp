/*
 * Turns one native key event into the virtual key and name that the rest of the program works
 * with, and tracks which modifier keys are held. An evdev code is looked up in a fixed table,
 * which also tells whether the key is E0-prefixed; that flag later separates keypad keys from the
 * navigation keys sharing their codes. The decoder updates the modifier bits from the looked-up
 * code, takes the name, and only then rewrites keypad, keypad Enter and Yen codes. The modifier
 * bits are process-wide, so they depend on press and release events both being decoded, in order,
 * until they are reset.
 */
#include "keys/RawKey.h"

#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"

#include <array>
#include <atomic>

namespace {

// OR of the modstate bits of the modifiers now held. Each press or release changes it in one
// atomic step, so concurrent updates of different bits don't lose each other.
std::atomic<int> gModifierState{0};

// One evdev key: its virtual key with Num Lock on and off (they differ only on the keypad) and
// whether it is an E0-prefixed key.
struct EvdevKey {
    int evdevCode;
    int virtualKey;
    // Differs from virtualKey only in entries built with Keypad().
    int virtualKeyNumLockOff;
    bool extended;
};

// For keys that Num Lock doesn't affect, so both codes are the same.
constexpr EvdevKey Plain(int code, int virtualKey) {
    return {code, virtualKey, virtualKey, false};
}
// The extended flag keeps these keys out of the keypad re-mapping in DecodeRawKey: the real Home
// key (evdev 102) stays Home, although keypad 7 can report the same code.
constexpr EvdevKey Extended(int code, int virtualKey) {
    return {code, virtualKey, virtualKey, true};
}
// Must stay non-extended, because DecodeRawKey re-maps navigation codes only for keys without the
// prefix.
constexpr EvdevKey Keypad(int code, int numLockOn, int numLockOff) {
    return {code, numLockOn, numLockOff, false};
}

// linux/input-event-codes.h numbers.
constexpr EvdevKey kEvdevKeys[] = {
    Plain(1, vk::Escape),
    Plain(2, '1'),
    Plain(3, '2'),
    Plain(4, '3'),
    Plain(5, '4'),
    Plain(6, '5'),
    Plain(7, '6'),
    Plain(8, '7'),
    Plain(9, '8'),
    Plain(10, '9'),
    Plain(11, '0'),
    Plain(12, vk::OemMinus),
    Plain(13, vk::OemPlus),
    Plain(14, vk::Back),
    Plain(15, vk::Tab),
    Plain(16, 'Q'),
    Plain(17, 'W'),
    Plain(18, 'E'),
    Plain(19, 'R'),
    Plain(20, 'T'),
    Plain(21, 'Y'),
    Plain(22, 'U'),
    Plain(23, 'I'),
    Plain(24, 'O'),
    Plain(25, 'P'),
    Plain(26, vk::Oem4),
    Plain(27, vk::Oem6),
    Plain(28, vk::Return),
    Plain(29, vk::LControl),
    Plain(30, 'A'),
    Plain(31, 'S'),
    Plain(32, 'D'),
    Plain(33, 'F'),
    Plain(34, 'G'),
    Plain(35, 'H'),
    Plain(36, 'J'),
    Plain(37, 'K'),
    Plain(38, 'L'),
    Plain(39, vk::Oem1),
    Plain(40, vk::Oem7),
    Plain(41, vk::Oem3),
    Plain(42, vk::LShift),
    Plain(43, vk::Oem5),
    Plain(44, 'Z'),
    Plain(45, 'X'),
    Plain(46, 'C'),
    Plain(47, 'V'),
    Plain(48, 'B'),
    Plain(49, 'N'),
    Plain(50, 'M'),
    Plain(51, vk::OemComma),
    Plain(52, vk::OemPeriod),
    Plain(53, vk::Oem2),
    Plain(54, vk::RShift),
    Plain(55, vk::Multiply),
    Plain(56, vk::LMenu),
    Plain(57, vk::Space),
    Plain(58, vk::Capital),
    Plain(59, vk::F1),
    Plain(60, vk::F1 + 1),
    Plain(61, vk::F1 + 2),
    Plain(62, vk::F1 + 3),
    Plain(63, vk::F1 + 4),
    Plain(64, vk::F1 + 5),
    Plain(65, vk::F1 + 6),
    Plain(66, vk::F1 + 7),
    Plain(67, vk::F1 + 8),
    Plain(68, vk::F1 + 9),
    Plain(69, vk::NumLock),
    Plain(70, vk::Scroll),
    Keypad(71, vk::Numpad7, vk::Home),
    Keypad(72, vk::Numpad8, vk::Up),
    Keypad(73, vk::Numpad9, vk::Prior),
    Plain(74, vk::Subtract),
    Keypad(75, vk::Numpad4, vk::Left),
    Keypad(76, vk::Numpad5, vk::Clear),
    Keypad(77, vk::Numpad6, vk::Right),
    Plain(78, vk::Add),
    Keypad(79, vk::Numpad1, vk::End),
    Keypad(80, vk::Numpad2, vk::Down),
    Keypad(81, vk::Numpad3, vk::Next),
    Keypad(82, vk::Numpad0, vk::Insert),
    Keypad(83, vk::Decimal, vk::Delete),
    Plain(85, 0xF3),
    Plain(86, vk::Oem102),
    Plain(87, vk::F1 + 10),
    Plain(88, vk::F1 + 11),
    Plain(92, 0x1C),
    Plain(93, 0xF2),
    Plain(94, 0x1D),
    Extended(96, vk::Return),
    Extended(97, vk::RControl),
    Extended(98, vk::Divide),
    Extended(99, vk::Snapshot),
    Extended(100, vk::RMenu),
    Extended(102, vk::Home),
    Extended(103, vk::Up),
    Extended(104, vk::Prior),
    Extended(105, vk::Left),
    Extended(106, vk::Right),
    Extended(107, vk::End),
    Extended(108, vk::Down),
    Extended(109, vk::Next),
    Extended(110, vk::Insert),
    Extended(111, vk::Delete),
    Extended(113, 0xAD),
    Extended(114, 0xAE),
    Extended(115, 0xAF),
    Plain(119, vk::Pause),
    Plain(122, 0x15),
    Plain(123, 0x19),
    Plain(124, 0xFF),
    Extended(125, vk::LWin),
    Extended(126, vk::RWin),
    Extended(127, vk::Apps),
    Extended(140, 0xB7),
    Extended(142, 0x5F),
    Extended(155, 0xB4),
    Extended(158, vk::BrowserBack),
    Extended(159, vk::BrowserForward),
    Extended(163, 0xB0),
    Extended(164, 0xB3),
    Extended(165, 0xB1),
    Extended(166, 0xB2),
    Extended(172, 0xAC),
    Extended(173, 0xA8),
    Extended(128, 0xA9),
    Extended(156, 0xAB),
    Extended(217, 0xAA),
    Plain(183, vk::F13),
    Plain(184, vk::F13 + 1),
    Plain(185, vk::F13 + 2),
    Plain(186, vk::F13 + 3),
    Plain(187, vk::F13 + 4),
    Plain(188, vk::F13 + 5),
    Plain(189, vk::F13 + 6),
    Plain(190, vk::F13 + 7),
    Plain(191, vk::F13 + 8),
    Plain(192, vk::F13 + 9),
    Plain(193, vk::F13 + 10),
    Plain(194, vk::F13 + 11),
};

// Compared together with kUnassignedKey in DecodeRawKey, which then replaces the placeholder code
// with vk::Yen.
constexpr int kYenEvdevCode = 124; // make code 0x7D
constexpr int kUnassignedKey = 0xFF;

// The keypad keys without the E0 prefix arrive as navigation codes; their keypad codes.
// Clear has no name of its own and takes the keypad key's name.
struct KeypadRemap {
    // Code the keypad key reports with Num Lock off.
    int navigation;
    int keypad;
    // When true, the name is taken again from the keypad code; otherwise the key keeps the
    // navigation name.
    bool keypadName = false;
};

constexpr std::array<KeypadRemap, 11> kKeypadRemap = {{
    {vk::Clear, vk::Numpad5, true},
    {vk::Prior, vk::Numpad9},
    {vk::Next, vk::Numpad3},
    {vk::End, vk::Numpad1},
    {vk::Home, vk::Numpad7},
    {vk::Left, vk::Numpad4},
    {vk::Up, vk::Numpad8},
    {vk::Right, vk::Numpad6},
    {vk::Down, vk::Numpad2},
    {vk::Insert, vk::Numpad0},
    {vk::Delete, vk::Decimal},
}};

// State bit of each modifier key.
struct ModifierStateBit {
    int virtualKey;
    int bit;
};

// LWin and RWin share one bit, so a press of either sets it and a release of either clears it. The
// other modifiers have separate left and right bits.
constexpr std::array<ModifierStateBit, 8> kModifierStateBits = {{
    {vk::LControl, modstate::LeftCtrl},
    {vk::LShift, modstate::LeftShift},
    {vk::LMenu, modstate::LeftAlt},
    {vk::LWin, modstate::Win},
    {vk::RWin, modstate::Win},
    {vk::RControl, modstate::RightCtrl},
    {vk::RShift, modstate::RightShift},
    {vk::RMenu, modstate::RightAlt},
}};

// Keys that are not in kModifierStateBits leave the state as it is, so the decoder can call this
// for every key it knows. Repeated presses are harmless because setting a bit twice changes
// nothing.
void UpdateModifierState(int virtualKey, bool released) {
    for (const ModifierStateBit& entry : kModifierStateBits) {
        if (entry.virtualKey != virtualKey) {
            continue;
        }
        if (released) {
            // Clears only this key's bit: with LeftCtrl and LeftShift held (0x03), releasing Shift
            // leaves 0x01.
            gModifierState.fetch_and(~entry.bit);
        } else {
            gModifierState.fetch_or(entry.bit);
        }
        return;
    }
}

} // namespace

int ModifierState() {
    return gModifierState.load();
}

void ResetModifierState() {
    gModifierState.store(0);
}

// Linear search that stops at the first matching entry. On false both output parameters keep the
// values the caller gave them.
bool EvdevToWindowsKey(int evdevCode, bool numLock, int& virtualKey, bool& extended) {
    for (const EvdevKey& key : kEvdevKeys) {
        if (key.evdevCode == evdevCode) {
            // Evdev 71 gives Numpad7 with Num Lock on and Home with it off.
            virtualKey = numLock ? key.virtualKey : key.virtualKeyNumLockOff;
            extended = key.extended;
            return true;
        }
    }
    return false;
}

// The range test relies on the six left and right Shift, Ctrl and Alt codes being contiguous, 0xA0
// to 0xA5. The Win keys lie outside it and are accepted. Releases are not filtered here, so a
// caller that wants presses only has to check the released field.
bool AcceptedByShortcutCapture(const CapturedKey& key) {
    return key.kind == capturedkind::Keyboard && !key.name.empty() &&
           !(key.virtualKey >= vk::LShift && key.virtualKey <= vk::RMenu);
}

CapturedKey DecodeRawKey(const NativeKeyEvent& event) {
    CapturedKey result;
    // Mouse and other HID input returns before the lookup, so it can't touch the modifier state.
    if (event.source == RawInputSource::Mouse) {
        return result;
    }
    if (event.source == RawInputSource::OtherHid) {
        result.kind = capturedkind::OtherHid;
        return result;
    }
    result.kind = capturedkind::Keyboard;
    result.released = event.released ? 1 : 0;

    int code = 0;
    bool extended = false;
    // An unknown key still returns as a keyboard event with its press or release flag, but with
    // code 0 and an empty name, which AcceptedByShortcutCapture rejects.
    if (!EvdevToWindowsKey(event.evdevCode, event.numLock, code, extended)) {
        return result;
    }
    // evdev reports left and right modifiers apart, so only the state bit needs keeping.
    UpdateModifierState(code, event.released);

    // The name follows the code as the keyboard reported it (a keypad key with Num Lock off is
    // named like the navigation key it stands for), then the keypad re-mapping fixes the code.
    result.name = KeyName(code);
    // Evdev 71 with Num Lock off arrives as Home, is named as Home and gets the code Numpad7. With
    // Num Lock on it is already Numpad7, matches no navigation code and passes through unchanged.
    if (!extended) {
        for (const KeypadRemap& remap : kKeypadRemap) {
            if (remap.navigation == code) {
                code = remap.keypad;
                if (remap.keypadName) {
                    // Reached for keypad 5 with Num Lock off: Clear becomes Numpad5 in both code
                    // and name.
                    result.name = KeyName(code);
                }
                break;
            }
        }
    }
    // Both Enter keys share vk::Return, so the prefix is the only thing that tells them apart
    // here. Evdev 96 becomes Separator, while evdev 28 stays Return.
    if (code == vk::Return && extended) {
        code = vk::Separator;
        result.name = KeyName(code); // "Num Enter"
    }
    // The evdev code is checked as well, because 0xFF is a placeholder that doesn't identify a key
    // by itself.
    if (code == kUnassignedKey && event.evdevCode == kYenEvdevCode) {
        code = vk::Yen;
        result.name = KeyName(code);
    }
    result.virtualKey = code;
    return result;
}
