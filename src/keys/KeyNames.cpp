/*
 * Turns virtual keys into readable names and reads names and whole shortcuts back. The names sit
 * in one table, built on first use and unchanged afterwards, which serves both directions; a short
 * alias list adds spellings that are only accepted as input. ParseShortcut splits a text at the
 * plus signs, takes modifier words out as flags and hands what is left to ParseKeyName. Text is
 * trimmed and lower-cased before comparison, so case and outer spaces don't matter.
 */
#include "keys/KeyNames.h"

#include "keys/KeyCodes.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

struct Alias {
    const char* name;
    int virtualKey;
};

// The lambda runs once, on the first call, and later calls return the same vector. Since nothing
// changes it afterwards, references and spans to it stay valid.
const std::vector<KeyNameEntry>& Names() {
    static const std::vector<KeyNameEntry> names = [] {
        std::vector<KeyNameEntry> table = {
            // fixed names
            {vk::Pause, "Pause"},
            {vk::Snapshot, "Print Screen"},
            {vk::LWin, "Windows"},
            {vk::RWin, "RWindows"},
            {vk::Apps, "Application"},
            {vk::NumLock, "Num Lock"},
            {vk::LShift, "Shift"},
            {vk::RShift, "RShift"},
            {vk::LControl, "Ctrl"},
            {vk::RControl, "RCtrl"},
            {vk::LMenu, "Alt"},
            {vk::RMenu, "RAlt"},
            {vk::Separator, "Num Enter"},
            {vk::Yen, "￥"},
            // other keys
            {vk::Back, "Backspace"},
            {vk::Tab, "Tab"},
            {vk::Clear, "Clear"},
            {vk::Return, "Enter"},
            {vk::Capital, "Caps Lock"},
            {vk::Escape, "Esc"},
            {vk::Space, "Space"},
            {vk::Prior, "Page Up"},
            {vk::Next, "Page Down"},
            {vk::End, "End"},
            {vk::Home, "Home"},
            {vk::Left, "Left"},
            {vk::Up, "Up"},
            {vk::Right, "Right"},
            {vk::Down, "Down"},
            {vk::Insert, "Insert"},
            {vk::Delete, "Delete"},
            {vk::Multiply, "Num *"},
            {vk::Add, "Num +"},
            {vk::Subtract, "Num -"},
            {vk::Decimal, "Num Del"},
            {vk::Divide, "Num /"},
            {vk::Scroll, "Scroll Lock"},
            {vk::Oem1, ";"},
            {vk::OemPlus, "="},
            {vk::OemComma, ","},
            {vk::OemMinus, "-"},
            {vk::OemPeriod, "."},
            {vk::Oem2, "/"},
            {vk::Oem3, "`"},
            {vk::Oem4, "["},
            {vk::Oem5, "\\"},
            {vk::Oem6, "]"},
            {vk::Oem7, "'"},
            {vk::Oem102, "<>"},
            {vk::Shift, "Shift Key"},
            {vk::Control, "Ctrl Key"},
            {vk::Menu, "Alt Key"},
            {vk::BrowserBack, "Browser Back"},
            {vk::BrowserForward, "Browser Forward"},
            {0xA8, "Browser Refresh"},
            {0xA9, "Browser Stop"},
            {0xAA, "Browser Search"},
            {0xAB, "Browser Favorites"},
            {0xAC, "Browser Home"},
            {0xAD, "Mute"},
            {0xAE, "Volume Down"},
            {0xAF, "Volume Up"},
            {0xB0, "Next Track"},
            {0xB1, "Previous Track"},
            {0xB2, "Stop"},
            {0xB3, "Play/Pause"},
            {0xB4, "Mail"},
            {0xB7, "Calculator"},
            {0x5F, "Sleep"},
            {0x15, "Hangul"},
            {0x19, "Hanja"},
            {0x1C, "Convert"},
            {0x1D, "Non Convert"},
            {0xF2, "Katakana Hiragana"},
            {0xF3, "Zenkaku Hankaku"},
        };
        // These strings are static because the rows are filled from their c_str() pointers, which
        // must outlive the lambda if a row keeps the pointer.
        static const std::array<std::string, 10> digits = {"0", "1", "2", "3", "4",
                                                           "5", "6", "7", "8", "9"};
        static const std::array<std::string, 10> keypad = {"Num 0", "Num 1", "Num 2", "Num 3",
                                                           "Num 4", "Num 5", "Num 6", "Num 7",
                                                           "Num 8", "Num 9"};
        static std::array<std::string, 26> letters;
        static std::array<std::string, 24> functionKeys;
        for (int i = 0; i < 10; ++i) {
            table.push_back({vk::Key0 + i, digits[i].c_str()});
            table.push_back({vk::Numpad0 + i, keypad[i].c_str()});
        }
        for (int i = 0; i < 26; ++i) {
            // The string gets its final value before c_str() is taken; assigning to it again later
            // could invalidate that pointer.
            letters[i] = std::string(1, static_cast<char>('A' + i));
            table.push_back({vk::KeyA + i, letters[i].c_str()});
        }
        for (int i = 0; i < 24; ++i) {
            functionKeys[i] = std::string("F").append(std::to_string(i + 1));
            table.push_back({vk::F1 + i, functionKeys[i].c_str()});
        }
        return table;
    }();
    return names;
}

