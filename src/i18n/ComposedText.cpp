#include "i18n/ComposedText.h"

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
