#include "sim/SimUpgrade.h"

#include "device/UpgradeReport.h"

bool SimUpgrade::Take(const uint8_t* report, std::size_t length) {
    if (length < UpgradeReport::kSize || report[UpgradeReport::kReportIdOffset] != UpgradeReport::kReportId ||
        report[UpgradeReport::kKindOffset] != UpgradeReport::kKind) {
        return false;
    }
    ++reports_;
    const uint8_t size = report[UpgradeReport::kSizeOffset];
    if (size == UpgradeReport::kStartSize && report[UpgradeReport::kBlocksOffset] == UpgradeReport::kStartMark) {
        state_ = State::Receiving;
        image_.clear();
        nextSequence_ = 0;
        return true;
    }
    if (size == UpgradeReport::kEndSize && report[UpgradeReport::kBlocksOffset] == UpgradeReport::kEndMark) {
        if (state_ == State::Receiving) {
            state_ = State::Complete;
        }
        return state_ == State::Complete;
    }
    const int blocks = size / UpgradeReport::kBlockSize;
    if (state_ != State::Receiving || size % UpgradeReport::kBlockSize != 0 || blocks < 1 ||
        blocks > UpgradeReport::kBlocksPerReport) {
        state_ = State::Failed;
        return false;
    }
    for (int b = 0; b < blocks; ++b) {
        const uint8_t* block = report + UpgradeReport::kBlocksOffset + b * UpgradeReport::kBlockSize;
        const int sequence = block[0] | (block[1] << 8);
        const int check = block[UpgradeReport::kBlockCrc] | (block[UpgradeReport::kBlockCrc + 1] << 8);
        if (sequence != nextSequence_ || check != Crc16Modbus(block, UpgradeReport::kBlockCrc)) {
            state_ = State::Failed;
            return false;
        }
        image_.insert(image_.end(), block + UpgradeReport::kBlockData,
                      block + UpgradeReport::kBlockData + UpgradeReport::kBlockDataSize);
        ++nextSequence_;
    }
    return true;
}
