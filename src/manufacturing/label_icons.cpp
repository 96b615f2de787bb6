/*
 * Paints the label screens' icons in code, so that they take any size and colour. Each icon hands
 * its drawing steps to draw, which prepares a transparent pixmap and lets them work in grid units
 * whatever the final size.
 */
#include "manufacturing/label_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace vg {

namespace {

// Draws on a 24 × 24 grid scaled to the size.
QPixmap draw(int size, qreal pixelRatio, const std::function<void(QPainter&)>& paint) {
    // A size of 20 at ratio 2 gives 40 × 40 real pixels, while the painter still counts 20 units
    // across.
    QPixmap picture(QSize(size, size) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    // A new pixmap has undefined content, so it is cleared before the painter opens on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // For size 48 the factor is 2, so a point at 12 on the grid lands at 24, the middle.
    painter.scale(size / 24.0, size / 24.0);
    paint(painter);
    return picture;
}

// Fills an 8 × 8 cell. The frame is inset by 0.8, half its pen width, so the stroke reaches
// exactly from 0 to 8; the inner square from 2.6 to 5.4 is centred on 4.
void finder(QPainter& painter, qreal x, qreal y, const QColor& color) {
    painter.setPen(QPen(color, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(x + 0.8, y + 0.8, 6.4, 6.4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRect(QRectF(x + 2.6, y + 2.6, 2.8, 2.8));
}

}  // namespace

QPixmap LabelIcons::qrCode(int size, const QColor& color, qreal pixelRatio) {
    return draw(size, pixelRatio, [&](QPainter& painter) {
        finder(painter, 2, 2, color);
        finder(painter, 14, 2, color);
        finder(painter, 2, 14, color);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // The modules fill the corner without a finder, which starts at 14. The last ones begin at
        // 21 and end at 23.2, inside the grid.
        const QPointF modules[] = {{14, 14}, {17.5, 14}, {21, 14}, {14, 17.5},
                                   {19, 19}, {14, 21},   {21, 21}, {17.5, 21}};
        for (const QPointF& module : modules) {
            painter.drawRect(QRectF(module, QSizeF(2.2, 2.2)));
        }
    });
}

QPixmap LabelIcons::printer(int size, const QColor& color, qreal pixelRatio) {
    return draw(size, pixelRatio, [&](QPainter& painter) {
        painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // Paper tray at the top, body, and the printed sheet below.
        painter.drawRect(QRectF(7, 3, 10, 5));
        painter.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        painter.setBrush(color);
        // The sheet starts inside the body, which ends at 17, and runs on to 21, so it appears to
        // come out of it.
        painter.drawRect(QRectF(7, 14, 10, 7));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(18, 11), 1, 1);
    });
}

QPixmap LabelIcons::category(int size, const QColor& color, qreal pixelRatio) {
    return draw(size, pixelRatio, [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPainterPath triangle;
        triangle.moveTo(12, 2);
        triangle.lineTo(17.5, 10.5);
        triangle.lineTo(6.5, 10.5);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawEllipse(QRectF(3, 13.5, 8, 8));
        painter.drawRoundedRect(QRectF(13.5, 13.5, 8, 8), 1, 1);
    });
}

}  // namespace vg
