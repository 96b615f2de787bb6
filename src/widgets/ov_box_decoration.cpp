/*
 * Gives existing widgets the panel look through a style sheet and a drop-shadow effect, and
 * provides a separate shadow scaled by elevation.
 */
#include "widgets/ov_box_decoration.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace vg {

QString OvBoxDecoration::styleSheet(const QString& objectName) const {
    // The colour is written with its alpha first, as in #ff354150, so translucent fills keep their
    // transparency.
    return QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
        .arg(objectName, color.name(QColor::HexArgb))
        .arg(borderRadius);
}

void OvBoxDecoration::applyTo(QWidget& widget) const {
    // A plain QWidget subclass does not draw a style sheet background without this attribute.
    widget.setAttribute(Qt::WA_StyledBackground, true);
    widget.setStyleSheet(styleSheet(widget.objectName()));
    if (!withShadow) {
        widget.setGraphicsEffect(nullptr);
        return;
    }
    auto* shadow = new QGraphicsDropShadowEffect(&widget);
    shadow->setColor(QColor(0, 0, 0, shadowAlpha));
    shadow->setOffset(0, shadowOffsetY);
    shadow->setBlurRadius(shadowBlur);
    // The widget takes ownership and deletes its previous effect, so repeated calls do not pile up
    // shadows.
    widget.setGraphicsEffect(shadow);
}

OvBoxDecoration ovBoxDecoration(const OvBoxDecorationOptions& options) {
    return {options.borderRadius, options.color, options.withShadow};
}

void applyElevation(QWidget& widget, int elevation) {
    if (elevation <= 0) {
        widget.setGraphicsEffect(nullptr);
        return;
    }
    auto* shadow = new QGraphicsDropShadowEffect(&widget);
    shadow->setColor(QColor(0, 0, 0, 0x50));
    // Elevation 5 gives an offset of 3 and a blur of 10; elevation 1 gives 1 and 2.
    shadow->setOffset(0, elevation / 2.0 + 0.5);
    shadow->setBlurRadius(elevation * 2.0);
    widget.setGraphicsEffect(shadow);
}

}  // namespace vg
