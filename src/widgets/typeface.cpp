/*
 * Builds fonts and text styles from the theme's one family name, so that the fallbacks registered
 * for that name apply to all of them.
 */
#include "widgets/typeface.h"

#include "widgets/app_theme.h"

namespace vg {

QFont Typeface::font(int pixelSize, QFont::Weight weight, bool italic) {
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

TextStyle Typeface::style(int pixelSize, QFont::Weight weight, const QColor& color) {
    return {font(pixelSize, weight), color};
}

// Qt tries the substitutes in list order, so the Chinese face comes before the Thai ones.
void Typeface::installFallbacks() {
    QFont::insertSubstitutions(QString::fromLatin1(AppTheme::fontFamily),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Loma"),
                                QStringLiteral("Garuda"), QStringLiteral("Tlwg Typo")});
}

}  // namespace vg
