#pragma once

#include <QColor>
#include <QFont>

namespace vg {

// A text style: the face at a size and weight, and its colour.
struct TextStyle {
    QFont font;
    QColor color;
};

// Hands out the Montserrat styles of the screens by size, weight and colour. Letters that
// Montserrat lacks come from Noto Sans CJK (Chinese) and the TLWG faces (Thai).
class Typeface {
  public:
    // The theme's named sizes, in logical pixels.
    static constexpr int headlineMedium = 18;
    static constexpr int titleSmall = 14;
    static constexpr int bodyLarge = 16;
    static constexpr int bodyMedium = 14;

    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false);
    static TextStyle style(int pixelSize, QFont::Weight weight, const QColor& color);
    // Registers the fallback faces for Montserrat; called once when the fonts are loaded.
    static void installFallbacks();
};

}  // namespace vg
