#pragma once
// Reading numbers typed into the pages' edits: the leading integer of the text, 0 when the text
// does not start with a number; very long numbers saturate instead of overflowing.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace ui {

inline int TypedNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    }
    return static_cast<int>(negative ? -value : value);
}

// The typed number clamped to [low, high].
inline int TypedNumberIn(const std::string& text, int low, int high) {
    return std::clamp(TypedNumber(text), low, high);
}

} // namespace ui
