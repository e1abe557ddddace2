#pragma once
// The one path by which bytes reach the mouse: catalogue connection modes, the opened HID
// interfaces, the selected device type and active interface, and the framed request/reply
// exchange (checksum, write, read-back). Reports that arrive during an exchange but are not its
// reply are kept for the notification read.

#include "device/HidBackend.h"
#include "device/HidReport.h"
#include "device/InterfaceChoice.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A catalogue connection mode.
struct ModeEntry {
    int vendorId = 0;
    int productId = 0;
    std::string unused;
    int deviceType = 0;
    int mode = 0;          // 0 cable, 1 receiver
    std::string deviceId;  // dev_id
};

inline constexpr int kModeCable = 0;
inline constexpr int kModeReceiver = 1;
inline constexpr int kModeNone = -1;
// Device type of a mouse matched through a mode whose dev_id is shorter than four characters.
inline constexpr int kDeviceTypeUnidentified = 101;

// One opened HID interface.
struct DeviceRecord {
    int index = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string path;
    HidHandle handle = kNoHidHandle; // owned
    int releaseNumber = 0;
    int deviceType = 0;
    int mode = 0;
    int online = 1;
    std::string deviceId;
    HidReport information{};
    bool readFailed = false; // a read reported the interface gone; not waited on until a rescan
};

// What the idle worker waits on for reports the mouse sends by itself.
struct NotificationWait {
    bool ready = false;       // a report kept from an exchange waits already
    std::vector<int> handles; // descriptors that turn readable when an interface has a report
    int timeoutMs = -1;       // an interface without a descriptor is read after this long
};


class HidDeviceManager {
public:
    using SleepFn = std::function<void(int milliseconds)>;

    explicit HidDeviceManager(HidBackend& backend);
    ~HidDeviceManager();
    HidDeviceManager(const HidDeviceManager&) = delete;
    HidDeviceManager& operator=(const HidDeviceManager&) = delete;

    HidBackend& Backend() { return backend_; }
    // Waits go through this (tests inject a clock that does not sleep).
    void SetSleep(SleepFn sleep);
    void Sleep(int milliseconds) const;

    // --- catalogue modes ---
    void AddMode(const ModeEntry& entry);
    void ClearModes();
    const std::vector<ModeEntry>& Modes() const { return modes_; }
    bool HasMode(int vendorId, int productId) const;
    int ModeOf(int vendorId, int productId) const;
    int TypeOf(int vendorId, int productId, const std::string& deviceId) const;

    // --- records ---
    // Closes every record and rebuilds them from the enumeration (two steps: collect, identify).
    void Scan();
    // The HID nodes (distinct paths) the last scan saw, of any kind: what the user is told when
    // none is a known mouse.
    int NodesSeen() const { return nodesSeen_; }
    void CloseAll();
    bool IsOpened() const { return opened_; }
    void SetOpened(bool opened) { opened_ = opened; }
    const std::vector<std::unique_ptr<DeviceRecord>>& Records() const { return records_; }
    std::vector<DeviceRecord*> RecordsOfSelected() const;
    std::vector<DeviceRecord*> WirelessRecordsOfSelected() const;
    void AppendRecord(std::unique_ptr<DeviceRecord> record);

    // --- selection ---
    int SelectedDeviceType() const { return selectedDeviceType_; }
    void SetSelectedDeviceType(int deviceType) { selectedDeviceType_ = deviceType; }
    // Forgets the cached active interface (after a selection change or a rescan).
    void ClearActive();
    int SelectedMode() const;
    bool IsOnline(int deviceType) const;
    bool ReleaseOfMode(int mode, int& releaseNumber) const;
    void SetOnline(int deviceType, int mode, int online);
    // The interface that carries commands: cable before receiver; none for an offline receiver.
    HidHandle Active();
    DeviceRecord* ActiveRecord();
    bool ActiveIds(int& vendorId, int& productId);

    // --- exchange ---
    // Checksum into byte 32, write the request padded to the interface's output report (65
    // bytes), read replies of `length` bytes until one echoes the command with status 0 (up to
    // 50 reads of 30 ms). The reply (or the last data read, or the request when nothing was
    // read) is left in `report`.
    bool Exchange(HidReport& report, std::size_t length);
    // 0x10 on the given handle into `reply`; with no handle, the active record's stored reply.
    bool InformationRequest(HidReport& reply, HidHandle handle);
    // One unsolicited report: a report kept from an exchange first, else one read of the
    // active interface (timeoutMs), else the receivers' presence path (each receiver read with
    // at most timeoutMs). See DeviceStatePoll.
    bool ReadNotification(HidReport& report, int timeoutMs);
    // What to wait on before the next ReadNotification: the active interface, else the
    // receivers; interfaces whose reads failed are left out until the next rescan.
    NotificationWait PrepareNotificationWait();
    // Reports kept back by exchanges, oldest first.
    bool TakeQueuedNotification(HidReport& report);
    std::size_t QueuedNotificationCount() const;

    // --- upgrade interface ---
    HidHandle OpenUpgradeInterface(int vendorId, int productId);
    void CloseUpgradeInterface();
    HidHandle UpgradeHandle() const { return upgradeHandle_; }
    // 64-byte report to the upgrade interface (write, or re-write and wait for an answer).
    bool UpgradeWrite(const uint8_t* block, std::size_t length);

    // Writes one report, zero-padded to the length the interface gives for its report id; an
    // interface that gives none takes kHidReportSize bytes for report id 0 and the report as
    // it is otherwise. hidraw passes a write on as it is (the report id 0 stripped), so an
    // unpadded 33-byte command would reach the mouse as a 32-byte report.
    int WriteReport(HidHandle handle, const uint8_t* data, std::size_t length);

    // Exchange tuning (the defaults are the mouse's).
    static constexpr int kReplyAttempts = 50;
    static constexpr int kReplyTimeoutMs = 30;

private:
    bool ExchangeOn(HidHandle handle, HidReport& report, std::size_t length);
    void QueueNotification(const HidReport& report);
    bool ReadReceivers(HidReport& report, int timeoutMs);
    // Remembers that a read of this handle failed (the interface is gone).
    void MarkReadFailed(HidHandle handle);
    // Information request with one retry after 500 ms; fills the record's id text and type.
    bool Identify(DeviceRecord& record);

    HidBackend& backend_;
    SleepFn sleep_;
    std::atomic<bool> opened_{false};
    std::atomic<int> nodesSeen_{0};
    std::vector<std::unique_ptr<DeviceRecord>> records_;
    std::vector<ModeEntry> modes_;
    std::atomic<int> selectedDeviceType_{0};
    std::atomic<HidHandle> activeHandle_{kNoHidHandle};
    std::atomic<DeviceRecord*> activeRecord_{nullptr};
    HidHandle upgradeHandle_ = kNoHidHandle;
    // Guards the record list against the UI thread's queries during a rescan.
    mutable std::recursive_mutex recordsLock_;
    mutable std::mutex queueLock_;
    std::deque<HidReport> notifications_;
};
