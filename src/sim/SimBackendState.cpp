// The simulated mice's state file on the backend's side: what persists, taking in what another
// program saved, saving after each accepted change, under a lock file beside the state file.
#include "sim/SimBackend.h"

#include "sim/SimStateFileLock.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

std::tuple<long long, long long, long long> StampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {-1, -1, -1};
    }
    return {static_cast<long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

} // namespace


// --- persistence ---

std::vector<SimPersisted> SimBackend::PersistedLocked() const {
    std::vector<SimPersisted> mice;
    for (const auto& device : devices_) {
        SimPersisted mouse;
        mouse.present = device->mouse.Present();
        mouse.batteryA = device->mouse.Identity().batteryA;
        mouse.batteryB = device->mouse.Identity().batteryB;
        mouse.drain = device->drain;
        for (const SimConnection& connection : device->spec.connections) {
            mouse.plugged.emplace_back(connection.mode, connection.plugged);
        }
        mouse.settings = device->mouse.Settings();
        mouse.macros = device->mouse.Macros();
        mice.push_back(std::move(mouse));
    }
    return mice;
}

void SimBackend::ApplyPersistedLocked(const std::vector<SimPersisted>& mice) {
    for (std::size_t d = 0; d < mice.size() && d < devices_.size(); ++d) {
        Device& device = *devices_[d];
        const SimPersisted& mouse = mice[d];
        device.mouse.SetPresent(mouse.present);
        device.mouse.Identity().batteryA = mouse.batteryA;
        device.mouse.Identity().batteryB = mouse.batteryB;
        device.drain = mouse.drain;
        device.mouse.EditSettings() = mouse.settings;
        device.mouse.SetMacros(mouse.macros);
        for (SimConnection& connection : device.spec.connections) {
            for (const auto& [mode, plugged] : mouse.plugged) {
                if (connection.mode == mode) {
                    connection.plugged = plugged;
                }
            }
        }
    }
}

void SimBackend::RefreshFromFileLocked() {
    if (stateFile_.empty()) {
        return;
    }
    const auto stamp = StampOf(stateFile_);
    if (stamp == stateStamp_) {
        return;
    }
    std::string text;
    if (!ReadWholeFile(stateFile_, text)) {
        return;
    }
    std::vector<SimPersisted> mice = PersistedLocked();
    ParseSimState(text, mice);
    ApplyPersistedLocked(mice);
    stateText_ = FormatSimState(PersistedLocked());
    stateStamp_ = stamp;
}

void SimBackend::SaveIfChangedLocked() {
    if (stateFile_.empty()) {
        return;
    }
    std::string text = FormatSimState(PersistedLocked());
    if (text == stateText_) {
        return;
    }
    if (ReplaceFile(stateFile_, text)) {
        stateText_ = std::move(text);
        stateStamp_ = StampOf(stateFile_);
    }
}

bool SimBackend::UseStateFile(const std::string& filePath) {
    std::lock_guard<std::mutex> guard(lock_);
    if (stateLock_ >= 0) {
        close(stateLock_);
    }
    stateLock_ = open((filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (stateLock_ < 0) {
        stateFile_.clear();
        return false;
    }
    stateFile_ = filePath;
    stateStamp_ = {-1, -1, -1};
    stateText_.clear();
    SimStateFileLock fileLock(stateLock_);
    RefreshFromFileLocked();
    if (stateText_.empty()) {
        // No file yet: what the mice hold now is the state to keep.
        SaveIfChangedLocked();
    }
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        MarkAnnouncedLocked(static_cast<int>(d)); // nothing of the loaded state is news
    }
    return true;
}

bool SimBackend::SaveState(const std::string& filePath) const {
    std::lock_guard<std::mutex> guard(lock_);
    return ReplaceFile(filePath, FormatSimState(PersistedLocked()));
}

bool SimBackend::LoadState(const std::string& filePath) {
    std::string text;
    if (!ReadWholeFile(filePath, text)) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<SimPersisted> mice = PersistedLocked();
    ParseSimState(text, mice);
    ApplyPersistedLocked(mice);
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        MarkAnnouncedLocked(static_cast<int>(d));
    }
    return true;
}
