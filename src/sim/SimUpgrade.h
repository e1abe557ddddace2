#pragma once
// The upgrade interface of the simulated mouse: takes the start report, data reports of up to
// three 20-byte blocks and the end report, refusing a report that is not 64 bytes, whose report
// id, kind or zero byte is wrong, whose unused bytes are not 0xFF, whose block is out of
// sequence or fails its CRC-16/MODBUS, and data outside a transfer. It assembles the image (the
// last block's 0xFF filling included).

#include "sim/SimWire.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SimUpgrade {
public:
    enum class State { Idle, Receiving, Complete, Failed };

    // One report as written (report id first); false when the firmware refuses it (the
    // write then fails).
    bool Take(const uint8_t* report, std::size_t length);

    State CurrentState() const { return state_; }
    const std::vector<uint8_t>& Image() const { return image_; }
    int BlocksReceived() const { return nextSequence_; }
    int ReportsReceived() const { return reports_; }
    // Why the last report was refused; empty when it was taken.
    const std::string& LastRefusal() const { return refusal_; }

private:
    bool Refuse(std::string why);
    bool FilledFrom(const uint8_t* report, std::size_t from) const;

    State state_ = State::Idle;
    std::vector<uint8_t> image_;
    int nextSequence_ = 0;
    int reports_ = 0;
    std::string refusal_;
};
