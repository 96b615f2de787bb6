/*
 * Paints a rounded panel with an optional soft shadow directly in the widget's paint event. The
 * shadow setting drives three things that must agree: the bottom contents margin, the panel
 * rectangle and the painting itself.
 */
#include "widgets/ov_box.h"

#include <QPainter>
#include <QPainterPath>

namespace vg {

OvBox::OvBox(QWidget* parent, bool withShadow, QRgb color, int radius)
    : QWidget(parent), withShadow_(withShadow), color_(color), radius_(radius) {
    setAttribute(Qt::WA_StyledBackground, false);
    // Room for the shadow below the panel.
    setContentsMargins(0, 0, 0, withShadow ? shadowOffset + 2 : 0);
}

void OvBox::setWithShadow(bool withShadow) {
    withShadow_ = withShadow;
    // The same 3 + 2 = 5 pixels as in the constructor and in panelRect(); if they differed,
    // children would run into the shadow or stop short of the panel's edge.
    setContentsMargins(0, 0, 0, withShadow ? shadowOffset + 2 : 0);
    update();
}

void OvBox::setColor(QRgb color) {
    color_ = color;
    update();
}

QRect OvBox::panelRect() const {
    return rect().adjusted(0, 0, 0, withShadow_ ? -(shadowOffset + 2) : 0);
}

void OvBox::paint(QPainter& painter, const QRectF& rect, QColor color, qreal radius,
                  bool withShadow) {
    // Callers pass their own painter, so its pen, brush and hints are restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (withShadow) {
        // A blur of 6 approximated by rings of falling alpha around the offset panel.
        const QColor shadow = QColor::fromRgba(shadowColor);
        constexpr int rings = 4;
        for (int i = rings; i >= 1; --i) {
            QColor ring = shadow;
            ring.setAlphaF(shadow.alphaF() / rings);
            painter.setBrush(ring);
            // With blur 6 and four rings, grow runs 2, 1.25, 0.5, -0.25. The widest ring, moved
            // down by 3, ends 5 pixels below the panel, exactly filling the bottom margin.
            const qreal grow = (shadowBlur / 2.0) * i / rings - 1;
            painter.drawRoundedRect(
                rect.translated(0, shadowOffset).adjusted(-grow, -grow, grow, grow), radius + grow,
                radius + grow);
        }
    }
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void OvBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, panelRect(), QColor::fromRgba(color_), radius_, withShadow_);
}

}  // namespace vg
