#pragma once
// Layout of the 64-byte reports of the upgrade interface and the CRC-16/MODBUS block check.

#include <cstddef>
#include <cstdint>

namespace UpgradeReport {
inline constexpr std::size_t kSize = 64;
inline constexpr uint8_t kFiller = 0xFF;

inline constexpr std::size_t kReportIdOffset = 0;
inline constexpr std::size_t kKindOffset = 1;
inline constexpr std::size_t kSizeOffset = 2;   // 2 start, 6 end, 20 x blocks for data
inline constexpr std::size_t kZeroOffset = 3;
inline constexpr std::size_t kBlocksOffset = 4; // first block; also the start/end mark

inline constexpr uint8_t kReportId = 0x05;
inline constexpr uint8_t kKind = 0x02;
inline constexpr uint8_t kStartSize = 0x02;
inline constexpr uint8_t kStartMark = 0x01;
inline constexpr uint8_t kEndSize = 0x06;
inline constexpr uint8_t kEndMark = 0x02;

// One data block: sequence number, 16 image bytes, check.
inline constexpr std::size_t kBlockSize = 20;
inline constexpr std::size_t kBlockData = 2;
inline constexpr std::size_t kBlockDataSize = 16;
inline constexpr std::size_t kBlockCrc = 18;
inline constexpr int kBlocksPerReport = 3;
inline constexpr std::size_t kBytesPerFullReport = kBlockDataSize * kBlocksPerReport;
// Block sequence numbers have 16 bits: the largest image the mouse can take is 65536 blocks.
inline constexpr std::size_t kMaxImageBytes = 0x10000 * kBlockDataSize;

static_assert(kBlockCrc + 2 == kBlockSize, "a block ends with its check");
static_assert(kBlocksOffset + kBlocksPerReport * kBlockSize == kSize, "three blocks fill a report");
} // namespace UpgradeReport

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final inversion.
inline uint16_t Crc16Modbus(const uint8_t* data, std::size_t length) {
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}
