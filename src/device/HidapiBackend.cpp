#include "device/HidapiBackend.h"

#include "device/ReportDescriptor.h"

#include <hidapi.h>

#include <mutex>

#ifdef __linux__
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

struct HidapiBackend::Device {
    hid_device* device = nullptr;
    std::map<uint8_t, std::size_t> outputSizes; // from the report descriptor
};

namespace {

bool InitialiseLibrary() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = hid_init() == 0; });
    return ok;
}

// Asks the node for its report descriptor. False when the node is not a HID node: hidapi's own
// open must not see such a node (some releases crash on it instead of refusing it).
bool ReadReportDescriptor(const std::string& path, std::map<uint8_t, std::size_t>& outputSizes) {
#ifdef __linux__
    const int node = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (node < 0) {
        return false;
    }
    int size = 0;
    bool ok = ioctl(node, HIDIOCGRDESCSIZE, &size) >= 0;
    if (ok && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        hidraw_report_descriptor descriptor{};
        descriptor.size = static_cast<__u32>(size);
        if (ioctl(node, HIDIOCGRDESC, &descriptor) >= 0) {
            outputSizes = OutputReportSizes(descriptor.value, descriptor.size);
        }
    }
    close(node);
    return ok;
#else
    (void)path;
    (void)outputSizes;
    return true;
#endif
}

} // namespace

HidapiBackend::HidapiBackend() : initialised_(InitialiseLibrary()) {}

HidapiBackend::~HidapiBackend() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& [handle, device] : devices_) {
        hid_close(device->device);
        delete device;
    }
    devices_.clear();
}

std::vector<HidInterfaceInfo> HidapiBackend::Enumerate() {
    std::vector<HidInterfaceInfo> list;
    if (!initialised_) {
        return list;
    }
    hid_device_info* all = hid_enumerate(0, 0);
    for (hid_device_info* entry = all; entry != nullptr; entry = entry->next) {
        HidInterfaceInfo info;
        info.vendorId = entry->vendor_id;
        info.productId = entry->product_id;
        info.releaseNumber = entry->release_number;
        info.usagePage = entry->usage_page;
        info.usage = entry->usage;
        info.interfaceNumber = entry->interface_number;
        info.path = entry->path != nullptr ? entry->path : "";
        list.push_back(std::move(info));
    }
    hid_free_enumeration(all);
    return list;
}

HidHandle HidapiBackend::Open(const std::string& path) {
    std::map<uint8_t, std::size_t> outputSizes;
    if (!initialised_ || !ReadReportDescriptor(path, outputSizes)) {
        return kNoHidHandle;
    }
    hid_device* opened = hid_open_path(path.c_str());
    if (opened == nullptr) {
        return kNoHidHandle;
    }
    std::lock_guard<std::mutex> guard(lock_);
    const HidHandle handle = next_++;
    devices_[handle] = new Device{opened, std::move(outputSizes)};
    return handle;
}

HidapiBackend::Device* HidapiBackend::Find(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = devices_.find(handle);
    return found == devices_.end() ? nullptr : found->second;
}

int HidapiBackend::Write(HidHandle handle, const uint8_t* data, std::size_t length) {
    Device* device = Find(handle);
    if (device == nullptr || data == nullptr) {
        return -1;
    }
    const int written = hid_write(device->device, data, length);
    return written < 0 ? -1 : written;
}

int HidapiBackend::Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) {
    Device* device = Find(handle);
    if (device == nullptr || data == nullptr) {
        return -1;
    }
    const int read = hid_read_timeout(device->device, data, length, timeoutMs);
    return read < 0 ? -1 : read;
}

std::size_t HidapiBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    Device* device = Find(handle);
    return device == nullptr ? 0 : OutputWriteLength(device->outputSizes, reportId);
}

void HidapiBackend::Close(HidHandle handle) {
    Device* device = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = devices_.find(handle);
        if (found == devices_.end()) {
            return;
        }
        device = found->second;
        devices_.erase(found);
    }
    hid_close(device->device);
    delete device;
}
