// Which scheme the window uses for each stored choice and desktop preference.

#include "platform/ColorScheme.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorSchemeChoice, TheStoredChoiceWinsThenTheDesktopThenDark) {
    constexpr auto kDark = ColorScheme::kDark;
    constexpr auto kLight = ColorScheme::kLight;
    const struct {
        int stored;
        std::optional<uint32_t> desktop;
        ColorScheme expected;
    } cases[] = {
        {kSchemeNoPreference, std::nullopt, kDark}, // no portal
        {kSchemeNoPreference, 0u, kDark},           // the desktop has no preference
        {kSchemeNoPreference, 1u, kDark},
        {kSchemeNoPreference, 2u, kLight},
        {kSchemeNoPreference, 7u, kDark},           // a value of a later portal
        {kSchemePreferDark, 2u, kDark},
        {kSchemePreferLight, 1u, kLight},
        {kSchemePreferLight, std::nullopt, kLight},
        {-3, 2u, kLight},                           // a damaged setting follows the desktop
        {99, 1u, kDark},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseColorScheme(c.stored, c.desktop), c.expected)
            << c.stored << " " << c.desktop.value_or(-1);
    }
}

} // namespace
