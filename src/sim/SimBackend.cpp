#include "sim/SimBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

constexpr SimInterfaceKind kKinds[] = {SimInterfaceKind::Mouse, SimInterfaceKind::Command,
                                       SimInterfaceKind::Upgrade};

std::string Hex(const uint8_t* data, std::size_t length) {
    std::string text;
    char byte[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", data[i]);
        text += byte;
    }
    return text;
}

std::vector<uint8_t> FromHex(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        bytes.push_back(static_cast<uint8_t>(std::strtol(pair.c_str(), nullptr, 16)));
    }
    return bytes;
}

constexpr uint8_t kSimStatusFault = 0x04;
constexpr int kDeliveredReportSize = 64;

} // namespace

SimBackend::SimBackend(std::vector<SimDeviceSpec> devices) {
    for (SimDeviceSpec& spec : devices) {
        AddDevice(std::move(spec));
    }
}

SimBackend::~SimBackend() = default;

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

std::deque<HidReport>& SimBackend::Queue(const Endpoint& endpoint) {
    return queues_[{endpoint.device, endpoint.connection, static_cast<int>(endpoint.kind)}];
}

std::vector<HidInterfaceInfo> SimBackend::Enumerate() {
    std::lock_guard<std::mutex> guard(lock_);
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
    handles_[handle] = OpenHandle{endpoint};
    return handle;
}

void SimBackend::Close(HidHandle handle) {
    std::lock_guard<std::mutex> guard(lock_);
    handles_.erase(handle);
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
        return device.upgrade.Take(data, length) ? static_cast<int>(length) : -1;
    case SimInterfaceKind::Command:
        break;
    }
    if (writeObserver_) {
        writeObserver_(log_.back().bytes);
    }
    if (device.noReplyLeft > 0) {
        --device.noReplyLeft;
        return static_cast<int>(length);
    }
    if (length > Frame::kCommand) {
        const auto fault = device.commandFaults.find(data[Frame::kCommand]);
        if (fault != device.commandFaults.end() && fault->second.skip > 0) {
            --fault->second.skip;
        } else if (fault != device.commandFaults.end() && fault->second.count > 0) {
            --fault->second.count;
            return static_cast<int>(length);
        }
    }
    std::optional<HidReport> reply;
    if (device.badStatusLeft > 0) {
        --device.badStatusLeft;
        reply = HidReport{};
        (*reply)[Frame::kReplyCommand] = length > Frame::kCommand ? data[Frame::kCommand] : 0;
        (*reply)[Frame::kReplyStatus] = kSimStatusFault;
    } else {
        reply = device.mouse.Handle(data, length, connection.mode != 0);
    }
    if (reply) {
        Queue(endpoint).push_back(*reply);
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
    std::deque<HidReport>& queue = Queue(endpoint);
    if (queue.empty() && !instantTimeouts_ && timeoutMs != 0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(timeoutMs < 0 ? 1000 * 3600 : timeoutMs);
        arrived_.wait_until(guard, deadline, [&] {
            return !Queue(endpoint).empty() || handles_.count(handle) == 0 || !Plugged(endpoint);
        });
        if (handles_.count(handle) == 0 || !Plugged(endpoint)) {
            return -1;
        }
    }
    std::deque<HidReport>& ready = Queue(endpoint);
    if (ready.empty()) {
        return 0;
    }
    const HidReport report = ready.front();
    ready.pop_front();
    const std::size_t count = std::min<std::size_t>(length, kDeliveredReportSize);
    std::memcpy(data, report.data(), count);
    const int mode = devices_[endpoint.device]->spec.connections[endpoint.connection].mode;
    log_.push_back({false, endpoint.device, mode, endpoint.kind, std::vector<uint8_t>(data, data + count)});
    return static_cast<int>(count);
}

void SimBackend::WithMouse(int device, const std::function<void(SimMouse&)>& fn) {
    std::lock_guard<std::mutex> guard(lock_);
    fn(devices_[device]->mouse);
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

void SimBackend::PushLocked(int device, int connection, const HidReport& report) {
    Queue({device, connection, SimInterfaceKind::Command}).push_back(report);
    arrived_.notify_all();
}

void SimBackend::PressDpiButton(int device, int stage, int count) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->mouse.SetDpiStage(stage, count);
    const int connection = CarrierConnection(device);
    if (connection >= 0) {
        HidReport report{};
        report[0] = Command::kNotifyDpiStage;
        report[1] = static_cast<uint8_t>(((stage & 0x0F) << 4) | (count & 0x0F));
        PushLocked(device, connection, report);
    }
}

