#pragma once
// Names of macros as the macro list shows them, and the name of a new macro.

#include <string>

namespace macronametext {
inline constexpr int Custom = 351; // "Custom" in the current language
inline constexpr int Copy = 31;    // "Copy" in the current language
} // namespace macronametext

// The macro list's name for a stored name: a leading "Custom" (6 characters) or "自定义"
// (3 characters) becomes `customWord` followed by the rest; then a result that ends in "Copy"
// or "复制" becomes the text before the first occurrence of that word, a space and `copyWord`.
std::string DisplayMacroName(const std::string& storedName, const std::string& customWord,
                             const std::string& copyWord);
// The same with texts 351 and 31 of the current language.
std::string DisplayMacroName(const std::string& storedName);

// "%s %d" of the custom word and the number of macros in the list + 1.
std::string NewMacroName(const std::string& customWord, int macroCount);
