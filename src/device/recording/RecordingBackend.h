#pragma once
// A HidBackend that passes everything to another one and writes what a bug report needs to a
// recording file (RecordingFormat.h): each listing of the HID interfaces, and for every node
// that is opened its udev properties (serial numbers removed) and report descriptor, then every
// report written and read with its time. Nothing else of the user's goes in: no settings, no
// names. Like TracingBackend it sits directly above the backend that talks to the system.
// Thread-safe: the window's threads share it.

#include "device/HidBackend.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

class RecordingBackend : public HidBackend {
public:
    // Null, with the reason in `error`, when the file cannot be created. `about` goes into the
    // header comment (program, version and command name; never the command's arguments).
    static std::unique_ptr<RecordingBackend> Create(HidBackend& inner, const std::string& path,
                                                    const std::string& about, std::string& error);
    ~RecordingBackend() override;
    RecordingBackend(const RecordingBackend&) = delete;
    RecordingBackend& operator=(const RecordingBackend&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override;
    HidHandle Open(const std::string& path) override;
    std::vector<std::string> DeniedPaths() const override;
    int Write(HidHandle handle, const uint8_t* data, std::size_t length) override;
    int Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) override;
    void Close(HidHandle handle) override;
    std::size_t OutputReportLength(HidHandle handle, uint8_t reportId) override;
    int WaitHandle(HidHandle handle) override;

    // False once a line could not be written (a full disk): the recording is then incomplete.
    bool Complete() const;

private:
    RecordingBackend(HidBackend& inner, std::FILE* file);
    // One record: the time, then the text. Callers hold lock_.
    void Line(const std::string& text);
    // The node number of a path (numbered as first seen, from 1).
    int NodeLocked(const std::string& path);
    // The node of an open handle; 0 for one this backend did not open.
    int NodeOfLocked(HidHandle handle) const;
    // The udev properties and descriptor of a node, once, when it is first opened.
    void DescribeLocked(int node, const std::string& path);

    HidBackend& inner_;
    std::FILE* file_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex lock_;
    bool complete_ = true;
    std::map<std::string, int> nodes_;
    std::map<std::string, HidInterfaceInfo> lastSeen_; // by path, from the latest listing
    std::set<int> described_;
    std::map<HidHandle, int> handles_;
    std::set<std::pair<int, uint8_t>> lengthsSaid_;
};
