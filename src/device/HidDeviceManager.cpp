#include "device/HidDeviceManager.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {
constexpr int kIdentifyRetryMs = 500;
constexpr int kReceiverReadTimeoutMs = 10;
constexpr int kIdleReadTimeoutMs = 100; // the active interface's notification read
constexpr int kUpgradeRewriteWaitMs = 3;
constexpr int kUpgradeReadWaitMs = 5;
constexpr int kUpgradeReadTimeoutMs = 1000;
constexpr uint8_t kPresent = 1;
} // namespace

HidDeviceManager::HidDeviceManager(HidBackend& backend)
    : backend_(backend),
      sleep_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

HidDeviceManager::~HidDeviceManager() {
    CloseUpgradeInterface();
    opened_ = true;
    CloseAll();
}

void HidDeviceManager::SetSleep(SleepFn sleep) { sleep_ = std::move(sleep); }

void HidDeviceManager::Sleep(int milliseconds) const {
    if (sleep_ && milliseconds > 0) {
        sleep_(milliseconds);
    }
}

// --- modes ---

void HidDeviceManager::AddMode(const ModeEntry& entry) { modes_.push_back(entry); }

void HidDeviceManager::ClearModes() { modes_.clear(); }

bool HidDeviceManager::HasMode(int vendorId, int productId) const {
    return std::any_of(modes_.begin(), modes_.end(), [&](const ModeEntry& entry) {
        return entry.vendorId == vendorId && entry.productId == productId;
    });
}

int HidDeviceManager::ModeOf(int vendorId, int productId) const {
    for (const ModeEntry& entry : modes_) {
        if (entry.vendorId == vendorId && entry.productId == productId) {
            return entry.mode;
        }
    }
    return kModeCable;
}

int HidDeviceManager::TypeOf(int vendorId, int productId, const std::string& deviceId) const {
    for (const ModeEntry& entry : modes_) {
        if (entry.vendorId != vendorId || entry.productId != productId) {
            continue;
        }
        if (entry.deviceId.size() < InfoReply::kDeviceIdLength) {
            return kDeviceTypeUnidentified;
        }
        if (entry.deviceId == deviceId) {
            return entry.deviceType;
        }
    }
    return 0;
}

// --- records ---

void HidDeviceManager::CloseAll() {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    if (!opened_) {
        return;
    }
    opened_ = false;
    for (const auto& record : records_) {
        if (record->handle != kNoHidHandle) {
            backend_.Close(record->handle);
        }
    }
    records_.clear();
    std::lock_guard<std::mutex> queueGuard(queueLock_);
    notifications_.clear();
}

void HidDeviceManager::AppendRecord(std::unique_ptr<DeviceRecord> record) {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    records_.push_back(std::move(record));
}

std::vector<DeviceRecord*> HidDeviceManager::RecordsOfSelected() const {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    std::vector<DeviceRecord*> list;
    const int selected = selectedDeviceType_;
    for (const auto& record : records_) {
        if (selected == 0 || record->deviceType == selected) {
            list.push_back(record.get());
        }
    }
    return list;
}

std::vector<DeviceRecord*> HidDeviceManager::WirelessRecordsOfSelected() const {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    std::vector<DeviceRecord*> list;
    const int selected = selectedDeviceType_;
    for (const auto& record : records_) {
        if (selected == 0 || (record->deviceType == selected && record->mode == kModeReceiver)) {
            list.push_back(record.get());
        }
    }
    return list;
}

// --- selection ---

void HidDeviceManager::ClearActive() {
    activeHandle_ = kNoHidHandle;
    activeRecord_ = nullptr;
}

int HidDeviceManager::SelectedMode() const {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    const int selected = selectedDeviceType_;
    bool receiver = false;
    for (const auto& record : records_) {
        if (record->deviceType != selected) {
            continue;
        }
        if (record->mode == kModeCable) {
            return kModeCable;
        }
        receiver = receiver || record->mode == kModeReceiver;
    }
    return receiver ? kModeReceiver : kModeNone;
}

bool HidDeviceManager::IsOnline(int deviceType) const {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    return std::any_of(records_.begin(), records_.end(), [&](const auto& record) {
        return record->deviceType == deviceType && !record->deviceId.empty() && record->online > 0;
    });
}

bool HidDeviceManager::ReleaseOfMode(int mode, int& releaseNumber) const {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    for (const auto& record : records_) {
        if (record->mode == mode) {
            releaseNumber = record->releaseNumber;
            return true;
        }
    }
    return false;
}

