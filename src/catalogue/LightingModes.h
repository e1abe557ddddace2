#pragma once
// The lighting effects a definition can offer: for each "light_N" entry its mode number, stored
// name, settings bits (config_func) and the language text number of its name, plus the values a
// newly created lighting row starts with.

#include <array>
#include <cstdint>

// config_func bits: which settings a lighting mode has.
namespace lightbits {
inline constexpr int kBrightness = 1;
inline constexpr int kSpeed = 2;
inline constexpr int kSingleColour = 16;
inline constexpr int kColourSet = 2048;
} // namespace lightbits

struct LightingModeInfo {
    const char* entry; // element name in light_info
    int mode;
    const char* name; // stored row name
    int configFunc;
    int nameText; // language text number, also stored as the row's reserved value
};

inline constexpr int kLightingEntries = 6;

// In the order of the light_info entries, which is also the order of the default rows.
inline constexpr std::array<LightingModeInfo, kLightingEntries> kLightingModes{{
    {"light_1", 1, "流光", lightbits::kBrightness | lightbits::kSpeed, 280},
    {"light_2", 2, "呼吸",
     lightbits::kBrightness | lightbits::kSpeed | lightbits::kSingleColour | lightbits::kColourSet,
     281},
    {"light_3", 3, "常亮", lightbits::kBrightness | lightbits::kSingleColour, 282},
    {"light_4", 4, "霓虹", lightbits::kBrightness | lightbits::kSpeed, 283},
    {"light_5", 5, "七彩波浪", lightbits::kBrightness | lightbits::kSpeed, 284},
    {"light_6", 0, "关闭", 0, 285},
}};

static_assert(kLightingModes[1].configFunc == 2067);
static_assert(kLightingModes[2].configFunc == 17);

// Starting values of a default lighting row.
namespace lightdefaults {
inline constexpr int kBrightness = 4;
inline constexpr int kSpeed = 2;
inline constexpr int kDirection = 0;
inline constexpr int kColorful = 1;
inline constexpr int kColorIndex = 0;
inline constexpr std::array<std::uint32_t, 7> kColours{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00,
                                                       0x00FFFF, 0xFF00FF, 0xFFFFFF};
} // namespace lightdefaults

// The table entry of a mode number; nullptr when no entry has it.
inline const LightingModeInfo* FindLightingMode(int mode) {
    for (const LightingModeInfo& info : kLightingModes) {
        if (info.mode == mode) {
            return &info;
        }
    }
    return nullptr;
}
