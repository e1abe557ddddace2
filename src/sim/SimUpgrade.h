#pragma once
// The upgrade interface of the simulated mouse: takes the start report, data reports of 20-byte
// blocks (checking each block's sequence number and CRC-16/MODBUS) and the end report, and
// assembles the image (the last block's 0xFF filling included).

#include <cstddef>
#include <cstdint>
#include <vector>

class SimUpgrade {
public:
    enum class State { Idle, Receiving, Complete, Failed };

    // One 64-byte report; false when the firmware refuses it (the write then fails).
    bool Take(const uint8_t* report, std::size_t length);

    State CurrentState() const { return state_; }
    const std::vector<uint8_t>& Image() const { return image_; }
    int BlocksReceived() const { return nextSequence_; }
    int ReportsReceived() const { return reports_; }

private:
    State state_ = State::Idle;
    std::vector<uint8_t> image_;
    int nextSequence_ = 0;
    int reports_ = 0;
};