void SimBackend::SetPresence(int device, bool present) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->mouse.SetPresent(present);
    const auto& connections = devices_[device]->spec.connections;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        if (connections[c].mode != 0 && connections[c].plugged) {
            HidReport report{};
            report[0] = Command::kNotifyPresence;
            report[1] = present ? 1 : 0;
            PushLocked(device, static_cast<int>(c), report);
        }
    }
}

void SimBackend::SetBattery(int device, int batteryA, int batteryB) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_[device]->mouse.Identity().batteryA = static_cast<uint8_t>(batteryA);
    devices_[device]->mouse.Identity().batteryB = static_cast<uint8_t>(batteryB);
}

void SimBackend::InjectReport(int device, int mode, const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& connections = devices_[device]->spec.connections;
    for (std::size_t c = 0; c < connections.size(); ++c) {
        if (connections[c].mode == mode) {
            HidReport report{};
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
        auto& connections = devices_[device]->spec.connections;
        for (std::size_t c = 0; c < connections.size(); ++c) {
            if (connections[c].mode == mode && connections[c].plugged != plugged) {
                connections[c].plugged = plugged;
                for (SimInterfaceKind kind : kKinds) {
                    changed.push_back(PathOf({device, static_cast<int>(c), kind}));
                }
                queues_.erase({device, static_cast<int>(c), static_cast<int>(SimInterfaceKind::Command)});
            }
        }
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
            (command < 0 || frame.bytes[Frame::kCommand] == command)) {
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

// The state file: one "device <n>" line per mouse, then its values, one per line:
//   present <0|1>, battery <A> <B>, plugged <mode> <0|1>, setting <command hex> <bytes hex>,
//   macro <slot> <bytes hex>.
bool SimBackend::SaveState(const std::string& filePath) const {
    std::lock_guard<std::mutex> guard(lock_);
    const std::string temporary = filePath + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    for (std::size_t d = 0; d < devices_.size(); ++d) {
        const Device& device = *devices_[d];
        std::fprintf(file, "device %zu\n", d);
        std::fprintf(file, "present %d\n", device.mouse.Present() ? 1 : 0);
        std::fprintf(file, "battery %d %d\n", device.mouse.Identity().batteryA,
                     device.mouse.Identity().batteryB);
        for (const SimConnection& connection : device.spec.connections) {
            std::fprintf(file, "plugged %d %d\n", connection.mode, connection.plugged ? 1 : 0);
        }
        for (const auto& [command, frame] : device.mouse.Settings()) {
            std::fprintf(file, "setting %02X %s\n", command, Hex(frame.data(), frame.size()).c_str());
        }
        for (const auto& [slot, data] : device.mouse.Macros()) {
            std::fprintf(file, "macro %d %s\n", slot, Hex(data.data(), data.size()).c_str());
        }
    }
    const bool written = std::fclose(file) == 0;
    return written && std::rename(temporary.c_str(), filePath.c_str()) == 0;
}

bool SimBackend::LoadState(const std::string& filePath) {
    FILE* file = std::fopen(filePath.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    char line[4096];
    Device* device = nullptr;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char word[16] = {};
        char hex[2048] = {};
        int a = 0;
        int b = 0;
        if (std::sscanf(line, "device %d", &a) == 1) {
            device = a >= 0 && a < static_cast<int>(devices_.size()) ? devices_[a].get() : nullptr;
        } else if (device == nullptr) {
            continue;
        } else if (std::sscanf(line, "present %d", &a) == 1) {
            device->mouse.SetPresent(a != 0);
        } else if (std::sscanf(line, "battery %d %d", &a, &b) == 2) {
            device->mouse.Identity().batteryA = static_cast<uint8_t>(a);
            device->mouse.Identity().batteryB = static_cast<uint8_t>(b);
        } else if (std::sscanf(line, "plugged %d %d", &a, &b) == 2) {
            for (SimConnection& connection : device->spec.connections) {
                if (connection.mode == a) {
                    connection.plugged = b != 0;
                }
            }
        } else if (std::sscanf(line, "setting %15s %2047s", word, hex) == 2) {
            const std::vector<uint8_t> bytes = FromHex(hex);
            SimSettingFrame frame{};
            std::copy_n(bytes.begin(), std::min(bytes.size(), frame.size()), frame.begin());
            device->mouse.SetSetting(static_cast<uint8_t>(std::strtol(word, nullptr, 16)), frame);
        } else if (std::sscanf(line, "macro %d %2047s", &a, hex) == 2) {
            device->mouse.SetMacro(a, FromHex(hex));
        }
    }
    std::fclose(file);
    return true;
}
