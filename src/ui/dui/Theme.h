#pragma once
// The toolkit's look: the dark palette, colour conversions, skin images from the skin folder,
// and the vector drawings used when a skin image is absent (glyphs, cards, mouse pictures, icon).

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

#include <cstdint>
#include <string>

namespace DUI::Theme {

// Palette.
inline const QColor kWindow{0x14, 0x16, 0x1A};
inline const QColor kPanel{0x1D, 0x20, 0x26};
inline const QColor kPanelBorder{0x2C, 0x31, 0x3A};
inline const QColor kRaised{0x29, 0x2D, 0x35};
inline const QColor kHover{0x34, 0x3A, 0x45};
inline const QColor kPressed{0x22, 0x26, 0x2D};
inline const QColor kText{0xE6, 0xE8, 0xEB};
inline const QColor kTextDim{0x96, 0x9C, 0xA6};
inline const QColor kTextDisabled{0x5C, 0x61, 0x6A};
inline const QColor kDanger{0xE5, 0x48, 0x4D};
inline const QColor kGood{0x3C, 0xC8, 0x64};
inline constexpr double kRadius = 8.0;

// Windows colour value (red in the low byte) <-> QColor.
QColor FromColorRef(uint32_t colorRef);
uint32_t ToColorRef(const QColor& color);
// 0xAARRGGBB.
QColor FromArgb(uint32_t argb);
QColor Accent();

// Skin image by file name relative to the skin folder ("icon\x.png" works too); null when the
// file does not exist. Cached.
QPixmap Skin(const std::string& name);
void ClearSkinCache();
// Draws frame `index` of `frames` side-by-side frames of `image` into `target`.
void DrawSkinFrame(QPainter& painter, const QPixmap& image, int frames, int index,
                   const QRectF& target);

enum class Glyph {
    kNone,
    kClose,
    kMinimise,
    kMaximise,
    kRestore,
    kSettings,
    kReset,
    kHelp,
    kPrevious,
    kNext,
    kBack,
    kArrowUp,
    kRecord,
    kStop,
    kMore,
    kHome,
    kKeys,
    kDpi,
    kMacro,
    kLight,
    kInfo,
    kWindows,
    kList,
};
// The glyph that stands in for a skin image of this name.
Glyph GlyphForImage(const std::string& image);
void DrawGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color);

void DrawCard(QPainter& painter, const QRectF& box, const QColor& fill,
              const QColor& border = kPanelBorder, double radius = kRadius);

// A stylised top view of a mouse; `variant` changes its proportions and accents.
void DrawMousePicture(QPainter& painter, const QRectF& box, int variant, const QColor& accent);
// The program's icon drawn at a size.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();

} // namespace DUI::Theme
