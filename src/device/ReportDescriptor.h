#pragma once
// What a HID report descriptor says about an interface's output reports: the size of each, by
// report id, so that every write can be made as long as the report the device expects.

#include <cstddef>
#include <cstdint>
#include <map>

// Output report sizes in bytes (without the report id byte), by report id. An interface whose
// descriptor has no Report ID items lists its one output report under id 0. A malformed or
// cut descriptor gives what was read before the fault.
std::map<uint8_t, std::size_t> OutputReportSizes(const uint8_t* descriptor, std::size_t length);

// Bytes to hand to the operating system for a write of report `reportId` (the report id byte
// included), or 0 when the descriptor does not describe that output report.
std::size_t OutputWriteLength(const std::map<uint8_t, std::size_t>& sizes, uint8_t reportId);
