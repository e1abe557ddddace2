#pragma once
// HidBackend over hidapi (hidraw): the library is initialised once per process; every hidapi
// result is turned into our sentinels at once. Opening a node first asks it for its report
// descriptor (a node that has none is refused) and keeps the sizes of its output reports.

#include "device/HidBackend.h"

#include <map>
#include <mutex>

class HidapiBackend : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;
    HidapiBackend(const HidapiBackend&) = delete;
    HidapiBackend& operator=(const HidapiBackend&) = delete;

    // False when the library could not be initialised (every enumeration is then empty).
    bool Initialised() const { return initialised_; }

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override;
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override;
    void Close(HidHandle handle) override;
    std::size_t OutputReportLength(HidHandle handle, uint8_t reportId) override;
    int WaitHandle(HidHandle handle) override;

private:
    struct Device;
    Device* Find(HidHandle handle);

    bool initialised_ = false;
    std::mutex lock_;
    std::map<HidHandle, Device*> devices_;
    HidHandle next_ = 1;
};
