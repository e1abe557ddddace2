/*
 * Supplies the colours, style sheets, images and vector drawings that controls paint with. Colours
 * are worked out from the current scheme and the manager's select colour on each call, so a
 * changed scheme shows at the next paint. Skin images go through one path-keyed cache guarded by a
 * mutex, and ClearSkinCache empties it. The drawing functions place their shapes by fractions of
 * the box they are given, so they work at different sizes, and those that change the painter's
 * pen, brush or hints save and restore it.
 */
#include "ui/dui/Theme.h"

#include "ui/dui/Manager.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace DUI::Theme {

// Takes the channels from the low byte up and ignores the top byte, so the result is opaque:
// 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor FromColorRef(uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

// Alpha is dropped, so a translucent colour does not survive a round trip through this form.
uint32_t ToColorRef(const QColor& color) {
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore:
// 0x80FF0000 is a half-transparent red.
QColor FromArgb(uint32_t argb) {
    return QColor::fromRgba(argb);
}

QColor Accent() {
    return Ink(Manager::SelectColor());
}

QColor FocusMark() {
    constexpr double kLeastContrast = 3.0;
    const Palette& p = Colors();
    const QColor accent = Accent();
    // One surface with too little contrast is enough to give up the accent everywhere, so the mark
    // has the same colour on all surfaces. A contrast of exactly 3.0 still passes.
    for (const QColor& surface : {p.window, p.panel, p.content, p.caption, p.card, p.raised,
                                  p.hover, p.field, p.pressed}) {
        if (Contrast(accent, surface) < kLeastContrast) {
            return p.text;
        }
    }
    return accent;
}

// `percent` is a Qt factor in which 100 means no change: 200 halves the brightness in the light
// scheme, and 150 makes a colour half as bright again in the other. Values below 100 move the
// colour the opposite way.
QColor TowardText(const QColor& color, int percent) {
    return CurrentScheme() == Scheme::kLight ? color.darker(percent) : color.lighter(percent);
}

QString MenuStyleSheet(int itemPadding) {
    const Palette& p = Colors();
    // The arg() calls must stay in this order. The first fills %1 to %3 in one pass, each integer
    // call fills the lowest marker left (%4, then %5), and the last fills %6 and %7. The side
    // padding is two and a half times `itemPadding` in integer arithmetic: 6 gives 6px and 15px, 5
    // gives 5px and 12px.
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 6px; "
                          "padding: 4px; }"
                          "QMenu::item { color: %3; padding: %4px %5px; border-radius: 4px; }"
                          "QMenu::item:selected { background: %6; color: %7; }")
        .arg(p.menu.name(), p.menuBorder.name(), p.text.name())
        .arg(itemPadding)
        .arg(itemPadding * 5 / 2)
        .arg(Accent().name(), p.onAccent.name());
}

QString InlineEditorStyleSheet() {
    const Palette& p = Colors();
    // %3 stands twice, so the accent colours both the border and the selection background.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 4px; padding: 0 6px; selection-background-color: %3; "
                          "selection-color: %4; }")
        .arg(p.field.name(), p.text.name(), Accent().name(), p.onAccent.name());
}

namespace {
// Guards Cache(). The mutex is not recursive, so code that runs while it is held must not call
// Skin or ClearSkinCache.
QMutex& CacheLock() {
    static QMutex lock;
    return lock;
}
// Maps the full image path to its pixmap, with a null pixmap for a file that was not found or not
// readable. Access it only with CacheLock() held.
QHash<QString, QPixmap>& Cache() {
    static QHash<QString, QPixmap> cache;
    return cache;
}
} // namespace

