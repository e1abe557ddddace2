/*
 * Holds the numeric ranges of the macro page and turns its edit texts into a settings record.
 * Reading and limiting are separate steps: MacroSettings stores what EditNumber reads without
 * clamping it, so a caller that needs a value in range has to use the Clamp functions as well.
 */
#include "macros/MacroLimits.h"

#include "macros/MacroRecorder.h"

#include <algorithm>
#include <cctype>
#include <climits>

int ClampTypedDelay(int milliseconds) {
    return std::clamp(milliseconds, kTypedDelayMin, kTypedDelayMax);
}

int ClampFixedDelay(int milliseconds) {
    return std::clamp(milliseconds, kFixedDelayMin, kFixedDelayMax);
}

int PlayCountMax(int deviceType) {
    // The boundary belongs to the smaller types: type 200 allows 999 plays, type 201 only 255.
    return deviceType <= kPlayCountTypeBoundary ? kPlayCountMaxSmallType : kPlayCountMaxLargeType;
}

int ClampPlayCount(int count, int deviceType) {
    return std::clamp(count, kPlayCountMin, PlayCountMax(deviceType));
}

int EditNumber(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // Capped at every digit, so a long input cannot overflow: "99999999999" gives 2147483647.
        value = std::min<long long>(value * 10 + (text[at] - '0'), INT_MAX);
    }
    return static_cast<int>(negative ? -value : value);
}

MacroRecord MacroSettings(const MacroRecord& stored, int delayMode, const std::string& fixedDelay,
                          int playMode, const std::string& playCount) {
    // Starts from the stored record, so fields the page does not set here keep their values.
    MacroRecord record = stored;
    record.delay_type = delayMode;
    record.delay_time = 0;
    if (delayMode == delaymode::Fixed) {
        record.delay_time = fixedDelay.empty() ? kDefaultFixedDelay : EditNumber(fixedDelay);
    }
    record.play_type = playMode;
    record.play_times = 1;
    if (playMode == playmode::Count) {
        record.play_times = playCount.empty() ? kDefaultPlayCount : EditNumber(playCount);
    }
    return record;
}
