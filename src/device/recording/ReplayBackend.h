#pragma once
// A HidBackend that plays a recording (RecordingFormat.h) back instead of a device: listings,
// opens and output lengths as recorded; each read is answered by the next recorded read when
// that is the next report of the node (else nothing arrives: a time-out); each write is held
// against the next recorded write. The first write that differs, in node or bytes, stops the
// replay: it and every later write fail, and Failure() names the record and both byte strings.

#include "device/HidBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ReplayBackend : public HidBackend {
public:
    // Null, with "<name>: record N: <reason>" (or why the file cannot be read) in `error`, when
    // the recording is unusable.
    static std::unique_ptr<ReplayBackend> Load(const std::string& path, std::string& error);
    static std::unique_ptr<ReplayBackend> Parse(const std::string& text, std::string& error);

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override;
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override;
    void Close(HidHandle handle) override;
    std::size_t OutputReportLength(HidHandle handle, uint8_t reportId) override;

    // Empty while the run agrees with the recording; else the first difference.
    std::string Failure() const;
    // To call when the run is over: a recorded write the program never sent is a difference
    // too. Returns Failure().
    std::string Finish();

private:
    struct Traffic {
        int record = 0; // line number
        bool write = false;
        int node = 0;
        int result = 0;
        std::vector<uint8_t> bytes;
    };

    ReplayBackend() = default;
    bool ParseText(const std::string& text, std::string& error);
    int NodeOfLocked(HidHandle handle) const;

    mutable std::mutex lock_;
    std::vector<std::vector<HidInterfaceInfo>> listings_;
    std::size_t nextListing_ = 0;
    std::map<std::string, int> nodeOfPath_;
    std::map<int, std::vector<bool>> opens_;       // results in order, by node
    std::map<int, std::size_t> opensTaken_;
    std::map<std::pair<int, int>, std::size_t> outputLengths_;
    std::vector<Traffic> traffic_;
    std::size_t cursor_ = 0;
    std::map<HidHandle, int> handles_;
    HidHandle nextHandle_ = 1;
    std::string failure_;
};
