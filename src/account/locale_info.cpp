/*
 * Holds the table of offered languages and draws a language's flag from its SVG asset. A failed
 * read or draw is caught and logged, so the picker still gets an image of the right size.
 */
#include "account/locale_info.h"

#include <QPainter>
#include <QSvgRenderer>
#include <array>

#include "core/debug_log.h"

namespace vg {

namespace {

LocaleInfo info(const char* language, const char* country, const char* nativeName,
                const char* flagCountry) {
    return {Locale(language, {}, country), QString::fromUtf8(nativeName),
            QStringLiteral("assets/flags/%1.svg").arg(QLatin1String(flagCountry))};
}

}  // namespace

QImage LocaleInfo::flag(const AssetLocator& assets, qreal devicePixelRatio) const {
    // toSize() rounds: at a ratio of 1.5 the 23x16 box is 34.5x24 and becomes 35x24 pixels.
    const QSize pixels = (QSizeF(flagSize) * devicePixelRatio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; this fill is what makes the picture transparent when the
    // drawing below fails.
    image.fill(Qt::transparent);
    // Set before the painter is made, so that it works in logical units and the 23x16 rectangle
    // covers the whole image at any ratio.
    image.setDevicePixelRatio(devicePixelRatio);
    try {
        QSvgRenderer renderer(assets.read(flagAsset));
        if (!renderer.isValid())
            throw std::runtime_error("not a valid SVG picture");
        // The 4:3 pictures fill the 23:16 box; the slight stretch keeps every emblem whole.
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(flagSize)));
    } catch (const std::exception& e) {
        DebugLog::write(std::string("Cannot draw the flag ") + flagAsset.toStdString() + ": " +
                        e.what());
    }
    return image;
}

// The table is built on the first call and lives until the program ends, so the returned span and
// references into it stay valid.
std::span<const LocaleInfo> supportedLocales() {
    // English is shown with the flag of the United Kingdom.
    static const std::array<LocaleInfo, 12> locales{
        info("en", "", "English", "gb"),    info("it", "", "Italiano", "it"),
        info("es", "", "Español", "es"),    info("zh", "", "中文", "cn"),
        info("zh", "TW", "繁體中文", "tw"), info("de", "", "Deutsch", "de"),
        info("fr", "", "Français", "fr"),   info("cs", "", "Čeština", "cz"),
        info("tr", "", "Türkçe", "tr"),     info("pl", "", "Polski", "pl"),
        info("fi", "", "Suomi", "fi"),      info("th", "", "ไทย", "th"),
    };
    return locales;
}

}  // namespace vg
