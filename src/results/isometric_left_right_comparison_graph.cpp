/*
 * Draws four lines in one chart, two channels for each of two trials, with each trial moved by its
 * own onset. buildChart checks for raw data, prepares the points of both trials, merges their
 * extents for the axes and adds the lines before the legend. When there is nothing to draw it
 * returns a message widget instead. The fullscreen variant is a second graph that shares the same
 * trial objects.
 */
#include "results/isometric_left_right_comparison_graph.h"

#include <QLineSeries>
#include <algorithm>

#include "core/isometric_trial.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

IsometricLeftRightComparisonGraph::IsometricLeftRightComparisonGraph(
    GraphServices services, std::shared_ptr<const IsometricTrial> trial1,
    std::shared_ptr<const IsometricTrial> trial2, ForceUnit unit, GraphOptions options,
    QWidget* parent)
    : BaseGraphWidget(services, trial1, std::move(options), parent),
      trial1_(std::move(trial1)),
      trial2_(std::move(trial2)),
      unit_(unit) {
    setObjectName(QStringLiteral("isometric_left_right_graph"));
    // Has to follow the member initialisers, because buildChart reads both trials and the unit.
    rebuild();
}

IsometricLeftRightGraphData IsometricLeftRightComparisonGraph::prepareGraphData(
    const IsometricTrial& trial, double shift, ForceUnit unit) {
    return prepareIsometricLeftRightData(trial, shift, unit);
}

QWidget* IsometricLeftRightComparisonGraph::buildChart(const ChartKey& key) {
    // Cleared first, so that the early returns below leave no pointer to a previous panel.
    chartPanel_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    if (!trial1_->rawData() || !trial2_->rawData()) {
        return isometricComparisonMessage(
            QString::fromStdString(texts->jumpComparisonNoDataAvailable()));
    }
    const IsometricLeftRightGraphData one =
        prepareGraphData(*trial1_, isometricOnsetShift(*trial1_), unit_);
    const IsometricLeftRightGraphData two =
        prepareGraphData(*trial2_, isometricOnsetShift(*trial2_), unit_);
    // One empty side is enough for the message: its infinite extents would otherwise reach the
    // axes.
    if (one.points.empty() || two.points.empty())
        return isometricComparisonMessage(QString::fromStdString(texts->noGraphDataAvailable()));
    ChartPanel* panel = comparisonOverlayChart(
        std::min(one.minTime, two.minTime), std::max(one.maxTime, two.maxTime),
        std::min(one.minForce, two.minForce), std::max(one.maxForce, two.maxForce), 1.1, unit_,
        options());
    key.attach(panel);
    chartPanel_ = panel;
    struct Line {
        const char* name;
        const IsometricLeftRightGraphData* data;
        bool left;
        QRgb color;
        bool trial1;
    };
    const Line lines[] = {
        {"Trial 1 Left", &one, true, 0xFF56CEF0, true},
        {"Trial 1 Right", &one, false, 0xFFF4743B, true},
        {"Trial 2 Left", &two, true, 0xFFB19CD9, false},
        {"Trial 2 Right", &two, false, 0xFFFF6B9D, false},
    };
    const bool fullscreen = isFullscreen();
    for (const Line& line : lines) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(line.data->points.size()));
        for (const IsometricLeftRightDataPoint& point : line.data->points)
            points.append({point.time, line.left ? point.leftForce : point.rightForce});
        // Trial 2 is half a pixel thinner than trial 1 in both sizes: 2 against 2.5 in fullscreen,
        // 1.5 against 2 in the card.
        const double width = line.trial1 ? (fullscreen ? 2.5 : 2) : (fullscreen ? 2 : 1.5);
        ChartLineStyle style{.color = QColor::fromRgba(line.color), .width = width};
        if (!line.trial1)
            style.dashPixels = {5, 5};
        panel->addLine(QString::fromLatin1(line.name), points, style);
    }
    showComparisonOverlayLegend(*panel, fullscreen);
    return panel;
}

BaseGraphWidget* IsometricLeftRightComparisonGraph::createFullscreenWidget(
    GraphOptions options) const {
    // The options arrive by value, so these changes leave the caller's own set as it was.
    options.isFullscreen = true;
    options.selectedAnnotationKeys.clear();
    return new IsometricLeftRightComparisonGraph(services(), trial1_, trial2_, unit_,
                                                 std::move(options));
}

}  // namespace vg

#include "moc_isometric_left_right_comparison_graph.cpp"
