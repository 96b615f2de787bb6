/*
 * Paints a white disc in a fixed square widget and draws a glyph over it in the background colour,
 * with lengths given as fractions of the side so that the drawing scales.
 */
#include "widgets/snackbar_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace vg {

SnackbarIcon::SnackbarIcon(Glyph glyph, QColor background, int size, QWidget* parent)
    : QWidget(parent), glyph_(glyph), background_(background) {
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SnackbarIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = width();
    // The circle fills 20/24 of the box, as the usual icon sets draw it.
    const qreal inset = s / 12.0;
    // At size 24 the inset is 2 and the disc 20 across. NoPen keeps an outline from widening it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(inset, inset, s - 2 * inset, s - 2 * inset));

    QPen pen(background_, s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal c = s / 2.0;
    switch (glyph_) {
        case Glyph::check: {
            QPainterPath tick;
            tick.moveTo(c - s * 0.2, c + s * 0.01);
            tick.lineTo(c - s * 0.05, c + s * 0.16);
            tick.lineTo(c + s * 0.22, c - s * 0.13);
            painter.drawPath(tick);
            break;
        }
        case Glyph::error:
            painter.drawLine(QPointF(c, c - s * 0.22), QPointF(c, c + s * 0.04));
            // With the round cap a point becomes a dot as wide as the pen, 2.4 at size 24.
            painter.drawPoint(QPointF(c, c + s * 0.2));
            break;
        case Glyph::info:
            painter.drawLine(QPointF(c, c - s * 0.04), QPointF(c, c + s * 0.22));
            painter.drawPoint(QPointF(c, c - s * 0.2));
            break;
    }
}

}  // namespace vg
