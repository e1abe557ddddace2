#pragma once
// The hidraw nodes as udev lists them, each described from sysfs without opening it: ids from
// the "hid" parent's HID_ID, the USB interface number and bcdDevice from the "usb" parents, the
// report descriptor from the hid parent's report_descriptor attribute and, parsed from it, the
// top-level application collections. One record per node.

#include "device/HidBackend.h"

#include <cstdint>
#include <vector>

struct udev_device;

// Every hidraw node present, in udev's order; empty when udev is not available.
std::vector<HidInterfaceInfo> EnumerateHidrawNodes();

// One udev device of subsystem "hidraw". False when it has no device node or no hid parent
// whose ids can be read.
bool DescribeHidrawNode(udev_device* node, HidInterfaceInfo& info);

// The hid device's HID_ID property, "<bus>:<vendor>:<product>" in hexadecimal
// ("0003:00001209:00000001"). False when it is not of that form.
bool ParseHidId(const char* text, uint16_t& vendorId, uint16_t& productId);
