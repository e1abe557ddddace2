// The simulated mice's injections: the DPI button, presence, battery, faults, plugging and
// the choice of connection.
#include "sim/SimBackend.h"

#include "sim/SimStateFileLock.h"

#include <algorithm>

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
        SimStateFileLock fileLock(stateLock_);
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
    std::vector<std::pair<std::string, bool>> plugs;
    std::function<void(const std::string&, bool)> listener;
    {
        std::lock_guard<std::mutex> guard(lock_);
        {
            SimStateFileLock fileLock(stateLock_);
            RefreshFromFileLocked();
            AnnounceLocked(plugs); // what another program changed meanwhile goes first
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
        MarkAnnouncedLocked(device);
        listener = plugListener_;
    }
    if (listener) {
        for (const auto& [path, arrival] : plugs) {
            listener(path, arrival);
        }
    }
}

void SimBackend::SetBattery(int device, int batteryA, int batteryB, int drainMinutes) {
    std::lock_guard<std::mutex> guard(lock_);
    SimStateFileLock fileLock(stateLock_);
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
    std::vector<std::pair<std::string, bool>> changed;
    {
        std::lock_guard<std::mutex> guard(lock_);
        SimStateFileLock fileLock(stateLock_);
        RefreshFromFileLocked();
        AnnounceLocked(changed); // what another program changed meanwhile goes first
        auto& connections = devices_[device]->spec.connections;
        for (std::size_t c = 0; c < connections.size(); ++c) {
            if (connections[c].mode == mode && connections[c].plugged != plugged) {
                connections[c].plugged = plugged;
                for (SimInterfaceKind kind : kSimInterfaceKinds) {
                    changed.emplace_back(PathOf({device, static_cast<int>(c), kind}), plugged);
                }
                queues_.erase({device, static_cast<int>(c), static_cast<int>(SimInterfaceKind::Command)});
                UpdateWaitHandlesLocked(device, static_cast<int>(c));
            }
        }
        SaveIfChangedLocked();
        MarkAnnouncedLocked(device);
        listener = plugListener_;
        arrived_.notify_all();
    }
    if (listener) {
        for (const auto& [path, arrival] : changed) {
            listener(path, arrival);
        }
    }
}

bool SimBackend::HasConnection(int device, int mode) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& connections = devices_[device]->spec.connections;
    return std::any_of(connections.begin(), connections.end(), [mode](const SimConnection& c) { return c.mode == mode; });
}

bool SimBackend::IsPlugged(int device, int mode) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& connections = devices_[device]->spec.connections;
    return std::any_of(connections.begin(), connections.end(),
                       [mode](const SimConnection& c) { return c.mode == mode && c.plugged; });
}

void SimBackend::SetWriteObserver(std::function<void(const std::vector<uint8_t>&)> observer) {
    std::lock_guard<std::mutex> guard(lock_);
    writeObserver_ = std::move(observer);
}

void SimBackend::SetPlugListener(std::function<void(const std::string&, bool)> listener) {
    std::lock_guard<std::mutex> guard(lock_);
    plugListener_ = std::move(listener);
}

