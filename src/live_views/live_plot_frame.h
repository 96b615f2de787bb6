#pragma once

#include <functional>

#include <QWidget>

#include "live_views/live_view_services.h"

class QPushButton;
class QGraphicsOpacityEffect;

namespace vg {

class BaseLiveGraphWidget;
class GraphLegend;

// The frame of a live chart: the chart with the legend over its top-left corner, between 200
// and 400 pixels high. Before anything is recorded and with no device connected the chart is
// dimmed and offers the connect-device button over its middle.
class LivePlotFrame : public QWidget {
    Q_OBJECT

  public:
    static constexpr int minimumChartHeight = 200;
    static constexpr int maximumChartHeight = 400;
    static constexpr double dimmedOpacity = 0.6;
    // The legend keeps clear of the force axis's labels.
    static constexpr QPoint legendOffset{52, 8};

    // Builds the chart inside the frame (given its parent).
    using GraphFactory = std::function<BaseLiveGraphWidget*(QWidget* parent)>;

    LivePlotFrame(LiveViewServices services, const QString& name, const GraphFactory& makeGraph,
                  QWidget* parent = nullptr);

    BaseLiveGraphWidget* chartWidget() const { return graph_; }
    GraphLegend* legend() const { return legend_; }
    QPushButton* connectButton() const { return connect_; }
    bool isDimmed() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void place();

    LiveViewServices services_;
    QWidget* stack_;
    BaseLiveGraphWidget* graph_;
    GraphLegend* legend_;
    QPushButton* connect_;
    QGraphicsOpacityEffect* dim_;
    bool placed_ = false;
};

}  // namespace vg
