/*
 * Fits a text to a rectangle by trying the least change first. FitText measures through two
 * helpers, on one line and then wrapped, at the given font and then one step smaller, and returns
 * the font and flags of the first fit. DrawFitted paints that result and elides only when no
 * attempt fitted.
 */
#include "ui/dui/TextFit.h"

#include "ui/dui/LayoutScale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DUI {

namespace {

constexpr int kSmallestFont = 9;
// Rounding of glyph advances differs between the measuring and the drawing paint engine.
constexpr double kSlack = 0.5;

bool FitsOneLine(const QString& text, const QFont& font, const QRectF& room) {
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(text) <= room.width() + kSlack &&
           metrics.height() <= room.height() + kSlack;
}

// Lays the text out at the room's width with practically unlimited height, so the measured height
// is what the wrapped lines need. A word too long for a line makes the measured width exceed the
// room, which the width test rejects.
bool FitsWrapped(const QString& text, const QFont& font, const QRectF& room) {
    const QFontMetricsF metrics(font);
    // Every word must fit a line by itself; breaking inside a word is not a fit.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, room.width(), 1e6),
                                               Qt::TextWordWrap | Qt::AlignLeft, text);
    return needed.width() <= room.width() + kSlack && needed.height() <= room.height() + kSlack;
}

} // namespace

int SmallerFontSize(int pixelSize) {
    // Large fonts step by two design pixels (LayoutScale.h), smaller ones by one.
    const int step = pixelSize >= ScaledFontSize(16) ? 2 : 1;
    return std::max(kSmallestFont, pixelSize - step);
}

double NaturalWidth(const TextRoom& text) {
    return QFontMetricsF(text.font).horizontalAdvance(text.text);
}

FittedText FitText(const TextRoom& text) {
    FittedText fitted{text.font, text.flags, true};
    if (text.text.isEmpty() || text.room.width() <= 0) {
        return fitted;
    }
    QFont smaller = text.font;
    // pixelSize() is -1 for a font set in points; such a font is simply tried twice at the same
    // size.
    if (text.font.pixelSize() > 0) {
        smaller.setPixelSize(SmallerFontSize(text.font.pixelSize()));
    }
    for (const QFont& font : {text.font, smaller}) {
        fitted.font = font;
        if (FitsOneLine(text.text, font, text.room)) {
            fitted.flags = text.flags;
            return fitted;
        }
        if (text.mayWrap && FitsWrapped(text.text, font, text.room)) {
            fitted.flags = text.flags | Qt::TextWordWrap;
            return fitted;
        }
    }
    // Nothing fitted, so the full font comes back and DrawFitted shortens the text at that size.
    fitted.font = text.font;
    fitted.flags = text.flags;
    fitted.fits = false;
    return fitted;
}

void DrawFitted(QPainter& painter, const TextRoom& text) {
    const FittedText fitted = FitText(text);
    painter.save();
    painter.setFont(fitted.font);
    if (fitted.fits) {
        painter.drawText(text.room, fitted.flags, text.text);
    } else {
        // Measured with the painter's current font, so setFont must come first.
        painter.drawText(text.room, fitted.flags,
                         painter.fontMetrics().elidedText(text.text, Qt::ElideRight,
                                                          int(std::floor(text.room.width()))));
    }
    painter.restore();
}

} // namespace DUI
