#pragma once
// Which colour scheme the window uses: the user's stored choice, or else the desktop's preference.

#include <cstdint>
#include <optional>

enum class ColorScheme { kDark, kLight };

// The values of the user's choice ("color_scheme" in the settings) and of the desktop's
// preference (the "color-scheme" appearance setting of the desktop portal) share one meaning.
inline constexpr int kSchemeNoPreference = 0; // the user: follow the desktop
inline constexpr int kSchemePreferDark = 1;
inline constexpr int kSchemePreferLight = 2;

// A stored choice of dark or light wins; otherwise the desktop's preference decides. Without a
// preference (no portal, no answer, "no preference", or a value this program does not know) the
// window is dark, its own look.
ColorScheme ChooseColorScheme(int storedChoice, std::optional<uint32_t> desktopPreference);
