// The simulated mice's frame log: every report written and read, for tests and diagnostics.
#include "sim/SimBackend.h"

std::vector<SimFrame> SimBackend::Log() const {
    std::lock_guard<std::mutex> guard(lock_);
    return log_;
}

std::vector<std::vector<uint8_t>> SimBackend::CommandWrites(int command) const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::vector<uint8_t>> writes;
    for (const SimFrame& frame : log_) {
        if (frame.written && frame.kind == SimInterfaceKind::Command && frame.bytes.size() > 1 &&
            (command < 0 || frame.bytes[kSimWrittenCommand] == command)) {
            writes.push_back(frame.bytes);
        }
    }
    return writes;
}

std::vector<std::vector<uint8_t>> SimBackend::UpgradeWrites() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::vector<uint8_t>> writes;
    for (const SimFrame& frame : log_) {
        if (frame.written && frame.kind == SimInterfaceKind::Upgrade) {
            writes.push_back(frame.bytes);
        }
    }
    return writes;
}

void SimBackend::ClearLog() {
    std::lock_guard<std::mutex> guard(lock_);
    log_.clear();
}
