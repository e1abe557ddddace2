#pragma once
// Command writes as a host hands them over (65 bytes, report id 0 first), built byte by byte
// from the mouse's tables for the simulated firmware's tests, with one change at a time.

#include "sim/SimMouse.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Positions in the 65-byte write (one more than in the firmware's own 64-byte report).
inline constexpr std::size_t kWCommand = 1;
inline constexpr std::size_t kWStatus = 2;
inline constexpr std::size_t kWPacket = 3;
inline constexpr std::size_t kWLength = 4;
inline constexpr std::size_t kWData = 5;
inline constexpr std::size_t kWSum = 32;

inline Bytes& Sign(Bytes& frame) {
    unsigned sum = 0;
    for (std::size_t i = kWData; i < kWSum; ++i) {
        sum += frame[i];
    }
    frame[kWSum] = static_cast<uint8_t>(sum & 0xFF);
    return frame;
}

inline Bytes Write(uint8_t command, uint8_t lengthByte, std::initializer_list<uint8_t> data = {}) {
    Bytes frame(65, 0);
    frame[kWCommand] = command;
    frame[kWPacket] = 0x01;
    frame[kWLength] = lengthByte;
    std::size_t at = kWData;
    for (uint8_t byte : data) {
        frame[at++] = byte;
    }
    return Sign(frame);
}

// Status of the reply, or -1 when the mouse gave none.
inline int Status(SimMouse& mouse, const Bytes& frame, bool viaReceiver = false) {
    const auto reply = mouse.Handle(frame.data(), frame.size(), viaReceiver);
    return reply ? (*reply)[simwire::kStatus] : -1;
}

inline simwire::Report Reply(SimMouse& mouse, const Bytes& frame, bool viaReceiver = false) {
    const auto reply = mouse.Handle(frame.data(), frame.size(), viaReceiver);
    return reply ? *reply : simwire::Report{};
}