// Names must be in lower case, since they are compared with lowered input. Note that "menu" means
// the application key here, while vk::Menu is Alt.
constexpr std::array<Alias, 31> kAliases = {{
    {"esc", vk::Escape},        {"escape", vk::Escape},
    {"return", vk::Return},     {"del", vk::Delete},
    {"ins", vk::Insert},        {"pgup", vk::Prior},
    {"pageup", vk::Prior},      {"pgdn", vk::Next},
    {"pagedown", vk::Next},     {"bksp", vk::Back},
    {"backspace", vk::Back},    {"capslock", vk::Capital},
    {"prtsc", vk::Snapshot},    {"printscreen", vk::Snapshot},
    {"lwin", vk::LWin},         {"rwin", vk::RWin},
    {"menu", vk::Apps},         {"apps", vk::Apps},
    {"lshift", vk::LShift},     {"lctrl", vk::LControl},
    {"lalt", vk::LMenu},        {"numlock", vk::NumLock},
    {"scrolllock", vk::Scroll}, {"numenter", vk::Separator},
    {"kpenter", vk::Separator}, {"num .", vk::Decimal},
    {"num.", vk::Decimal},      {"kp.", vk::Decimal},
    {"numdel", vk::Decimal},    {"yen", vk::Yen},
    {"spacebar", vk::Space},
}};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // The cast to unsigned char is needed because std::tolower has undefined behaviour for
        // negative values other than EOF, which bytes of non-ASCII names can be where char is
        // signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// "num5", "kp5", "num+", "kp*" … → "num 5" etc.
std::string KeypadSpelling(const std::string& lower) {
    for (const char* prefix : {"num", "kp"}) {
        const std::string p(prefix);
        // Exactly one character may follow the prefix: "num5" and "kp5" both become "num 5", while
        // "numlock" is too long and is left for the alias list.
        if (lower.size() == p.size() + 1 && lower.compare(0, p.size(), p) == 0) {
            return std::string("num ").append(lower, p.size());
        }
        // Only "kp" needs the spaced form rewritten, "kp 5" to "num 5"; "num 5" already has the
        // table's spelling.
        if (lower.size() == p.size() + 2 && lower.compare(0, p.size(), p) == 0 &&
            lower[p.size()] == ' ' && p == "kp") {
            return std::string("num ").append(lower, p.size() + 1);
        }
    }
    return lower;
}

enum class ModifierWord { None, Shift, Ctrl, Alt, Win };

