/*
 * Builds and tears down the sysfs devices of one USB connection through umockdev. Add works from
 * the USB device down to the hidraw devices, using each returned path as the parent of the next,
 * and gives the paths back to the caller. The caller creates the node files, then calls Announce,
 * and later hands the same paths to Remove. Nothing about a connection is kept here, so the
 * returned paths are the only record of what must be removed.
 */
#include "DeskLayout.h"

#include <umockdev.h>

#include <cstdio>

namespace testbed {
namespace {

constexpr char kController[] = "pci0000:00/0000:00:14.0/usb1";
constexpr char kControllerPhys[] = "usb-0000:00:14.0";
// Used for both the "dev" attribute and the MAJOR property, which have to agree; the minor is the
// hidraw number, so hidraw3 is 243:3.
constexpr int kHidrawMajor = 243;

// The mask limits the value to four digits, so the text fits the buffer: 0x2F becomes "002f".
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

// Takes over a string allocated by GLib: copies it and frees it. A null result, as from a failed
// call, becomes an empty path.
std::string Take(gchar* owned) {
    std::string text = owned != nullptr ? owned : "";
    g_free(owned);
    return text;
}

// Interface class, subclass and protocol: the boot mouse interface says so, the others are plain HID.
struct InterfaceClass {
    const char* subclass;
    const char* protocol;
};
// Only the first collection decides, so the order in InterfaceSpec matters: a boot mouse listed
// second would leave the interface at 00/00.
InterfaceClass ClassOf(const InterfaceSpec& interface) {
    if (!interface.collections.empty() && interface.collections.front() == Collection::BootMouse) {
        return {"01", "02"};
    }
    return {"00", "00"};
}

} // namespace

// Port 2 and interface 1 give "usb-0000:00:14.0-2/input1". Desk uses the same function for the
// node's identity, so the ioctl answer and the HID_PHYS property match.
std::string DeskLayout::HidPhys(const ConnectionSpec& connection, int interface) {
    return std::string(kControllerPhys) + "-" + std::to_string(connection.port) + "/input" + std::to_string(interface);
}

LaidOutConnection DeskLayout::Add(const ConnectionSpec& c) {
    LaidOutConnection out;
    const std::string port = "1-" + std::to_string(c.port);
    const std::string vid = Hex4(c.vendorId);
    const std::string pid = Hex4(c.productId);
    const std::string release = Hex4(c.release);
    const std::string productProperty = vid + "/" + pid + "/" + release;
    const std::string devnum = std::to_string(c.port);
    // The variable arguments are two lists of name and value pairs, sysfs attributes first and
    // udev properties second, each closed by nullptr. Dropping a terminator or half a pair would
    // make the call read the rest wrongly.
    out.usbDevice = Take(umockdev_testbed_add_device(
        testbed_, "usb", (std::string(kController) + "/" + port).c_str(), nullptr,
        "idVendor", vid.c_str(), "idProduct", pid.c_str(), "bcdDevice", release.c_str(),
        "manufacturer", "Example Devices", "product", c.product.c_str(), "busnum", "1", "devnum", devnum.c_str(),
        "bDeviceClass", "00", "bNumInterfaces", std::to_string(c.interfaces.size()).c_str(), nullptr,
        "DEVTYPE", "usb_device", "PRODUCT", productProperty.c_str(), "TYPE", "0/0/0", "BUSNUM", "001",
        "DEVNUM", ("00" + devnum).c_str(), nullptr));
    umockdev_testbed_uevent(testbed_, out.usbDevice.c_str(), "add");

    for (const InterfaceSpec& interface : c.interfaces) {
        char number[8];
        std::snprintf(number, sizeof number, "%02x", interface.number);
        const InterfaceClass kind = ClassOf(interface);
        const std::string interfaceProperty = std::string("3/") + kind.subclass + "/" + kind.protocol;
        const std::string usbInterface = Take(umockdev_testbed_add_device(
            testbed_, "usb", (port + ":1." + std::to_string(interface.number)).c_str(), out.usbDevice.c_str(),
            "bInterfaceNumber", number, "bInterfaceClass", "03", "bInterfaceSubClass", kind.subclass,
            "bInterfaceProtocol", kind.protocol, "bAlternateSetting", " 0", nullptr,
            "DEVTYPE", "usb_interface", "PRODUCT", productProperty.c_str(), "INTERFACE", interfaceProperty.c_str(),
            "DRIVER", "usbhid", nullptr));
        umockdev_testbed_uevent(testbed_, usbInterface.c_str(), "add");

        char hidName[32];
        // Vendor 1234, product 00AB and instance 1 give the name "0003:1234:00AB.0001", while
        // HID_ID pads both ids to eight digits: "0003:00001234:000000AB".
        std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", c.vendorId, c.productId, interface.hidInstance);
        char hidId[32];
        std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", c.vendorId, c.productId);
        char modalias[64];
        std::snprintf(modalias, sizeof modalias, "hid:b0003g0001v%08Xp%08X", c.vendorId, c.productId);
        const std::string name = "Example Devices " + c.product;
        const std::string phys = HidPhys(c, interface.number);
        const std::string hid = Take(umockdev_testbed_add_device(
            testbed_, "hid", hidName, usbInterface.c_str(), nullptr,
            "DRIVER", "hid-generic", "HID_ID", hidId, "HID_NAME", name.c_str(), "HID_PHYS", phys.c_str(),
            "HID_UNIQ", "", "MODALIAS", modalias, nullptr));
        // Made by the same function as the descriptor in the node's identity, so a program reads
        // the same bytes from sysfs and from the ioctl. It is stored before the "add" event, when
        // a listener may already look for it.
        std::vector<uint8_t> descriptor = InterfaceDescriptor(interface.collections);
        umockdev_testbed_set_attribute_binary(testbed_, hid.c_str(), "report_descriptor", descriptor.data(),
                                              static_cast<int>(descriptor.size()));
        umockdev_testbed_uevent(testbed_, hid.c_str(), "add");

        const std::string devnode = Devnode(interface.hidraw);
        const std::string dev = std::to_string(kHidrawMajor) + ":" + std::to_string(interface.hidraw);
        const std::string hidraw = Take(umockdev_testbed_add_device(
            testbed_, "hidraw", ("hidraw/hidraw" + std::to_string(interface.hidraw)).c_str(), hid.c_str(),
            "dev", dev.c_str(), nullptr,
            "DEVNAME", devnode.c_str(), "MAJOR", std::to_string(kHidrawMajor).c_str(),
            "MINOR", std::to_string(interface.hidraw).c_str(), nullptr));
        // A class device links to its parent as "device" (hidapi reads the descriptor there).
        umockdev_testbed_set_attribute_link(testbed_, hidraw.c_str(), "device", ("../../../" + std::string(hidName)).c_str());
        // The three lists grow together, one entry per interface; Remove relies on this when it
        // uses one index for all of them.
        out.usbInterfaces.push_back(usbInterface);
        out.hidDevices.push_back(hid);
        out.hidrawDevices.push_back(hidraw);
    }
    return out;
}

// Kept apart from Add because the node files are made in between. A program that opens the node as
// soon as the event arrives would otherwise find no file.
void DeskLayout::Announce(const LaidOutConnection& laidOut) {
    for (const std::string& hidraw : laidOut.hidrawDevices) {
        umockdev_testbed_uevent(testbed_, hidraw.c_str(), "add");
    }
}

void DeskLayout::Remove(const LaidOutConnection& laidOut) {
    // All "remove" events are sent while the devices still exist in the testbed; the deletion is a
    // second pass. Within an interface the order is hidraw, HID, USB interface, the reverse of
    // Add.
    for (std::size_t i = 0; i < laidOut.hidrawDevices.size(); ++i) {
        umockdev_testbed_uevent(testbed_, laidOut.hidrawDevices[i].c_str(), "remove");
        umockdev_testbed_uevent(testbed_, laidOut.hidDevices[i].c_str(), "remove");
        umockdev_testbed_uevent(testbed_, laidOut.usbInterfaces[i].c_str(), "remove");
    }
    umockdev_testbed_uevent(testbed_, laidOut.usbDevice.c_str(), "remove");
    // One by one, children first: removing a device takes its own class link and node record
    // only, and a later Add would trip over what a child left behind.
    for (std::size_t i = 0; i < laidOut.hidrawDevices.size(); ++i) {
        umockdev_testbed_remove_device(testbed_, laidOut.hidrawDevices[i].c_str());
        umockdev_testbed_remove_device(testbed_, laidOut.hidDevices[i].c_str());
        umockdev_testbed_remove_device(testbed_, laidOut.usbInterfaces[i].c_str());
    }
    // The USB device goes last, since the interfaces just deleted were its children.
    umockdev_testbed_remove_device(testbed_, laidOut.usbDevice.c_str());
}

} // namespace testbed
