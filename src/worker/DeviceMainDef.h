#pragma once
// The device and settings state shared by the UI thread and the worker: what the mouse reported,
// which mouse and profile are in use, and the flags that steer the worker's tasks. Plain words are
// atomics; texts and sets sit behind a small lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

class DeviceMainDef {
public:
    // --- selection ---
    std::atomic<int> currentProfile{1};      // CurrentProfile: every config read/write uses it
    std::atomic<int> selectedDeviceType{0};  // the window's selected device type (0 = none)
    std::atomic<bool> mousePresent{false};   // enables the idle notification read
    std::atomic<bool> connectionTextShown{false};
    std::atomic<int> currentLightMode{1};    // lighting mode shown/sent for the current profile

    // --- what the information reply (0x10) said ---
    std::atomic<uint16_t> firmwareVersion{0};
    std::atomic<uint16_t> sensorId{0};
    std::atomic<int> minDpi{50};
    std::atomic<int> maxDpi{26000};
    std::atomic<int> reportRateClass{4};     // 4..7: how many report rates the mouse offers
    std::atomic<uint8_t> batteryA{0};
    std::atomic<uint8_t> batteryB{0};
    std::atomic<uint8_t> presence{0};
    // The receiver answered but its mouse did not (asleep or out of range): changes are kept
    // as unsent until it wakes.
    std::atomic<bool> mouseAsleep{false};

    // --- DPI stage and count as last reported by (or sent to) the mouse ---
    std::atomic<int> deviceDpiStage{-1};
    std::atomic<int> deviceDpiCount{-1};

    // --- settings read once per device type and run ---
    bool WasSettingsRead(int deviceType) const {
        std::lock_guard<std::mutex> guard(lock_);
        return typesRead_.count(deviceType) != 0;
    }
    void MarkSettingsRead(int deviceType) {
        std::lock_guard<std::mutex> guard(lock_);
        typesRead_.insert(deviceType);
    }
    void ForgetSettingsRead() {
        std::lock_guard<std::mutex> guard(lock_);
        typesRead_.clear();
    }

    // --- texts ---
    std::string ReceiverVersion() const { return Get(receiverVersion_); }
    void SetReceiverVersion(const std::string& text) { Set(receiverVersion_, text); }
    std::string NewestSoftwareVersion() const { return Get(newestSoftware_); }
    void SetNewestSoftwareVersion(const std::string& text) { Set(newestSoftware_, text); }
    std::string NewestFirmwareVersion() const { return Get(newestFirmware_); }
    void SetNewestFirmwareVersion(const std::string& text) { Set(newestFirmware_, text); }

    std::atomic<int> softwareState{0}; // 1 newer available, 2 not newer, 0 not checked
    std::atomic<int> firmwareState{0};

private:
    std::string Get(const std::string& field) const {
        std::lock_guard<std::mutex> guard(lock_);
        return field;
    }
    void Set(std::string& field, const std::string& text) {
        std::lock_guard<std::mutex> guard(lock_);
        field = text;
    }

    mutable std::mutex lock_;
    std::set<int> typesRead_;
    std::string receiverVersion_;
    std::string newestSoftware_;
    std::string newestFirmware_;
};
