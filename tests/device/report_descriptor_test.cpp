// Output report sizes read from HID report descriptors.
#include "device/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Sizes = std::map<uint8_t, std::size_t>;

TEST(ReportDescriptor, OutputSizesByReportId) {
    struct Case {
        const char* what;
        Bytes descriptor;
        Sizes sizes;
    } cases[] = {
        {"unnumbered 64-byte output beside a 64-byte input",
         {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x91, 0x02, 0xC0},
         {{0, 64}}},
        {"two output items of one report add up; bits round up to bytes",
         {0x75, 0x01, 0x95, 0x05, 0x91, 0x02, 0x75, 0x03, 0x95, 0x01, 0x91, 0x01}, {{0, 1}}},
        {"numbered reports are kept apart",
         {0x85, 0x05, 0x75, 0x08, 0x95, 0x3F, 0x91, 0x02, 0x85, 0x06, 0x95, 0x07, 0x91, 0x02},
         {{5, 63}, {6, 7}}},
        {"push and pop restore size and count",
         {0x75, 0x08, 0x95, 0x20, 0xA4, 0x95, 0x02, 0xB4, 0x91, 0x02}, {{0, 32}}},
        {"a two-byte count and a long item in between",
         {0x75, 0x08, 0x96, 0x00, 0x01, 0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x91, 0x02}, {{0, 256}}},
        {"input and feature items are not output", {0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xB1, 0x02}, {}},
        {"an item cut off at the end is ignored", {0x75, 0x08, 0x95, 0x04, 0x91, 0x02, 0x96, 0x10}, {{0, 4}}},
        {"a huge size is capped", {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x91, 0x02},
         {{0, 4096}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputReportSizes(c.descriptor.data(), c.descriptor.size()), c.sizes) << c.what;
    }
    EXPECT_TRUE(OutputReportSizes(nullptr, 10).empty());
}

TEST(ReportDescriptor, WriteLengthAddsTheReportIdByte) {
    const Sizes sizes{{0, 64}, {5, 63}, {9, 0}};
    EXPECT_EQ(OutputWriteLength(sizes, 0), 65u);
    EXPECT_EQ(OutputWriteLength(sizes, 5), 64u);
    EXPECT_EQ(OutputWriteLength(sizes, 9), 0u);  // an empty report says nothing
    EXPECT_EQ(OutputWriteLength(sizes, 1), 0u);
}

} // namespace
