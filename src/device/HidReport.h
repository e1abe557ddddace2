#pragma once
// The 65-byte command frame shared by every command, with named offsets. Requests are indexed
// as written (byte 0 = report id); replies as delivered, one byte to the left (the report id is
// not delivered): delivered byte k is frame byte k + 1.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kHidReportSize = 65;
using HidReport = std::array<uint8_t, kHidReportSize>;

// Exchange lengths used by the commands.
inline constexpr std::size_t kShortFrame = 33;
inline constexpr std::size_t kLongFrame = 65;

namespace Frame {
// Request offsets (as written).
inline constexpr std::size_t kReportId = 0;
inline constexpr std::size_t kCommand = 1;
inline constexpr std::size_t kStatus = 2;
inline constexpr std::size_t kPacket = 3;   // (packet index << 4) | packet count
inline constexpr std::size_t kLength = 4;
inline constexpr std::size_t kPayload = 5;
inline constexpr std::size_t kPayloadEnd = 31; // last checksummed payload byte
inline constexpr std::size_t kPayloadSize = kPayloadEnd - kPayload + 1;
inline constexpr std::size_t kChecksum = 32;
inline constexpr uint8_t kSinglePacket = 0x01;

// Reply offsets (as delivered).
inline constexpr std::size_t kReplyCommand = 0;
inline constexpr std::size_t kReplyStatus = 1;
inline constexpr std::size_t kReplyPayload = 4;
inline constexpr uint8_t kStatusAccepted = 0x00;

static_assert(kPayloadSize == 27, "one packet carries 27 payload bytes");
static_assert(kChecksum < kShortFrame, "the checksum travels in a short frame");
static_assert(kReplyPayload + 1 == kPayload, "delivered offsets are frame offsets minus one");

// 8-bit sum of bytes 5..31.
inline uint8_t Checksum(const HidReport& report) {
    unsigned sum = 0;
    for (std::size_t i = kPayload; i <= kPayloadEnd; ++i) {
        sum += report[i];
    }
    return static_cast<uint8_t>(sum & 0xFF);
}

// A zero-filled request: report id 0, the command, status 0, a single packet, the length byte.
inline HidReport Request(uint8_t command, uint8_t lengthByte = 0) {
    HidReport report{};
    report[kCommand] = command;
    report[kPacket] = kSinglePacket;
    report[kLength] = lengthByte;
    return report;
}

inline uint8_t Low(int value) { return static_cast<uint8_t>(value & 0xFF); }
inline uint8_t High(int value) { return static_cast<uint8_t>((value >> 8) & 0xFF); }
inline int Le16(const HidReport& report, std::size_t offset) {
    return report[offset] | (report[offset + 1] << 8);
}
} // namespace Frame

// Command codes of the mouse.
namespace Command {
inline constexpr uint8_t kReportRate = 0x02;
inline constexpr uint8_t kDpiStages = 0x03;
inline constexpr uint8_t kDpiColours = 0x04;
inline constexpr uint8_t kLightingMode = 0x05;
inline constexpr uint8_t kAdvanced = 0x06;
inline constexpr uint8_t kPower = 0x07;
inline constexpr uint8_t kMacroUpload = 0x08;
inline constexpr uint8_t kButtonTable = 0x09;
inline constexpr uint8_t kLightingDefault = 0x0E;
inline constexpr uint8_t kFactoryReset = 0x0F;
inline constexpr uint8_t kInformation = 0x10;
inline constexpr uint8_t kSettingsPrelude = 0x11;
inline constexpr uint8_t kReadReportRate = 0x12;
inline constexpr uint8_t kReadDpiStages = 0x13;
inline constexpr uint8_t kReadDpiColours = 0x14;
inline constexpr uint8_t kReadLighting = 0x15;
inline constexpr uint8_t kReadAdvanced = 0x16;
inline constexpr uint8_t kReadPower = 0x17;
inline constexpr uint8_t kReadReceiverVersion = 0x20;
inline constexpr uint8_t kNotifyPresence = 0xC0;
inline constexpr uint8_t kNotifyDpiStage = 0xC2;
} // namespace Command

// Byte 1 of the receiver's presence notification (0xC0).
inline constexpr uint8_t kPresenceMouseThere = 1;

// Offsets of the information reply (0x10), as delivered.
namespace InfoReply {
inline constexpr std::size_t kDeviceId = 4;   // four characters, 4..7
inline constexpr std::size_t kDeviceIdLength = 4;
inline constexpr std::size_t kFirmware = 8;   // little-endian 16-bit, 8..9
inline constexpr std::size_t kSensorId = 10;
inline constexpr std::size_t kRateClass = 11;
inline constexpr std::size_t kBatteryA = 12;
inline constexpr std::size_t kBatteryB = 13;
inline constexpr std::size_t kPresence = 14;
} // namespace InfoReply
