#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace vg {

class AssetLocator;

// The one look of the application, whatever the system's light or dark setting: a dark
// palette (accent #56CEF0, pages and surfaces #252F39, app bars and dialogs #354150, text
// #F5F5F5), every text in Montserrat, scrollbars that stay visible, and the system's text scale
// limited to 1.6.
class AppTheme {
  public:
    static constexpr QRgb accent = 0xFF56CEF0;
    static constexpr QRgb surface = 0xFF252F39;
    static constexpr QRgb bar = 0xFF354150;
    static constexpr QRgb text = 0xFFF5F5F5;
    static constexpr double maxTextScale = 1.6;
    // The body text size at a text scale of 1, in logical pixels.
    static constexpr int baseFontPixels = 14;
    static constexpr const char* fontFamily = "Montserrat";

    // The system's text scale as shown: at most 1.6, no lower limit.
    static double clampTextScale(double systemScale);

    // Registers the Montserrat faces found in the assets' fonts/ folder and the Material icons
    // font there; returns how many Montserrat faces.
    static int loadFonts(const AssetLocator& assets);

    static QPalette palette();

    // Montserrat at a size in logical pixels and a CSS-like weight (400 normal, 500 medium,
    // 700 bold), for widgets that draw their own text.
    static QFont font(int pixelSize, int weight = 400);

    // Applies style, palette and font (Montserrat at the clamped text scale) to the
    // application, and keeps the system's text scale for systemTextScale(). Load the fonts
    // first.
    static void apply(QApplication& application, double systemTextScale);
    // The system's text scale the application was themed with (1 before apply()); views that
    // grow with the text (cards) clamp it to their own limits.
    static double systemTextScale();
};

}  // namespace vg
