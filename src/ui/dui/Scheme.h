#pragma once
// The toolkit's two colour schemes: the palette of each, the scheme in use, and how colours that
// pages chose against the dark scheme (texts, lines, fills) are shown in the light one.

#include "platform/ColorScheme.h"

#include <QColor>

namespace DUI::Theme {

using Scheme = ColorScheme;

// Every colour the toolkit draws with, by role.
struct Palette {
    QColor window;       // the window's background
    QColor backdropTop;  // top of the window's gradient
    QColor panel;        // panels and cards on the window
    QColor panelBorder;
    QColor content;      // an area inside a panel (lists, the key area)
    QColor caption;      // caption and bottom bars
    QColor card;         // an unselected choice (DPI stage, report rate, button label)
    QColor cardHover;
    QColor cardShade;    // bottom of a device card's gradient
    QColor listRow;      // a hovered row of a list
    QColor raised;       // buttons, the selected choice
    QColor hover;
    QColor pressed;
    QColor field;        // inside edits, check boxes and radio buttons
    QColor menu;         // drop-down and context menus
    QColor menuBorder;
    QColor text;
    QColor textDim;
    QColor textDisabled;
    QColor leader;       // the lines from button labels to the mouse
    QColor hairline;     // a faint edge around a colour swatch
    QColor onAccent;     // marks drawn on the accent colour (the check mark)
    QColor knob;         // a slider's knob, ringed with the accent
    QColor danger;
    QColor good;
    QColor warning;
    QColor shade;        // a darkening outline (palette ring, charge bolt)
    // The mouse drawn where no picture exists.
    QColor shellLight;
    QColor shellDark;
    QColor shellEdge;
    QColor seam;
};

const Palette& DarkPalette();
const Palette& LightPalette();
const Palette& PaletteOf(Scheme scheme);
// The palette of the scheme in use.
const Palette& Colors();
Scheme CurrentScheme();
// Only changes what later painting uses; Manager::ApplyScheme repaints the windows.
void SetScheme(Scheme scheme);

// A colour a page chose for text or lines against the dark scheme, as the scheme in use shows it.
// The dark scheme shows it as it is. The light one shows a neutral grey as the light scheme's
// text of the same rank (bright: text, mid: dim, dark: disabled) and darkens any other colour,
// keeping its hue, until it reads on the light scheme's raised surfaces (contrast 4.5:1).
QColor Ink(const QColor& chosenForDark);
// A fill a page chose against the dark scheme: a dark neutral becomes the light scheme's surface
// of the dark surface nearest to it; light and coloured fills stay as they are.
QColor Surface(const QColor& chosenForDark);
// WCAG 2 contrast ratio of two opaque colours, from 1 to 21.
double Contrast(const QColor& a, const QColor& b);

} // namespace DUI::Theme
