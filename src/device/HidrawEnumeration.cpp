/*
 * Lists the hidraw nodes through udev and fills one HidInterfaceInfo for each that can be
 * identified. The scan gives sysfs paths; each is turned into a udev device, whose HID parent
 * supplies the ids and report descriptor and whose USB ancestors supply the interface and release
 * numbers. A node without a device path, HID parent or parsable id is left out, while missing USB
 * data only yields defaults.
 */
#include "device/HidrawEnumeration.h"

#include "device/InterfaceChoice.h"

#include <libudev.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The kernel's limit for a report descriptor (HID_MAX_DESCRIPTOR_SIZE).
constexpr std::size_t kMaxDescriptorBytes = 4096;

// One deleter serves all three udev types; the pointer type picks the overload.
struct UdevUnref {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* list) const { udev_enumerate_unref(list); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

// A sysfs attribute read as hexadecimal text ("02", "0105"); `fallback` when absent.
long HexAttribute(udev_device* device, const char* name, long fallback) {
    const char* text = device != nullptr ? udev_device_get_sysattr_value(device, name) : nullptr;
    if (text == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    // Base 16 needs no prefix here: "0105" gives 0x0105, which is 261. Text that does not start
    // with a number leaves end at text and yields the fallback.
    const long value = std::strtol(text, &end, 16);
    return end != text ? value : fallback;
}

// The report descriptor is binary (it holds zero bytes), so it is read as a file rather than as
// udev's text attribute.
std::vector<uint8_t> ReadReportDescriptor(udev_device* hid) {
    const char* syspath = udev_device_get_syspath(hid);
    if (syspath == nullptr) {
        return {};
    }
    std::ifstream file(std::string(syspath) + "/report_descriptor", std::ios::binary);
    std::vector<uint8_t> bytes(kMaxDescriptorBytes);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read in a failed state, but gcount still tells how
    // many bytes arrived; a file that did not open gives 0 and so an empty result.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

void AppendProperties(udev_device* device, std::vector<std::pair<std::string, std::string>>& properties) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device)) {
        const char* name = udev_list_entry_get_name(entry);
        const char* value = udev_list_entry_get_value(entry);
        properties.emplace_back(name != nullptr ? name : "", value != nullptr ? value : "");
    }
}

} // namespace

// Writes the ids only on success. "0003:00001234:0000ABCD" gives 0x1234 and 0xABCD; the final %c
// catches trailing text, which makes the count 4 and the result false.
bool ParseHidId(const char* text, uint16_t& vendorId, uint16_t& productId) {
    unsigned bus = 0;
    unsigned long vendor = 0;
    unsigned long product = 0;
    char tail = 0;
    if (text == nullptr || std::sscanf(text, "%x:%lx:%lx%c", &bus, &vendor, &product, &tail) != 3 ||
        vendor > 0xFFFF || product > 0xFFFF) {
        return false;
    }
    vendorId = static_cast<uint16_t>(vendor);
    productId = static_cast<uint16_t>(product);
    return true;
}

bool DescribeHidrawNode(udev_device* node, HidInterfaceInfo& info) {
    const char* devnode = udev_device_get_devnode(node);
    // Parents belong to the child: not unreferenced here.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(node, "hid", nullptr);
    if (devnode == nullptr || hid == nullptr ||
        !ParseHidId(udev_device_get_property_value(hid, "HID_ID"), info.vendorId, info.productId)) {
        return false;
    }
    info.path = devnode;
    udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_interface");
    udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_device");
    // A node that is not on USB has neither ancestor; HexAttribute accepts null, so such a node
    // gets interface -1 and release 0.
    info.interfaceNumber = static_cast<int>(HexAttribute(usbInterface, "bInterfaceNumber", -1));
    info.releaseNumber = static_cast<uint16_t>(HexAttribute(usbDevice, "bcdDevice", 0));
    info.reportDescriptor = ReadReportDescriptor(hid);
    DescribeCollections(info);
    AppendProperties(node, info.udevProperties);
    // A name present on both devices appears twice in the list, the node's value first.
    AppendProperties(hid, info.udevProperties);
    return true;
}

std::vector<HidInterfaceInfo> EnumerateHidrawNodes() {
    std::vector<HidInterfaceInfo> nodes;
    const std::unique_ptr<udev, UdevUnref> context(udev_new());
    if (!context) {
        return nodes;
    }
    const std::unique_ptr<udev_enumerate, UdevUnref> list(udev_enumerate_new(context.get()));
    if (!list || udev_enumerate_add_match_subsystem(list.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(list.get()) < 0) {
        return nodes;
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(list.get())) {
        const std::unique_ptr<udev_device, UdevUnref> node(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        HidInterfaceInfo info;
        // The device may have vanished since the scan, which leaves node null; such an entry is
        // skipped and the listing goes on.
        if (node && DescribeHidrawNode(node.get(), info)) {
            nodes.push_back(std::move(info));
        }
    }
    return nodes;
}
