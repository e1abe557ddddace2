#include "macros/MacroNames.h"

#include "i18n/LanguageText.h"

#include <array>

namespace {

constexpr std::array<const char*, 2> kCustomPrefixes = {"Custom", "自定义"};
constexpr std::array<const char*, 2> kCopyWords = {"Copy", "复制"};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::string DisplayMacroName(const std::string& storedName, const std::string& customWord,
                             const std::string& copyWord) {
    std::string name = storedName;
    for (const char* prefix : kCustomPrefixes) {
        if (StartsWith(name, prefix)) {
            name = customWord + name.substr(std::string(prefix).size());
            break;
        }
    }
    for (const char* word : kCopyWords) {
        if (EndsWith(name, word)) {
            return name.substr(0, name.find(word)) + " " + copyWord;
        }
    }
    return name;
}

std::string DisplayMacroName(const std::string& storedName) {
    return DisplayMacroName(storedName, LanguageText(macronametext::Custom),
                            LanguageText(macronametext::Copy));
}

std::string NewMacroName(const std::string& customWord, int macroCount) {
    return customWord + " " + std::to_string(macroCount + 1);
}
