/*
 * Runs the owner's painter function over the chart's whole rectangle, as a child item that takes
 * no clicks or hovering.
 */
#include "widgets/charts/chart_overlay_item.h"

#include <QChart>
#include <QPainter>

namespace vg {

ChartOverlayItem::ChartOverlayItem(QChart* chart, qreal z, Painter painter)
    : QGraphicsItem(chart), chart_(chart), painter_(std::move(painter)) {
    setZValue(z);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

QRectF ChartOverlayItem::boundingRect() const {
    return chart_->rect();
}

void ChartOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (painter_) {
        // Keeps the layer's clip, pen and font from reaching later items.
        painter->save();
        painter_(*painter);
        painter->restore();
    }
}

}  // namespace vg
