#pragma once

#include <QGraphicsItem>
#include <functional>

class QChart;

namespace vg {

// A drawing layer over a whole chart, at a chosen stacking height among the chart's own
// items (plot area 0, grid 2, axes 3, series 4, legend 5): bands go under the grid, their
// labels and the marker labels over the series, the trackball over everything. The layer
// only calls its painter; its owner decides when it is repainted (update()).
class ChartOverlayItem : public QGraphicsItem {
  public:
    using Painter = std::function<void(QPainter&)>;

    ChartOverlayItem(QChart* chart, qreal z, Painter painter);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // To be called when the chart's size changed, before it repaints.
    void chartResized() { prepareGeometryChange(); }

  private:
    QChart* chart_;
    Painter painter_;
};

}  // namespace vg
