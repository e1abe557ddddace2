#pragma once
// Control ids, text numbers, configuration bits and fixed colours of the lighting page.

#include <cstdint>

namespace lighting_page {

enum ControlId : int {
    kMode = 197,
    kSettingsBack = 198,
    kColourBack = 199,
    kSettingsCaption = 200,
    kReset = 201,
    kBrightnessCaption = 202,
    kBrightnessLine = 203,
    kBrightness = 204,
    kSpeedCaption = 205,
    kSpeedLine = 206,
    kSpeed = 207,
    kColourCaption = 208,
    kFirstPreset = 209,
    kLastPreset = 216,
    kSetCaption = 217,
    kFirstSlot = 218,
    kLastSlot = 224,
    kPaletteCaption = 225,
    kPalette = 226,
    kSample = 227,
    kRedLabel = 228,
    kGreenLabel = 229,
    kBlueLabel = 230,
    kRedEdit = 231,
    kGreenEdit = 232,
    kBlueEdit = 233,
};

namespace text {
inline constexpr int kSettingsCaption = 267;
inline constexpr int kBrightnessCaption = 268;
inline constexpr int kSpeedCaption = 269;
inline constexpr int kColourCaption = 270;
inline constexpr int kPaletteCaption = 271;
inline constexpr int kSetCaption = 272;
inline constexpr int kResetQuestion = 275;
inline constexpr int kResetTitle = 276;
inline constexpr int kBrightnessLine = 278;
inline constexpr int kSpeedLine = 279;
} // namespace text

// Bits of a lighting row's config_func: which settings the mode has.
inline constexpr int kHasBrightness = 1;
inline constexpr int kHasSpeed = 2;
inline constexpr int kHasSingleColour = 16;
inline constexpr int kHasColourSet = 2048;

inline constexpr uint32_t kPresetColours[] = {0x0000FF, 0xFF00F0, 0xFF0C00, 0xFCFF00,
                                              0x06FF00, 0x00DEFF, 0x0048FF, 0xFFFFFF};
inline constexpr int kSlotCount = 7;
inline constexpr uint32_t kSampleAtCreation = 0xD027FB;
inline constexpr int kBrightnessAtCreation = 4;
inline constexpr int kSpeedAtCreation = 2;
inline constexpr int kSliderMaximum = 4;
// Brightness line percentages for positions 0 to 4.
inline constexpr int kBrightnessPercent[] = {0, 25, 50, 75, 100};
// The lighting rows deleted by the reset.
inline constexpr int kFirstProfile = 1;
inline constexpr int kLastProfile = 5;

} // namespace lighting_page
