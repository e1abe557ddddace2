#include "device/recording/RecordingBackend.h"

#include "device/recording/RecordingFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kRemoved = "(removed)";

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFFu);
    return text;
}

// " collections=0001:0002,ff01:0010" when the backend lists the node's top-level collections.
std::string CollectionsField(const HidInterfaceInfo& info) {
    std::string field;
    for (const HidUsagePair& pair : info.topLevelUsages) {
        field += (field.empty() ? " collections=" : ",") + Hex4(pair.page) + ":" + Hex4(pair.usage);
    }
    return field;
}

} // namespace

std::unique_ptr<RecordingBackend> RecordingBackend::Create(HidBackend& inner,
                                                           const std::string& path,
                                                           const std::string& about,
                                                           std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    std::unique_ptr<RecordingBackend> backend(new RecordingBackend(inner, file));
    std::lock_guard<std::mutex> guard(backend->lock_);
    std::fprintf(file, "%.*s\n# %s; times in seconds since the start\n",
                 static_cast<int>(recording::kHeader.size()), recording::kHeader.data(),
                 recording::EscapeText(about).c_str());
    std::fflush(file);
    return backend;
}

RecordingBackend::RecordingBackend(HidBackend& inner, std::FILE* file)
    : inner_(inner), file_(file), start_(std::chrono::steady_clock::now()) {}

RecordingBackend::~RecordingBackend() {
    std::fclose(file_);
}

bool RecordingBackend::Complete() const {
    std::lock_guard<std::mutex> guard(lock_);
    return complete_;
}

void RecordingBackend::Line(const std::string& text) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // Each line reaches the file at once: a run that crashes keeps what led up to it.
    if (std::fprintf(file_, "%lld.%03lld %s\n", ms / 1000, ms % 1000, text.c_str()) < 0 ||
        std::fflush(file_) != 0) {
        complete_ = false;
    }
}

int RecordingBackend::NodeOfLocked(HidHandle handle) const {
    const auto it = handles_.find(handle);
    return it == handles_.end() ? 0 : it->second;
}

int RecordingBackend::NodeLocked(const std::string& path) {
    const auto [it, added] = nodes_.emplace(path, static_cast<int>(nodes_.size()) + 1);
    return it->second;
}

void RecordingBackend::DescribeLocked(int node, const std::string& path) {
    if (!described_.insert(node).second) {
        return;
    }
    const auto seen = lastSeen_.find(path);
    if (seen == lastSeen_.end()) {
        return;
    }
    const std::string prefix = std::to_string(node) + " ";
    for (const auto& [key, value] : seen->second.udevProperties) {
        const std::string shown = recording::IsPrivateUdevProperty(key) ? kRemoved : value;
        Line(std::string(recording::kUdev) + " " + prefix + recording::EscapeText(key) + "=" +
             recording::EscapeText(shown));
    }
    const std::vector<uint8_t>& descriptor = seen->second.reportDescriptor;
    if (!descriptor.empty()) {
        Line(std::string(recording::kDescriptor) + " " + prefix +
             recording::HexBytes(descriptor.data(), descriptor.size()));
    }
}

std::vector<HidInterfaceInfo> RecordingBackend::Enumerate() {
    std::vector<HidInterfaceInfo> all = inner_.Enumerate();
    std::lock_guard<std::mutex> guard(lock_);
    Line(std::string(recording::kEnumerate) + " " + std::to_string(all.size()));
    for (const HidInterfaceInfo& info : all) {
        const int node = NodeLocked(info.path);
        lastSeen_[info.path] = info;
        Line(std::string(recording::kInterface) + " " + std::to_string(node) +
             " vid=" + Hex4(info.vendorId) + " pid=" + Hex4(info.productId) +
             " release=" + Hex4(info.releaseNumber) + " usage=" + Hex4(info.usagePage) + ":" +
             Hex4(info.usage) + " number=" + std::to_string(info.interfaceNumber) +
             CollectionsField(info) + " path=" + recording::EscapeText(info.path));
    }
    return all;
}

HidHandle RecordingBackend::Open(const std::string& path) {
    const HidHandle handle = inner_.Open(path);
    std::lock_guard<std::mutex> guard(lock_);
    const int node = NodeLocked(path);
    DescribeLocked(node, path);
    Line(std::string(recording::kOpen) + " " + std::to_string(node) +
         (handle == kNoHidHandle ? " failed" : " ok"));
    if (handle != kNoHidHandle) {
        handles_[handle] = node;
    }
    return handle;
}

std::vector<std::string> RecordingBackend::DeniedPaths() const {
    return inner_.DeniedPaths();
}

int RecordingBackend::Write(HidHandle handle, const uint8_t* data, std::size_t length) {
    const int result = inner_.Write(handle, data, length);
    std::lock_guard<std::mutex> guard(lock_);
    if (data != nullptr) {
        Line(std::string(recording::kWrite) + " " + std::to_string(NodeOfLocked(handle)) + " " +
             std::to_string(result) + " " + recording::HexBytes(data, length));
    }
    return result;
}

int RecordingBackend::Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) {
    const int result = inner_.Read(handle, data, length, timeoutMs);
    std::lock_guard<std::mutex> guard(lock_);
    const std::size_t count = result > 0 ? std::min(static_cast<std::size_t>(result), length) : 0;
    std::string line = std::string(recording::kRead) + " " + std::to_string(NodeOfLocked(handle)) +
                       " " + std::to_string(result);
    if (count > 0) {
        line += " " + recording::HexBytes(data, count);
    }
    Line(line);
    return result;
}

void RecordingBackend::Close(HidHandle handle) {
    inner_.Close(handle);
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = handles_.find(handle);
    if (it != handles_.end()) {
        Line(std::string(recording::kClose) + " " + std::to_string(it->second));
        handles_.erase(it);
    }
}

std::size_t RecordingBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    const std::size_t length = inner_.OutputReportLength(handle, reportId);
    std::lock_guard<std::mutex> guard(lock_);
    // Asked before every write: said once per node and report.
    if (!lengthsSaid_.insert({NodeOfLocked(handle), reportId}).second) {
        return length;
    }
    Line(std::string(recording::kOutputLength) + " " + std::to_string(NodeOfLocked(handle)) + " " +
         std::to_string(reportId) + " " + std::to_string(length));
    return length;
}

int RecordingBackend::WaitHandle(HidHandle handle) {
    return inner_.WaitHandle(handle);
}
