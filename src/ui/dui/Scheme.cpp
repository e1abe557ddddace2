/*
 * Builds one palette per scheme from a single table of role colours, remembers which scheme is in
 * use, and translates colours chosen for the dark scheme into light ones. Colors() looks the
 * scheme up at each call, while Ink and Surface take a fixed colour and hand it back untouched in
 * the dark scheme. In the light one both match greys to palette roles, and Ink darkens other
 * colours step by step with Contrast as its test. The scheme is the only state that changes and is
 * atomic; the palettes are built on first use and stay constant.
 */
#include "ui/dui/Scheme.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace DUI::Theme {

namespace {

// Every colour role in both schemes, as 0xAARRGGBB. Light: cool greys around white panels on a
// pale window, with text and lines dark enough to read at 4.5:1.
struct RoleColours {
    QColor Palette::*role;
    QRgb dark;
    QRgb light;
};

// clang-format off
constexpr RoleColours kRoleColours[] = {
    {&Palette::window,       0xFF14161A, 0xFFF1F3F6},
    {&Palette::backdropTop,  0xFF171A1F, 0xFFF8F9FB},
    {&Palette::panel,        0xFF1D2026, 0xFFFFFFFF},
    {&Palette::panelBorder,  0xFF2C313A, 0xFFD5DAE1},
    {&Palette::content,      0xFF23272E, 0xFFF7F8FA},
    {&Palette::caption,      0xFF22262D, 0xFFFFFFFF},
    {&Palette::card,         0xFF20232A, 0xFFF6F7F9},
    {&Palette::cardHover,    0xFF2A2F38, 0xFFFFFFFF},
    {&Palette::cardShade,    0xFF1A1D22, 0xFFEEF1F5},
    {&Palette::listRow,      0xFF262A32, 0xFFEEF1F5},
    {&Palette::raised,       0xFF292D35, 0xFFE9ECF0},
    {&Palette::hover,        0xFF343A45, 0xFFDEE2E8},
    {&Palette::pressed,      0xFF22262D, 0xFFD2D7DE},
    {&Palette::field,        0xFF22262D, 0xFFFFFFFF},
    {&Palette::menu,         0xFF23272E, 0xFFFFFFFF},
    {&Palette::menuBorder,   0xFF3A404B, 0xFFC9CFD7},
    {&Palette::text,         0xFFE6E8EB, 0xFF1D2127},
    {&Palette::textDim,      0xFF969CA6, 0xFF555D6A},
    {&Palette::textDisabled, 0xFF5C616A, 0xFFA0A6B0},
    {&Palette::leader,       0xFF808792, 0xFF9AA1AC},
    {&Palette::hairline,     0x28FFFFFF, 0x2D000000},
    {&Palette::onAccent,     0xFFFFFFFF, 0xFFFFFFFF},
    {&Palette::knob,         0xFFE6E8EB, 0xFFFFFFFF},
    {&Palette::danger,       0xFFE5484D, 0xFFCC2E36},
    {&Palette::good,         0xFF3CC864, 0xFF1E9E4A},
    {&Palette::warning,      0xFFF0B429, 0xFFD18E00},
    {&Palette::shade,        0x78000000, 0x78000000},
    {&Palette::shellLight,   0xFF3A3F49, 0xFFFFFFFF},
    {&Palette::shellDark,    0xFF1B1E24, 0xFFD9DEE5},
    {&Palette::shellEdge,    0xFF585F6B, 0xFFA9B0BA},
    {&Palette::seam,         0xFF0E1013, 0xFF6B727D},
};
// clang-format on

Palette MakePalette(QRgb RoleColours::*scheme) {
    // A role without a row in the table would keep QColor's default, an invalid colour, so a new
    // Palette member needs a row as well.
    Palette p;
    for (const RoleColours& colours : kRoleColours) {
        // fromRgba keeps the alpha byte; fromRgb would make hairline (0x28) and shade (0x78)
        // opaque.
        p.*colours.role = QColor::fromRgba(colours.*scheme);
    }
    return p;
}

// Kept inside a function so that it exists before its first use, even during static
// initialisation. Dark applies until SetScheme is called.
std::atomic<Scheme>& SchemeInUse() {
    static std::atomic<Scheme> scheme{Scheme::kDark};
    return scheme;
}

constexpr double kTextContrast = 4.5;
constexpr int kNeutralChroma = 24; // largest channel spread of a grey, out of 255

// Slightly tinted greys count too: 0x3A404B spreads 0x4B - 0x3A = 17 and is neutral, 0xE5484D
// spreads 157 and is not.
bool Neutral(const QColor& color) {
    const int high = std::max({color.red(), color.green(), color.blue()});
    const int low = std::min({color.red(), color.green(), color.blue()});
    return high - low <= kNeutralChroma;
}

// WCAG relative luminance, from 0 for black to 1 for white. The channels must be made linear
// before they are weighted; alpha plays no part.
double Luminance(const QColor& color) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) +
           0.0722 * linear(color.blue());
}

