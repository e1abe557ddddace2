#include "sim/SimChecks.h"

#include "sim/SimWire.h"

#include <array>
#include <numeric>

namespace simwire {

namespace {

constexpr uint16_t kReflectedPolynomial = 0xA001;

constexpr std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t value = static_cast<uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            value = static_cast<uint16_t>((value & 1u) != 0 ? (value >> 1) ^ kReflectedPolynomial : value >> 1);
        }
        table[byte] = value;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

} // namespace

uint8_t DataSum(const uint8_t* report) {
    return static_cast<uint8_t>(std::accumulate(report + kData, report + kDataLast + 1, 0u) & 0xFFu);
}

uint16_t ModbusCrc(const uint8_t* data, std::size_t length) {
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFFu]);
    }
    return crc;
}

} // namespace simwire
