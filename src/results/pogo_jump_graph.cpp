/*
 * Draws the plate forces of a pogo result against time, with the hop bands behind the lines.
 * buildChart() checks that the trial is a pogo result with raw data and then hands over to
 * buildChartWidget(), which sets up the axes, has constructChartSeries() add the lines and
 * finishes with bands, frame and interaction. Both the axis title and the scaling of the forces
 * follow unit_, so they agree. The fullscreen version is a second graph over the same trial with
 * adjusted options.
 */
#include "results/pogo_jump_graph.h"

#include <QChart>
#include <QLayout>
#include <QPen>
#include <algorithm>

#include "core/pogo_analysis_results.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "results/plot_band_factory.h"
#include "results/series_animation.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

// Grid lines of both axes: 0xFF9E9E9E at 70 % opacity.
constexpr QRgb kPogoGraphGrid = 0xB39E9E9E;
constexpr QRgb kPogoGraphPlotBorder = 0xFF757575;

// Pairs time and force up to the shortest of n and the two lists, so lists of unequal length are
// never read past their end: n = 1000 with 1000 times and 990 forces gives 990 points. The factor
// scales the force only.
QList<QPointF> pogoGraphPoints(const std::vector<double>& time, const std::vector<double>& force,
                               std::size_t n, double factor) {
    QList<QPointF> points;
    const std::size_t count = std::min({n, time.size(), force.size()});
    points.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        points.append({time[i], force[i] * factor});
    return points;
}

}  // namespace

// rebuild() comes last because the chart depends on hideBodyWeight_ and unit_, which are set only
// after the base class has been constructed.
PogoJumpGraph::PogoJumpGraph(GraphServices services, std::shared_ptr<const ResultTrial> trial,
                             bool hideBodyWeight, ForceUnit unit, GraphOptions options,
                             QWidget* parent)
    : BaseGraphWidget(services, std::move(trial), std::move(options), parent),
      hideBodyWeight_(hideBodyWeight),
      unit_(unit) {
    setObjectName(QStringLiteral("pogo_jump_graph"));
    rebuild();
}

QWidget* PogoJumpGraph::buildChart(const ChartKey& key) {
    // Reset first, so that chartPanel() gives null and not an earlier panel when this build ends
    // in the empty box.
    chartPanel_ = nullptr;
    // Casting a null pointer gives null, so a missing trial and a trial of another kind both end
    // in the empty box below. That box is a real widget of zero size, not a null pointer.
    const auto* results = dynamic_cast<const PogoAnalysisResults*>(trial().get());
    const auto raw = trial() ? trial()->rawData() : nullptr;
    if (results == nullptr || !raw) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("pogo_graph_empty"));
        empty->setFixedSize(0, 0);
        return empty;
    }
    // The sample count of the first plate becomes the upper limit for the length of each line.
    return buildChartWidget(key, *results, raw->fp1().size());
}

// The order matters: the lines are added before the axes are fitted, as the fit needs their data.
// The pointer is stored in chartPanel_ for the accessor.
ChartPanel* PogoJumpGraph::buildChartWidget(const ChartKey& key, const PogoAnalysisResults& results,
                                            std::size_t n) {
    const auto texts = CloudModelsLocalizations::of();
    auto* panel = new ChartPanel;
    panel->setObjectName(QStringLiteral("pogo_jump_chart"));
    chartPanel_ = panel;
    key.attach(panel);
    panel->setSeriesAnimation(resultSeriesAnimationMs);

    panel->setXAxisStyle({.title = QString::fromStdString(texts->seconds()),
                          .decimals = 3,
                          .gridColor = kPogoGraphGrid});
    // Hiding this axis takes away the scale from which the body weight could be read; the lines
    // themselves are drawn with the same values either way.
    panel->setYAxisStyle(
        {.title = QString::fromStdString(ForceUnitPresentation::toLongString(unit_, *texts)),
         .decimals = 0,
         .titleColor = 0xFFFFFFFF,
         .gridColor = kPogoGraphGrid,
         .visible = !hideBodyWeight_});
    constructChartSeries(*panel, results, *texts, n);
    panel->fitAxesToData();
    // The hops are counted from the start of the trimmed stretch, which is where this graph's
    // time axis starts.
    panel->setBands(PlotBandFactory::getPogoJumpPlotBands(results, *texts, 0));

    QChart* chart = panel->chart();
    chart->setMargins(QMargins(10, 10, 10, 10));
    // The background is switched on only to get its frame: the brush is transparent, and the thin
    // pen below draws the border.
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(Qt::transparent);
    QPen border(QColor::fromRgba(kPogoGraphPlotBorder));
    border.setWidthF(0.7);
    chart->setPlotAreaBackgroundPen(border);

    panel->setTrackball(options().trackball);
    panel->setZoomPan(options().zoomPan);
    ChartLegendStyle legend;
    // Legend entries react to clicks in the fullscreen graph only.
    legend.clickable = isFullscreen();
    legend.below = true;
    panel->showLegend(legend);
    return panel;
}

// Needs a result with raw data, which buildChart() has checked; the pointer is dereferenced here
// without another test. A missing second plate selects the single line and returns early.
void PogoJumpGraph::constructChartSeries(ChartPanel& panel, const PogoAnalysisResults& results,
                                         const CloudModelsLocalizations& texts,
                                         std::size_t n) const {
    const auto raw = results.rawData();
    const double factor = displayFactor(unit_);
    const auto name = [](const std::string& text) { return QString::fromStdString(text); };
    if (!raw->fp2()) {
        panel.addLine(name(texts.force()), pogoGraphPoints(raw->time(), raw->fp1(), n, factor),
                      {.color = QColor::fromRgba(singleForceColor), .width = 1, .opacity = 0.8});
        return;
    }
    panel.addLine(name(texts.left()), pogoGraphPoints(raw->time(), raw->fp1(), n, factor),
                  {.color = QColor::fromRgba(leftColor), .width = 1, .opacity = 0.5});
    // The second plate's list can be dereferenced here because the case without it has already
    // returned.
    panel.addLine(name(texts.right()), pogoGraphPoints(raw->time(), *raw->fp2(), n, factor),
                  {.color = QColor::fromRgba(rightColor), .width = 1, .opacity = 0.5});
    // The total is added last and at 0.8 opacity against 0.5 for the two sides, so it stands out
    // from them.
    panel.addLine(name(texts.total()), pogoGraphPoints(raw->time(), raw->totalForce(), n, factor),
                  {.color = QColor::fromRgba(totalColor), .width = 1, .opacity = 0.8});
}

// The options arrive by value, so the changes below do not touch the options of this graph. The
// new graph shares the trial and keeps the unit and the body weight setting; it is created without
// a parent, so the caller has to take ownership.
BaseGraphWidget* PogoJumpGraph::createFullscreenWidget(GraphOptions options) const {
    options.isFullscreen = true;
    // The pogo graph has no phase selection.
    options.selectedAnnotationKeys.clear();
    return new PogoJumpGraph(services(), trial(), hideBodyWeight_, unit_, std::move(options));
}

}  // namespace vg

#include "moc_pogo_jump_graph.cpp"
