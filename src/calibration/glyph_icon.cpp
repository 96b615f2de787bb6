/*
 * Paints each icon with vector strokes and fills whose coordinates are fractions of the requested
 * size, so one description serves all sizes. The pixmap method sets up a transparent canvas, a
 * round-capped pen and an empty brush, then a switch draws the chosen glyph; cases that need a
 * fill or another pen change the painter themselves. The circling arrows share drawArrowArc. The
 * icon method calls pixmap twice, for the normal and the disabled look.
 */
#include "calibration/glyph_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace vg {
namespace {

// An arc of a circle about the centre from `startDegrees` through `spanDegrees`
// (counter-clockwise for positive spans) with an arrowhead at its end.
void drawArrowArc(QPainter& p, const QRectF& box, qreal startDegrees, qreal spanDegrees,
                  qreal head) {
    // Moving to the start of the arc first keeps arcTo from joining it to the path's origin with a
    // straight line.
    QPainterPath arc;
    arc.arcMoveTo(box, startDegrees);
    arc.arcTo(box, startDegrees, spanDegrees);
    p.drawPath(arc);
    const qreal end = qDegreesToRadians(startDegrees + spanDegrees);
    const QPointF c = box.center();
    const qreal r = box.width() / 2;
    // Angles run counter-clockwise while y grows downwards on the canvas, hence the minus before
    // the sine. An end at 90 degrees gives the point straight above the centre.
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    // The tangent at the end, in the direction of travel.
    const qreal sign = spanDegrees > 0 ? 1.0 : -1.0;
    // For the refresh glyph the arc ends at 30 - 290 = -260 degrees, the same as 100. With sign -1
    // this gives about (0.98, -0.17): to the right and slightly up, as clockwise travel near the
    // top should go.
    const QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
    const QPointF across(std::cos(end), -std::sin(end));
    QPainterPath arrow;
    arrow.moveTo(tip + along * head);
    arrow.lineTo(tip + across * head * 0.8);
    arrow.lineTo(tip - across * head * 0.8);
    arrow.closeSubpath();
    // The filled brush is needed for the arrowhead alone. Without the restore, the second arc of
    // the sync glyph would be filled as well.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPath(arrow);
    p.restore();
}

}  // namespace

QPixmap GlyphIcon::pixmap(Glyph glyph, QColor color, int size, qreal turn) {
    const qreal ratio = 2.0;  // drawn at twice the size for high-density screens
    // A size of 18 allocates 36 by 36 pixels. Because the ratio is set before the painter starts,
    // the drawing below still works in units from 0 to 18.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The stroke is a tenth of the size but at least 1.5: size 20 gives 2, size 10 gives 1.5
    // instead of 1.
    const qreal w = std::max<qreal>(1.5, s / 10.0);
    p.setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c(s / 2, s / 2);
    const QRectF ring(s * 0.2, s * 0.2, s * 0.6, s * 0.6);

    switch (glyph) {
        case Glyph::search:
            p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
            p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.85, s * 0.85));
            break;
        case Glyph::stop:
            p.setBrush(color);
            p.drawRoundedRect(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5), s * 0.06, s * 0.06);
            break;
        case Glyph::play: {
            QPainterPath triangle;
            triangle.moveTo(s * 0.32, s * 0.2);
            triangle.lineTo(s * 0.8, s * 0.5);
            triangle.lineTo(s * 0.32, s * 0.8);
            triangle.closeSubpath();
            p.setBrush(color);
            p.drawPath(triangle);
            break;
        }
        case Glyph::sync:
            drawArrowArc(p, ring, 20, 140, s * 0.12);
            drawArrowArc(p, ring, 200, 140, s * 0.12);
            break;
        case Glyph::restart:  // counter-clockwise, the gap at the top left
            drawArrowArc(p, ring, 150, 290, s * 0.17);
            break;
        case Glyph::refresh:  // clockwise, the gap at the top right
            drawArrowArc(p, ring, 30, -290, s * 0.17);
            break;
        case Glyph::download:
        case Glyph::upload: {
            const bool down = glyph == Glyph::download;
            p.drawLine(QPointF(s * 0.2, s * 0.82), QPointF(s * 0.8, s * 0.82));
            p.drawLine(QPointF(c.x(), s * 0.15), QPointF(c.x(), s * 0.62));
            // The two arrows differ only in their head. At size 100 the download tip lies at 65
            // below its wings at 45, and the upload tip at 13 above its wings at 33.
            const qreal tipY = down ? s * 0.65 : s * 0.13;
            const qreal wingY = down ? s * 0.45 : s * 0.33;
            QPainterPath head;
            head.moveTo(s * 0.3, wingY);
            head.lineTo(c.x(), tipY);
            head.lineTo(s * 0.7, wingY);
            p.drawPath(head);
            break;
        }
        case Glyph::filledCircle:
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
            break;
        case Glyph::check: {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
            // The disc was drawn without a pen, so the tick needs its own. It is white whatever
            // colour was asked for, to stand out from the disc.
            p.setPen(QPen(Qt::white, w * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(s * 0.3, s * 0.52);
            tick.lineTo(s * 0.44, s * 0.66);
            tick.lineTo(s * 0.72, s * 0.37);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
            break;
        }
        case Glyph::error:
            p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
            p.drawLine(QPointF(c.x(), s * 0.3), QPointF(c.x(), s * 0.55));
            // A point drawn with the round-capped pen comes out as a dot as wide as the stroke.
            p.drawPoint(QPointF(c.x(), s * 0.7));
            break;
        case Glyph::expand:
        case Glyph::collapse: {
            // A positive dy puts the middle below the ends, so expand points down; the negative
            // one turns the same path upwards for collapse.
            const qreal dy = glyph == Glyph::expand ? s * 0.12 : -s * 0.12;
            QPainterPath chevron;
            chevron.moveTo(s * 0.28, c.y() - dy);
            chevron.lineTo(c.x(), c.y() + dy);
            chevron.lineTo(s * 0.72, c.y() - dy);
            p.drawPath(chevron);
            break;
        }
        case Glyph::spinner: {
            QPainterPath arc;
            // Turn 0 starts the arc at the top (90 degrees) and turn 0.25 at the right (0
            // degrees), so growing values rotate it clockwise. The span of 270 leaves a quarter
            // open.
            const qreal start = 90 - 360 * turn;
            arc.arcMoveTo(ring, start);
            arc.arcTo(ring, start, 270);
            p.drawPath(arc);
            break;
        }
    }
    return pixmap;
}

QIcon GlyphIcon::icon(Glyph glyph, QColor color, int size) {
    QIcon icon(pixmap(glyph, color, size));
    // Supplying a grey pixmap for the disabled state keeps Qt from deriving one from the coloured
    // pixmap.
    icon.addPixmap(pixmap(glyph, QColor(0x6B, 0x77, 0x85), size), QIcon::Disabled);
    return icon;
}

}  // namespace vg
