#include "device/HidrawBackend.h"

#include "device/HidrawEnumeration.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kLogLevel = 2;

// Errors after which the node will never work again: it was unplugged or its driver let go.
bool IsGone(int error) { return error == ENODEV || error == EIO || error == EPIPE || error == ESHUTDOWN; }

bool IsPermission(int error) { return error == EACCES || error == EPERM; }

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, never negative; -1 stays "no limit".
int Remaining(int timeoutMs, Clock::time_point deadline) {
    if (timeoutMs < 0) {
        return -1;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

enum class Readiness { kReady, kTimedOut, kGone };

// Waits until the node can be read (POLLIN) or written (POLLOUT), it hangs up, or time runs out.
Readiness WaitFor(int fd, short events, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd ready{fd, events, 0};
        const int result = ::poll(&ready, 1, Remaining(timeoutMs, deadline));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result < 0) {
            return Readiness::kGone;
        }
        if (result == 0) {
            return Readiness::kTimedOut;
        }
        // Data still waiting is read before a hang-up is believed.
        if ((ready.revents & events) != 0) {
            return Readiness::kReady;
        }
        return Readiness::kGone; // POLLERR, POLLHUP, POLLNVAL
    }
}

} // namespace

struct HidrawBackend::Node {
    int fd = -1;
    std::map<uint8_t, std::size_t> outputSizes; // from the report descriptor
    hidraw_devinfo ids{};
    std::atomic<bool> gone{false};

    ~Node() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // -1, remembering a failure that ends the node.
    int Fail(int error) {
        if (IsGone(error)) {
            gone = true;
        }
        return -1;
    }
};

std::vector<HidInterfaceInfo> HidrawBackend::Enumerate() {
    std::vector<HidInterfaceInfo> nodes = EnumerateHidrawNodes();
    std::lock_guard<std::mutex> guard(lock_);
    // A refusal is only worth telling while its node is there.
    for (auto it = denied_.begin(); it != denied_.end();) {
        const bool present = std::any_of(nodes.begin(), nodes.end(), [&](const HidInterfaceInfo& info) { return info.path == *it; });
        it = present ? std::next(it) : denied_.erase(it);
    }
    return nodes;
}

HidHandle HidrawBackend::Open(const std::string& path) {
    // O_NOCTTY: a node that turns out to be a terminal never becomes ours.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        DebugLog(kLogLevel, "cannot open %s: %s", path.c_str(), std::strerror(error));
        if (IsPermission(error)) {
            std::lock_guard<std::mutex> guard(lock_);
            denied_.insert(path);
        }
        return kNoHidHandle;
    }
    auto node = std::make_shared<Node>();
    node->fd = fd;
    int size = 0;
    if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || ::ioctl(fd, HIDIOCGRAWINFO, &node->ids) < 0) {
        DebugLog(kLogLevel, "%s is not a hidraw node: %s", path.c_str(), std::strerror(errno));
        return kNoHidHandle;
    }
    if (size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        hidraw_report_descriptor descriptor{};
        descriptor.size = static_cast<__u32>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &descriptor) >= 0) {
            node->outputSizes = OutputReportSizes(descriptor.value, std::min<std::size_t>(descriptor.size, sizeof descriptor.value));
        }
    }
    std::lock_guard<std::mutex> guard(lock_);
    denied_.erase(path);
    const HidHandle handle = next_++;
    nodes_[handle] = std::move(node);
    return handle;
}

std::vector<std::string> HidrawBackend::DeniedPaths() const {
    std::lock_guard<std::mutex> guard(lock_);
    return {denied_.begin(), denied_.end()};
}

std::shared_ptr<HidrawBackend::Node> HidrawBackend::Find(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = nodes_.find(handle);
    return found == nodes_.end() ? nullptr : found->second;
}

int HidrawBackend::Write(HidHandle handle, const uint8_t* data, std::size_t length) {
    const std::shared_ptr<Node> node = Find(handle);
    // A node known to be gone still gets the write: the system answers it at once, and callers
    // that try a report again (the upgrade's re-write and end report) keep their order.
    if (!node || data == nullptr) {
        return -1;
    }
    for (;;) {
        const ssize_t written = ::write(node->fd, data, length);
        if (written >= 0) {
            return static_cast<int>(written);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return node->Fail(errno);
        }
        if (WaitFor(node->fd, POLLOUT, kWriteTimeoutMs) != Readiness::kReady) {
            return -1;
        }
    }
}

int HidrawBackend::Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) {
    const std::shared_ptr<Node> node = Find(handle);
    if (!node || node->gone || data == nullptr) {
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const ssize_t read = ::read(node->fd, data, length);
        if (read > 0) {
            return static_cast<int>(read);
        }
        if (read == 0) {
            return node->Fail(ENODEV); // end of file: nothing will come any more
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN) {
            return node->Fail(errno);
        }
        switch (WaitFor(node->fd, POLLIN, Remaining(timeoutMs, deadline))) {
        case Readiness::kReady:
            break;
        case Readiness::kTimedOut:
            return 0;
        case Readiness::kGone:
            return node->Fail(ENODEV);
        }
    }
}

std::size_t HidrawBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    const std::shared_ptr<Node> node = Find(handle);
    return node ? OutputWriteLength(node->outputSizes, reportId) : 0;
}

int HidrawBackend::WaitHandle(HidHandle handle) {
    const std::shared_ptr<Node> node = Find(handle);
    return node ? node->fd : -1;
}

void HidrawBackend::Close(HidHandle handle) {
    std::shared_ptr<Node> node;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = nodes_.find(handle);
        if (found == nodes_.end()) {
            return;
        }
        node = std::move(found->second);
        nodes_.erase(found);
    }
    // The descriptor closes when the last user lets go of the node (a read may be under way).
}
