/*
 * Lays the total-force curves of two isometric trials over each other in one chart. buildChart
 * shifts each trial by its own onset, merges the extents of both for the axes, adds one line per
 * trial and then the legend; without usable data it returns a message widget. Names and colours
 * come from two static functions that look at the stances of both trials together. The fullscreen
 * variant is a new graph over the same shared trials, and the dialog header shows the fixed sync
 * point.
 */
#include "results/isometric_overlay_graph.h"
#include "results/sync_curves_hint.h"
#include "widgets/constrained_tooltip.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "core/isometric_trial.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

// Order does not matter, so the answer stays the same when the trials are swapped. Two left
// trials, or a left and a two-sided one, are no such pair.
bool isIsoLeftRightPair(const IsometricTrial& one, const IsometricTrial& two) {
    return (one.stance == Stance::LEFT && two.stance == Stance::RIGHT) ||
           (one.stance == Stance::RIGHT && two.stance == Stance::LEFT);
}

}  // namespace

IsometricOverlayGraph::IsometricOverlayGraph(GraphServices services,
                                             std::shared_ptr<const IsometricTrial> trial1,
                                             std::shared_ptr<const IsometricTrial> trial2,
                                             ForceUnit unit, GraphOptions options, QWidget* parent)
    : BaseGraphWidget(services, trial1, std::move(options), parent),
      trial1_(std::move(trial1)),
      trial2_(std::move(trial2)),
      unit_(unit) {
    setObjectName(QStringLiteral("isometric_overlay_graph"));
    rebuild();
}

IsometricOverlayGraphData IsometricOverlayGraph::prepareGraphData(const IsometricTrial& trial,
                                                                  double shift, ForceUnit unit) {
    return prepareIsometricOverlayData(trial, shift, unit);
}

// For a right trial 1 and a left trial 2, isTrial1 = true gives the text for right. Both trials
// are needed even for one name, since the pair decides whether side or position counts.
QString IsometricOverlayGraph::getTrialLineName(const IsometricTrial& trial1,
                                                const IsometricTrial& trial2, bool isTrial1) {
    if (isIsoLeftRightPair(trial1, trial2)) {
        const auto texts = CloudModelsLocalizations::of();
        const Stance stance = (isTrial1 ? trial1 : trial2).stance;
        return QString::fromStdString(stance == Stance::LEFT ? texts->isometricTrialLeft()
                                                             : texts->isometricTrialRight());
    }
    return isTrial1 ? QStringLiteral("Trial 1 Total") : QStringLiteral("Trial 2 Total");
}

// In a left/right pair the colour follows the side, so a left trial stays blue when it comes
// second. In other pairs trial 1 is blue and trial 2 orange.
QColor IsometricOverlayGraph::getTrialLineColor(const IsometricTrial& trial1,
                                                const IsometricTrial& trial2, bool isTrial1) {
    bool blue = isTrial1;
    if (isIsoLeftRightPair(trial1, trial2))
        blue = (isTrial1 ? trial1 : trial2).stance == Stance::LEFT;
    return QColor::fromRgba(blue ? 0xFF56CEF0 : 0xFFF4743B);
}

QWidget* IsometricOverlayGraph::buildChart(const ChartKey& key) {
    // Reset before the checks, so that a message never leaves the pointer on an earlier chart.
    chartPanel_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    if (!trial1_->rawData() || !trial2_->rawData()) {
        qDebug().noquote() << "⚠️ IsometricOverlayGraph: Missing rawData";
        qDebug().noquote() << "  - Trial 1 rawData == null:"
                           << (trial1_->rawData() ? "false" : "true");
        qDebug().noquote() << "  - Trial 2 rawData == null:"
                           << (trial2_->rawData() ? "false" : "true");
        // Both trials are logged, also when only one lacks its raw data, so that the pair can be
        // identified.
        for (const auto& [label, trial] : {std::pair{"  - Trial 1: ", trial1_.get()},
                                           std::pair{"  - Trial 2: ", trial2_.get()}}) {
            qDebug().noquote() << QString::fromLatin1(label) +
                                      QString::fromStdString(trial->exercise()) +
                                      QStringLiteral(" (ID: %1)").arg(trial->trialIndex);
        }
        return isometricComparisonMessage(
            QString::fromStdString(texts->jumpComparisonNoDataAvailable()));
    }
    const IsometricOverlayGraphData one =
        prepareGraphData(*trial1_, isometricOnsetShift(*trial1_), unit_);
    const IsometricOverlayGraphData two =
        prepareGraphData(*trial2_, isometricOnsetShift(*trial2_), unit_);
    // Raw data can be present and still give no points, for example with an empty time list. The
    // infinite extents of such a set must not reach the axes.
    if (one.points.empty() || two.points.empty())
        return isometricComparisonMessage(QString::fromStdString(texts->noGraphDataAvailable()));
    // The outermost values of both trials set the range: times of -1 to 4 s and -2 to 3 s give an
    // axis from -2 to 4 s.
    ChartPanel* panel = comparisonOverlayChart(
        std::min(one.minTime, two.minTime), std::max(one.maxTime, two.maxTime),
        std::min(one.minForce, two.minForce), std::max(one.maxForce, two.maxForce), 0.95, unit_,
        options());
    key.attach(panel);
    chartPanel_ = panel;
    const double width = isFullscreen() ? 2.5 : 2;
    const IsometricOverlayGraphData* data[2] = {&one, &two};
    // j = 0 is trial 1 in the data array as well as in the name and colour calls; the three have
    // to stay in step.
    for (int j = 0; j < 2; ++j) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(data[j]->points.size()));
        for (const IsometricOverlayDataPoint& point : data[j]->points)
            points.append({point.time, point.totalForce});
        panel->addLine(getTrialLineName(*trial1_, *trial2_, j == 0), points,
                       {.color = getTrialLineColor(*trial1_, *trial2_, j == 0), .width = width});
    }
    showComparisonOverlayLegend(*panel, isFullscreen());
    return panel;
}

BaseGraphWidget* IsometricOverlayGraph::createFullscreenWidget(GraphOptions options) const {
    options.isFullscreen = true;
    // Clears the selection in the local copy only, so the fullscreen graph starts without selected
    // annotations.
    options.selectedAnnotationKeys.clear();
    return new IsometricOverlayGraph(services(), trial1_, trial2_, unit_, std::move(options));
}

QWidget* IsometricOverlayGraph::buildDialogHeaderContent(PhaseSelectionScope*, bool) const {
    const auto texts = CloudModelsLocalizations::of();
    // The sync point of isometric trials is always the onset: a chip, no picker.
    auto* chip = new QLabel(QString::fromStdString(texts->isometricSyncOnset()));
    chip->setObjectName(QStringLiteral("isometric_sync_chip"));
    chip->setStyleSheet(QStringLiteral(
        "color: white; background: #354150; border-radius: 10px; padding: 2px 10px;"));
    // The clock is dereferenced here, so the services must carry one before the header is built.
    QWidget* hint = syncCurvesHint(QString::fromStdString(texts->isometricSyncCurvesAt()), chip,
                                   QString::fromStdString(texts->isometricSyncCurvesTooltip()),
                                   *services().clock);
    hint->setObjectName(QStringLiteral("isometric_sync_header"));
    return hint;
}

}  // namespace vg

#include "moc_isometric_overlay_graph.cpp"
