#include "sim/SimBackend.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct InterfaceUsage {
    SimInterfaceKind kind;
    int interfaceNumber;
    uint16_t usagePage;
    uint16_t usage;
};

// What a connection enumerates, in order. The command interface of the cable and of the
// receiver use the two usage pairs the scan keeps.
InterfaceUsage UsageOf(SimInterfaceKind kind, int mode) {
    switch (kind) {
    case SimInterfaceKind::Mouse:
        return {kind, kSimMouseInterface, 0x0001, 0x0002};
    case SimInterfaceKind::Command:
        return mode == 0 ? InterfaceUsage{kind, kSimCommandInterface, 0xFF01, 0x0010}
                         : InterfaceUsage{kind, kSimCommandInterface, 0x0001, 0x0000};
    case SimInterfaceKind::Upgrade:
        break;
    }
    return {kind, kSimUpgradeInterface, 0xFFEF, 0x0000};
}

// The command code's position in a write as handed over (the report id comes first).
constexpr std::size_t kWrittenCommand = 1 + simwire::kCommand;

// Refusals go to the diagnostic lines (--verbose): a refused frame is a fault of the host.
constexpr int kRefusalLogLevel = 2;

constexpr SimInterfaceKind kKinds[] = {SimInterfaceKind::Mouse, SimInterfaceKind::Command,
                                       SimInterfaceKind::Upgrade};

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

// Holds the lock file beside the state file for one change (other programs wait meanwhile).
class SimBackend::StateFileLock {
public:
    explicit StateFileLock(int fd) : fd_(fd) {
        if (fd_ >= 0) {
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~StateFileLock() {
        if (fd_ >= 0) {
            flock(fd_, LOCK_UN);
        }
    }
    StateFileLock(const StateFileLock&) = delete;
    StateFileLock& operator=(const StateFileLock&) = delete;

private:
    int fd_;
};

SimBackend::SimBackend(std::vector<SimDeviceSpec> devices)
    : clock_([] {
          return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
      }) {
    for (SimDeviceSpec& spec : devices) {
        AddDevice(std::move(spec));
    }
}

SimBackend::~SimBackend() {
    if (stateLock_ >= 0) {
        close(stateLock_);
    }
}

int SimBackend::AddDevice(SimDeviceSpec spec) {
    std::lock_guard<std::mutex> guard(lock_);
    auto device = std::make_unique<Device>();
    device->mouse = SimMouse(spec.identity);
    device->spec = std::move(spec);
    devices_.push_back(std::move(device));
    return static_cast<int>(devices_.size()) - 1;
}

int SimBackend::DeviceCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(devices_.size());
}

void SimBackend::SetInstantTimeouts(bool instant) {
    std::lock_guard<std::mutex> guard(lock_);
    instantTimeouts_ = instant;
}

std::string SimBackend::PathOf(const Endpoint& endpoint) const {
    const SimConnection& connection = devices_[endpoint.device]->spec.connections[endpoint.connection];
    char path[128];
    std::snprintf(path, sizeof path, "\\\\?\\HID#VID_%04X&PID_%04X&MI_%02X#sim&%d&%d",
                  connection.vendorId, connection.productId,
                  UsageOf(endpoint.kind, connection.mode).interfaceNumber, endpoint.device,
                  endpoint.connection);
    return path;
}

std::string SimBackend::CommandPath(int device, int mode) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& connections = devices_[device]->spec.connections;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        if (connections[c].mode == mode) {
            return PathOf({device, static_cast<int>(c), SimInterfaceKind::Command});
        }
    }
    return {};
}

bool SimBackend::FindPath(const std::string& path, Endpoint& endpoint) const {
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        for (std::size_t c = 0; c < devices_[d]->spec.connections.size(); ++c) {
            for (SimInterfaceKind kind : kKinds) {
                Endpoint candidate{static_cast<int>(d), static_cast<int>(c), kind};
                if (PathOf(candidate) == path) {
                    endpoint = candidate;
                    return true;
                }
            }
        }
    }
    return false;
}

bool SimBackend::Plugged(const Endpoint& endpoint) const {
    return devices_[endpoint.device]->spec.connections[endpoint.connection].plugged;
}

std::deque<simwire::Report>& SimBackend::Queue(const Endpoint& endpoint) {
    return queues_[{endpoint.device, endpoint.connection, static_cast<int>(endpoint.kind)}];
}

