#pragma once
// The toolkit's look: colour conversions, skin images from the skin folder, and the vector
// drawings used when a skin image is absent (glyphs, cards, mouse pictures, icon). The colours
// of the dark and light schemes are in Scheme.h.

#include "ui/dui/Scheme.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <string>

namespace DUI::Theme {

inline constexpr double kRadius = 8.0;

// Windows colour value (red in the low byte) <-> QColor.
QColor FromColorRef(uint32_t colorRef);
uint32_t ToColorRef(const QColor& color);
// 0xAARRGGBB.
QColor FromArgb(uint32_t argb);
// The toolkit's accent colour as the scheme in use shows it.
QColor Accent();
// The colour of the keyboard focus mark: the accent where it stands out (3:1 or more) from
// every surface a control sits on, else the scheme's text colour.
QColor FocusMark();
inline constexpr double kFocusMarkWidth = 2.0;
// `color` moved toward the scheme's text colour by `percent` (lighter when dark, darker when
// light): emphasis that keeps a text readable in both schemes.
QColor TowardText(const QColor& color, int percent);

// Style sheets of the Qt widgets used inside controls (menus, in-place editors), in the scheme
// in use.
QString MenuStyleSheet(int itemPadding);
QString InlineEditorStyleSheet();

// Skin image by file name relative to the skin folder ("icon\x.png" works too); null when the
// file does not exist. Cached.
QPixmap Skin(const std::string& name);
// An image file read as its suffix names it. QPixmap(path) first asks every image plug-in
// whether it reads the file, which loads them all for the rest of the process; this loads only
// a plug-in whose format the suffix names (none for a PNG). A file whose suffix is not its format
// is still read, the slow way. Null when the file cannot be read.
QPixmap ImageFile(const QString& path);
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
              const QColor& border = Colors().panelBorder, double radius = kRadius);

// A stylised top view of a mouse; `variant` changes its proportions and accents.
void DrawMousePicture(QPainter& painter, const QRectF& box, int variant, const QColor& accent);
// The same in the colours of `colors` (the program's icon is always drawn dark).
void DrawMousePicture(QPainter& painter, const QRectF& box, int variant, const QColor& accent,
                      const Palette& colors);
// Where DrawMousePicture puts the mouse's body inside `box`.
QRectF MouseBodyRect(const QRectF& box, int variant);
// The program's icon drawn at a size.
QPixmap AppIconPixmap(int size);
QIcon AppIcon();

} // namespace DUI::Theme
