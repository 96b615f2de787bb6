#pragma once

#include <QColor>
#include <map>

namespace vg {

// A primary colour with its shades 50 to 900.
struct ColorSwatch {
    QColor primary;
    std::map<int, QColor> shades;

    // The shade, or the primary colour for a shade the swatch does not have.
    QColor shade(int level) const;
};

// The application's primary swatch: accent blue 0xFF56CEF0, its shades that colour at
// reduced opacity (50 -> 10 % ... 800 -> 90 %, and 900 like 800).
const ColorSwatch& materialColor();

// The shared colours of the dark theme.
namespace colors {
inline constexpr QRgb panel = 0xFF354150;      // panels, the info overlay message
inline constexpr QRgb dialog = 0xFF252F39;     // fields, groups and dialogs
inline constexpr QRgb accent = 0xFF56CEF0;     // primary
inline constexpr QRgb action = 0xFFF4743B;     // action buttons
inline constexpr QRgb lightText = 0xFFF5F5F5;  // text on dark backgrounds
inline constexpr QRgb redAccent = 0xFFFF5252;  // error text
inline constexpr QRgb green = 0xFF4CAF50;      // confirm
inline constexpr QRgb grey = 0xFF9E9E9E;       // neutral confirm, disabled
inline constexpr QRgb green700 = 0xFF388E3C;   // success overlay message
inline constexpr QRgb red700 = 0xFFD32F2F;     // error overlay message
}  // namespace colors

}  // namespace vg