void HidDeviceManager::SetOnline(int deviceType, int mode, int online) {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    for (const auto& record : records_) {
        if (record->deviceType == deviceType && record->mode == mode) {
            record->online = online;
        }
    }
}

HidHandle HidDeviceManager::Active() {
    if (activeHandle_ != kNoHidHandle) {
        return activeHandle_;
    }
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    const int selected = selectedDeviceType_;
    for (const auto& record : records_) {
        if (record->deviceType == selected && record->mode == kModeCable) {
            activeRecord_ = record.get();
            activeHandle_ = record->handle;
            return record->handle;
        }
    }
    for (const auto& record : records_) {
        if (record->deviceType == selected && record->mode == kModeReceiver) {
            if (record->online != 1) {
                return kNoHidHandle;
            }
            activeRecord_ = record.get();
            activeHandle_ = record->handle;
            return record->handle;
        }
    }
    return kNoHidHandle;
}

DeviceRecord* HidDeviceManager::ActiveRecord() {
    return Active() != kNoHidHandle ? activeRecord_.load() : nullptr;
}

bool HidDeviceManager::ActiveIds(int& vendorId, int& productId) {
    DeviceRecord* record = ActiveRecord();
    if (record == nullptr) {
        return false;
    }
    vendorId = record->vendorId;
    productId = record->productId;
    return true;
}

// --- exchange ---

void HidDeviceManager::QueueNotification(const HidReport& report) {
    std::lock_guard<std::mutex> guard(queueLock_);
    notifications_.push_back(report);
}

bool HidDeviceManager::TakeQueuedNotification(HidReport& report) {
    std::lock_guard<std::mutex> guard(queueLock_);
    if (notifications_.empty()) {
        return false;
    }
    report = notifications_.front();
    notifications_.pop_front();
    return true;
}

std::size_t HidDeviceManager::QueuedNotificationCount() const {
    std::lock_guard<std::mutex> guard(queueLock_);
    return notifications_.size();
}

int HidDeviceManager::WriteReport(HidHandle handle, const uint8_t* data, std::size_t length) {
    if (data == nullptr || length == 0) {
        return -1;
    }
    std::size_t size = backend_.OutputReportLength(handle, data[0]);
    if (size == 0 && data[0] == 0) {
        size = kHidReportSize;
    }
    if (length >= size) {
        return backend_.Write(handle, data, length);
    }
    std::vector<uint8_t> padded(size, 0);
    std::copy_n(data, length, padded.begin());
    return backend_.Write(handle, padded.data(), padded.size());
}

bool HidDeviceManager::Exchange(HidReport& report, std::size_t length) {
    if (!opened_) {
        return false;
    }
    const HidHandle handle = Active();
    if (handle == kNoHidHandle) {
        return false;
    }
    return ExchangeOn(handle, report, length);
}

bool HidDeviceManager::ExchangeOn(HidHandle handle, HidReport& report, std::size_t length) {
    length = std::min(length, report.size());
    report[Frame::kChecksum] = Frame::Checksum(report);
    const uint8_t command = report[Frame::kCommand];
    if (WriteReport(handle, report.data(), length) <= 0) {
        return false;
    }
    HidReport scratch{};
    bool readAny = false;
    bool accepted = false;
    for (int attempt = 0; attempt < kReplyAttempts && !accepted; ++attempt) {
        HidReport read{};
        const int count = backend_.Read(handle, read.data(), length, kReplyTimeoutMs);
        if (count < 0) {
            MarkReadFailed(handle);
            break; // the interface is gone; further reads cannot succeed
        }
        if (count == 0) {
            continue;
        }
        if (read[Frame::kReplyCommand] != command) {
            // Not ours: an unsolicited report. Keep it for the notification read.
            QueueNotification(read);
            continue;
        }
        scratch = read;
        readAny = true;
        accepted = read[Frame::kReplyStatus] == Frame::kStatusAccepted;
    }
    if (readAny) {
        report = scratch;
    }
    return accepted;
}

bool HidDeviceManager::InformationRequest(HidReport& reply, HidHandle handle) {
    if (handle == kNoHidHandle) {
        DeviceRecord* record = ActiveRecord();
        if (record == nullptr) {
            return false;
        }
        reply = record->information;
        return true;
    }
    HidReport request = Frame::Request(Command::kInformation);
    const bool ok = ExchangeOn(handle, request, kShortFrame);
    reply = request;
    return ok;
}