QPixmap Skin(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    QString relative = QString::fromStdString(name);
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One pass turns four slashes into two, so it repeats until no pair is left. Different
    // spellings of a name thus share one cache entry.
    while (relative.contains(QStringLiteral("//"))) {
        relative.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
    QString folder = QString::fromStdString(Manager::GetSkinDir());
    // Without this return an empty folder would become "/" below, and the image would be looked up
    // from the root of the file system.
    if (folder.isEmpty()) {
        return {};
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    const QString path = folder + relative;
    // Held through the load as well, so two callers asking for the same new image do not both read
    // the file.
    QMutexLocker guard(&CacheLock());
    auto found = Cache().find(path);
    if (found != Cache().end()) {
        return *found;
    }
    // A failed lookup is cached too, which saves asking the disk at every paint. A file added
    // later is therefore seen only after ClearSkinCache. Because the key holds the folder, another
    // skin folder gets entries of its own.
    const QPixmap image = QFile::exists(path) ? ImageFile(path) : QPixmap();
    Cache().insert(path, image);
    return image;
}

QPixmap ImageFile(const QString& path) {
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    // With detection off, the reader relies on the format given by the suffix, so a file with a
    // wrong suffix fails here and falls through to the load below.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull()) {
        return QPixmap::fromImage(std::move(image));
    }
    QPixmap guessed;
    guessed.load(path);
    return guessed;
}

// Pixmaps already handed out stay valid, since QPixmap shares its data by reference count.
void ClearSkinCache() {
    QMutexLocker guard(&CacheLock());
    Cache().clear();
}

void DrawSkinFrame(QPainter& painter, const QPixmap& image, int frames, int index,
                   const QRectF& target) {
    if (image.isNull()) {
        return;
    }
    // At least one frame avoids a division by zero, and an index out of range shows the nearest
    // frame: index 5 of 4 draws frame 3. In an image 120 wide with 4 frames, that frame starts at
    // x = 90. The width is a double, so an image that does not divide evenly is still split into
    // equal parts.
    frames = std::max(1, frames);
    index = std::clamp(index, 0, frames - 1);
    const double width = static_cast<double>(image.width()) / frames;
    painter.drawPixmap(target, image, QRectF(width * index, 0, width, image.height()));
}

Glyph GlyphForImage(const std::string& image) {
    static const std::pair<const char*, Glyph> kTable[] = {
        {"sysbtn_close", Glyph::kClose},
        {"btn_close", Glyph::kClose},
        {"sysbtn_min", Glyph::kMinimise},
        {"sysbtn_maximize", Glyph::kMaximise},
        {"sysbtn_restore", Glyph::kRestore},
        {"sysbtn_setting", Glyph::kSettings},
        {"btn_reset", Glyph::kReset},
        {"img_help", Glyph::kHelp},
        {"img_btn_pre", Glyph::kPrevious},
        {"img_btn_next", Glyph::kNext},
        {"img_return", Glyph::kBack},
        {"icon_arrow_up", Glyph::kArrowUp},
        {"icon_rec", Glyph::kRecord},
        {"icon_stop_rec", Glyph::kStop},
        {"btn_more", Glyph::kMore},
        {"tab_home", Glyph::kHome},
        {"tab_key", Glyph::kKeys},
        {"tab_dpi", Glyph::kDpi},
        {"tab_macro", Glyph::kMacro},
        {"tab_light", Glyph::kLight},
        {"tab_set", Glyph::kInfo},
        {"icon_windows", Glyph::kWindows},
        {"icon_list", Glyph::kList},
        {"img_recorditem_up", Glyph::kArrowUp},
        {"img_recorditem_down", Glyph::kNext},
    };
    // "icon_stop_rec" must win over "icon_rec": test longer names first.
    Glyph best = Glyph::kNone;
    size_t bestLength = 0;
    // A key may stand anywhere in the name, so folders and suffixes do not matter. The longest
    // match wins whatever the table order: "sysbtn_close.png" contains both "btn_close" (9
    // characters) and "sysbtn_close" (12), and the latter decides. A name without a match gives
    // kNone, which DrawGlyph draws as nothing.
    for (const auto& [key, glyph] : kTable) {
        const std::string needle(key);
        if (image.find(needle) != std::string::npos && needle.size() > bestLength) {
            best = glyph;
            bestLength = needle.size();
        }
    }
    if (best == Glyph::kNext && image.find("down") != std::string::npos) {
        return Glyph::kNext; // drawn rotated by the caller's box orientation
    }
    return best;
}

void DrawGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, so a glyph keeps its proportions and sits centred in an
    // oblong box. The pen grows with it but stays at least 1.4 wide, which keeps small glyphs
    // visible.
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const double h = s * 0.5;
    QPen pen(color, std::max(1.4, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Arrows that point along a line of text point the other way in a right-to-left window.
    const bool pointsAlongText =
        glyph == Glyph::kPrevious || glyph == Glyph::kBack || glyph == Glyph::kNext;
    const double flip =
        pointsAlongText && painter.layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
    // Maps glyph units to the box: (0, 0) is the centre, 1 is half the shorter side, and y points
    // down. In a 40 by 20 box, P(0.5, 0) lies 5 to the right of the centre. Only the three arrows
    // are mirrored; a rectangle built from two P corners would get a negative width if its glyph
    // were added to them.
    auto P = [&](double x, double y) { return QPointF(c.x() + flip * x * h, c.y() + y * h); };
    switch (glyph) {
    case Glyph::kNone:
        break;
    case Glyph::kClose:
        painter.drawLine(P(-0.45, -0.45), P(0.45, 0.45));
        painter.drawLine(P(-0.45, 0.45), P(0.45, -0.45));
        break;
    case Glyph::kMinimise:
        painter.drawLine(P(-0.5, 0.1), P(0.5, 0.1));
        break;
    case Glyph::kMaximise:
        painter.drawRoundedRect(QRectF(P(-0.45, -0.45), P(0.45, 0.45)), 1.5, 1.5);
        break;
    case Glyph::kRestore:
        painter.drawRect(QRectF(P(-0.5, -0.2), P(0.2, 0.5)));
        painter.drawPolyline(
            QPolygonF({P(-0.2, -0.2), P(-0.2, -0.5), P(0.5, -0.5), P(0.5, 0.2), P(0.2, 0.2)}));
        break;
    case Glyph::kSettings: {
        painter.drawEllipse(c, h * 0.28, h * 0.28);
        // Eight teeth, 45 degrees apart, start just inside the outer ring of radius 0.5 so that
        // they join it without a gap.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            painter.drawLine(P(std::cos(a) * 0.45, std::sin(a) * 0.45),
                             P(std::cos(a) * 0.72, std::sin(a) * 0.72));
        }
        painter.drawEllipse(c, h * 0.5, h * 0.5);
        break;
    }
    case Glyph::kReset: {
        QRectF arc(P(-0.55, -0.55), P(0.55, 0.55));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this starts at 60 degrees and runs 280, leaving a gap of 80.
        painter.drawArc(arc, 60 * 16, 280 * 16);
        // The arc's starting point: 0.55 times the cosine and sine of 60 degrees is about 0.28 and
        // 0.48. The arrow head must move with it if the radius or the start angle changes.
        const QPointF tip = P(0.28, -0.48);
        painter.drawLine(tip, tip + QPointF(-h * 0.35, -h * 0.12));
        painter.drawLine(tip, tip + QPointF(-h * 0.05, h * 0.35));
        break;
    }
    case Glyph::kHelp: {
        painter.drawEllipse(c, h * 0.8, h * 0.8);
        QFont font = Manager::Font(static_cast<int>(s * 0.6), true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::kPrevious:
    case Glyph::kBack:
        painter.drawPolyline(QPolygonF({P(0.2, -0.5), P(-0.3, 0), P(0.2, 0.5)}));
        // Both glyphs share the arrow head; the shaft is what sets kBack apart.
        if (glyph == Glyph::kBack) {
            painter.drawLine(P(-0.3, 0), P(0.55, 0));
        }
        break;
    case Glyph::kNext:
        painter.drawPolyline(QPolygonF({P(-0.2, -0.5), P(0.3, 0), P(-0.2, 0.5)}));
        break;
    case Glyph::kArrowUp:
        painter.drawPolyline(QPolygonF({P(-0.45, 0.2), P(0, -0.3), P(0.45, 0.2)}));
        break;
    case Glyph::kRecord:
        // Recording and stop use the scheme's danger colour and ignore `color`.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors().danger);
        painter.drawEllipse(c, h * 0.5, h * 0.5);
        break;
    case Glyph::kStop:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colors().danger);
        painter.drawRoundedRect(QRectF(P(-0.42, -0.42), P(0.42, 0.42)), 2, 2);
        break;
    case Glyph::kMore:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (int i = -1; i <= 1; ++i) {
            painter.drawEllipse(P(i * 0.45, 0), h * 0.11, h * 0.11);
        }
        break;
    case Glyph::kHome:
        painter.drawPolyline(QPolygonF({P(-0.6, 0), P(0, -0.6), P(0.6, 0)}));
        painter.drawPolyline(
            QPolygonF({P(-0.42, -0.15), P(-0.42, 0.6), P(0.42, 0.6), P(0.42, -0.15)}));
        break;
    case Glyph::kKeys:
        painter.drawRoundedRect(QRectF(P(-0.4, -0.65), P(0.4, 0.65)), h * 0.38, h * 0.38);
        painter.drawLine(P(0, -0.65), P(0, -0.15));
        painter.drawLine(P(-0.4, -0.15), P(0.4, -0.15));
        break;
    case Glyph::kDpi:
        painter.drawLine(P(-0.6, 0.5), P(0.6, 0.5));
        painter.drawLine(P(-0.6, 0.5), P(-0.6, 0.2));
        painter.drawLine(P(-0.2, 0.5), P(-0.2, -0.1));
        painter.drawLine(P(0.2, 0.5), P(0.2, -0.4));
        painter.drawLine(P(0.6, 0.5), P(0.6, -0.65));
        break;
    case Glyph::kMacro:
        painter.drawRoundedRect(QRectF(P(-0.65, -0.45), P(0.65, 0.45)), 2, 2);
        for (int i = -1; i <= 1; ++i) {
            // A point takes the size of the round pen, so the keys show as dots.
            painter.drawPoint(P(i * 0.35, -0.12));
        }
        painter.drawLine(P(-0.3, 0.2), P(0.3, 0.2));
        break;
    case Glyph::kLight:
        painter.drawEllipse(P(0, -0.15), h * 0.42, h * 0.42);
        painter.drawLine(P(-0.18, 0.45), P(0.18, 0.45));
        painter.drawLine(P(-0.12, 0.65), P(0.12, 0.65));
        break;
    case Glyph::kInfo:
        painter.drawEllipse(c, h * 0.7, h * 0.7);
        painter.drawLine(P(0, -0.05), P(0, 0.4));
        painter.drawPoint(P(0, -0.35));
        break;
    case Glyph::kWindows:
        painter.drawRoundedRect(QRectF(P(-0.7, -0.5), P(0.7, 0.35)), 2, 2);
        painter.drawLine(P(-0.3, 0.65), P(0.3, 0.65));
        break;
    case Glyph::kList:
        for (int i = -1; i <= 1; ++i) {
            painter.drawLine(P(-0.5, i * 0.4), P(0.5, i * 0.4));
        }
        break;
    }
    painter.restore();
}

void DrawCard(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& border,
              double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent border means no outline at all.
    painter.setPen(border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset centres the 1-wide outline on pixel rows: a box from 0 to 100 is
    // stroked along 0.5 and 99.5, so the line stays inside the box and sharp on an unscaled
    // painter.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void DrawMousePicture(QPainter& painter, const QRectF& box, int variant, const QColor& accent) {
    DrawMousePicture(painter, box, variant, accent, Colors());
}

// Starts from 92% of the box height and shrinks to 90% of its width when the body would be too
// wide. For variant 0 a 100 by 100 box gives about 53.4 by 92, while a 50 by 100 box gives 45 by
// about 77.6. The aspect ratio holds in both cases, and the body is centred.
QRectF MouseBodyRect(const QRectF& box, int variant) {
    // Three families of shells: symmetric, right-handed ergonomic, and slim.
    const int shape = ((variant % 3) + 3) % 3;
    const double aspect = shape == 1 ? 0.64 : shape == 2 ? 0.54 : 0.58;
    double height = box.height() * 0.92;
    double width = height * aspect;
    if (width > box.width() * 0.9) {
        width = box.width() * 0.9;
        height = width / aspect;
    }
    return QRectF(box.center().x() - width / 2, box.center().y() - height / 2, width, height);
}

void DrawMousePicture(QPainter& painter, const QRectF& box, int variant, const QColor& accent,
                      const Palette& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Must match the choice in MouseBodyRect, or the outline would be drawn in the proportions of
    // another shell.
    const int shape = ((variant % 3) + 3) % 3;
    const QRectF body = MouseBodyRect(box, variant);
    const double x0 = body.left();
    const double y0 = body.top();
    const double w = body.width();
    const double hh = body.height();
    // Maps fractions of the body to painter coordinates, with (0, 0) at its top left and (1, 1) at
    // its bottom right. Values slightly outside that range are allowed and reach past the body.
    auto P = [&](double fx, double fy) { return QPointF(x0 + fx * w, y0 + fy * hh); };

    QPainterPath shell;
    if (shape == 1) {
        // Higher on the right, a thumb rest on the left.
        shell.moveTo(P(0.46, 0.0));
        shell.cubicTo(P(0.86, 0.0), P(1.0, 0.2), P(1.0, 0.46));
        shell.cubicTo(P(1.0, 0.7), P(0.92, 0.92), P(0.54, 1.0));
        shell.cubicTo(P(0.2, 0.98), P(0.02, 0.84), P(0.04, 0.62));
        shell.cubicTo(P(-0.04, 0.5), P(0.06, 0.4), P(0.04, 0.3));
        shell.cubicTo(P(0.04, 0.1), P(0.2, 0.0), P(0.46, 0.0));
    } else if (shape == 2) {
        shell.moveTo(P(0.5, 0.0));
        shell.cubicTo(P(0.9, 0.0), P(0.98, 0.16), P(0.96, 0.4));
        shell.cubicTo(P(0.94, 0.6), P(1.0, 0.84), P(0.5, 1.0));
        shell.cubicTo(P(0.0, 0.84), P(0.06, 0.6), P(0.04, 0.4));
        shell.cubicTo(P(0.02, 0.16), P(0.1, 0.0), P(0.5, 0.0));
    } else {
        shell.moveTo(P(0.5, 0.0));
        shell.cubicTo(P(0.86, 0.0), P(1.0, 0.18), P(1.0, 0.42));
        shell.cubicTo(P(1.0, 0.62), P(0.97, 0.86), P(0.5, 1.0));
        shell.cubicTo(P(0.03, 0.86), P(0.0, 0.62), P(0.0, 0.42));
        shell.cubicTo(P(0.0, 0.18), P(0.14, 0.0), P(0.5, 0.0));
    }

    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, colors.shellLight);
    fill.setColorAt(1, colors.shellDark);
    painter.setPen(QPen(colors.shellEdge, std::max(1.0, w * 0.012)));
    painter.setBrush(fill);
    // The parts below are painted over the shell, so their order decides what covers what; the
    // wheel, for one, hides the middle of the button split.
    painter.drawPath(shell);

    // Slim shells carry a lattice of holes on the back.
    if (shape == 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.seam);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Odd rows shift by half a column. Even rows have holes at 0.26, 0.42, 0.58 and
                // 0.74; odd rows at 0.34, 0.50 and 0.66, because their fourth, at 0.82, would come
                // too near the edge and is skipped. That makes 18 holes.
                const double fx = 0.26 + col * 0.16 + (row % 2) * 0.08;
                const double fy = 0.5 + row * 0.065;
                if (fx < 0.8) {
                    painter.drawEllipse(P(fx, fy), w * 0.035, w * 0.035);
                }
            }
        }
    }

    // Button split and wheel.
    QPen seam(colors.seam, std::max(1.0, w * 0.015));
    painter.setPen(seam);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(P(0.5, 0.02), P(0.5, 0.36));
    QPainterPath split;
    split.moveTo(P(0.04, 0.38));
    split.cubicTo(P(0.3, 0.42), P(0.7, 0.42), P(0.97, 0.38));
    painter.drawPath(split);
    painter.setBrush(colors.seam);
    painter.drawRoundedRect(QRectF(P(0.44, 0.1), P(0.56, 0.27)), w * 0.05, w * 0.05);
    // No outline from here until the light strip sets its own pen; only the brush changes between
    // the parts.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(P(0.47, 0.12), P(0.53, 0.25)), w * 0.03, w * 0.03);
    // DPI button.
    painter.setBrush(colors.seam);
    painter.drawRoundedRect(QRectF(P(0.45, 0.31), P(0.55, 0.35)), w * 0.02, w * 0.02);
    // Side buttons on the left flank (three on the ergonomic shell).
    painter.setBrush(colors.shellEdge);
    const int sideButtons = shape == 1 ? 3 : 2;
    // A negative flank lets the buttons of the other two shells stick out past the body's left
    // edge.
    const double flank = shape == 1 ? 0.01 : -0.025;
    for (int i = 0; i < sideButtons; ++i) {
        // The step of 0.09 exceeds the height of 0.075, leaving a gap of 0.015. Three buttons
        // start at 0.42, 0.51 and 0.60.
        const double top = 0.42 + i * 0.09;
        painter.drawRoundedRect(QRectF(P(flank, top), P(flank + 0.055, top + 0.075)), w * 0.02,
                                w * 0.02);
    }
    // Light strip and logo.
    QColor glow = accent;
    // Two thirds opaque, so the shell shows through the strip and the logo.
    glow.setAlpha(170);
    QPen strip(glow, std::max(2.0, w * 0.03), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(strip);
    painter.setBrush(Qt::NoBrush);
    QPainterPath tail;
    if (shape == 2) {
        tail.moveTo(P(0.3, 0.9));
        tail.lineTo(P(0.7, 0.9));
    } else {
        tail.moveTo(P(0.16, 0.86));
        tail.cubicTo(P(0.32, 0.95), P(0.68, 0.95), P(0.84, 0.86));
    }
    painter.drawPath(tail);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    // The slim shell's logo sits higher because the holes begin at 0.5 and fill the usual place.
    const QPointF logo = P(0.5, shape == 2 ? 0.44 : 0.7);
    QPolygonF mark;
    for (int i = 0; i < 3; ++i) {
        // Starts at -90 degrees, which is straight up as y points down, and steps by 120 degrees
        // to form an upright triangle. Both axes use the width, so it stays equilateral on each
        // shell.
        const double a = -M_PI / 2 + i * 2 * M_PI / 3;
        mark << QPointF(logo.x() + std::cos(a) * w * 0.07, logo.y() + std::sin(a) * w * 0.07);
    }
    painter.drawPolygon(mark);
    painter.restore();
}

QPixmap AppIconPixmap(int size) {
    QPixmap image(size, size);
    // A new pixmap has undefined content; without this fill the corners outside the rounded tile
    // could show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(0, 0, size, size);
    QLinearGradient back(box.topLeft(), box.bottomRight());
    back.setColorAt(0, QColor(0x26, 0x2A, 0x33));
    back.setColorAt(1, QColor(0x10, 0x12, 0x16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRoundedRect(box.adjusted(size * 0.04, size * 0.04, -size * 0.04, -size * 0.04),
                            size * 0.22, size * 0.22);
    // The margins leave the mouse 64% of the width and 76% of the height: 64 by 76 in an icon of
    // 100. The palette is passed in so that the icon does not follow the scheme in use.
    DrawMousePicture(painter, box.adjusted(size * 0.18, size * 0.12, -size * 0.18, -size * 0.12), 0,
                     QColor(0x2F, 0x8C, 0xFF), DarkPalette());
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    // Each size is drawn on its own rather than scaled from one picture, so the minimum line
    // widths apply and small icons keep their outlines.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(AppIconPixmap(size));
    }
    return icon;
}

} // namespace DUI::Theme
