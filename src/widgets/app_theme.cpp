/*
 * Gives the whole application its fonts, colours and text size. Font files are registered first,
 * since apply() asks for the family by name; apply() then sets style, palette and default font on
 * the QApplication. The unclamped text scale is kept as a property of that object, where
 * systemTextScale() finds it without a global variable.
 */
#include "widgets/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "platform/asset_locator.h"
#include "widgets/typeface.h"

namespace vg {

namespace {
constexpr const char* kTextScaleProperty = "vgSystemTextScale";
}  // namespace

// Limits only upwards: 2.0 becomes 1.6, while 0.8 stays 0.8.
double AppTheme::clampTextScale(double systemScale) {
    return std::min(systemScale, maxTextScale);
}

int AppTheme::loadFonts(const AssetLocator& assets) {
    const QDir folder(assets.path(u"fonts"));
    int loaded = 0;
    for (const QString& file :
         folder.entryList({QStringLiteral("Montserrat-*.ttf")}, QDir::Files)) {
        // addApplicationFont() returns -1 on failure; a face that cannot be loaded is logged and
        // skipped, and the others still load.
        if (QFontDatabase::addApplicationFont(folder.filePath(file)) >= 0)
            ++loaded;
        else
            DebugLog::write("AppTheme", "Cannot load the font " + file.toStdString());
    }
    if (loaded == 0)
        DebugLog::write("AppTheme", "No Montserrat font in " + folder.path().toStdString());
    // The icons are a font of their own; they do not count as a Montserrat face.
    if (QFontDatabase::addApplicationFont(
            folder.filePath(QStringLiteral("MaterialIcons-Regular.ttf"))) < 0)
        DebugLog::write("AppTheme", "Cannot load the Material icons font");
    // Runs once both the Montserrat and the icon fonts have been registered.
    Typeface::installFallbacks();
    return loaded;
}

QPalette AppTheme::palette() {
    const QColor accentColor = QColor::fromRgba(accent);
    const QColor surfaceColor = QColor::fromRgba(surface);
    const QColor barColor = QColor::fromRgba(bar);
    const QColor textColor = QColor::fromRgba(text);
    QColor disabledText = textColor;
    disabledText.setAlphaF(0.38);

    QPalette palette;
    // Setting a role without a group fills the active, inactive and disabled groups alike.
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
        palette.setColor(role, surfaceColor);
    for (auto role : {QPalette::Button, QPalette::ToolTipBase})
        palette.setColor(role, barColor);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::ToolTipText, QPalette::BrightText})
        palette.setColor(role, textColor);
    palette.setColor(QPalette::Highlight, accentColor);
    palette.setColor(QPalette::HighlightedText, surfaceColor);
    palette.setColor(QPalette::Link, accentColor);
    palette.setColor(QPalette::LinkVisited, accentColor);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    // Must follow the general text colours above, which would otherwise overwrite the disabled
    // group again.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

QFont AppTheme::font(int pixelSize, int weight) {
    QFont font(QString::fromLatin1(fontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void AppTheme::apply(QApplication& application, double systemTextScale) {
    // Fusion draws the same on every system and keeps scrollbars on screen (no overlay
    // scrollbars that hide).
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(style);
    application.setPalette(palette());
    QFont font(QString::fromLatin1(fontFamily));
    // Rounds to whole pixels after clamping: a scale of 1.25 gives 17.5 and so 18, and 2.0 is cut
    // to 1.6, giving 22.4 and so 22.
    font.setPixelSize(
        static_cast<int>(std::lround(baseFontPixels * clampTextScale(systemTextScale))));
    application.setFont(font);
    // Stored before clamping, so that views can apply limits of their own.
    application.setProperty(kTextScaleProperty, systemTextScale);
}

double AppTheme::systemTextScale() {
    // Also works before a QApplication exists; both a missing instance and an unset property give
    // 1.
    const QVariant scale = QCoreApplication::instance() != nullptr
                               ? QCoreApplication::instance()->property(kTextScaleProperty)
                               : QVariant();
    return scale.isValid() ? scale.toDouble() : 1.0;
}

}  // namespace vg
