#pragma once
// The main window's private window messages and command codes.

#include <cstdint>

namespace ui {

inline constexpr uint32_t kWmDeviceChange = 0x0219;
inline constexpr uint32_t kWmRawInput = 0x00FF;
inline constexpr uint32_t kWmCommand = 0x0111;
inline constexpr uint32_t kWmTrayCallback = 1690;
inline constexpr uint32_t kWmQuit = 1691;
inline constexpr uint32_t kWmUpdateFound = 1692;
inline constexpr uint32_t kWmDownloadProgress = 1694;
inline constexpr uint32_t kWmProfileRequest = 1705;
inline constexpr uint32_t kWmMacroListMenu = 1709;
inline constexpr uint32_t kWmInsertMenu = 1710;
inline constexpr uint32_t kWmEventMenu = 1711;
inline constexpr uint32_t kWmRebindTexts = 2022;

inline constexpr int64_t kDeviceArrival = 0x8000;
inline constexpr int64_t kDeviceRemoval = 0x8004;
inline constexpr int64_t kDeviceInterfaceType = 5;
inline constexpr int64_t kQuitMagic = 610;

inline constexpr int64_t kCommandQuit = 100;
inline constexpr int64_t kCommandAbout = 102;

// Tray callback mouse messages.
inline constexpr int64_t kTrayLeftDown = 0x0201;
inline constexpr int64_t kTrayLeftDoubleClick = 0x0203;
inline constexpr int64_t kTrayRightUp = 0x0205;

inline constexpr int kTrayIconId = 109;
// Longest tray tip in characters.
inline constexpr int kTrayTipLength = 127;

} // namespace ui
