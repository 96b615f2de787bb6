#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "widgets/charts/band_layer_cache.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_band.h"
#include "widgets/charts/chart_marker.h"
#include "widgets/charts/trackball_behavior.h"
#include "widgets/charts/zoom_pan_behavior.h"

class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

namespace vg {

class ChartLegend;
class ChartOverlayItem;

// The line style of ChartPanel::addLine.
struct ChartLineStyle {
    QColor color{};
    double width = 1;
    double opacity = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    // A dash pattern in pixels (on, off, …) in place of the pen style; empty: the style.
    QList<qreal> dashPixels{};
};

// The legend above a ChartPanel's chart.
struct ChartLegendStyle {
    QColor textColor = Qt::white;
    int textPixelSize = 12;
    Qt::Alignment alignment = Qt::AlignHCenter;
    bool clickable = true;  // a tap hides or shows the entry's series
    bool below = false;     // under the chart instead of above it
};

// One chart of the dark theme on Qt Charts: a transparent chart with one numeric x axis and
// one numeric y axis (grid lines at round steps, whatever the range or zoom), optionally our own
// wrapping legend above it, and the drawing layers Qt Charts lacks: bands along the x axis, marker
// labels that move clear of each other, a trackball, and box and wheel zoom. Build it once (axes,
// series, bands, markers, legend), then show it; a chart with new data is a new panel.
//
//   auto* panel = new ChartPanel;
//   panel->setXAxisStyle({.title = "Seconds", .decimals = 3});
//   panel->addLine("Total", points, {.color = QColor(0x8AF28E), .width = 1.5});
//   panel->fitAxesToData();
//   panel->setBands(bands);
//   panel->showLegend({});
class ChartPanel : public QWidget {
    Q_OBJECT

  public:
    explicit ChartPanel(QWidget* parent = nullptr);
    ~ChartPanel() override;

    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return view_; }
    QValueAxis* xAxis() const { return xAxis_; }
    QValueAxis* yAxis() const { return yAxis_; }

    void setXAxisStyle(const ChartAxisStyle& style);
    void setYAxisStyle(const ChartAxisStyle& style);

    // Sets an axis's range; use these rather than the axis's own setRange(), which lays the
    // labels out with the grid step of the old range first. The same range again changes nothing.
    void setXRange(double min, double max);
    void setYRange(double min, double max);

    // Adds a series on both axes; the chart takes ownership. Series without a name, or added
    // with `inLegend` false, have no legend entry and no trackball line.
    void addSeries(QXYSeries* series, bool inLegend = true);
    QLineSeries* addLine(const QString& name, const QList<QPointF>& points,
                         const ChartLineStyle& style, bool inLegend = true);
    // A scatter series of shapes with a label above each (labels of a hidden series hide
    // too). Not in the legend.
    QScatterSeries* addMarkers(const QString& name, std::vector<ChartMarker> markers,
                               const ChartMarkerStyle& style);

    // Sets the open ends of both axes (those the axis styles do not fix) to the data of every
    // series, each range widened by its margin (a fraction of its span) on each side. Call
    // after adding the series; without data the axes span 0 to 1.
    void fitAxesToData(double yMargin = 0.05, double xMargin = 0);

    // Bands along the x axis, drawn under the grid, their labels over the series.
    void setBands(std::vector<ChartBand> bands);
    const std::vector<ChartBand>& bands() const { return bands_; }
    // Bands along the y axis, drawn under the grid, in order.
    void setYBands(std::vector<ChartYBand> bands);
    const std::vector<ChartYBand>& yBands() const { return yBands_; }

    // Series that draw themselves in over `milliseconds` when the chart is first shown (and
    // move to new ranges likewise); none: no motion (the default, and what live charts keep).
    void setSeriesAnimation(std::optional<int> milliseconds);

    // Trackball and zoom: none by default (a chart that only shows).
    void setTrackball(std::optional<TrackballBehavior> trackball);
    const std::optional<TrackballBehavior>& trackball() const { return trackball_; }
    void setZoomPan(std::optional<ZoomPanBehavior> zoomPan);
    const std::optional<ZoomPanBehavior>& zoomPan() const { return zoomPan_; }

