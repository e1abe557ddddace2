/*
 * Checks the translation of key codes into names, of names back into codes, and of whole shortcut
 * texts into a key plus modifier flags. One test runs through the complete name table in both
 * directions; the others feed fixed cases through a single function each. Code 0 means no key
 * throughout: it has an empty name, and it is what a name that cannot be parsed returns.
 */
#include "keys/KeyCodes.h"
#include "keys/KeyNames.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyNames, FixedAndCommonNames) {
    struct Case {
        int virtualKey;
        const char* name;
    };
    // Left modifiers carry the plain name and right ones an R in front. A code without a name of
    // its own becomes "Key " plus its decimal number, so 0x88 gives "Key 136".
    const Case cases[] = {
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
        {'A', "A"},
        {'7', "7"},
        {vk::F1, "F1"},
        {vk::F24, "F24"},
        {vk::Return, "Enter"},
        {vk::Space, "Space"},
        {vk::Numpad5, "Num 5"},
        {vk::Separator, "Num Enter"},
        {vk::Oem1, ";"},
        {vk::Left, "Left"},
        {vk::Yen, "￥"},
        {0x88, "Key 136"},
        {0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyName(c.virtualKey), c.name) << c.virtualKey;
    }
}

// Every named key parses back to itself, so the CLI accepts whatever the program shows.
TEST(KeyNames, EveryNameParsesBack) {
    std::set<std::string> seen;
    for (const KeyNameEntry& entry : KeyNameTable()) {
        // Two codes sharing one name could not both parse back, since a name yields a single code.
        EXPECT_TRUE(seen.insert(entry.name).second) << "duplicate name " << entry.name;
        EXPECT_EQ(ParseKeyName(entry.name), entry.virtualKey) << entry.name;
    }
    // The numbered fallback form has to survive the round trip too, not just the proper names.
    EXPECT_EQ(ParseKeyName(KeyName(0x88)), 0x88);
}

TEST(KeyNames, ParsesSpellingsAndAliases) {
    struct Case {
        const char* text;
        int virtualKey;
    };
    // Case and outer spaces do not matter, and the keypad accepts several spellings of one key.
    // "key 0" is refused because 0 is the failure result, and "key 12x" because of the character
    // after the number.
    const Case cases[] = {
        {"enter", vk::Return},
        {" ESC ", vk::Escape},
        {"f5", vk::F1 + 4},
        {"num 5", vk::Numpad5},
        {"num5", vk::Numpad5},
        {"kp5", vk::Numpad5},
        {"NUM ENTER", vk::Separator},
        {"rwin", vk::RWin},
        {"lwin", vk::LWin},
        {"ralt", vk::RMenu},
        {"pgdn", vk::Next},
        {"a", 'A'},
        {"", 0},
        {"nosuchkey", 0},
        {"key 0", 0},
        {"key 12x", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseKeyName(c.text), c.virtualKey) << '"' << c.text << '"';
    }
}

TEST(KeyNames, ParsesShortcuts) {
    struct Case {
        const char* text;
        bool ok;
        int virtualKey;
        bool shift, ctrl, win, alt;
    };
    // A plus sign both separates parts and belongs to the keypad name "num +", so "ctrl+num +"
    // must give Ctrl and vk::Add, not an empty last part. "shift" sets only the flag and leaves
    // the key at 0, whereas "lshift" names a key and sets no flag.
    const Case cases[] = {
        {"ctrl+shift+a", true, 'A', true, true, false, false},
        {"Shift + Ctrl + A", true, 'A', true, true, false, false},
        {"win+d", true, 'D', false, false, true, false},
        {"alt+f4", true, vk::F1 + 3, false, false, false, true},
        {"shift", true, 0, true, false, false, false}, // a modifier alone
        {"ctrl+alt", true, 0, false, true, false, true},
        {"rwin", true, vk::RWin, false, false, false, false},
        {"lshift", true, vk::LShift, false, false, false, false},
        {"ctrl+num +", true, vk::Add, false, true, false, false},
        {"num +", true, vk::Add, false, false, false, false},
        {"enter", true, vk::Return, false, false, false, false},
        {"a+ctrl", false, 0, false, false, false, false}, // the key must come last
        {"a+b", false, 0, false, false, false, false},
        {"ctrl+", false, 0, false, false, false, false},
        {"ctrl+bogus", false, 0, false, false, false, false},
        {"", false, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        ParsedShortcut shortcut;
        // The value -1 is one that no case expects on success. It shows that a failed parse leaves
        // the output alone, which 0 could not show, as 0 is the valid result for modifiers without
        // a key.
        shortcut.virtualKey = -1;
        EXPECT_EQ(ParseShortcut(c.text, shortcut), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(shortcut.virtualKey, -1) << c.text;
            continue;
        }
        EXPECT_EQ(shortcut.virtualKey, c.virtualKey) << c.text;
        EXPECT_EQ(shortcut.shift, c.shift) << c.text;
        EXPECT_EQ(shortcut.ctrl, c.ctrl) << c.text;
        EXPECT_EQ(shortcut.win, c.win) << c.text;
        EXPECT_EQ(shortcut.alt, c.alt) << c.text;
    }
}
