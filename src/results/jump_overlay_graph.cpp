/*
 * Draws the total-force curves of two jumps on shared axes and adds dashed per-plate lines that
 * start hidden. Each build turns the two stored jumps into curves shifted by the sync choice and
 * converted to the force unit, then sizes the axes to hold both. Totals are added first, plate
 * lines after them, and the legend is set up once the lines exist. The fullscreen copy is built
 * from the same shared jumps and differs here in its options and line widths.
 */
#include "results/jump_overlay_graph.h"

#include <QLabel>
#include <QLineSeries>
#include <algorithm>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "results/isometric_comparison_graph_data.h"
#include "results/jump_comparison_rules.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

// The side names go by each jump's own stance, not by its place: with RIGHT first and LEFT second,
// the first curve gets the right label and the second the left one. Other pairs are numbered in
// order.
QString overlayLineName(Stance first, Stance second, bool isFirst,
                        const CloudModelsLocalizations& texts) {
    if (isLeftRightPair(first, second))
        return QString::fromStdString((isFirst ? first : second) == Stance::LEFT
                                          ? texts.jumpLineLeft()
                                          : texts.jumpLineRight());
    return isFirst ? QStringLiteral("Jump 1 Total") : QStringLiteral("Jump 2 Total");
}

}  // namespace

// The base is initialised before first_, so it reads `first` while the pointer still holds the
// jump; moving it into the base call instead would leave first_ null.
JumpOverlayGraph::JumpOverlayGraph(GraphServices services,
                                   std::shared_ptr<const SingleJumpResult> first,
                                   std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                                   JumpSyncOption sync, GraphOptions options, QWidget* parent)
    : BaseGraphWidget(services, first, std::move(options), parent),
      first_(std::move(first)),
      second_(std::move(second)),
      unit_(unit),
      sync_(sync) {
    setObjectName(QStringLiteral("jump_overlay_graph"));
    // Comes last because the chart is built from the members set above, and because virtual calls
    // reach this class's overrides only once its own constructor runs.
    rebuild();
}

QWidget* JumpOverlayGraph::buildChart(const ChartKey& key) {
    // Reset first, so that leaving through the no-data text does not keep a pointer to the chart
    // of an earlier build.
    panel_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    OverlayCurve curves[2];
    // When a jump or its raw data is missing, both curves stay empty and take the no-data way out
    // below.
    if (first_ && second_ && first_->rawData() && second_->rawData()) {
        curves[0] = prepareOverlayCurve(*first_, syncShift(*first_, sync_), unit_);
        curves[1] = prepareOverlayCurve(*second_, syncShift(*second_, sync_), unit_);
    }
    // An empty curve would leave the extents infinite: no chart then.
    if (curves[0].points.empty() || curves[1].points.empty()) {
        QWidget* text = isometricComparisonMessage(
            QString::fromStdString(texts->jumpComparisonNoDataAvailable()));
        text->setObjectName(QStringLiteral("overlay_no_data"));
        return text;
    }
    const bool fullscreen = isFullscreen();
    // The axes get the union of both extents: curves from -1.2 to 0.3 s and from -0.9 to 0.5 s
    // give -1.2 to 0.5 s.
    ChartPanel* panel = comparisonOverlayChart(std::min(curves[0].minTime, curves[1].minTime),
                                               std::max(curves[0].maxTime, curves[1].maxTime),
                                               std::min(curves[0].minForce, curves[1].minForce),
                                               std::max(curves[0].maxForce, curves[1].maxForce),
                                               1.1, unit_, options());
    panel->setObjectName(QStringLiteral("jump_overlay_chart"));
    key.attach(panel);
    panel_ = panel;
    // Both pointers are set from here on, since a missing jump has already returned above.
    const Stance stances[2] = {first_->stance(), second_->stance()};
    for (int j = 0; j < 2; ++j) {
        QList<QPointF> points;
        for (const OverlayPoint& point : curves[j].points)
            points.append({point.time, point.total});
        panel->addLine(overlayLineName(stances[0], stances[1], j == 0, *texts), points,
                       {.color = comparisonColor(stances[0], stances[1], j == 0),
                        .width = fullscreen ? 2.5 : 2});
    }
    const SingleJumpResult* jumps[2] = {first_.get(), second_.get()};
    const QRgb plateColors[2][2] = {{0xFF8AF28E, 0xFFFFD93D}, {0xFFB19CD9, 0xFFFF6B9D}};
    // Decided per jump, so a two-plate DUAL jump beside a single-leg one gives two totals and two
    // plate lines.
    for (int j = 0; j < 2; ++j) {
        if (jumps[j]->singlePlate || stances[j] != Stance::DUAL)
            continue;
        QList<QPointF> left;
        QList<QPointF> right;
        for (const OverlayPoint& point : curves[j].points) {
            left.append({point.time, point.left});
            right.append({point.time, point.right});
        }
        const QString prefix = j == 0 ? QStringLiteral("Jump 1 ") : QStringLiteral("Jump 2 ");
        for (int side = 0; side < 2; ++side) {
            QLineSeries* line = panel->addLine(
                prefix + (side == 0 ? QStringLiteral("Left") : QStringLiteral("Right")),
                side == 0 ? left : right,
                {.color = QColor::fromRgba(plateColors[j][side]),
                 .width = fullscreen ? 1.5 : 1,
                 .dashPixels = {5, 5}});
            // Only hidden, with its points in place, so the legend can show it without a rebuild.
            line->setVisible(false);
        }
    }
    showComparisonOverlayLegend(*panel, fullscreen);
    // In the card too, a tap on a legend entry shows or hides its line (the plate lines start
    // hidden); a tap elsewhere on the card opens the fullscreen dialog.
    panel->legend()->setClickable(true);
    return panel;
}

// The copy starts without selected annotations. It is created without a parent, so the caller has
// to take ownership.
BaseGraphWidget* JumpOverlayGraph::createFullscreenWidget(GraphOptions options) const {
    options.isFullscreen = true;
    options.selectedAnnotationKeys.clear();
    return new JumpOverlayGraph(services(), first_, second_, unit_, sync_, std::move(options));
}

}  // namespace vg

#include "moc_jump_overlay_graph.cpp"
