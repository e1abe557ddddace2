#include "device/UdevMonitor.h"

#include <libudev.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

UdevMonitor::~UdevMonitor() { Stop(); }

bool UdevMonitor::Start() {
    if (monitor_ != nullptr) {
        return true;
    }
    udev_ = udev_new();
    if (udev_ == nullptr) {
        return false;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        Stop();
        return false;
    }
    return true;
}

void UdevMonitor::Stop() {
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
        udev_ = nullptr;
    }
}

int UdevMonitor::Fd() const { return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1; }

std::vector<PlugNotice> UdevMonitor::Poll() {
    std::vector<PlugNotice> notices;
    if (monitor_ == nullptr) {
        return notices;
    }
    // Only what waits now: the socket is asked first, so the call never blocks.
    pollfd ready{Fd(), POLLIN, 0};
    while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            break;
        }
        const char* action = udev_device_get_action(device);
        const char* devpath = udev_device_get_devpath(device);
        const char* devnode = udev_device_get_devnode(device);
        if (action != nullptr && devpath != nullptr &&
            (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0)) {
            const std::string path = InterfacePathFromDevpath(devpath, devnode != nullptr ? devnode : "");
            if (!path.empty()) {
                notices.push_back({path, std::strcmp(action, "add") == 0});
            }
        }
        udev_device_unref(device);
    }
    return notices;
}

std::string UdevMonitor::InterfacePathFromDevpath(const std::string& devpath, const std::string& devnode) {
    std::vector<std::string> parts;
    std::stringstream stream(devpath);
    for (std::string part; std::getline(stream, part, '/');) {
        parts.push_back(part);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        unsigned bus = 0;
        unsigned vendor = 0;
        unsigned product = 0;
        unsigned instance = 0;
        char tail = 0;
        // The HID device's own folder: "<bus>:<vendor>:<product>.<instance>", all hexadecimal.
        const std::string& part = parts[i];
        if (part.size() != 19 || part[4] != ':' || part[9] != ':' || part[14] != '.' ||
            std::sscanf(part.c_str(), "%4x:%4x:%4x.%4x%c", &bus, &vendor, &product, &instance, &tail) != 4) {
            continue;
        }
        char ids[64];
        std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", vendor & 0xFFFF, product & 0xFFFF);
        std::string path = std::string("\\\\?\\HID#") + ids;
        // The USB interface folder before it: "<port path>:<configuration>.<interface>".
        if (i > 0) {
            const std::string& usb = parts[i - 1];
            const std::size_t colon = usb.rfind(':');
            const std::size_t dot = usb.rfind('.');
            if (colon != std::string::npos && dot != std::string::npos && dot > colon) {
                const int interface = std::atoi(usb.c_str() + dot + 1);
                char mi[16];
                std::snprintf(mi, sizeof mi, "&MI_%02X", interface);
                path += mi;
            }
        }
        return path + "#" + devnode;
    }
    return {};
}