std::vector<HidInterfaceInfo> SimBackend::Enumerate() {
    std::lock_guard<std::mutex> guard(lock_);
    RefreshFromFileLocked();
    std::vector<HidInterfaceInfo> list;
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        const auto& connections = devices_[d]->spec.connections;
        for (std::size_t c = 0; c < connections.size(); ++c) {
            if (!connections[c].plugged) {
                continue;
            }
            for (SimInterfaceKind kind : kKinds) {
                const InterfaceUsage usage = UsageOf(kind, connections[c].mode);
                HidInterfaceInfo info;
                info.vendorId = connections[c].vendorId;
                info.productId = connections[c].productId;
                info.releaseNumber = connections[c].releaseNumber;
                info.usagePage = usage.usagePage;
                info.usage = usage.usage;
                info.topLevelUsages = {{usage.usagePage, usage.usage}};
                info.interfaceNumber = usage.interfaceNumber;
                info.path = PathOf({static_cast<int>(d), static_cast<int>(c), kind});
                list.push_back(std::move(info));
            }
        }
    }
    return list;
}

HidHandle SimBackend::Open(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    Endpoint endpoint;
    if (!FindPath(path, endpoint) || !Plugged(endpoint)) {
        return kNoHidHandle;
    }
    const HidHandle handle = nextHandle_++;
    OpenHandle opened;
    opened.endpoint = endpoint;
    handles_[handle] = std::move(opened);
    return handle;
}

void SimBackend::Close(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    handles_.erase(handle);
}

int SimBackend::WaitHandle(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = handles_.find(handle);
    if (found == handles_.end()) {
        return -1;
    }
    OpenHandle& open = found->second;
    if (!open.wake) {
        open.wake = std::make_shared<WakeEvent>();
        UpdateWaitHandlesLocked(open.endpoint.device, open.endpoint.connection);
    }
    return open.wake->Handle();
}

void SimBackend::UpdateWaitHandlesLocked(int device, int connection) {
    for (auto& [handle, open] : handles_) {
        const Endpoint& endpoint = open.endpoint;
        if (!open.wake || endpoint.device != device || endpoint.connection != connection) {
            continue;
        }
        const bool readable = !Plugged(endpoint) || !Queue(endpoint).empty();
        if (readable && !open.signalled) {
            open.wake->Signal();
        } else if (!readable && open.signalled) {
            open.wake->Clear();
        }
        open.signalled = readable;
    }
}

std::size_t SimBackend::OutputReportLength(HidHandle handle, uint8_t reportId) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = handles_.find(handle);
    if (found == handles_.end()) {
        return 0;
    }
    switch (found->second.endpoint.kind) {
    case SimInterfaceKind::Command:
        return reportId == simwire::kCommandReportId ? simwire::kHostWriteBytes : 0;
    case SimInterfaceKind::Upgrade:
        return reportId == simwire::upgrade::kReportId ? simwire::upgrade::kReportBytes : 0;
    case SimInterfaceKind::Mouse:
        break;
    }
    return 0;
}

int SimBackend::Write(HidHandle handle, const uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = handles_.find(handle);
    if (found == handles_.end() || data == nullptr || length == 0) {
        return -1;
    }
    const Endpoint endpoint = found->second.endpoint;
    Device& device = *devices_[endpoint.device];
    const SimConnection& connection = device.spec.connections[endpoint.connection];
    log_.push_back({true, endpoint.device, connection.mode, endpoint.kind,
                    std::vector<uint8_t>(data, data + length)});
    if (!connection.plugged) {
        return -1;
    }
    switch (endpoint.kind) {
    case SimInterfaceKind::Mouse:
        return -1;
    case SimInterfaceKind::Upgrade:
        if (device.upgradeWritesLeft == 0) {
            return -1;
        }
        if (device.upgradeWritesLeft > 0) {
            --device.upgradeWritesLeft;
        }
        if (!device.upgrade.Take(data, length)) {
            DebugLog(kRefusalLogLevel, "simulated mouse refused an upgrade report: %s",
                     device.upgrade.LastRefusal().c_str());
            return -1;
        }
        return static_cast<int>(length);
    case SimInterfaceKind::Command:
        break;
    }
    return WriteCommandLocked(device, endpoint, data, length);
}

