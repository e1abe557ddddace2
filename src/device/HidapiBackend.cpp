/*
 * Carries out the HidBackend calls through hidapi, with integer handles that a locked map ties to
 * heap-allocated records. Opening has a fixed order: a temporary probe opens and queries the node,
 * hidapi then opens the same path, and the probe supplies the output sizes and the descriptor to
 * wait on. The calls on an open node look its handle up first, so an unknown handle yields -1 or
 * 0, and closing one does nothing.
 */
#include "device/HidapiBackend.h"

#include "device/ReportDescriptor.h"

#include <hidapi.h>

#include <mutex>

#include <cstring>

#ifdef __linux__
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The map holds these as plain pointers, so code that drops an entry must call hid_close on the
// device and then delete the record.
struct HidapiBackend::Device {
    hid_device* device = nullptr;
    std::map<uint8_t, std::size_t> outputSizes; // from the report descriptor
    int waitHandle = -1;                         // the library's descriptor of the node
};

namespace {

// call_once makes a second caller wait until hid_init has returned, so every backend object reads
// the same finished result. A failed start is not tried again.
bool InitialiseLibrary() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = hid_init() == 0; });
    return ok;
}

// The node about to be opened, as seen through a descriptor of our own: whether it answers the
// report descriptor requests (hidapi's own open must not see a node that does not: some
// releases crash on it instead of refusing it), its output report sizes, and which node it is.
class NodeProbe {
public:
    explicit NodeProbe(const std::string& path) {
#ifdef __linux__
        node_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (node_ < 0) {
            return;
        }
        int size = 0;
        isHid_ = ioctl(node_, HIDIOCGRDESCSIZE, &size) >= 0;
        // The buffer in the descriptor struct holds HID_MAX_DESCRIPTOR_SIZE bytes, so a larger
        // size is not requested. Skipping this step, or a failure inside it, leaves the sizes
        // empty, but the node still counts as HID.
        if (isHid_ && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
            hidraw_report_descriptor descriptor{};
            descriptor.size = static_cast<__u32>(size);
            if (ioctl(node_, HIDIOCGRDESC, &descriptor) >= 0) {
                outputSizes_ = OutputReportSizes(descriptor.value, descriptor.size);
            }
        }
#else
        (void)path;
        isHid_ = true;
#endif
    }
    ~NodeProbe() {
#ifdef __linux__
        if (node_ >= 0) {
            close(node_);
        }
#endif
    }
    NodeProbe(const NodeProbe&) = delete;
    NodeProbe& operator=(const NodeProbe&) = delete;

    bool IsHidNode() const { return isHid_; }
    // Moves the map out, so only the first call gets the sizes.
    std::map<uint8_t, std::size_t> TakeOutputSizes() { return std::move(outputSizes_); }

    // hidapi keeps its hidraw descriptor to itself (no accessor up to 0.14); its device object
    // has begun with it in every release so far. That number is used for waiting only when it
    // is an open descriptor of this very node that is not our own; otherwise -1.
    int LibraryDescriptor(hid_device* device) const {
#ifdef __linux__
        int candidate = -1;
        std::memcpy(&candidate, static_cast<const void*>(device), sizeof candidate);
        struct stat theirs {};
        struct stat ours {};
        // Our own descriptor would pass the fstat comparison trivially, yet it closes with the
        // probe, so it is ruled out by number. With node_ at 7, a candidate of 7 gives -1; a
        // candidate of 9 must be open and match in file system, inode and device number.
        if (candidate < 0 || candidate == node_ || fstat(candidate, &theirs) != 0 || fstat(node_, &ours) != 0 ||
            theirs.st_dev != ours.st_dev || theirs.st_ino != ours.st_ino || theirs.st_rdev != ours.st_rdev) {
            return -1;
        }
        return candidate;
#else
        (void)device;
        return -1;
#endif
    }

private:
    int node_ = -1;
    bool isHid_ = false;
    std::map<uint8_t, std::size_t> outputSizes_;
};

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
    // The probe must live until the end of this function, since LibraryDescriptor compares against
    // its open descriptor.
    NodeProbe probe(path);
    if (!probe.IsHidNode()) {
        return kNoHidHandle;
    }
    hid_device* opened = hid_open_path(path.c_str());
    if (opened == nullptr) {
        return kNoHidHandle;
    }
    std::lock_guard<std::mutex> guard(lock_);
    // Numbers are not reused, so a handle kept after Close finds nothing rather than a later node.
    const HidHandle handle = next_++;
    devices_[handle] = new Device{opened, probe.TakeOutputSizes(), probe.LibraryDescriptor(opened)};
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
    // hidapi returns 0 when the time runs out, and that 0 is passed on as it is.
    const int read = hid_read_timeout(device->device, data, length, timeoutMs);
    return read < 0 ? -1 : read;
}

std::size_t HidapiBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    Device* device = Find(handle);
    return device == nullptr ? 0 : OutputWriteLength(device->outputSizes, reportId);
}

int HidapiBackend::WaitHandle(HidHandle handle) {
    Device* device = Find(handle);
    // The descriptor still belongs to hidapi and ends with hid_close, so callers may wait on it
    // but must not close it.
    return device == nullptr ? -1 : device->waitHandle;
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
        // Erased under the lock but closed after it, so a slow hid_close does not hold up other
        // lookups.
        devices_.erase(found);
    }
    hid_close(device->device);
    delete device;
}
