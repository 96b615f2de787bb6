#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/force_unit.h"
#include "results/base_graph_widget.h"
#include "widgets/charts/chart_marker.h"

namespace vg {

class ChartPanel;
class CloudModelsLocalizations;
class IsometricTrial;

// One force line of the isometric trial chart: its series name, its legend text (they differ
// for a left-stance trial of a two-channel device) and its points in the display unit.
struct IsometricChartLine {
    QString name;
    QString legendText;
    QRgb color = 0;
    QList<QPointF> points;
};

// What the trial chart draws: the channel lines, then the event markers of an advanced trial
// (an empty list when the trial has no onset; none at all for a basic trial).
struct IsometricChartSeries {
    std::vector<IsometricChartLine> lines;
    std::optional<std::vector<ChartMarker>> markers;
};

// The force–time chart of one finished isometric trial: the lines of the channels its stance
// uses (groin forces as magnitudes) and, for an advanced trial, markers at the onset, the peak
// rate of force development, the end of the rise and the peak force. Inline in the trial
// details and fullscreen in the card's dialog; a new build follows the trial and unit given.
class IsometricChartGraph : public BaseGraphWidget {
    Q_OBJECT

  public:
    IsometricChartGraph(GraphServices services, std::shared_ptr<const IsometricTrial> trial,
                        ForceUnit unit, GraphOptions options = {}, QWidget* parent = nullptr);

    QWidget* buildChart(const ChartKey& key) override;
    BaseGraphWidget* createFullscreenWidget(GraphOptions options) const override;

    // The lines (and markers) of a trial in a unit; `fullscreen` only changes sizes, which
    // buildChart applies.
    static IsometricChartSeries constructChartSeries(const IsometricTrial& trial, ForceUnit unit,
                                                     const CloudModelsLocalizations& texts);
    // The event markers on `baseForce` (newtons, one value per sample); none without a base.
    static std::optional<std::vector<ChartMarker>> getMarkerSeriesForNewModel(
        const IsometricTrial& trial, const std::vector<double>& baseForce, ForceUnit unit,
        const CloudModelsLocalizations& texts);

    const IsometricTrial& isometricTrial() const { return *trial_; }
    ForceUnit unit() const { return unit_; }
    // The chart last built, or none before the first build (or without raw data).
    ChartPanel* chartPanel() const { return chartPanel_; }

  private:
    std::shared_ptr<const IsometricTrial> trial_;
    ForceUnit unit_;
    ChartPanel* chartPanel_ = nullptr;
};

}  // namespace vg
