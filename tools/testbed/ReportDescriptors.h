#pragma once
// Report descriptors of the collections a mouse of the family shows the host, byte for byte as
// a device sends them: the testbed answers HIDIOCGRDESC and writes sysfs report_descriptor
// from these.

#include <cstdint>
#include <vector>

namespace testbed {

enum class Collection {
    BootMouse,       // Generic Desktop / Mouse: buttons, X, Y, wheel
    Keyboard,        // Generic Desktop / Keyboard, report id 1
    Consumer,        // Consumer / Consumer Control, report id 2
    VendorCommand,   // 0xFF01 / 0x0010: 64-byte input and output reports, no report id
    ReceiverCommand, // Generic Desktop / 0x0000: 64-byte input and output reports, no report id
    Upgrade,         // 0xFFEF / 0x0000: 63-byte input and output reports, report id 5
};

// One top-level application collection.
std::vector<uint8_t> CollectionDescriptor(Collection collection);

// The collections one after the other, as one interface's descriptor.
std::vector<uint8_t> InterfaceDescriptor(const std::vector<Collection>& collections);

} // namespace testbed