bool HidDeviceManager::Identify(DeviceRecord& record) {
    bool ok = InformationRequest(record.information, record.handle);
    if (!ok) {
        Sleep(kIdentifyRetryMs);
        ok = InformationRequest(record.information, record.handle);
    }
    if (!ok) {
        return false;
    }
    record.deviceId.assign(reinterpret_cast<const char*>(&record.information[InfoReply::kDeviceId]),
                           InfoReply::kDeviceIdLength);
    record.deviceType = TypeOf(record.vendorId, record.productId, record.deviceId);
    return true;
}

bool HidDeviceManager::ReadNotification(HidReport& report, int timeoutMs) {
    report.fill(0);
    if (TakeQueuedNotification(report)) {
        return true;
    }
    if (!opened_) {
        return false;
    }
    const HidHandle handle = Active();
    if (handle != kNoHidHandle) {
        const int count = backend_.Read(handle, report.data(), kLongFrame, timeoutMs);
        if (count < 0) {
            MarkReadFailed(handle);
        }
        return count > 0;
    }
    return ReadReceivers(report, std::min(timeoutMs, kReceiverReadTimeoutMs));
}

NotificationWait HidDeviceManager::PrepareNotificationWait() {
    NotificationWait wait;
    if (QueuedNotificationCount() > 0) {
        wait.ready = true;
        return wait;
    }
    if (!opened_) {
        return wait;
    }
    const auto add = [&](const DeviceRecord& record, int timeoutMs) {
        if (record.readFailed) {
            return;
        }
        const int descriptor = backend_.WaitHandle(record.handle);
        if (descriptor >= 0) {
            wait.handles.push_back(descriptor);
        } else if (wait.timeoutMs < 0 || timeoutMs < wait.timeoutMs) {
            wait.timeoutMs = timeoutMs;
        }
    };
    const HidHandle active = Active();
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    for (const auto& record : records_) {
        if (active != kNoHidHandle ? record->handle == active
                                   : record->mode == kModeReceiver && record->handle != kNoHidHandle) {
            add(*record, active != kNoHidHandle ? kIdleReadTimeoutMs : kReceiverReadTimeoutMs);
        }
    }
    return wait;
}

void HidDeviceManager::MarkReadFailed(HidHandle handle) {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    for (const auto& record : records_) {
        if (record->handle == handle) {
            record->readFailed = true;
        }
    }
}

bool HidDeviceManager::ReadReceivers(HidReport& report, int timeoutMs) {
    std::lock_guard<std::recursive_mutex> guard(recordsLock_);
    for (const auto& record : records_) {
        if (record->mode != kModeReceiver || record->handle == kNoHidHandle || record->readFailed) {
            continue;
        }
        HidReport read{};
        const int count = backend_.Read(record->handle, read.data(), kShortFrame, timeoutMs);
        if (count < 0) {
            record->readFailed = true;
        }
        if (count <= 0) {
            continue;
        }
        if (read[0] == Command::kNotifyPresence) {
            if (read[1] == kPresent) {
                record->online = 1;
                Identify(*record);
            } else {
                record->online = 0;
            }
            SetOnline(record->deviceType, record->mode, record->online);
        }
        report = read;
        return true;
    }
    return false;
}

// --- upgrade interface ---

HidHandle HidDeviceManager::OpenUpgradeInterface(int vendorId, int productId) {
    CloseUpgradeInterface();
    for (const HidInterfaceInfo& info : backend_.Enumerate()) {
        if (info.vendorId != vendorId || info.productId != productId || !IsUpgradeNode(info)) {
            continue;
        }
        const HidHandle handle = backend_.Open(info.path);
        if (handle != kNoHidHandle) {
            upgradeHandle_ = handle;
            return handle;
        }
    }
    return kNoHidHandle;
}

void HidDeviceManager::CloseUpgradeInterface() {
    if (upgradeHandle_ != kNoHidHandle) {
        backend_.Close(upgradeHandle_);
        upgradeHandle_ = kNoHidHandle;
    }
}

bool HidDeviceManager::UpgradeWrite(const uint8_t* block, std::size_t length) {
    if (upgradeHandle_ == kNoHidHandle) {
        return false;
    }
    if (WriteReport(upgradeHandle_, block, length) > 0) {
        return true;
    }
    Sleep(kUpgradeRewriteWaitMs);
    WriteReport(upgradeHandle_, block, length);
    Sleep(kUpgradeReadWaitMs);
    uint8_t answer[64];
    return backend_.Read(upgradeHandle_, answer, sizeof answer, kUpgradeReadTimeoutMs) > 0;
}
