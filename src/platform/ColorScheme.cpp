#include "platform/ColorScheme.h"

ColorScheme ChooseColorScheme(int storedChoice, std::optional<uint32_t> desktopPreference) {
    if (storedChoice == kSchemePreferDark || storedChoice == kSchemePreferLight) {
        return storedChoice == kSchemePreferLight ? ColorScheme::kLight : ColorScheme::kDark;
    }
    if (desktopPreference && *desktopPreference == static_cast<uint32_t>(kSchemePreferLight)) {
        return ColorScheme::kLight;
    }
    return ColorScheme::kDark;
}
