#include "device/ReportDescriptor.h"

#include <algorithm>
#include <vector>

namespace {

// Item prefixes without their two size bits (HID 1.11, 6.2.2).
constexpr uint8_t kOutput = 0x90;      // main
constexpr uint8_t kReportSize = 0x74;  // global, bits per field
constexpr uint8_t kReportId = 0x84;    // global
constexpr uint8_t kReportCount = 0x94; // global, fields
constexpr uint8_t kPush = 0xA4;        // global
constexpr uint8_t kPop = 0xB4;         // global
constexpr uint8_t kLongItem = 0xFE;

constexpr std::size_t kMaxPushDepth = 16;
// No output report is longer than this; larger sums come from broken descriptors.
constexpr uint64_t kMaxReportBits = 8ull * 4096;

struct Globals {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

uint32_t ItemValue(const uint8_t* data, std::size_t size) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    }
    return value;
}

} // namespace

std::map<uint8_t, std::size_t> OutputReportSizes(const uint8_t* descriptor, std::size_t length) {
    std::map<uint8_t, uint64_t> bits;
    if (descriptor == nullptr) {
        return {};
    }
    Globals globals;
    std::vector<Globals> stack;
    std::size_t at = 0;
    while (at < length) {
        const uint8_t prefix = descriptor[at];
        if (prefix == kLongItem) {
            if (at + 1 >= length) {
                break;
            }
            at += 3 + descriptor[at + 1];
            continue;
        }
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (at + 1 + size > length) {
            break;
        }
        const uint32_t value = ItemValue(descriptor + at + 1, size);
        switch (prefix & 0xFC) {
        case kReportSize:
            globals.reportSize = value;
            break;
        case kReportCount:
            globals.reportCount = value;
            break;
        case kReportId:
            globals.reportId = static_cast<uint8_t>(value);
            break;
        case kPush:
            if (stack.size() < kMaxPushDepth) {
                stack.push_back(globals);
            }
            break;
        case kPop:
            if (!stack.empty()) {
                globals = stack.back();
                stack.pop_back();
            }
            break;
        case kOutput: {
            uint64_t& total = bits[globals.reportId];
            total = std::min(kMaxReportBits, total + static_cast<uint64_t>(globals.reportSize) * globals.reportCount);
            break;
        }
        default:
            break;
        }
        at += 1 + size;
    }
    std::map<uint8_t, std::size_t> sizes;
    for (const auto& [id, count] : bits) {
        sizes[id] = static_cast<std::size_t>((count + 7) / 8);
    }
    return sizes;
}

std::size_t OutputWriteLength(const std::map<uint8_t, std::size_t>& sizes, uint8_t reportId) {
    const auto found = sizes.find(reportId);
    return found == sizes.end() || found->second == 0 ? 0 : found->second + 1;
}
