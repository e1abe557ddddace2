#include "ui/dui/Scheme.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace DUI::Theme {

namespace {

Palette MakeDark() {
    Palette p;
    p.window = QColor(0x14, 0x16, 0x1A);
    p.backdropTop = QColor(0x17, 0x1A, 0x1F);
    p.panel = QColor(0x1D, 0x20, 0x26);
    p.panelBorder = QColor(0x2C, 0x31, 0x3A);
    p.content = QColor(0x23, 0x27, 0x2E);
    p.caption = QColor(0x22, 0x26, 0x2D);
    p.card = QColor(0x20, 0x23, 0x2A);
    p.cardHover = QColor(0x2A, 0x2F, 0x38);
    p.cardShade = QColor(0x1A, 0x1D, 0x22);
    p.listRow = QColor(0x26, 0x2A, 0x32);
    p.raised = QColor(0x29, 0x2D, 0x35);
    p.hover = QColor(0x34, 0x3A, 0x45);
    p.pressed = QColor(0x22, 0x26, 0x2D);
    p.field = QColor(0x22, 0x26, 0x2D);
    p.menu = QColor(0x23, 0x27, 0x2E);
    p.menuBorder = QColor(0x3A, 0x40, 0x4B);
    p.text = QColor(0xE6, 0xE8, 0xEB);
    p.textDim = QColor(0x96, 0x9C, 0xA6);
    p.textDisabled = QColor(0x5C, 0x61, 0x6A);
    p.leader = QColor(0x80, 0x87, 0x92);
    p.hairline = QColor(255, 255, 255, 40);
    p.onAccent = QColor(0xFF, 0xFF, 0xFF);
    p.danger = QColor(0xE5, 0x48, 0x4D);
    p.good = QColor(0x3C, 0xC8, 0x64);
    p.warning = QColor(0xF0, 0xB4, 0x29);
    p.shade = QColor(0, 0, 0, 120);
    p.shellLight = QColor(0x3A, 0x3F, 0x49);
    p.shellDark = QColor(0x1B, 0x1E, 0x24);
    p.shellEdge = QColor(0x58, 0x5F, 0x6B);
    p.seam = QColor(0x0E, 0x10, 0x13);
    return p;
}

// Cool greys around white panels on a pale window; text and lines dark enough to read at 4.5:1.
Palette MakeLight() {
    Palette p;
    p.window = QColor(0xF1, 0xF3, 0xF6);
    p.backdropTop = QColor(0xF8, 0xF9, 0xFB);
    p.panel = QColor(0xFF, 0xFF, 0xFF);
    p.panelBorder = QColor(0xD5, 0xDA, 0xE1);
    p.content = QColor(0xF7, 0xF8, 0xFA);
    p.caption = QColor(0xFF, 0xFF, 0xFF);
    p.card = QColor(0xF6, 0xF7, 0xF9);
    p.cardHover = QColor(0xFF, 0xFF, 0xFF);
    p.cardShade = QColor(0xEE, 0xF1, 0xF5);
    p.listRow = QColor(0xEE, 0xF1, 0xF5);
    p.raised = QColor(0xE9, 0xEC, 0xF0);
    p.hover = QColor(0xDE, 0xE2, 0xE8);
    p.pressed = QColor(0xD2, 0xD7, 0xDE);
    p.field = QColor(0xFF, 0xFF, 0xFF);
    p.menu = QColor(0xFF, 0xFF, 0xFF);
    p.menuBorder = QColor(0xC9, 0xCF, 0xD7);
    p.text = QColor(0x1D, 0x21, 0x27);
    p.textDim = QColor(0x55, 0x5D, 0x6A);
    p.textDisabled = QColor(0xA0, 0xA6, 0xB0);
    p.leader = QColor(0x9A, 0xA1, 0xAC);
    p.hairline = QColor(0, 0, 0, 45);
    p.onAccent = QColor(0xFF, 0xFF, 0xFF);
    p.danger = QColor(0xCC, 0x2E, 0x36);
    p.good = QColor(0x1E, 0x9E, 0x4A);
    p.warning = QColor(0xD1, 0x8E, 0x00);
    p.shade = QColor(0, 0, 0, 120);
    p.shellLight = QColor(0xFF, 0xFF, 0xFF);
    p.shellDark = QColor(0xD9, 0xDE, 0xE5);
    p.shellEdge = QColor(0xA9, 0xB0, 0xBA);
    p.seam = QColor(0x6B, 0x72, 0x7D);
    return p;
}

std::atomic<Scheme>& SchemeInUse() {
    static std::atomic<Scheme> scheme{Scheme::kDark};
    return scheme;
}

constexpr double kTextContrast = 4.5;
constexpr int kNeutralChroma = 24; // largest channel spread of a grey, out of 255

bool Neutral(const QColor& color) {
    const int high = std::max({color.red(), color.green(), color.blue()});
    const int low = std::min({color.red(), color.green(), color.blue()});
    return high - low <= kNeutralChroma;
}

double Luminance(const QColor& color) {
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) +
           0.0722 * linear(color.blue());
}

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
        if (Distance(color, dark.*role) < Distance(color, dark.*nearest)) {
            nearest = role;
        }
    }
    return WithAlphaOf(LightPalette().*nearest, color);
}

} // namespace

const Palette& DarkPalette() {
    static const Palette palette = MakeDark();
    return palette;
}

const Palette& LightPalette() {
    static const Palette palette = MakeLight();
    return palette;
}

const Palette& PaletteOf(Scheme scheme) {
    return scheme == Scheme::kLight ? LightPalette() : DarkPalette();
}

const Palette& Colors() {
    return PaletteOf(CurrentScheme());
}

Scheme CurrentScheme() {
    return SchemeInUse().load();
}

void SetScheme(Scheme scheme) {
    SchemeInUse().store(scheme);
}

QColor Ink(const QColor& chosenForDark) {
    return CurrentScheme() == Scheme::kLight ? LightInk(chosenForDark) : chosenForDark;
}

QColor Surface(const QColor& chosenForDark) {
    return CurrentScheme() == Scheme::kLight ? LightSurface(chosenForDark) : chosenForDark;
}

double Contrast(const QColor& a, const QColor& b) {
    double first = Luminance(a) + 0.05;
    double second = Luminance(b) + 0.05;
    if (first < second) {
        std::swap(first, second);
    }
    return first / second;
}

} // namespace DUI::Theme
