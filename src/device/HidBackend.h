#pragma once
// The seam under HidDeviceManager: enumerate HID interfaces, open one by path, write, read with
// a time-out, close. Implemented over the kernel's hidraw nodes and by the simulated mouse.

#include "device/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An opened interface; kNoHidHandle means none.
using HidHandle = int;
inline constexpr HidHandle kNoHidHandle = 0;

// One HID interface (one hidraw node).
struct HidInterfaceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t releaseNumber = 0; // bcdDevice
    // The pair the interface is known by: the first of topLevelUsages that our rule takes
    // (InterfaceChoice.h), else the first of them.
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    int interfaceNumber = -1;   // the USB interface; -1 when not on USB
    std::string path;
    // Every top-level application collection of the report descriptor, in order. A backend
    // that leaves this empty is taken at its one pair above.
    std::vector<HidUsagePair> topLevelUsages;
    std::vector<uint8_t> reportDescriptor;
    // udev's properties of the node, then those of its "hid" parent (each set starts with its
    // own DEVPATH), as udev gives them; empty where there is no udev.
    std::vector<std::pair<std::string, std::string>> udevProperties;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Every HID interface present, in enumeration order.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // kNoHidHandle when the path does not open.
    virtual HidHandle Open(const std::string& path) = 0;
    // The nodes whose last Open was refused for want of permission (EACCES, EPERM), so that the
    // user can be told which rule grants access; an Open that succeeds takes its node off.
    virtual std::vector<std::string> DeniedPaths() const { return {}; }
    // Bytes written (the first byte is the report id), or -1. The bytes reach the operating
    // system as given: a short write is not padded here (HidDeviceManager pads every write).
    virtual int Write(HidHandle handle, const uint8_t* data, std::size_t length) = 0;
    // Bytes read (a leading report id 0 is not delivered), 0 on time-out, -1 on error.
    virtual int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) = 0;
    virtual void Close(HidHandle handle) = 0;

    // Bytes a write of report `reportId` must have on this interface, the report id byte
    // included (65 for a 64-byte report), as the interface's report descriptor gives it;
    // 0 when the interface does not say.
    virtual std::size_t OutputReportLength(HidHandle /*handle*/, uint8_t /*reportId*/) { return 0; }

    // A descriptor that polls readable while a report waits to be read from this interface
    // (and on error or hang-up), so that a thread can sleep until the mouse sends something;
    // -1 when the interface offers none (the caller then reads with a time-out).
    virtual int WaitHandle(HidHandle /*handle*/) { return -1; }
};
