#pragma once
// The font families the toolkit asks for, in order, for an interface language.

#include <QStringList>

namespace DUI {

// The toolkit's font, a Latin fallback and, only for a language written in it, the CJK or Arabic
// family of its script. Resolving a CJK family maps and scans a large font file at first paint;
// text of another script in an interface still finds a font through the system's fallback.
QStringList FontFamiliesFor(int languageId, const QString& toolkitFont);

} // namespace DUI
