#pragma once
// The firmware of one simulated mouse: answers each command frame the way the mouse does (echo
// of the command with status 0), keeps every setting it was sent and reports it back on the
// settings reads, refuses a bad checksum, assembles uploaded macros, and tells who it is.

#include "device/HidReport.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Reply status the simulated firmware gives to a frame it refuses.
inline constexpr uint8_t kSimStatusBadChecksum = 0x01;
inline constexpr uint8_t kSimStatusRefused = 0x02;
inline constexpr uint8_t kSimStatusAbsent = 0x03;

// Bytes 4..64 of the last accepted write of a command (its length byte and payload).
using SimSettingFrame = std::array<uint8_t, kHidReportSize - Frame::kLength>;

// What the simulated mouse holds after a factory reset (values as the store writes them:
// DPI per stage, colours 0xBBGGRR, report-rate code, sleep code, 0/1 options).
struct SimFactorySettings {
    int dpi[6] = {800, 1600, 2400, 3200, 6400, 12800};
    uint32_t colours[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    int dpiCount = 6;
    int dpiIndex = 1;
    int reportRate = 1;
    int liftoff = 1;
    int sensorFlag = 8;
    int sleep = 60;
    int wake = 1;
    int closeLight = 0;
    int respondTime = 8;
    int lightMode = 1;
    int brightness = 3;
    int speed = 2;
};

struct SimIdentity {
    std::string deviceId = "M001";   // four characters
    uint16_t firmwareVersion = 0x0105;
    uint8_t sensorId = 17;
    uint8_t rateClass = 32;          // 16, 32 or 64 on the wire
    uint8_t batteryA = 80;
    uint8_t batteryB = 1;
    uint16_t receiverVersion = 0x0203;
    SimFactorySettings factory;
};

class SimMouse {
public:
    explicit SimMouse(SimIdentity identity = {});

    // Handles one written frame (report id first). Returns the delivered reply (without the
    // report id), or nothing when the firmware does not answer.
    // viaReceiver: the frame came through the receiver (absent mouse, receiver version).
    std::optional<HidReport> Handle(const uint8_t* frame, std::size_t length, bool viaReceiver);

    SimIdentity& Identity() { return identity_; }
    const SimIdentity& Identity() const { return identity_; }

    // Whether the mouse answers through its receiver (awake and in range).
    bool Present() const { return present_; }
    void SetPresent(bool present) { present_ = present; }

    // Back to the factory settings (what command 0x0F does).
    void FactoryReset();

    // --- what the mouse holds ---
    // The stored setting of a write command (0x02..0x07, 0x09); nothing when never set.
    const SimSettingFrame* Setting(uint8_t writeCommand) const;
    void SetSetting(uint8_t writeCommand, const SimSettingFrame& frame);
    const std::map<uint8_t, SimSettingFrame>& Settings() const { return settings_; }
    // Macro data per slot (slot byte first, then 4-byte records) as assembled from 0x08 packets.
    const std::map<int, std::vector<uint8_t>>& Macros() const { return macros_; }
    void SetMacro(int slot, std::vector<uint8_t> data) { macros_[slot] = std::move(data); }
    int DpiStage() const;
    int DpiCount() const;
    // Changes stage and count as the mouse's DPI button does.
    void SetDpiStage(int stage, int count);

private:
    HidReport Reply(uint8_t command, uint8_t status) const;
    HidReport InformationReply() const;
    bool TakeMacroPacket(const uint8_t* frame, uint8_t& status);

    SimIdentity identity_;
    bool present_ = true;
    std::map<uint8_t, SimSettingFrame> settings_;
    std::map<int, std::vector<uint8_t>> macros_;
    std::vector<uint8_t> macroBuffer_;
    int macroNextPacket_ = 0;
    int macroPacketCount_ = 0;
};
