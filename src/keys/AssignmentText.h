#pragma once
// Texts of button assignments: the key list's description of a stored assignment (with the
// foreign "Custom" prefixes and "Copy" words of macro names per language) and the building of a
// keyboard assignment with its modifier mask and description.

#include "store/Records.h"

#include <span>
#include <string>

// The text shown next to a button in the key list, in the current language.
std::string DescribeAssignment(const KeyMacroRecord& record);

// How a macro name from another language is shown in one language: which "Custom" prefixes and
// "Copy" words are recognised (in order) and the copy pattern with one "%s".
struct MacroNameForms {
    int languageId;
    std::span<const char* const> prefixes;
    std::span<const char* const> copyWords;
    const char* copyPattern;
};

std::span<const MacroNameForms> MacroNameFormTable();

// A stored macro name as the key list shows it in `languageId`; `customWord` is text 351 of that
// language. Languages without an entry keep the name.
std::string DescribeMacroName(const std::string& name, int languageId,
                              const std::string& customWord);

// What the shortcut panel holds when the user applies it.
struct ShortcutChoice {
    int virtualKey = 0;  // the captured key (0 when none)
    std::string keyText; // the capture edit's text (the key name)
    bool shift = false;
    bool ctrl = false;
    bool win = false;
    bool alt = false;
};

// The modifiers' text: "Shift", "Ctrl", "Win", "Alt" in that order, the first alone and every
// later one appended as "+ Ctrl" and so on (no space before the plus).
std::string ModifierText(const ShortcutChoice& choice);
int ModifierMask(const ShortcutChoice& choice);
// "%s + %s" of modifiers and key text, or whichever of the two is present.
std::string ShortcutDescription(const ShortcutChoice& choice);

// Fills `record` (profile, key code and the rest left as given) with the keyboard assignment of
// the choice: type 2, the key's HID usage, the modifier mask and the description. Returns false,
// leaving the record untouched, when neither a usage nor a modifier is present (nothing to store).
bool BuildKeyboardAssignment(const ShortcutChoice& choice, KeyMacroRecord& record);

// The same from a typed shortcut such as "ctrl+shift+a" (see ParseShortcut); the key text is the
// key's name. False when the text does not parse or nothing would be stored.
bool BuildKeyboardAssignmentFromText(const std::string& text, KeyMacroRecord& record);
