#pragma once
// Hot-plug on Linux: a libudev monitor of the hidraw subsystem. Each add or remove event becomes
// an interface path in the form the plug-event routine matches,
// "\\?\HID#VID_xxxx&PID_xxxx&MI_nn#<device node>", so that routine runs unchanged. The window
// watches Fd() and calls Poll() when it is readable; the CLI may call Poll() from time to time.

#include <string>
#include <vector>

struct udev;
struct udev_monitor;

struct PlugNotice {
    std::string interfacePath;
    bool arrival = true;
};

class UdevMonitor {
public:
    UdevMonitor() = default;
    ~UdevMonitor();
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    // False when udev is not available (no hot-plug then).
    bool Start();
    void Stop();
    // The monitor's file descriptor, or -1.
    int Fd() const;
    // Every event waiting now (does not block).
    std::vector<PlugNotice> Poll();

    // From a hidraw device path in sysfs (".../1-2:1.2/0003:1209:0001.0005/hidraw/hidraw3") and
    // its device node: the interface path, or empty when the ids cannot be found.
    static std::string InterfacePathFromDevpath(const std::string& devpath, const std::string& devnode);

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};