int SimBackend::WriteCommandLocked(Device& device, const Endpoint& endpoint, const uint8_t* data,
                                   std::size_t length) {
    if (writeObserver_) {
        writeObserver_(log_.back().bytes);
    }
    if (device.noReplyLeft > 0) {
        --device.noReplyLeft;
        return static_cast<int>(length);
    }
    if (length > kWrittenCommand) {
        const auto fault = device.commandFaults.find(data[kWrittenCommand]);
        if (fault != device.commandFaults.end() && fault->second.skip > 0) {
            --fault->second.skip;
        } else if (fault != device.commandFaults.end() && fault->second.count > 0) {
            --fault->second.count;
            return static_cast<int>(length);
        }
    }
    std::optional<simwire::Report> reply;
    if (device.badStatusLeft > 0) {
        --device.badStatusLeft;
        reply = simwire::Report{};
        (*reply)[simwire::kCommand] = length > kWrittenCommand ? data[kWrittenCommand] : 0;
        (*reply)[simwire::kStatus] = static_cast<uint8_t>(simwire::Refusal::Injected);
    } else {
        const bool viaReceiver = device.spec.connections[endpoint.connection].mode != 0;
        StateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        DrainLocked(device);
        reply = device.mouse.Handle(data, length, viaReceiver);
        SaveIfChangedLocked();
        if (device.mouse.LastRefusal() != simwire::Refusal::None) {
            DebugLog(kRefusalLogLevel, "simulated mouse refused command %02X: %s",
                     length > kWrittenCommand ? data[kWrittenCommand] : 0,
                     device.mouse.LastRefusalText().c_str());
        }
    }
    if (reply) {
        Queue(endpoint).push_back(*reply);
        UpdateWaitHandlesLocked(endpoint.device, endpoint.connection);
        arrived_.notify_all();
    }
    return static_cast<int>(length);
}

int SimBackend::Read(HidHandle handle, uint8_t* data, std::size_t length, int timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    auto found = handles_.find(handle);
    if (found == handles_.end() || data == nullptr) {
        return -1;
    }
    const Endpoint endpoint = found->second.endpoint;
    if (!Plugged(endpoint)) {
        return -1;
    }
    if (Queue(endpoint).empty() && !instantTimeouts_ && timeoutMs != 0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(timeoutMs < 0 ? 1000 * 3600 : timeoutMs);
        arrived_.wait_until(guard, deadline, [&] {
            return handles_.count(handle) == 0 || !Plugged(endpoint) || !Queue(endpoint).empty();
        });
        if (handles_.count(handle) == 0 || !Plugged(endpoint)) {
            return -1;
        }
    }
    std::deque<simwire::Report>& ready = Queue(endpoint);
    if (ready.empty()) {
        return 0;
    }
    const simwire::Report report = ready.front();
    ready.pop_front();
    UpdateWaitHandlesLocked(endpoint.device, endpoint.connection);
    const std::size_t count = std::min(length, report.size());
    std::memcpy(data, report.data(), count);
    const int mode = devices_[endpoint.device]->spec.connections[endpoint.connection].mode;
    log_.push_back({false, endpoint.device, mode, endpoint.kind, std::vector<uint8_t>(data, data + count)});
    return static_cast<int>(count);
}

void SimBackend::WithMouse(int device, const std::function<void(SimMouse&)>& fn) {
    std::lock_guard<std::mutex> guard(lock_);
    StateFileLock fileLock(stateLock_);
    RefreshFromFileLocked();
    fn(devices_[device]->mouse);
    SaveIfChangedLocked();
}

SimMouse SimBackend::MouseCopy(int device) const {
    std::lock_guard<std::mutex> guard(lock_);
    return devices_[device]->mouse;
}

SimUpgrade SimBackend::UpgradeCopy(int device) const {
    std::lock_guard<std::mutex> guard(lock_);
    return devices_[device]->upgrade;
}

int SimBackend::CarrierConnection(int device) const {
    const auto& connections = devices_[device]->spec.connections;
    int receiver = -1;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        if (!connections[c].plugged) {
            continue;
        }
        if (connections[c].mode == 0) {
            return static_cast<int>(c);
        }
        if (receiver < 0) {
            receiver = static_cast<int>(c);
        }
    }
    return receiver;
}

void SimBackend::PushLocked(int device, int connection, const simwire::Report& report) {
    Queue({device, connection, SimInterfaceKind::Command}).push_back(report);
    UpdateWaitHandlesLocked(device, connection);
    arrived_.notify_all();
}

void SimBackend::PressDpiButton(int device, int stage, int count) {
    std::lock_guard<std::mutex> guard(lock_);
    {
        StateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        devices_[device]->mouse.SetDpiStage(stage, count);
        SaveIfChangedLocked();
    }
    const int connection = CarrierConnection(device);
    if (connection >= 0) {
        simwire::Report report{};
        report[0] = simwire::code::kStageNotice;
        report[1] = static_cast<uint8_t>(((stage & 0x0F) << 4) | (count & 0x0F));
        PushLocked(device, connection, report);
    }
}

