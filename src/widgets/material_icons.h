#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <map>

class QPainter;
class QRectF;

namespace vg {

// The Material icons font (assets/fonts/MaterialIcons-Regular.ttf) and the code points of the
// icons the screens use, by their Material names.
class MaterialIcons {
  public:
    static constexpr const char* fontFamily = "Material Icons";

    // Name -> code point of every icon the screens use.
    static const std::map<QString, char32_t>& codePoints();
    // The icon's code point; 0 for a name that is not in the table.
    static char32_t codePoint(const QString& name);
    // The icon as one character of text in the icons font.
    static QString glyph(const QString& name);
    static QFont font(int pixelSize);
    // The icon drawn at size × size logical pixels in the colour.
    static QPixmap pixmap(const QString& name, int size, const QColor& color);
    static QIcon icon(const QString& name, int size, const QColor& color);
    // The icon drawn centred in `box` (its height as the font size), for views that paint.
    static void paint(QPainter& painter, const QString& name, const QRectF& box,
                      const QColor& color);
};

}  // namespace vg
