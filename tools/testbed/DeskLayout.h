#pragma once
// The sysfs tree of one USB connection as the kernel lays it out:
//   /sys/devices/pci0000:00/0000:00:14.0/usb1/1-P                 USB device (idVendor, ...)
//     1-P:1.I                                                   one USB interface per HID interface
//       0003:VVVV:PPPP.NNNN                                     HID device (report_descriptor, HID_ID...)
//         hidraw/hidrawM                                        hidraw class device, /dev/hidrawM
// and its uevents: "add" parents first, "remove" children first.

#include "ReportDescriptors.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace testbed {

struct InterfaceSpec {
    int number = 0;                      // bInterfaceNumber
    std::vector<Collection> collections; // top-level collections of its report descriptor
    int hidraw = 0;                      // M of /dev/hidrawM
    int hidInstance = 1;                 // NNNN of the HID device's name
};

struct ConnectionSpec {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t release = 0; // bcdDevice
    int port = 2;         // 1-P
    std::string product;  // USB product string
    std::vector<InterfaceSpec> interfaces;
};

// The sysfs paths made for one connection.
struct LaidOutConnection {
    std::string usbDevice;
    std::vector<std::string> usbInterfaces;
    std::vector<std::string> hidDevices;
    std::vector<std::string> hidrawDevices;
};

class DeskLayout {
public:
    explicit DeskLayout(UMockdevTestbed* testbed) : testbed_(testbed) {}

    // Creates the devices (no node files: HidrawNode makes those) and sends the "add" events of
    // all but the hidraw devices.
    LaidOutConnection Add(const ConnectionSpec& connection);
    // The hidraw devices' "add" events, once their nodes exist.
    void Announce(const LaidOutConnection& laidOut);
    // Sends the "remove" events and deletes the devices.
    void Remove(const LaidOutConnection& laidOut);

    static std::string Devnode(int hidraw) { return "/dev/hidraw" + std::to_string(hidraw); }
    static std::string HidPhys(const ConnectionSpec& connection, int interface);

private:
    UMockdevTestbed* testbed_;
};

} // namespace testbed
