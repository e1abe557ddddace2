#include "sim/SimUpgrade.h"

#include "sim/SimChecks.h"

#include <algorithm>

using namespace simwire::upgrade;

bool SimUpgrade::Refuse(std::string why) {
    refusal_ = std::move(why);
    if (state_ == State::Receiving) {
        state_ = State::Failed;
    }
    return false;
}

bool SimUpgrade::FilledFrom(const uint8_t* report, std::size_t from) const {
    return std::all_of(report + from, report + kReportBytes, [](uint8_t byte) { return byte == kFill; });
}

bool SimUpgrade::Take(const uint8_t* report, std::size_t length) {
    refusal_.clear();
    if (report == nullptr || length != kReportBytes) {
        return Refuse("a report of " + std::to_string(length) + " bytes");
    }
    if (report[kId] != kReportId || report[kKindAt] != kKind || report[kZero] != 0x00) {
        return Refuse("report id, kind or zero byte wrong");
    }
    ++reports_;
    const uint8_t size = report[kSize];
    if (size == kStartSize || size == kEndSize) {
        const uint8_t mark = size == kStartSize ? kStartMark : kEndMark;
        if (report[kBody] != mark || !FilledFrom(report, kBody + 1)) {
            return Refuse("start or end report without its mark and 0xFF fill");
        }
        if (size == kStartSize) {
            state_ = State::Receiving;
            image_.clear();
            nextSequence_ = 0;
            return true;
        }
        if (state_ != State::Receiving) {
            return Refuse("end report outside a transfer");
        }
        state_ = State::Complete;
        return true;
    }
    const int blocks = size / static_cast<int>(kBlockBytes);
    if (size % kBlockBytes != 0 || blocks < 1 || blocks > kMaxBlocks) {
        return Refuse("data size " + std::to_string(size));
    }
    if (state_ != State::Receiving) {
        return Refuse("data outside a transfer");
    }
    if (!FilledFrom(report, kBody + kBlockBytes * static_cast<std::size_t>(blocks))) {
        return Refuse("missing 0xFF fill after block " + std::to_string(blocks));
    }
    for (int b = 0; b < blocks; ++b) {
        const uint8_t* block = report + kBody + kBlockBytes * static_cast<std::size_t>(b);
        const int sequence = block[0] | (block[1] << 8);
        const int check = block[kBlockCheck] | (block[kBlockCheck + 1] << 8);
        if (sequence != nextSequence_) {
            return Refuse("block " + std::to_string(sequence) + ", expected " + std::to_string(nextSequence_));
        }
        if (check != simwire::ModbusCrc(block, kBlockCheck)) {
            return Refuse("block " + std::to_string(sequence) + " fails its check");
        }
        image_.insert(image_.end(), block + kBlockImage, block + kBlockImage + kImageBytes);
        ++nextSequence_;
    }
    return true;
}