    // Back to the whole chart.
    void resetZoom();
    bool isZoomed() const;
    // Zooms to the rectangle between two values (both axes in xy mode, only x otherwise), as
    // a selection box does.
    void zoomTo(QPointF fromValue, QPointF toValue);
    // Hides the trackball line and tooltip until it is activated again.
    void hideTrackball();
    bool isTrackballShown() const { return trackballAt_.has_value(); }
    // The trackball's text at a position of the panel, as it would show there (tests); in the
    // each-point form the boxes' texts one after another.
    QString trackballTextAt(QPointF panelPosition) const;
    // The text of each box the trackball would show there, in series order.
    QStringList trackballTextsAt(QPointF panelPosition) const;
    // The name a marker with a tooltip shows under a position of the panel, or empty.
    QString markerTooltipAt(QPointF panelPosition) const;

    // Shows our legend above the chart, one entry per legend series in order of adding.
    ChartLegend* showLegend(const ChartLegendStyle& style);
    ChartLegend* legend() const { return legend_; }

    // Where a value lies in the panel's coordinates, with the current axis ranges.
    QPointF panelPosition(QPointF value) const;
    // The plot area in the panel's coordinates.
    QRectF plotArea() const;
    // The rectangles of the marker labels as drawn (panel coordinates), in marker order, of
    // every marker series; hidden labels are left out.
    std::vector<QRectF> markerLabelRects() const;

    // The panel (legend and chart) drawn at `pixelRatio` onto a canvas filled with
    // `background`: width × ratio by height × ratio pixels; a null image when that is empty.
    QImage renderImage(qreal pixelRatio, QColor background) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct MarkerSet {
        QScatterSeries* series;
        std::vector<ChartMarker> markers;
        ChartMarkerStyle style;
    };
    struct PlacedLabel {
        QRectF rect;
        QString text;
        QFont font;
        QColor color;
        QColor plate = Qt::transparent;
    };

    QPointF chartPosition(QPointF value) const;
    std::vector<PlacedLabel> placeBandLabels() const;
    std::vector<PlacedLabel> placeMarkerLabels() const;
    struct TrackballBox {
        QPointF anchor;  // chart coordinates
        QString text;
    };
    std::vector<TrackballBox> trackballBoxes(QPointF chartPoint) const;
    QString markerTooltip(QPointF chartPoint) const;
    void showMarkerTooltip(QPointF chartPoint, QPoint globalPosition);
    void paintBands(QPainter& painter) const;
    // The bands over a span of time (the plot's whole height), and over a span of values.
    void drawTimeBands(QPainter& painter) const;
    void drawValueBands(QPainter& painter) const;
    void paintLabels(QPainter& painter) const;
    void paintTrackball(QPainter& painter) const;
    void moveTrackball(QPointF chartPoint);
    // Takes down what the pointer brought up: a marker's tooltip and a trackball that does not
    // stay shown; with `placedToo` a trackball that stays shown as well.
    void hidePointerTips(bool placedToo);
    bool pointerEvent(QEvent* event);
    void wheelZoom(QPointF chartPoint, int angleDelta);
    void repaintLayers();
    void updateTicks();

    QChart* chart_;
    QChartView* view_;
    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    ChartLegend* legend_ = nullptr;
    ChartAxisStyle xStyle_;
    ChartAxisStyle yStyle_;
    std::vector<QXYSeries*> legendSeries_;
    std::vector<MarkerSet> markerSets_;
    std::vector<ChartBand> bands_;
    std::vector<ChartYBand> yBands_;
    std::uint64_t bandsRevision_ = 0;
    mutable BandLayerCache bandCache_;
    std::optional<TrackballBehavior> trackball_;
    std::optional<ZoomPanBehavior> zoomPan_;
    std::optional<QPointF> trackballAt_;  // chart coordinates
    bool markerTooltipShown_ = false;
    ChartOverlayItem* bandLayer_;
    ChartOverlayItem* labelLayer_;
    ChartOverlayItem* trackballLayer_;
};

}  // namespace vg
