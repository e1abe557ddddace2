/*
 * Builds the ordered list of font families for an interface language, adding a script's own family
 * when the language id is in a small table.
 */
#include "ui/dui/FontFamilies.h"

namespace DUI {
namespace {

// Interface languages and the family of their script.
struct ScriptFamily {
    int languageId;
    const char* family;
};
constexpr ScriptFamily kScriptFamilies[] = {
    {2052, "Noto Sans CJK SC"},
    {1028, "Noto Sans CJK TC"},
    {1041, "Noto Sans CJK JP"},
    {1025, "Noto Sans Arabic"},
};

} // namespace

QStringList FontFamiliesFor(int languageId, const QString& toolkitFont) {
    QStringList families{toolkitFont, QStringLiteral("Noto Sans")};
    // An id that is not in the table, such as 1033, leaves three families: the toolkit font, Noto
    // Sans and DejaVu Sans.
    for (const ScriptFamily& script : kScriptFamilies) {
        if (script.languageId == languageId) {
            families.append(QString::fromLatin1(script.family));
        }
    }
    families.append(QStringLiteral("DejaVu Sans"));
    return families;
}

} // namespace DUI
