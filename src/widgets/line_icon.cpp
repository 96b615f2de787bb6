/*
 * Draws glyphs as vector shapes on a 24-unit grid scaled to the target box. The paint method does
 * the drawing, pixmap gives it a transparent canvas, and icon wraps such pixmaps for buttons.
 */
#include "widgets/line_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace vg {

void LineIcon::paint(QPainter& painter, LineIconGlyph glyph, const QRectF& box, QColor color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, so an oblong box keeps the glyph undistorted and centred.
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const qreal u = s / 24.0;  // one unit of the 24-unit icon grid
    // Maps a grid point into the box, with grid (12, 12) on its centre. For a 48 × 48 box at the
    // origin u is 2, so at(8, 5) gives (16, 10).
    const auto at = [&](qreal x, qreal y) {
        return QPointF(c.x() + (x - 12) * u, c.y() + (y - 12) * u);
    };
    // The width is in grid units, so strokes scale with the icon. The outlined glyphs use this
    // pen, while the filled ones switch it off, because a stroke would widen their shapes by one
    // unit on every side.
    QPen pen(color, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
        case LineIconGlyph::play: {
            QPainterPath path;
            path.moveTo(at(8, 5));
            path.lineTo(at(19, 12));
            path.lineTo(at(8, 19));
            path.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPath(path);
            break;
        }
        case LineIconGlyph::stop:
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawRect(QRectF(at(6, 6), at(18, 18)));
            break;
        case LineIconGlyph::trash: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            QPainterPath bin;
            bin.moveTo(at(6, 7));
            bin.lineTo(at(18, 7));
            bin.lineTo(at(17, 21));
            bin.lineTo(at(7, 21));
            bin.closeSubpath();
            painter.drawPath(bin);
            painter.drawRect(QRectF(at(5, 4), at(19, 6)));
            // The handle reaches down to 4.5 and the lid starts at 4, an overlap that leaves no
            // gap between them.
            painter.drawRect(QRectF(at(9.5, 2.5), at(14.5, 4.5)));
            break;
        }
        case LineIconGlyph::infoOutline:
            painter.drawEllipse(QRectF(at(3, 3), at(21, 21)));
            painter.drawLine(at(12, 11), at(12, 17));
            // A point drawn with a round cap becomes a dot as wide as the pen, here two units.
            painter.drawPoint(at(12, 7.5));
            break;
        case LineIconGlyph::warning: {
            QPainterPath triangle;
            triangle.moveTo(at(12, 3));
            triangle.lineTo(at(22, 20.5));
            triangle.lineTo(at(2, 20.5));
            triangle.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPath(triangle);
            // The triangle's fill needed no pen, so the mark sets its own, in black to stand out
            // from the fill.
            QPen mark(Qt::black, 2 * u, Qt::SolidLine, Qt::RoundCap);
            painter.setPen(mark);
            painter.drawLine(at(12, 9), at(12, 14));
            painter.drawPoint(at(12, 17.3));
            break;
        }
        case LineIconGlyph::add:
            painter.drawLine(at(12, 5), at(12, 19));
            painter.drawLine(at(5, 12), at(19, 12));
            break;
        case LineIconGlyph::back:
            painter.drawLine(at(20, 12), at(5, 12));
            painter.drawLine(at(5, 12), at(11, 6));
            painter.drawLine(at(5, 12), at(11, 18));
            break;
    }
    painter.restore();
}

QPixmap LineIcon::pixmap(LineIconGlyph glyph, QColor color, int size, qreal devicePixelRatio) {
    // The canvas is sized in device pixels, 48 for size 24 at ratio 2. With the ratio set before
    // the painter opens, drawing still uses logical coordinates from 0 to size.
    QPixmap picture(QSize(size, size) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, glyph, QRectF(0, 0, size, size), color);
    return picture;
}

QIcon LineIcon::icon(LineIconGlyph glyph, QColor color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(glyph, color, size), QIcon::Normal);
    // Without a pixmap for the disabled state Qt would derive a greyed one, so the same picture is
    // given for both.
    icon.addPixmap(pixmap(glyph, color, size), QIcon::Disabled);
    return icon;
}

}  // namespace vg
