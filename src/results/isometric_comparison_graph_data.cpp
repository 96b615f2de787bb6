/*
 * Turns the raw samples of an isometric trial into chart points and sets up the panel that a
 * comparison overlay draws them in. A caller takes the onset shift of a trial, passes it to one of
 * the two prepare functions, and then hands the merged extents of both trials to the chart
 * function. The panel comes back without lines, so the legend call belongs after the caller has
 * added them. The functions keep no state between calls.
 */
#include "results/isometric_comparison_graph_data.h"

#include <QChart>
#include <QLabel>
#include <QValueAxis>
#include <algorithm>

#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "l10n/cloud_models_localizations.h"
#include "results/base_graph_widget.h"
#include "results/series_animation.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

// Expects newtons and gives the display unit: 981 N become 100 for kilograms, and 100 N become
// 22.4809 for pounds.
double isometricComparisonForce(double newtons, ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return newtons;
        case ForceUnit::kilogram:
            return newtons / 9.81;
        case ForceUnit::lbs:
            return newtons * 0.224809;
        case ForceUnit::grams:
            return newtons * 101.97162;
    }
    // Reached only by a value outside the four cases; the force then stays in newtons.
    return newtons;
}

// An onset at 1.25 s gives -1.25, which moves the sample at 1.25 s to 0 and the one at 1.0 s to
// -0.25.
double isometricOnsetShift(const IsometricTrial& trial) {
    const std::optional<double> onset = trial.chosenMetrics().metric("dt_onset").convertedValue();
    return onset ? -*onset : 0.0;
}

IsometricOverlayGraphData prepareIsometricOverlayData(const IsometricTrial& trial, double shift,
                                                      ForceUnit unit) {
    IsometricOverlayGraphData data;
    const auto raw = trial.rawData();
    if (!raw)
        return data;
    const std::vector<double>& total = raw->totalForce();
    // The shorter list sets the count, so index i is valid in both: 1000 forces with 998 times
    // give 998 points.
    const std::size_t count = std::min(total.size(), raw->time().size());
    data.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double time = raw->time()[i] + shift;
        const double force = isometricComparisonForce(total[i], unit);
        data.points.push_back({time, force});
        data.track(time, force);
    }
    return data;
}

IsometricLeftRightGraphData prepareIsometricLeftRightData(const IsometricTrial& trial, double shift,
                                                          ForceUnit unit) {
    IsometricLeftRightGraphData data;
    const auto raw = trial.rawData();
    if (!raw)
        return data;
    const std::vector<double>& total = raw->totalForce();
    const std::size_t count = std::min(total.size(), raw->time().size());
    const auto& fp2 = raw->fp2();
    data.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double time = raw->time()[i] + shift;
        double left = 0;
        double right = 0;
        // Tested per sample, since a channel can be shorter than the total force. With 1000
        // samples but 900 in channel 2, the last 100 points are 0 on both sides, and they still
        // count towards the extents.
        if (trial.cha2Metrics && fp2 && fp2->size() > i && raw->fp1().size() > i) {
            left = isometricComparisonForce(raw->fp1()[i], unit);
            right = isometricComparisonForce((*fp2)[i], unit);
        }
        data.points.push_back({time, left, right});
        // Both channels widen the same force range, because their lines share one y axis.
        data.track(time, left);
        data.track(time, right);
    }
    return data;
}

ChartPanel* comparisonOverlayChart(double minTime, double maxTime, double minForce, double maxForce,
                                   double yMinFactor, ForceUnit unit, const GraphOptions& options) {
    const auto texts = CloudModelsLocalizations::of();
    const bool fullscreen = options.isFullscreen;
    auto* panel = new ChartPanel;
    panel->setObjectName(QStringLiteral("isometric_comparison_chart"));
    constexpr QRgb kIsoCompareText = 0xB3FFFFFF;  // white at 70 %
    const ChartAxisStyle common{.labelColor = kIsoCompareText,
                                .labelPixelSize = fullscreen ? 12 : 10,
                                .titleColor = kIsoCompareText,
                                .titlePixelSize = fullscreen ? 14 : 12,
                                .gridColor = 0x3DFFFFFF,
                                .gridWidth = 0.5,
                                .lineColor = 0x61FFFFFF,
                                .lineWidth = 1};
    ChartAxisStyle time = common;
    time.title = QString::fromStdString(texts->jumpComparisonTimeSeconds());
    time.decimals = 2;
    time.min = minTime;
    time.max = maxTime;
    ChartAxisStyle force = common;
    force.title = QString::fromStdString(texts->jumpComparisonForceUnit(toString(unit)));
    force.decimals = 0;
    // With a factor of 0.95 and forces from 400 to 1000 the axis runs from 380 to 1100. Empty data
    // has infinite extents, so a caller has to rule it out before asking for a chart.
    force.min = yMinFactor * minForce;
    force.max = 1.1 * maxForce;
    panel->setXAxisStyle(time);
    panel->setYAxisStyle(force);
    panel->chart()->setPlotAreaBackgroundVisible(false);
    panel->chart()->setMargins(QMargins(10, 10, 20, 10));
    panel->setSeriesAnimation(overlaySeriesAnimationMs);
    panel->setTrackball(options.trackball);
    std::optional<ZoomPanBehavior> zoom = options.zoomPan;
    // Options that bring their own zoom win. Otherwise fullscreen zooms along x only, and the card
    // hands the panel an empty value.
    if (!zoom && fullscreen)
        zoom = ZoomPanBehavior{ZoomMode::x};
    panel->setZoomPan(zoom);
    return panel;
}

void showComparisonOverlayLegend(ChartPanel& panel, bool fullscreen) {
    panel.showLegend({.textColor = Qt::white,
                      .textPixelSize = fullscreen ? 14 : 12,
                      .alignment = Qt::AlignHCenter,
                      .clickable = fullscreen});
}

QWidget* isometricComparisonMessage(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("isometric_comparison_message"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 138);"));
    return label;
}

}  // namespace vg
