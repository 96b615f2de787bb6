#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace vg {

// The small icons of the application's buttons, drawn with the painter in any colour (no icon
// font ships with the application). Each fills a square of the given size the way the common
// icon sets do: about 20/24 of the box. The charts' own icons (fullscreen, reset zoom, close)
// are the chart toolkit's (ChartIcon).
enum class LineIconGlyph {
    play,         // a filled triangle pointing right
    stop,         // a filled square
    trash,        // a bin with a lid
    fullscreen,   // four corner brackets
    restore,      // an arrow turning back round a circle
    close,        // a cross
    infoOutline,  // a ring with an "i"
    warning,      // a filled triangle with an exclamation mark
    add,          // a plus
    back,         // an arrow pointing left
};

class LineIcon {
  public:
    static void paint(QPainter& painter, LineIconGlyph glyph, const QRectF& box, QColor color);
    static QPixmap pixmap(LineIconGlyph glyph, QColor color, int size, qreal devicePixelRatio = 2);
    static QIcon icon(LineIconGlyph glyph, QColor color, int size);
};

}  // namespace vg
