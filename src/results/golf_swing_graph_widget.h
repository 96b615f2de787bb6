#pragma once

#include <QPointF>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/force_unit.h"
#include "core/golf_swing_result.h"
#include "widgets/charts/chart_marker.h"

class QPushButton;
class QStackedWidget;

namespace vg {

class ChartPanel;
class DualPlateCOPVisualisation;

// The graph choice of the golf swing graphs.
enum class GraphType { force, weightDistribution, torque, horizontalForce, copPath };

// The graphs of one golf swing: a row of toggle buttons chooses between the weight shift, the
// rotational torque, the horizontal force, the centres of pressure of both feet and the plate
// forces. The three time graphs of shift, torque and horizontal force mark the start of the
// backswing, the top of the swing and impact. Everything is drawn from the series the swing
// record holds; only the shift from an even split and the event places are computed here.
// The selected graph survives setSwing() (another swing on the same page).
class GolfSwingGraphWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb chartBackground = 0xFF354150;
    static constexpr QRgb selectedButton = 0xFF354150;
    static constexpr QRgb otherButton = 0xFF535C68;
    static constexpr QRgb leftColor = 0xFF56CEF0;
    static constexpr QRgb rightColor = 0xFFF4743B;
    static constexpr QRgb totalColor = 0xFF8AF28E;
    static constexpr QRgb deviationColor = 0xFF00BCD4;        // cyan
    static constexpr QRgb torqueColor = 0xFFFFC107;           // amber
    static constexpr QRgb horizontalForceColor = 0xFF9C27B0;  // purple
    static constexpr QRgb copPathColor = 0xFF757575;
    static constexpr QRgb copFillColor = 0x4D424242;
    static constexpr const char* copNotAvailable = "Center of Pressure not available";
    static constexpr const char* copNotAvailableDetail =
        "CoP data is not available over Bluetooth for golf swings.\n"
        "Please connect Stadex via USB to enable this feature.";

    GolfSwingGraphWidget(std::shared_ptr<const GolfSwingResult> swing, ForceUnit unit,
                         QWidget* parent = nullptr);

    void setSwing(std::shared_ptr<const GolfSwingResult> swing, ForceUnit unit);
    GraphType selectedGraph() const { return selected_; }
    void selectGraph(GraphType type);
    QPushButton* button(GraphType type) const;
    // The chart of the selected graph, or null when it shows a notice or the paths.
    ChartPanel* chart() const { return chart_; }
    // The selected graph's view (chart, notice or paths).
    QWidget* graphView() const { return graphView_; }
    // The plates with both centre-of-pressure paths, when the CoP Path graph shows them.
    DualPlateCOPVisualisation* copDrawing() const { return copDrawing_; }

    // --- what the graphs draw, for the views and their tests ---

    // The markers of the three events on a value series, at each event's own time and the
    // value of the sample nearest to it (the first of two equally near). None without values
    // or raw times.
    static std::vector<ChartMarker> eventMarkers(const GolfSwingResult& swing,
                                                 const std::vector<double>& values);
    // The points of x[i] against values[i] for i below the shorter length.
    static QList<QPointF> pointsOf(const std::vector<double>& x, const std::vector<double>& y,
                                   double factor = 1);
    // The right plate's deviation from an even split: each share minus 50.
    static std::vector<double> weightDeviations(const GolfSwingResult& swing);
    // The centre-of-pressure paths of both plates over the samples all four series have;
    // a sample missing a coordinate is left out on its own plate only. Empty without any
    // of the series.
    struct CopPaths {
        std::vector<QPointF> left;
        std::vector<QPointF> right;
    };
    static std::optional<CopPaths> copPaths(const GolfSwingResult& swing);

  private:
    void rebuildGraph();
    QWidget* forceGraph();
    QWidget* valueGraph(const std::vector<double>& values, const QString& yTitle,
                        const QString& seriesName, QRgb color, const QString& zeroName,
                        std::optional<std::pair<double, double>> fixedRange);
    QWidget* copView(const CopPaths& paths);
    QWidget* notice(const QString& icon, const QString& text, const QString& detail);
    ChartPanel* newChart(const QString& yTitle);

    std::shared_ptr<const GolfSwingResult> swing_;
    ForceUnit unit_;
    GraphType selected_ = GraphType::torque;
    std::vector<std::pair<GraphType, QPushButton*>> buttons_;
    QWidget* graphArea_;
    QWidget* graphView_ = nullptr;
    ChartPanel* chart_ = nullptr;
    DualPlateCOPVisualisation* copDrawing_ = nullptr;
};

}  // namespace vg
