// The simulated mice behind the HID seam: enumeration, open handles, writes answered by the
// firmware model, reads and the wait handles the worker polls.
#include "sim/SimBackend.h"

#include "sim/SimStateFileLock.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// What one interface reports about itself; Enumerate copies these values into its list, and PathOf
// uses the interface number.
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
        // Leaves the switch for the return below, which also gives the function a result for a
        // kind outside the enum.
        break;
    }
    return {kind, kSimUpgradeInterface, 0xFFEF, 0x0000};
}

// Refusals go to the diagnostic lines (--verbose): a refused frame is a fault of the host.
constexpr int kRefusalLogLevel = 2;

} // namespace

// The default clock gives whole seconds of system time. The devices go through AddDevice, so those
// given here and those added later are set up alike.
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
    // The watch thread has to end before the members it uses go away, and destroying a joinable
    // std::thread would terminate the program. The lock file is closed only after that.
    if (watch_.joinable()) {
        stopWatch_->Signal();
        watch_.join();
    }
    if (stateLock_ >= 0) {
        close(stateLock_);
    }
}

int SimBackend::AddDevice(SimDeviceSpec spec) {
    std::lock_guard<std::mutex> guard(lock_);
    auto device = std::make_unique<Device>();
    // The identity must be read before the next line moves the spec away.
    device->mouse = SimMouse(spec.identity);
    device->spec = std::move(spec);
    devices_.push_back(std::move(device));
    // Records the new mouse's state as already announced, so its arrival is not taken for a change
    // made elsewhere.
    MarkAnnouncedLocked(static_cast<int>(devices_.size()) - 1);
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

// The device and connection indexes at the end keep paths apart when two mice share the same ids.
// The command interface of device 0, connection 1 with ids 1209 and 0001 ends in "&MI_02#sim&0&1".
// The caller must hold the lock.
std::string SimBackend::PathOf(const Endpoint& endpoint) const {
    const SimConnection& connection = devices_[endpoint.device]->spec.connections[endpoint.connection];
    char path[128];
    std::snprintf(path, sizeof path, "\\\\?\\HID#VID_%04X&PID_%04X&MI_%02X#sim&%d&%d",
                  connection.vendorId, connection.productId,
                  UsageOf(endpoint.kind, connection.mode).interfaceNumber, endpoint.device,
                  endpoint.connection);
    return path;
}

// Gives the first connection of the mode, plugged or not, and an empty string when there is none.
// The device must be a valid index.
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

// Formats each possible path and compares, so the path's layout is known to PathOf alone. The
// endpoint is left untouched when nothing matches.
bool SimBackend::FindPath(const std::string& path, Endpoint& endpoint) const {
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        for (std::size_t c = 0; c < devices_[d]->spec.connections.size(); ++c) {
            for (SimInterfaceKind kind : kSimInterfaceKinds) {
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

// Queues belong to the interface, not to a handle: two handles open on one interface share its
// reports, and each report goes to whichever reads first. The first use creates an empty queue.
std::deque<simwire::Report>& SimBackend::Queue(const Endpoint& endpoint) {
    return queues_[{endpoint.device, endpoint.connection, static_cast<int>(endpoint.kind)}];
}

std::vector<HidInterfaceInfo> SimBackend::Enumerate() {
    std::lock_guard<std::mutex> guard(lock_);
    // Brings in plug changes saved by other programs before the list is built.
    RefreshFromFileLocked();
    std::vector<HidInterfaceInfo> list;
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        const auto& connections = devices_[d]->spec.connections;
        for (std::size_t c = 0; c < connections.size(); ++c) {
            if (!connections[c].plugged) {
                continue;
            }
            for (SimInterfaceKind kind : kSimInterfaceKinds) {
                const InterfaceUsage usage = UsageOf(kind, connections[c].mode);
                HidInterfaceInfo info;
                info.vendorId = connections[c].vendorId;
                info.productId = connections[c].productId;
                info.releaseNumber = connections[c].releaseNumber;
                info.usagePage = usage.usagePage;
                info.usage = usage.usage;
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
    // An unplugged interface is refused just like an unknown path.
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
    // Closing an unknown handle does nothing. Reports still queued stay with the interface for the
    // next handle that reads it.
    handles_.erase(handle);
}

int SimBackend::WaitHandle(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = handles_.find(handle);
    if (found == handles_.end()) {
        return -1;
    }
    OpenHandle& open = found->second;
    // A new event starts without knowing what is already queued, so it is brought up to date at
    // once; otherwise a report that came earlier would not wake the caller.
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
        // An unplugged interface counts as readable so that a waiting program wakes up, reads and
        // gets the error.
        const bool readable = !Plugged(endpoint) || !Queue(endpoint).empty();
        // The event is touched only when the state flips; signalled remembers what it was last set
        // to.
        if (readable && !open.signalled) {
            open.wake->Signal();
        } else if (!readable && open.signalled) {
            open.wake->Clear();
        }
        open.signalled = readable;
    }
}

// Zero means that the interface takes no output report with this id, or that the handle is
// unknown.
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
    // Logged before the checks below, so writes that fail on an unplugged or refusing interface
    // appear in the log too.
    log_.push_back({true, endpoint.device, connection.mode, endpoint.kind,
                    std::vector<uint8_t>(data, data + length)});
    if (!connection.plugged) {
        return -1;
    }
    switch (endpoint.kind) {
    case SimInterfaceKind::Mouse:
        return -1;
    case SimInterfaceKind::Upgrade:
        // A negative counter means no limit. Set to 2, it lets two reports through to the model
        // and fails the third and those after it; a report the model refuses also uses up one.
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

// Injected faults are tried in a fixed order: no reply at all, then faults for one command code,
// then a bad status. A frame caught by one of them does not reach the firmware model and changes
// nothing in the mouse.
int SimBackend::WriteCommandLocked(Device& device, const Endpoint& endpoint, const uint8_t* data,
                                   std::size_t length) {
    if (writeObserver_) {
        // Relies on Write having just logged this frame under the same lock, so the last log entry
        // is this one.
        writeObserver_(log_.back().bytes);
    }
    if (device.noReplyLeft > 0) {
        --device.noReplyLeft;
        // Reports success, as the host should notice the fault only by the missing reply.
        return static_cast<int>(length);
    }
    // A write too short to hold a command code cannot match a fault set for one command.
    if (length > kSimWrittenCommand) {
        const auto fault = device.commandFaults.find(data[kSimWrittenCommand]);
        // The skips are used up before the losses. With skip 1 and count 2, the first frame goes
        // on, the next two vanish and the fourth goes on again.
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
        // Starts from an all-zero report, then carries the command code so the host can match it
        // to its request.
        reply = simwire::Report{};
        (*reply)[simwire::kCommand] = length > kSimWrittenCommand ? data[kSimWrittenCommand] : 0;
        (*reply)[simwire::kStatus] = static_cast<uint8_t>(simwire::Refusal::Injected);
    } else {
        const bool viaReceiver = device.spec.connections[endpoint.connection].mode != 0;
        // Held until the end of this block, so that reading the file, handling the command and
        // saving form one step for the other programs. The refresh comes first, or the save would
        // overwrite their changes with older state.
        SimStateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        // Brings a draining battery up to the clock before the mouse answers, so the reply
        // reflects the current level.
        DrainLocked(device);
        reply = device.mouse.Handle(data, length, viaReceiver);
        SaveIfChangedLocked();
        if (device.mouse.LastRefusal() != simwire::Refusal::None) {
            DebugLog(kRefusalLogLevel, "simulated mouse refused command %02X: %s",
                     length > kSimWrittenCommand ? data[kSimWrittenCommand] : 0,
                     device.mouse.LastRefusalText().c_str());
        }
    }
    // Two kinds of waiting are served: the wait handles wake programs that poll, and the condition
    // variable wakes threads blocked in Read.
    if (reply) {
        Queue(endpoint).push_back(*reply);
        UpdateWaitHandlesLocked(endpoint.device, endpoint.connection);
        arrived_.notify_all();
    }
    // Also returned when the mouse refused the command, since the write itself went through.
    return static_cast<int>(length);
}

// Returns the number of bytes delivered, 0 when no report came in time, and -1 for an unknown
// handle, a null buffer or an unplugged interface.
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
        // A negative time-out waits for at most one hour, 3600000 milliseconds, rather than
        // without end.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(timeoutMs < 0 ? 1000 * 3600 : timeoutMs);
        // The lock is released while waiting, so the handle may be closed meanwhile. The test
        // therefore looks it up again by number and uses the copied endpoint, not the earlier
        // iterator.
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
    // Must follow the removal, so that the wait handles are cleared once the last report is gone.
    UpdateWaitHandlesLocked(endpoint.device, endpoint.connection);
    // The report has already left the queue, so whatever does not fit into a shorter buffer is
    // lost.
    const std::size_t count = std::min(length, report.size());
    std::memcpy(data, report.data(), count);
    const int mode = devices_[endpoint.device]->spec.connections[endpoint.connection].mode;
    // Logs the bytes actually handed over, which may be fewer than the report holds.
    log_.push_back({false, endpoint.device, mode, endpoint.kind, std::vector<uint8_t>(data, data + count)});
    return static_cast<int>(count);
}

void SimBackend::WithMouse(int device, const std::function<void(SimMouse&)>& fn) {
    std::lock_guard<std::mutex> guard(lock_);
    SimStateFileLock fileLock(stateLock_);
    RefreshFromFileLocked();
    // Runs with the backend's mutex held, which is not recursive: fn must not call backend methods
    // that take the lock, or it will deadlock.
    fn(devices_[device]->mouse);
    SaveIfChangedLocked();
}

// Copies the state held in memory without first taking in the state file, so the copy is as recent
// as the last refresh.
SimMouse SimBackend::MouseCopy(int device) const {
    std::lock_guard<std::mutex> guard(lock_);
    return devices_[device]->mouse;
}

SimUpgrade SimBackend::UpgradeCopy(int device) const {
    std::lock_guard<std::mutex> guard(lock_);
    return devices_[device]->upgrade;
}

