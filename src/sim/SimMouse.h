#pragma once
// The firmware of one simulated mouse, an independent model of the mouse's command set: it takes
// a command only when the report is whole (65 bytes handed over, report id 0), its status,
// packet and length bytes are those of the command, its sum is right, it carries nothing where
// the command has no data, and every value is one the mouse takes; otherwise it refuses it
// (a non-zero status, or no reply at all for a report that is not whole). It answers the
// settings reads from what it keeps, in its own layout, assembles macro uploads packet by
// packet, and tells who it is. Its handlers live in one file per concern: framing and dispatch
// (SimMouse.cpp), settings, buttons and macros, replies.

#include "sim/SimSettings.h"
#include "sim/SimWire.h"

#include <cstdint>
#include <optional>
#include <string>

// The factory settings of a model, as its definition file gives them (DPI per stage, colours
// 0xBBGGRR, report-rate code, sleep code, 0/1 options, lighting mode and levels).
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
    std::string deviceId = "M001"; // four characters
    uint16_t firmwareVersion = 0x0105;
    uint8_t sensorId = 17;
    uint8_t rateClass = 32; // 16, 32 or 64 on the wire
    uint8_t batteryA = 80;
    uint8_t batteryB = 1;
    uint16_t receiverVersion = 0x0203;
    SimFactorySettings factory;
};

class SimMouse {
public:
    explicit SimMouse(SimIdentity identity = {});

    // One write to the command interface, as handed to the system (report id first). Returns
    // the reply as delivered (64 bytes), or nothing when the mouse drops the report.
    // viaReceiver: it came through the receiver (absent mouse, receiver version).
    std::optional<simwire::Report> Handle(const uint8_t* data, std::size_t length, bool viaReceiver);

    // Why the last request was refused (None when it was taken), for tests and diagnostics.
    simwire::Refusal LastRefusal() const { return lastRefusal_; }
    const std::string& LastRefusalText() const { return lastRefusalText_; }

    SimIdentity& Identity() { return identity_; }
    const SimIdentity& Identity() const { return identity_; }

    // Whether the mouse answers through its receiver (awake and in range).
    bool Present() const { return present_; }
    void SetPresent(bool present) { present_ = present; }

    // Back to the factory settings (what command 0x0F does).
    void FactoryReset();

    // --- what the mouse keeps ---
    const SimSettings& Settings() const { return settings_; }
    // For tests and the state file: changes what the mouse keeps without a command.
    SimSettings& EditSettings() { return settings_; }
    const SimMacros& Macros() const { return macros_; }
    void SetMacro(int slot, std::vector<uint8_t> data) { macros_[slot] = std::move(data); }
    void SetMacros(SimMacros macros) { macros_ = std::move(macros); }
    int DpiStage() const { return settings_.stageIndex; }
    int DpiCount() const { return settings_.stageCount; }
    // The mouse's own DPI button: another stage (and count) without the host.
    void SetDpiStage(int stage, int count);
    // A stage's value in DPI, from the units the mouse keeps.
    int StageDpi(int stage) const;

private:
    using Report = simwire::Report;
    using Refusal = simwire::Refusal;
    struct CommandRule;
    static const CommandRule* RuleOf(uint8_t code);

    Refusal Refuse(Refusal why, std::string text);
    Refusal CheckFrame(const Report& request, const CommandRule& rule);
    Refusal CheckUnused(const Report& request, std::size_t usedDataBytes);
    Refusal Apply(const Report& request, Report& reply, bool viaReceiver);

    Refusal SetRate(const Report& request);
    Refusal SetStages(const Report& request);
    Refusal SetStageColours(const Report& request);
    Refusal SetLighting(const Report& request);
    Refusal SetSensor(const Report& request);
    Refusal SetPower(const Report& request);
    Refusal TakeMacroPacket(const Report& request);
    Refusal SetButtons(const Report& request);
    void AnswerRead(uint8_t code, Report& reply) const;
    // Over the cable the mouse is powered and always there, whatever its receiver would say.
    void AnswerWhoAreYou(Report& reply, bool viaReceiver) const;

    SimIdentity identity_;
    bool present_ = true;
    SimSettings settings_;
    SimMacros macros_;
    // A macro upload in progress (not kept between runs).
    std::vector<uint8_t> upload_;
    int uploadCount_ = 0;
    int uploadNext_ = 0;
    Refusal lastRefusal_ = Refusal::None;
    std::string lastRefusalText_;
};
