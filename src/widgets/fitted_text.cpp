/*
 * Shrinks a font in one step, by the ratio of the available to the natural text width, and draws
 * with the result.
 */
#include "widgets/fitted_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRect>

namespace vg {

QFont fontToFit(const QFont& font, const QString& text, int width) {
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0 || width <= 0)
        return font;
    QFont smaller = font;
    const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    // At 20 pixels, a text 200 wide in a box of 150 gives 15.
    const qreal fitted = std::max<qreal>(1, size * width / natural);
    // Cutting off the fraction rounds down, towards fitting; 1 is the smallest size.
    if (font.pixelSize() > 0)
        smaller.setPixelSize(std::max(1, static_cast<int>(fitted)));
    else
        smaller.setPointSizeF(fitted);
    return smaller;
}

void drawFittedText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                    int flags) {
    painter.setFont(fontToFit(font, text, box.width()));
    painter.drawText(box, flags, text);
}

}  // namespace vg
