#pragma once
// What a HID report descriptor says about an interface: the size of each output report, by
// report id, so that every write can be made as long as the report the device expects; and the
// usage pairs of its top-level application collections, which say what the interface is for.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// A usage page and a usage within it.
struct HidUsagePair {
    uint16_t page = 0;
    uint16_t usage = 0;
    bool operator==(const HidUsagePair&) const = default;
};

// Output report sizes in bytes (without the report id byte), by report id. An interface whose
// descriptor has no Report ID items lists its one output report under id 0. A malformed or
// cut descriptor gives what was read before the fault.
std::map<uint8_t, std::size_t> OutputReportSizes(const uint8_t* descriptor, std::size_t length);

// Bytes to hand to the operating system for a write of report `reportId` (the report id byte
// included), or 0 when the descriptor does not describe that output report.
std::size_t OutputWriteLength(const std::map<uint8_t, std::size_t>& sizes, uint8_t reportId);

// The usage pair of every Collection (Application) at nesting depth 0, in descriptor order.
// Collections nested inside another one are parts of it, not interfaces of their own. A
// collection's usage is the first Usage before it; a 4-byte Usage carries its own page. A
// malformed or cut descriptor gives what was read before the fault.
std::vector<HidUsagePair> TopLevelApplicationUsages(const uint8_t* descriptor, std::size_t length);
