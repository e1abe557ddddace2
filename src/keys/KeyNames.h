#pragma once
// Names of keys by Windows virtual-key code, as the key list and the macro events show them,
// and the reverse lookup for typed key names and shortcuts.

#include <span>
#include <string>

struct KeyNameEntry {
    int virtualKey;
    const char* name;
};

// Every named key. The fixed names (Pause, Print Screen, the Win, Apps, Num Lock and left/right
// modifier keys) come first.
std::span<const KeyNameEntry> KeyNameTable();

// The name of a key; for keys without a table entry "Key %d" of the code; empty for code 0.
std::string KeyName(int virtualKey);

// Virtual key of a key name, case-insensitive, with a few common aliases ("esc", "return",
// "del", "pgup", "lwin", "kp5", "num5" …) and "Key %d" back to its code; 0 when unknown.
int ParseKeyName(const std::string& name);

// A shortcut as typed on the command line: modifier words joined by '+' and at most one key,
// e.g. "ctrl+shift+a", "win+d", "shift", "f5", "rwin", "num +".
struct ParsedShortcut {
    int virtualKey = 0;
    bool shift = false;
    bool ctrl = false;
    bool win = false;
    bool alt = false;
};

// The words "shift", "ctrl"/"control", "alt" and "win" are modifiers; every other part must be
// one key name, and only the last part may be a key. Returns false for an empty or unknown text.
bool ParseShortcut(const std::string& text, ParsedShortcut& shortcut);
