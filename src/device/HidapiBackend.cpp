#include "device/HidapiBackend.h"

#include <hidapi.h>

#include <mutex>

struct HidapiBackend::Device {
    hid_device* device = nullptr;
};

namespace {
bool InitialiseLibrary() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = hid_init() == 0; });
    return ok;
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
    if (!initialised_) {
        return kNoHidHandle;
    }
    hid_device* opened = hid_open_path(path.c_str());
    if (opened == nullptr) {
        return kNoHidHandle;
    }
    std::lock_guard<std::mutex> guard(lock_);
    const HidHandle handle = next_++;
    devices_[handle] = new Device{opened};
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
