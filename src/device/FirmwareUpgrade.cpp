#include "device/FirmwareUpgrade.h"

#include "device/HidDeviceManager.h"
#include "device/UpgradeReport.h"

#include <algorithm>
#include <array>

namespace {

using Report = std::array<uint8_t, UpgradeReport::kSize>;

constexpr int kPauseAfterEarlyReportsMs = 10;
constexpr int kEarlyReports = 2;
constexpr int kProgressStart = 10;
constexpr int kProgressSpan = 90;

Report Blank() {
    Report report;
    report.fill(UpgradeReport::kFiller);
    report[UpgradeReport::kReportIdOffset] = UpgradeReport::kReportId;
    report[UpgradeReport::kKindOffset] = UpgradeReport::kKind;
    report[UpgradeReport::kZeroOffset] = 0x00;
    return report;
}

Report Marker(uint8_t size, uint8_t mark) {
    Report report = Blank();
    report[UpgradeReport::kSizeOffset] = size;
    report[UpgradeReport::kBlocksOffset] = mark;
    return report;
}

// A data report with the blocks holding image[from, from + length), 16 bytes per block.
Report DataReport(const std::vector<uint8_t>& image, std::size_t from, std::size_t length, int sequence) {
    Report report = Blank();
    const int blocks = static_cast<int>((length + UpgradeReport::kBlockDataSize - 1) / UpgradeReport::kBlockDataSize);
    report[UpgradeReport::kSizeOffset] = static_cast<uint8_t>(UpgradeReport::kBlockSize * blocks);
    for (int b = 0; b < blocks; ++b) {
        uint8_t* block = report.data() + UpgradeReport::kBlocksOffset + UpgradeReport::kBlockSize * b;
        const int number = sequence + b;
        block[0] = static_cast<uint8_t>(number & 0xFF);
        block[1] = static_cast<uint8_t>((number >> 8) & 0xFF);
        const std::size_t start = from + UpgradeReport::kBlockDataSize * static_cast<std::size_t>(b);
        const std::size_t take = std::min(UpgradeReport::kBlockDataSize, from + length - start);
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), take, block + UpgradeReport::kBlockData);
        const uint16_t check = Crc16Modbus(block, UpgradeReport::kBlockCrc);
        block[UpgradeReport::kBlockCrc] = static_cast<uint8_t>(check & 0xFF);
        block[UpgradeReport::kBlockCrc + 1] = static_cast<uint8_t>(check >> 8);
    }
    return report;
}

bool Send(HidDeviceManager& hid, const Report& report) { return hid.UpgradeWrite(report.data(), report.size()); }

bool TransferBlocks(HidDeviceManager& hid, const std::vector<uint8_t>& image,
                    const std::function<void(int, int)>& progress) {
    const std::size_t n = image.size();
    const std::size_t fullReports = n / UpgradeReport::kBytesPerFullReport;
    std::size_t position = 0;
    std::size_t remaining = n;
    int sequence = 0;
    int k = 0;
    while (remaining >= UpgradeReport::kBytesPerFullReport) {
        if (!Send(hid, DataReport(image, position, UpgradeReport::kBytesPerFullReport, sequence))) {
            return false;
        }
        if (k < kEarlyReports) {
            hid.Sleep(kPauseAfterEarlyReportsMs);
        }
        ++k;
        sequence += UpgradeReport::kBlocksPerReport;
        position += UpgradeReport::kBytesPerFullReport;
        remaining -= UpgradeReport::kBytesPerFullReport;
        if (progress) {
            progress(kTextFirmwareWriting, static_cast<int>((kProgressSpan * k) / fullReports) + kProgressStart);
        }
    }
    if (remaining > 0) {
        return Send(hid, DataReport(image, position, remaining, sequence));
    }
    return true;
}

} // namespace

bool WriteFirmware(HidDeviceManager& hid, const std::vector<uint8_t>& image,
                   const std::function<void(int textNumber, int percent)>& progress) {
    if (image.empty() || image.size() > UpgradeReport::kMaxImageBytes) {
        return false; // more blocks than the sequence numbers can count
    }
    int vendorId = 0;
    int productId = 0;
    if (hid.ActiveIds(vendorId, productId)) {
        hid.OpenUpgradeInterface(vendorId, productId);
    }
    bool ok = Send(hid, Marker(UpgradeReport::kStartSize, UpgradeReport::kStartMark));
    if (ok) {
        ok = TransferBlocks(hid, image, progress);
        Send(hid, Marker(UpgradeReport::kEndSize, UpgradeReport::kEndMark));
    }
    hid.CloseUpgradeInterface();
    return ok;
}
