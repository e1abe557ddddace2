#include "i18n/ComposedText.h"

#include "i18n/LanguageText.h"

namespace {
constexpr std::string_view kLeftToRightIsolate = "\xE2\x81\xA6"; // U+2066
constexpr std::string_view kPopIsolate = "\xE2\x81\xA9";         // U+2069
} // namespace

std::string FillText(std::string pattern, std::string_view value) {
    const std::string::size_type at = pattern.find("%s");
    if (at != std::string::npos) {
        pattern.replace(at, 2, value);
    }
    return pattern;
}

std::string IsolateLtr(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    std::string isolated;
    isolated.reserve(text.size() + kLeftToRightIsolate.size() + kPopIsolate.size());
    isolated.append(kLeftToRightIsolate).append(text).append(kPopIsolate);
    return isolated;
}

bool IsRightToLeftLanguage(int languageId) {
    // The primary language (low ten bits): Arabic, Hebrew, Persian and Urdu in every region.
    switch (languageId & 0x3FF) {
    case 0x01:
    case 0x0D:
    case 0x29:
    case 0x20:
        return true;
    default:
        return false;
    }
}

std::string LtrRun(std::string_view text) {
    return IsRightToLeftLanguage(CurrentLanguageId()) ? IsolateLtr(text) : std::string(text);
}

std::string LabelledValue(std::string_view label, std::string_view value) {
    std::string line(label);
    line.append(": ").append(LtrRun(value));
    return line;
}
