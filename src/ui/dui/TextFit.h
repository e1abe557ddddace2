#pragma once
// Laying a control's text into its room. A text is drawn on one line at the control's font;
// when that is too wide it breaks onto more lines if the room is tall enough, and only then is
// the font made one step smaller. A text that still does not fit is shortened with "…", which
// is right only for user-made names (profiles, macros): every other text must fit, and the fit
// test checks that it does in every language.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace DUI {

// One text of a control and the room it is drawn in (control coordinates).
struct TextRoom {
    QString text;
    QRectF room;
    QFont font;
    int flags = 0;         // Qt alignment flags
    bool mayWrap = true;   // may break onto more lines when the room is tall enough
    bool userText = false; // a user-made name: may be shortened with "…"
};

// The font and flags a text is drawn with, and whether it fits its room without shortening.
struct FittedText {
    QFont font;
    int flags = 0;
    bool fits = true;
};

// The pixel size one font step below `pixelSize` (never below 9 pixels).
int SmallerFontSize(int pixelSize);
FittedText FitText(const TextRoom& text);
// The width the text needs on one line at its own font.
double NaturalWidth(const TextRoom& text);
// Draws the text as FitText lays it out, shortened with "…" when it still does not fit.
void DrawFitted(QPainter& painter, const TextRoom& text);

} // namespace DUI
