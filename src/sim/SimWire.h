#pragma once
// The simulated firmware's view of the wire, written from the mouse's protocol tables and kept
// apart from the host's code on purpose: a layout or rule wrong on the host side then shows up
// as a refused frame instead of being repeated here.
//
// The firmware receives a command as the 64-byte output report (the host hands 65 bytes to the
// system: report id 0 first, which the system takes off). Positions below are within those 64
// bytes; replies use the same positions.

#include <array>
#include <cstddef>
#include <cstdint>

namespace simwire {

inline constexpr std::size_t kReportBytes = 64;     // one input or output report
inline constexpr std::size_t kHostWriteBytes = 65;  // what the host must hand over per command
inline constexpr uint8_t kCommandReportId = 0x00;

using Report = std::array<uint8_t, kReportBytes>;

// Positions in a command report and its reply.
inline constexpr std::size_t kCommand = 0;
inline constexpr std::size_t kStatus = 1;  // 0 in a request; the firmware's answer in a reply
inline constexpr std::size_t kPacket = 2;  // (index << 4) | count
inline constexpr std::size_t kLengthByte = 3;
inline constexpr std::size_t kData = 4;     // first data byte
inline constexpr std::size_t kDataLast = 30; // last byte the sum covers
inline constexpr std::size_t kSum = 31;
inline constexpr std::size_t kDataBytes = kDataLast - kData + 1;
static_assert(kDataBytes == 27, "27 data bytes per packet");
static_assert(kSum == kDataLast + 1, "the sum follows the data");

inline constexpr uint8_t kOnePacket = 0x01;

// Command codes.
namespace code {
inline constexpr uint8_t kSetRate = 0x02;
inline constexpr uint8_t kSetStages = 0x03;
inline constexpr uint8_t kSetStageColours = 0x04;
inline constexpr uint8_t kSetLighting = 0x05;
inline constexpr uint8_t kSetSensor = 0x06;
inline constexpr uint8_t kSetPower = 0x07;
inline constexpr uint8_t kMacroPacket = 0x08;
inline constexpr uint8_t kSetButtons = 0x09;
inline constexpr uint8_t kLightingDefault = 0x0E;
inline constexpr uint8_t kFactoryReset = 0x0F;
inline constexpr uint8_t kWhoAreYou = 0x10;
inline constexpr uint8_t kPrelude = 0x11;
inline constexpr uint8_t kGetRate = 0x12;
inline constexpr uint8_t kGetStages = 0x13;
inline constexpr uint8_t kGetStageColours = 0x14;
inline constexpr uint8_t kGetLighting = 0x15;
inline constexpr uint8_t kGetSensor = 0x16;
inline constexpr uint8_t kGetPower = 0x17;
inline constexpr uint8_t kGetReceiver = 0x20;
inline constexpr uint8_t kPresenceNotice = 0xC0;
inline constexpr uint8_t kStageNotice = 0xC2;
} // namespace code

// Status bytes of a refused request.
enum class Refusal : uint8_t {
    None = 0x00,
    Checksum = 0x01,
    UnknownCommand = 0x02,
    MouseAbsent = 0x03,
    Injected = 0x04,   // a fault a test asked for
    LengthByte = 0x05,
    PacketByte = 0x06,
    Range = 0x07,      // a value the mouse does not take
    Sequence = 0x08,   // a packet out of order
    StrayBytes = 0x09, // non-zero bytes where the command carries none
    StatusByte = 0x0A, // a request whose status byte is not 0
    Report = 0xFF,     // not a whole report of this interface: dropped without a reply
};

// Information reply (0x10), positions in the reply.
namespace info {
inline constexpr std::size_t kDeviceId = 4; // four characters
inline constexpr std::size_t kFirmware = 8; // little-endian
inline constexpr std::size_t kSensor = 10;
inline constexpr std::size_t kRateClass = 11;
inline constexpr std::size_t kBatteryA = 12;
inline constexpr std::size_t kBatteryB = 13;
inline constexpr std::size_t kPresent = 14;
} // namespace info

// The upgrade interface: 64-byte reports with report id 5 (the id travels in byte 0).
namespace upgrade {
inline constexpr std::size_t kReportBytes = 64;
inline constexpr uint8_t kReportId = 0x05;
inline constexpr uint8_t kKind = 0x02;
inline constexpr uint8_t kFill = 0xFF;
inline constexpr std::size_t kId = 0;
inline constexpr std::size_t kKindAt = 1;
inline constexpr std::size_t kSize = 2;  // 2 start, 6 end, 20 per block for data
inline constexpr std::size_t kZero = 3;
inline constexpr std::size_t kBody = 4;  // start/end mark, or the first block
inline constexpr uint8_t kStartSize = 2;
inline constexpr uint8_t kStartMark = 1;
inline constexpr uint8_t kEndSize = 6;
inline constexpr uint8_t kEndMark = 2;
inline constexpr std::size_t kBlockBytes = 20; // sequence (2), image (16), CRC (2)
inline constexpr std::size_t kBlockImage = 2;
inline constexpr std::size_t kImageBytes = 16;
inline constexpr std::size_t kBlockCheck = 18;
inline constexpr int kMaxBlocks = 3;
static_assert(kBody + kMaxBlocks * kBlockBytes == kReportBytes, "three blocks fill a report");
} // namespace upgrade

} // namespace simwire
