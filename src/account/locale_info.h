#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <span>

#include "l10n/locale.h"
#include "platform/asset_locator.h"

namespace vg {

// One language the user interface offers: its locale, its name in that language and the flag
// the language picker shows beside it.
struct LocaleInfo {
    static constexpr QSize flagSize{23, 16};

    Locale locale;
    QString nativeName;
    // The asset key of the flag's SVG picture ("assets/flags/de.svg").
    QString flagAsset;

    // The flag drawn at flagSize logical pixels for the pixel ratio. A picture that cannot
    // be read or drawn gives a transparent image of that size (and a debug line).
    QImage flag(const AssetLocator& assets, qreal devicePixelRatio = 1.0) const;
};

// The offered languages in the order the language picker lists them: en, it, es, zh, zh_TW,
// de, fr, cs, tr, pl, fi, th.
std::span<const LocaleInfo> supportedLocales();

}  // namespace vg