// Only side-neutral words count as modifiers. "rctrl", "lshift" or "windows" give None and are
// parsed as ordinary keys, so "rctrl+a" is refused by ParseShortcut.
ModifierWord ModifierOf(const std::string& lower) {
    if (lower == "shift") {
        return ModifierWord::Shift;
    }
    if (lower == "ctrl" || lower == "control") {
        return ModifierWord::Ctrl;
    }
    if (lower == "alt") {
        return ModifierWord::Alt;
    }
    if (lower == "win") {
        return ModifierWord::Win;
    }
    return ModifierWord::None;
}

} // namespace

std::span<const KeyNameEntry> KeyNameTable() {
    return Names();
}

// A key without a name still gets a text that ParseKeyName can read back: 666 gives "Key 666",
// which parses to 666 again. Key 0 gives an empty string.
std::string KeyName(int virtualKey) {
    if (virtualKey == 0) {
        return {};
    }
    for (const KeyNameEntry& entry : Names()) {
        if (entry.virtualKey == virtualKey) {
            return entry.name;
        }
    }
    return std::string("Key ").append(std::to_string(virtualKey));
}

// Table names are tried first, then aliases, then the numeric form. Returns 0 when nothing matches
// or the name is blank.
int ParseKeyName(const std::string& name) {
    const std::string lower = KeypadSpelling(Lower(Trim(name)));
    if (lower.empty()) {
        return 0;
    }
    for (const KeyNameEntry& entry : Names()) {
        if (Lower(entry.name) == lower) {
            return entry.virtualKey;
        }
    }
    for (const Alias& alias : kAliases) {
        if (lower == alias.name) {
            return alias.virtualKey;
        }
    }
    int code = 0;
    char extra = 0;
    // The extra %c detects trailing characters: "key 25" converts one item and passes, "key 25x"
    // converts two and fails. Zero, negative numbers and values above 65535 are refused.
    if (std::sscanf(lower.c_str(), "key %d%c", &code, &extra) == 1 && code > 0 && code < 0x10000) {
        return code;
    }
    return 0;
}

bool ParseShortcut(const std::string& text, ParsedShortcut& shortcut) {
    // Split at '+'; "num +" (the keypad plus) splits into "num" and an empty part, joined again.
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find('+', from);
        // Without a further plus, at is npos and the length becomes huge; substr cuts it to the
        // end of the text, so the last part needs no special case.
        parts.emplace_back(Trim(std::string_view(text).substr(from, at - from)));
        if (at == std::string::npos) {
            break;
        }
        from = at + 1;
    }
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string lower = Lower(parts[i]);
        // "ctrl+num+" splits into "ctrl", "num" and an empty part; the last two become "num +".
        // The extra ++i skips the empty part, which would otherwise be refused below.
        if ((lower == "num" || lower == "kp") && i + 1 < parts.size() && parts[i + 1].empty()) {
            joined.push_back("num +");
            ++i;
            continue;
        }
        // An empty part anywhere else fails the whole text, as in "ctrl++a", "+a" or an empty
        // string.
        if (parts[i].empty()) {
            return false;
        }
        joined.push_back(parts[i]);
    }
    // Results are collected in a local copy, so the caller's shortcut is untouched on failure.
    ParsedShortcut result;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        switch (ModifierOf(Lower(joined[i]))) {
        case ModifierWord::Shift:
            result.shift = true;
            // This continues the for loop, not just the switch, so a modifier never reaches the
            // key parsing below. Repeating a modifier has no further effect.
            continue;
        case ModifierWord::Ctrl:
            result.ctrl = true;
            continue;
        case ModifierWord::Alt:
            result.alt = true;
            continue;
        case ModifierWord::Win:
            result.win = true;
            continue;
        case ModifierWord::None:
            break;
        }
        const int key = ParseKeyName(joined[i]);
        // The key must be the last part, which also limits a shortcut to one key: "ctrl+a" passes,
        // "a+ctrl" and "a+b" fail.
        if (key == 0 || i + 1 != joined.size()) {
            return false;
        }
        result.virtualKey = key;
    }
    // Modifiers alone, such as "ctrl+shift", also get here and succeed, with virtualKey never
    // assigned by the loop.
    shortcut = result;
    return true;
}
