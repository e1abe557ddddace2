#pragma once
// Small helpers the firmware model's files share: hex text for refusal reasons, membership in a
// list of allowed codes and little-endian 16-bit fields of a report.

#include "sim/SimWire.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace simwire {

inline std::string Hex(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

template <std::size_t N>
bool OneOf(uint8_t value, const uint8_t (&allowed)[N]) {
    return std::find(std::begin(allowed), std::end(allowed), value) != std::end(allowed);
}

inline uint16_t Le16(const Report& report, std::size_t at) {
    return static_cast<uint16_t>(report[at] | (report[at + 1] << 8));
}

inline void PutLe16(Report& report, std::size_t at, int value) {
    report[at] = static_cast<uint8_t>(value & 0xFF);
    report[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

} // namespace simwire
