#include "keys/AssignmentText.h"

#include "i18n/LanguageText.h"
#include "keys/KeyCodes.h"
#include "keys/KeyFunctions.h"
#include "keys/KeyNames.h"

#include <array>

namespace {

constexpr std::array<const char*, 4> kPrefixes1028 = {"自定义", "Custom", "カスタム", "Пользоват"};
constexpr std::array<const char*, 4> kPrefixes1033 = {"自定义", "自定義", "カスタム", "Пользоват"};
constexpr std::array<const char*, 4> kPrefixes1041 = {"自定义", "Custom", "自定義", "Пользоват"};
constexpr std::array<const char*, 4> kPrefixes1049 = {"自定义", "Custom", "自定義", "カスタム"};
constexpr std::array<const char*, 4> kPrefixes2052 = {"Custom", "自定義", "カスタム", "Пользоват"};

constexpr std::array<const char*, 3> kCopy1028 = {"复制", "Copy", "Копировать"};
constexpr std::array<const char*, 3> kCopy1033 = {"复制", "複製", "Копировать"};
constexpr std::array<const char*, 3> kCopy1041 = {"复制", "Copy", "Копировать"};
constexpr std::array<const char*, 2> kCopy1049 = {"复制", "Copy"};
constexpr std::array<const char*, 3> kCopy2052 = {"Copy", "複製", "Копировать"};

const std::array<MacroNameForms, 5> kMacroNameForms = {{
    {1028, kPrefixes1028, kCopy1028, "%s 複製"},
    {1033, kPrefixes1033, kCopy1033, "%s Copy"},
    {1041, kPrefixes1041, kCopy1041, "%s 複製"},
    {1049, kPrefixes1049, kCopy1049, "%s Копировать"},
    {2052, kPrefixes2052, kCopy2052, "%s 复制"},
}};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Replaces the one "%s" of a pattern.
std::string ApplyPattern(const char* pattern, const std::string& value) {
    std::string text(pattern);
    const auto at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

struct ModifierWord {
    bool ShortcutChoice::*chosen;
    int mask;
    const char* word;
};

// The order in which the modifiers are written.
constexpr std::array<ModifierWord, 4> kModifierWords = {{
    {&ShortcutChoice::shift, modmask::Shift, "Shift"},
    {&ShortcutChoice::ctrl, modmask::Ctrl, "Ctrl"},
    {&ShortcutChoice::win, modmask::Win, "Win"},
    {&ShortcutChoice::alt, modmask::Alt, "Alt"},
}};

// A definition's default row stores its description as a text number in decimal ("146"); rows
// made by the user store the text itself. Only used for types whose texts are never digits.
std::string StoredOrDefinitionText(const std::string& stored) {
    if (stored.empty() || stored.size() > 9 ||
        stored.find_first_not_of("0123456789") != std::string::npos) {
        return stored;
    }
    const std::string text = LanguageText(std::stoi(stored));
    return text.empty() ? stored : text;
}

} // namespace

std::span<const MacroNameForms> MacroNameFormTable() {
    return kMacroNameForms;
}

std::string DescribeMacroName(const std::string& name, int languageId,
                              const std::string& customWord) {
    for (const MacroNameForms& forms : kMacroNameForms) {
        if (forms.languageId != languageId) {
            continue;
        }
        for (const char* prefix : forms.prefixes) {
            if (StartsWith(name, prefix)) {
                // Prefix lengths are counted in characters; the prefixes are whole code points,
                // so cutting their bytes is the same cut.
                return customWord + name.substr(std::string(prefix).size());
            }
        }
        for (const char* word : forms.copyWords) {
            if (EndsWith(name, word)) {
                return ApplyPattern(forms.copyPattern, name.substr(0, name.find(word)));
            }
        }
        return name;
    }
    return name;
}

std::string DescribeAssignment(const KeyMacroRecord& record) {
    const auto type = static_cast<KeyFunctionType>(record.macro_type);
    switch (type) {
    case KeyFunctionType::Mouse:
    case KeyFunctionType::Multimedia:
    case KeyFunctionType::System:
    case KeyFunctionType::Special: {
        const int text = FunctionValueTextNumber(type, record.macro_value);
        return text != 0 ? LanguageText(text) : StoredOrDefinitionText(record.macro_desc);
    }
    case KeyFunctionType::Dpi:
        return StoredOrDefinitionText(record.macro_desc);
    case KeyFunctionType::Fire:
        return LanguageText(keytext::Fire);
    case KeyFunctionType::Disabled:
        return LanguageText(keytext::Disabled);
    case KeyFunctionType::Macro:
        return DescribeMacroName(record.macro_desc, CurrentLanguageId(),
                                 LanguageText(keytext::CustomWord));
    default:
        return record.macro_desc;
    }
}

std::string ModifierText(const ShortcutChoice& choice) {
    std::string text;
    for (const ModifierWord& modifier : kModifierWords) {
        if (!(choice.*modifier.chosen)) {
            continue;
        }
        text += text.empty() ? modifier.word : std::string("+ ") + modifier.word;
    }
    return text;
}

int ModifierMask(const ShortcutChoice& choice) {
    int mask = 0;
    for (const ModifierWord& modifier : kModifierWords) {
        if (choice.*modifier.chosen) {
            mask |= modifier.mask;
        }
    }
    return mask;
}

std::string ShortcutDescription(const ShortcutChoice& choice) {
    const std::string modifiers = ModifierText(choice);
    if (!modifiers.empty() && !choice.keyText.empty()) {
        return modifiers + " + " + choice.keyText;
    }
    return modifiers.empty() ? choice.keyText : modifiers;
}

bool BuildKeyboardAssignment(const ShortcutChoice& choice, KeyMacroRecord& record) {
    const int usage = VirtualKeyToHidUsage(choice.virtualKey);
    const int mask = ModifierMask(choice);
    if (usage <= 0 && mask <= 0) {
        return false;
    }
    record.fn_layer = 0;
    record.macro_type = ToInt(KeyFunctionType::Keyboard);
    record.macro_value = usage;
    record.macro_value2 = mask;
    record.macro_value3 = 0;
    record.macro_desc = ShortcutDescription(choice);
    return true;
}

bool BuildKeyboardAssignmentFromText(const std::string& text, KeyMacroRecord& record) {
    ParsedShortcut shortcut;
    if (!ParseShortcut(text, shortcut)) {
        return false;
    }
    ShortcutChoice choice;
    choice.virtualKey = shortcut.virtualKey;
    choice.keyText = KeyName(shortcut.virtualKey);
    choice.shift = shortcut.shift;
    choice.ctrl = shortcut.ctrl;
    choice.win = shortcut.win;
    choice.alt = shortcut.alt;
    return BuildKeyboardAssignment(choice, record);
}
