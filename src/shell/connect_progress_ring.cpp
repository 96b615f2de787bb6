/*
 * Draws a static open ring that ignores the mouse, so that presses reach the widget beneath it.
 */
#include "shell/connect_progress_ring.h"

#include <QPainter>

namespace vg {

ConnectProgressRing::ConnectProgressRing(int size, qreal stroke, QColor color, QWidget* parent)
    : QWidget(parent), stroke_(stroke), color_(color) {
    setObjectName(QStringLiteral("progress_ring"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ConnectProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path; moving the path inwards by half the stroke keeps the outer
    // edge from being clipped.
    const qreal inset = stroke_ / 2;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(color_, stroke_, Qt::SolidLine, Qt::RoundCap));
    // Angles count in sixteenths of a degree, and a negative span runs clockwise: from twelve
    // o'clock round to nine, leaving the upper left quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
}

}  // namespace vg
