#include "update/VersionCompare.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace {

std::vector<std::string> SplitAtDots(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type dot = text.find('.', start);
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::string::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// Leading white space, an optional sign and the leading digits; saturates at the int range.
int LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<std::int64_t>(INT_MAX) + 1) {
            value = static_cast<std::int64_t>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

} // namespace

int CompareVersions(const std::string& installed, const std::string& newest) {
    const std::vector<std::string> have = SplitAtDots(installed);
    const std::vector<std::string> offered = SplitAtDots(newest);
    if (have.size() != offered.size()) {
        return kVersionShapeDiffers;
    }
    for (std::size_t i = 0; i < have.size(); ++i) {
        const int a = LeadingInteger(have[i]);
        const int b = LeadingInteger(offered[i]);
        if (b > a) {
            return kVersionNewer;
        }
        if (b < a) {
            return kVersionOlder;
        }
    }
    return kVersionEqual;
}