// Squared, as callers only compare distances. The largest result, 3 * 255 * 255 = 195075, fits an
// int.
int Distance(const QColor& a, const QColor& b) {
    const int r = a.red() - b.red();
    const int g = a.green() - b.green();
    const int bl = a.blue() - b.blue();
    return r * r + g * g + bl * bl;
}

QColor WithAlphaOf(QColor color, const QColor& source) {
    color.setAlpha(source.alpha());
    return color;
}

QColor LightInk(const QColor& color) {
    const Palette& light = LightPalette();
    if (Neutral(color)) {
        const double lightness = color.lightnessF();
        // The dark scheme's own text colours land on their namesakes: 0xE6E8EB has lightness 0.91
        // (text), 0x969CA6 0.62 (textDim) and 0x5C616A 0.39 (textDisabled).
        const QColor& rank = lightness >= 0.8    ? light.text
                             : lightness >= 0.45 ? light.textDim
                                                 : light.textDisabled;
        return WithAlphaOf(rank, color);
    }
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    color.getHslF(&hue, &saturation, &lightness);
    QColor darker = color;
    // Ends after at most about 50 steps of 0.02, since black already passes against raised. A
    // colour that reads well enough from the start skips the loop and keeps its exact value.
    while (lightness > 0 && Contrast(darker, light.raised) < kTextContrast) {
        lightness = std::max(0.0f, lightness - 0.02f);
        darker = QColor::fromHslF(hue, saturation, lightness);
    }
    return WithAlphaOf(darker, color);
}

QColor LightSurface(const QColor& color) {
    if (!Neutral(color) || color.lightnessF() >= 0.5) {
        return color;
    }
    using Role = QColor Palette::*;
    static constexpr Role kSurfaces[] = {
        &Palette::window, &Palette::panel, &Palette::content, &Palette::caption,
        &Palette::card,   &Palette::raised, &Palette::hover,  &Palette::pressed,
        &Palette::menuBorder,
    };
    const Palette& dark = DarkPalette();
    Role nearest = kSurfaces[0];
    for (Role role : kSurfaces) {
        // The strict comparison lets the earlier entry win a tie, so the order of kSurfaces
        // matters: caption and pressed are both 0xFF22262D in the dark scheme, and that grey
        // becomes the light caption colour.
        if (Distance(color, dark.*role) < Distance(color, dark.*nearest)) {
            nearest = role;
        }
    }
    return WithAlphaOf(LightPalette().*nearest, color);
}

} // namespace

const Palette& DarkPalette() {
    static const Palette palette = MakePalette(&RoleColours::dark);
    return palette;
}

const Palette& LightPalette() {
    static const Palette palette = MakePalette(&RoleColours::light);
    return palette;
}

const Palette& PaletteOf(Scheme scheme) {
    return scheme == Scheme::kLight ? LightPalette() : DarkPalette();
}

// The reference belongs to the scheme in use at the time of the call. One kept across SetScheme
// would still show the old palette.
const Palette& Colors() {
    return PaletteOf(CurrentScheme());
}

Scheme CurrentScheme() {
    return SchemeInUse().load();
}

void SetScheme(Scheme scheme) {
    SchemeInUse().store(scheme);
}

// Pass only colours picked for the dark scheme. A value from Colors() is already translated: the
// light scheme's text, 0xFF1D2127, would count as a dark grey and come back as textDisabled.
QColor Ink(const QColor& chosenForDark) {
    return CurrentScheme() == Scheme::kLight ? LightInk(chosenForDark) : chosenForDark;
}

QColor Surface(const QColor& chosenForDark) {
    return CurrentScheme() == Scheme::kLight ? LightSurface(chosenForDark) : chosenForDark;
}

double Contrast(const QColor& a, const QColor& b) {
    // The 0.05 keeps the divisor above zero: black on white gives 1.05 / 0.05 = 21. The swap below
    // makes the order of the arguments irrelevant.
    double first = Luminance(a) + 0.05;
    double second = Luminance(b) + 0.05;
    if (first < second) {
        std::swap(first, second);
    }
    return first / second;
}

} // namespace DUI::Theme
