/*
 * Builds HID report descriptors as plain byte vectors, written as item prefixes followed by their
 * data bytes. CollectionDescriptor picks the bytes for one application collection, with the three
 * command-style collections sharing AppendByteReports for their input and output arrays.
 * InterfaceDescriptor joins several such results in the caller's order. No state is kept between
 * calls, so the same arguments give the same bytes.
 */
#include "ReportDescriptors.h"

namespace testbed {
namespace {

// Short items used below (HID 1.11, 6.2.2).
constexpr uint8_t kUsagePage1 = 0x05;
// The low two bits of a short item's prefix give its data size: 0x05 takes one byte, 0x06 takes
// two, low byte first. Choosing the wrong form shifts the parsing of everything after it.
constexpr uint8_t kUsagePage2 = 0x06;
constexpr uint8_t kUsage = 0x09;
constexpr uint8_t kUsageMin = 0x19;
constexpr uint8_t kUsageMax = 0x29;
constexpr uint8_t kLogicalMin = 0x15;
constexpr uint8_t kLogicalMax1 = 0x25;
constexpr uint8_t kLogicalMax2 = 0x26;
constexpr uint8_t kReportSize = 0x75;
constexpr uint8_t kReportCount = 0x95;
constexpr uint8_t kReportId = 0x85;
constexpr uint8_t kInput = 0x81;
constexpr uint8_t kOutput = 0x91;
constexpr uint8_t kCollection = 0xA1;
constexpr uint8_t kEndCollection = 0xC0;
constexpr uint8_t kApplication = 0x01;
constexpr uint8_t kPhysical = 0x00;
constexpr uint8_t kData = 0x02;     // data, variable, absolute
constexpr uint8_t kRelative = 0x06; // data, variable, relative
constexpr uint8_t kArray = 0x00;

// A vendor-style pair of byte arrays: `bytes` input and `bytes` output.
void AppendByteReports(std::vector<uint8_t>& d, uint8_t bytes) {
    // The maximum needs the two-byte form because logical values are signed: a lone 0xFF would
    // read as -1, not 255. Report size and logical range are global items and still hold for the
    // output, while a usage is used up by each main item and so is given twice. The caller opens
    // and closes the collection.
    d.insert(d.end(), {kLogicalMin, 0x00, kLogicalMax2, 0xFF, 0x00, kReportSize, 8, kReportCount, bytes,
                       kUsage, 0x01, kInput, kData, kUsage, 0x02, kReportCount, bytes, kOutput, kData});
}

} // namespace

std::vector<uint8_t> CollectionDescriptor(Collection collection) {
    std::vector<uint8_t> d;
    switch (collection) {
    case Collection::BootMouse:
        // Five button bits plus three constant padding bits fill one byte, then X, Y and wheel
        // take a signed byte each (0x81 is -127), giving a 4-byte report.
        d = {kUsagePage1, 0x01, kUsage, 0x02, kCollection, kApplication, kUsage, 0x01, kCollection, kPhysical,
             kUsagePage1, 0x09, kUsageMin, 0x01, kUsageMax, 0x05, kLogicalMin, 0x00, kLogicalMax1, 0x01,
             kReportSize, 1, kReportCount, 5, kInput, kData, kReportSize, 3, kReportCount, 1, kInput, 0x01,
             kUsagePage1, 0x01, kUsage, 0x30, kUsage, 0x31, kUsage, 0x38, kLogicalMin, 0x81, kLogicalMax1, 0x7F,
             kReportSize, 8, kReportCount, 3, kInput, kRelative, kEndCollection, kEndCollection};
        break;
    case Collection::Keyboard:
        // Input after the id is 8 modifier bits, one constant byte and six key codes, 8 bytes in
        // all; output is 5 LED bits padded to one byte.
        d = {kUsagePage1, 0x01, kUsage, 0x06, kCollection, kApplication, kReportId, 0x01,
             kUsagePage1, 0x07, kUsageMin, 0xE0, kUsageMax, 0xE7, kLogicalMin, 0x00, kLogicalMax1, 0x01,
             kReportSize, 1, kReportCount, 8, kInput, kData, kReportSize, 8, kReportCount, 1, kInput, 0x01,
             kUsageMin, 0x00, kUsageMax, 0x65, kLogicalMax1, 0x65, kReportCount, 6, kInput, kArray,
             kUsagePage1, 0x08, kUsageMin, 0x01, kUsageMax, 0x05, kLogicalMax1, 0x01, kReportSize, 1,
             kReportCount, 5, kOutput, kData, kReportSize, 3, kReportCount, 1, kOutput, 0x01, kEndCollection};
        break;
    case Collection::Consumer:
        d = {kUsagePage1, 0x0C, kUsage, 0x01, kCollection, kApplication, kReportId, 0x02, kLogicalMin, 0x00,
             kLogicalMax2, 0xFF, 0x03, 0x1A, 0x00, 0x00, 0x2A, 0xFF, 0x03, kReportSize, 16, kReportCount, 1,
             kInput, kArray, kEndCollection};
        break;
    case Collection::VendorCommand:
        d = {kUsagePage2, 0x01, 0xFF, kUsage, 0x10, kCollection, kApplication};
        AppendByteReports(d, 64);
        d.push_back(kEndCollection);
        break;
    case Collection::ReceiverCommand:
        d = {kUsagePage1, 0x01, kUsage, 0x00, kCollection, kApplication};
        AppendByteReports(d, 64);
        d.push_back(kEndCollection);
        break;
    case Collection::Upgrade:
        // The id comes before the reports so that it applies to both; with it, 63 data bytes make
        // 64 on the wire.
        d = {kUsagePage2, 0xEF, 0xFF, kUsage, 0x00, kCollection, kApplication, kReportId, 0x05};
        AppendByteReports(d, 63);
        d.push_back(kEndCollection);
        break;
    }
    return d;
}

std::vector<uint8_t> InterfaceDescriptor(const std::vector<Collection>& collections) {
    std::vector<uint8_t> all;
    for (Collection collection : collections) {
        const std::vector<uint8_t> one = CollectionDescriptor(collection);
        // Global items outlast a collection's end, so each collection sets its own usage page,
        // logical range, sizes and counts.
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

} // namespace testbed
