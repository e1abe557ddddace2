#include "device/ReportDescriptor.h"

#include <algorithm>

namespace {

// Item prefixes without their two size bits (HID 1.11, 6.2.2).
constexpr uint8_t kOutput = 0x90;          // main
constexpr uint8_t kCollection = 0xA0;      // main
constexpr uint8_t kEndCollection = 0xC0;   // main
constexpr uint8_t kUsagePage = 0x04;       // global
constexpr uint8_t kReportSize = 0x74;      // global, bits per field
constexpr uint8_t kReportId = 0x84;        // global
constexpr uint8_t kReportCount = 0x94;     // global, fields
constexpr uint8_t kPush = 0xA4;            // global
constexpr uint8_t kPop = 0xB4;             // global
constexpr uint8_t kUsage = 0x08;           // local
constexpr uint8_t kLongItem = 0xFE;
constexpr uint8_t kTypeMask = 0x0C;        // main 0x00, global 0x04, local 0x08
constexpr uint8_t kMainType = 0x00;

constexpr uint32_t kApplicationCollection = 0x01;
constexpr std::size_t kExtendedUsageBytes = 4; // a Usage of 4 bytes holds page and usage

constexpr std::size_t kMaxPushDepth = 16;
// No output report is longer than this; larger sums come from broken descriptors.
constexpr uint64_t kMaxReportBits = 8ull * 4096;

struct Item {
    uint8_t tag = 0;     // the prefix without its size bits
    uint32_t value = 0;  // little-endian data, zero-extended
    std::size_t size = 0;
};

uint32_t ItemValue(const uint8_t* data, std::size_t size) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    }
    return value;
}

// Calls `visit` with every short item in order; long items are skipped, and the walk stops at
// an item that runs past the end.
template <typename Visit> void ForEachItem(const uint8_t* descriptor, std::size_t length, Visit visit) {
    if (descriptor == nullptr) {
        return;
    }
    std::size_t at = 0;
    while (at < length) {
        const uint8_t prefix = descriptor[at];
        if (prefix == kLongItem) {
            if (at + 1 >= length) {
                return;
            }
            at += 3 + descriptor[at + 1];
            continue;
        }
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (at + 1 + size > length) {
            return;
        }
        visit(Item{static_cast<uint8_t>(prefix & 0xFC), ItemValue(descriptor + at + 1, size), size});
        at += 1 + size;
    }
}

struct Globals {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
    uint16_t usagePage = 0;
};

// Push and Pop of the global items, bounded.
class GlobalStack {
public:
    void Apply(const Item& item, Globals& globals) {
        if (item.tag == kPush && stack_.size() < kMaxPushDepth) {
            stack_.push_back(globals);
        } else if (item.tag == kPop && !stack_.empty()) {
            globals = stack_.back();
            stack_.pop_back();
        }
    }

private:
    std::vector<Globals> stack_;
};

} // namespace

std::map<uint8_t, std::size_t> OutputReportSizes(const uint8_t* descriptor, std::size_t length) {
    std::map<uint8_t, uint64_t> bits;
    Globals globals;
    GlobalStack stack;
    ForEachItem(descriptor, length, [&](const Item& item) {
        switch (item.tag) {
        case kReportSize:
            globals.reportSize = item.value;
            break;
        case kReportCount:
            globals.reportCount = item.value;
            break;
        case kReportId:
            globals.reportId = static_cast<uint8_t>(item.value);
            break;
        case kPush:
        case kPop:
            stack.Apply(item, globals);
            break;
        case kOutput: {
            uint64_t& total = bits[globals.reportId];
            total = std::min(kMaxReportBits, total + static_cast<uint64_t>(globals.reportSize) * globals.reportCount);
            break;
        }
        default:
            break;
        }
    });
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

std::vector<HidUsagePair> TopLevelApplicationUsages(const uint8_t* descriptor, std::size_t length) {
    std::vector<HidUsagePair> pairs;
    Globals globals;
    GlobalStack stack;
    Item firstUsage;        // local: forgotten after every main item
    bool hasUsage = false;
    std::size_t depth = 0;
    ForEachItem(descriptor, length, [&](const Item& item) {
        if (item.tag == kUsagePage) {
            globals.usagePage = static_cast<uint16_t>(item.value);
        } else if (item.tag == kPush || item.tag == kPop) {
            stack.Apply(item, globals);
        } else if (item.tag == kUsage && !hasUsage) {
            firstUsage = item;
            hasUsage = true;
        }
        if ((item.tag & kTypeMask) != kMainType) {
            return;
        }
        if (item.tag == kCollection) {
            if (depth == 0 && item.value == kApplicationCollection) {
                HidUsagePair pair;
                if (hasUsage && firstUsage.size == kExtendedUsageBytes) {
                    pair = {static_cast<uint16_t>(firstUsage.value >> 16), static_cast<uint16_t>(firstUsage.value)};
                } else {
                    // The page in force at the collection, as the kernel reads it: a Usage
                    // Page given after the Usage still applies to it.
                    pair = {globals.usagePage, static_cast<uint16_t>(hasUsage ? firstUsage.value : 0)};
                }
                pairs.push_back(pair);
            }
            ++depth;
        } else if (item.tag == kEndCollection && depth > 0) {
            --depth;
        }
        hasUsage = false;
    });
    return pairs;
}