void SimBackend::SetPresence(int device, bool present) {
    std::lock_guard<std::mutex> guard(lock_);
    {
        StateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        devices_[device]->mouse.SetPresent(present);
        SaveIfChangedLocked();
    }
    const auto& connections = devices_[device]->spec.connections;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        if (connections[c].mode != 0 && connections[c].plugged) {
            simwire::Report report{};
            report[0] = simwire::code::kPresenceNotice;
            report[1] = present ? 1 : 0;
            PushLocked(device, static_cast<int>(c), report);
        }
    }
}

void SimBackend::SetBattery(int device, int batteryA, int batteryB, int drainMinutes) {
    std::lock_guard<std::mutex> guard(lock_);
    StateFileLock fileLock(stateLock_);
    RefreshFromFileLocked();
    Device& mouse = *devices_[device];
    mouse.mouse.Identity().batteryA = static_cast<uint8_t>(batteryA);
    mouse.mouse.Identity().batteryB = static_cast<uint8_t>(batteryB);
    mouse.drain = {};
    if (drainMinutes > 0 && batteryB == 0) {
        mouse.drain = {std::min(drainMinutes, kSimDrainMaxMinutes), std::clamp(batteryA, 0, 100), clock_()};
    }
    SaveIfChangedLocked();
}

void SimBackend::SetClock(std::function<long long()> secondsNow) {
    std::lock_guard<std::mutex> guard(lock_);
    clock_ = std::move(secondsNow);
}

void SimBackend::DrainLocked(Device& device) {
    SimIdentity& identity = device.mouse.Identity();
    if (device.drain.minutesPerPercent > 0 && identity.batteryB == 0) {
        identity.batteryA = static_cast<uint8_t>(DrainedLevel(device.drain, identity.batteryA, clock_()));
    }
}

void SimBackend::InjectReport(int device, int mode, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& connections = devices_[device]->spec.connections;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        if (connections[c].mode == mode) {
            simwire::Report report{};
            std::copy_n(bytes.begin(), std::min(bytes.size(), report.size()), report.begin());
            PushLocked(device, static_cast<int>(c), report);
            return;
        }
    }
}

void SimBackend::FailNoReply(int device, int count) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->noReplyLeft = count;
}

void SimBackend::FailStatus(int device, int count) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->badStatusLeft = count;
}

void SimBackend::FailCommand(int device, uint8_t command, int count, int skip) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->commandFaults[command] = {skip, count};
}

void SimBackend::FailUpgradeWrites(int device, int accepted) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->upgradeWritesLeft = accepted;
}

void SimBackend::SetPlugged(int device, int mode, bool plugged) {
    std::function<void(const std::string&, bool)> listener;
    std::vector<std::string> changed;
    {
        std::lock_guard<std::mutex> guard(lock_);
        StateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        auto& connections = devices_[device]->spec.connections;
        for (std::size_t c = 0; c < connections.size(); ++c) {
            if (connections[c].mode == mode && connections[c].plugged != plugged) {
                connections[c].plugged = plugged;
                for (SimInterfaceKind kind : kKinds) {
                    changed.push_back(PathOf({device, static_cast<int>(c), kind}));
                }
                queues_.erase({device, static_cast<int>(c), static_cast<int>(SimInterfaceKind::Command)});
                UpdateWaitHandlesLocked(device, static_cast<int>(c));
            }
        }
        SaveIfChangedLocked();
        listener = plugListener_;
        arrived_.notify_all();
    }
    if (listener) {
        for (const std::string& path : changed) {
            listener(path, plugged);
        }
    }
}

void SimBackend::SetWriteObserver(std::function<void(const std::vector<uint8_t>&)> observer) {
    std::lock_guard<std::mutex> guard(lock_);
    writeObserver_ = std::move(observer);
}

void SimBackend::SetPlugListener(std::function<void(const std::string&, bool)> listener) {
    std::lock_guard<std::mutex> guard(lock_);
    plugListener_ = std::move(listener);
}

std::vector<SimFrame> SimBackend::Log() const {
    std::lock_guard<std::mutex> guard(lock_);
    return log_;
}

std::vector<std::vector<uint8_t>> SimBackend::CommandWrites(int command) const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::vector<uint8_t>> writes;
    for (const SimFrame& frame : log_) {
        if (frame.written && frame.kind == SimInterfaceKind::Command && frame.bytes.size() > 1 &&
            (command < 0 || frame.bytes[kWrittenCommand] == command)) {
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
    StateFileLock fileLock(stateLock_);
    RefreshFromFileLocked();
    if (stateText_.empty()) {
        // No file yet: what the mice hold now is the state to keep.
        SaveIfChangedLocked();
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
    return true;
}
