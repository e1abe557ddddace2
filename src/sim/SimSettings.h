#pragma once
// What the simulated firmware keeps, in its own terms: wire codes and sensor units, colours in
// wire byte order. This is what persists between runs and what the settings reads report.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

inline constexpr int kSimStages = 6;
inline constexpr int kSimLightColours = 7;
inline constexpr int kSimButtonSlots = 9;

struct SimStage {
    uint16_t x = 0; // sensor units
    uint16_t y = 0;
    bool operator==(const SimStage&) const = default;
};

// Three bytes in the order they travel (the first is red).
using SimColour = std::array<uint8_t, 3>;
using SimButtonSlot = std::array<uint8_t, 3>;

struct SimSettings {
    uint8_t reportRate = 1; // 8, 4, 2, 1, 16, 32, 64
    uint8_t stageIndex = 0; // 0-based, below stageCount
    uint8_t stageCount = 1; // 1..6
    std::array<SimStage, kSimStages> stages{};
    std::array<SimColour, kSimStages> stageColours{};
    uint8_t lightMode = 1; // 0..5
    uint8_t brightness = 0; // 0..4
    uint8_t speed = 0;      // 0..4
    std::array<SimColour, kSimLightColours> lightColours{};
    uint8_t liftoff = 1;    // 1 or 2
    std::array<uint8_t, 2> sensorOptions{}; // 0 or 1 each
    uint8_t sleep = 60;     // 6, 30, 60, 90, 180
    uint8_t wake = 1;       // 0 or 1
    uint8_t closeLight = 0; // 0 or 1
    uint8_t respondTime = 8; // 4..20
    std::array<SimButtonSlot, kSimButtonSlots> buttons{};

    bool operator==(const SimSettings&) const = default;
};

// Macro data per slot: the slot byte, then one 4-byte record per event.
using SimMacros = std::map<int, std::vector<uint8_t>>;
