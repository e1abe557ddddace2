#pragma once
// HidBackend over the kernel's hidraw nodes: udev lists the nodes (HidrawEnumeration), and each
// opened node is one descriptor, used for the descriptor and id requests, the writes, the reads
// and the worker's wait alike. Every failed call is turned into our sentinels at once:
// a node that is gone (ENODEV, EIO, EPIPE, hang-up) fails every later read and write, and a node
// refused for want of permission is remembered (DeniedPaths) so that the user can be told
// about the udev rule.

#include "device/HidBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

class HidrawBackend : public HidBackend {
public:
    HidrawBackend() = default;
    ~HidrawBackend() override = default;
    HidrawBackend(const HidrawBackend&) = delete;
    HidrawBackend& operator=(const HidrawBackend&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override;
    // Opens the node once (read-write, non-blocking, closed on exec); a node that does not
    // answer the hidraw descriptor and id requests is refused.
    HidHandle Open(const std::string& path) override;
    std::vector<std::string> DeniedPaths() const override;
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override;
    // poll() on the node's descriptor for at most timeoutMs (negative: no limit), then one
    // read(): hidraw delivers one report per read, without a report id 0.
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override;
    void Close(HidHandle handle) override;
    std::size_t OutputReportLength(HidHandle handle, uint8_t reportId) override;
    int WaitHandle(HidHandle handle) override;

    // How long a write waits for a node that cannot take it yet.
    static constexpr int kWriteTimeoutMs = 1000;

private:
    struct Node;
    std::shared_ptr<Node> Find(HidHandle handle);

    mutable std::mutex lock_;
    std::map<HidHandle, std::shared_ptr<Node>> nodes_;
    std::set<std::string> denied_;
    HidHandle next_ = 1;
};
