#include "live_views/live_jump_graph_widget.h"

#include <QChart>
#include <QLayout>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "live/live_jump_analysis_provider.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

// The step of the time axis's ends while a recording runs (seconds).
constexpr double kLiveJumpTimeStep = 0.5;

// The page's trackball: a grey line and a black tooltip with white 12-pixel text.
TrackballBehavior pageTrackball() {
    TrackballBehavior trackball;
    trackball.lineColor = 0xFF9E9E9E;
    trackball.lineWidth = 1;
    trackball.tooltipBackground = 0xFF000000;
    trackball.textColor = 0xFFFFFFFF;
    trackball.textPixelSize = 12;
    trackball.xSuffix = QStringLiteral(" s");
    // Read a finished recording: placed by a tap or click, kept when the pointer leaves.
    trackball.activation = TrackballActivation::tap;
    trackball.staysShown = true;
    return trackball;
}

}  // namespace

LiveJumpGraphWidget::LiveJumpGraphWidget(LiveViewServices services, QWidget* parent)
    : BaseLiveGraphWidget(services.container, services.dialogs, parent), services_(services) {
    setObjectName(QStringLiteral("live_jump_graph"));
    initialize();
    live_force_chart::refreshOnForceChanges(this, services_, [this] { refresh(); });
    connect(&services_.liveJump, &LiveJumpAnalysisProvider::changed, this,
            &LiveJumpGraphWidget::refresh);
    refresh();
}

ChartPanel* LiveJumpGraphWidget::makeChart(double lineWidth, bool named, Lines& lines) const {
    auto* chart = new ChartPanel;
    chart->setXAxisStyle({.decimals = 0});
    for (QValueAxis* axis : {chart->xAxis(), chart->yAxis()})
        live_force_chart::labelsFollowGridStep(*axis);
    lines = live_force_chart::addForceLines(*chart, lineWidth, named);
    return chart;
}

ChartPanel* LiveJumpGraphWidget::buildChart() {
    ChartPanel* chart = makeChart(pageLineWidth, false, page_);
    live_force_chart::makeCheapToRedraw(*chart, page_);
    return chart;
}

ChartPanel* LiveJumpGraphWidget::buildFullscreenChart(const TrackballBehavior& trackball,
                                                      const ZoomPanBehavior& zoomPan) {
    Lines lines{};
    ChartPanel* chart = makeChart(dialogLineWidth, true, lines);
    fill(*chart, lines, nullptr);
    live_force_chart::addDialogAids(*chart, trackball, zoomPan, {});
    return chart;
}

QString LiveJumpGraphWidget::getDialogTitle() const {
    return QString::fromStdString(AppLocalizations::of()->analysisTypeJump());
}

LiveJumpGraphWidget::Series LiveJumpGraphWidget::currentSeries() const {
    Series series;
    if (page_.channel1 == nullptr)
        return series;
    series.channel1 = page_.channel1->points();
    series.channel2 = page_.channel2->points();
    series.total = page_.total->points();
    return series;
}

std::vector<ChartBand> LiveJumpGraphWidget::liveBands() const {
    std::vector<ChartBand> bands;
    for (const auto& jump : services_.liveJump.jumpResults()) {
        bands.push_back({.start = jump->plotAnnotations.plotStartTime,
                         .end = jump->plotAnnotations.plotEndTime,
                         .color = bandColor,
                         .opacity = bandOpacity});
    }
    return bands;
}

void LiveJumpGraphWidget::fill(ChartPanel& chart, const Lines& lines,
                               std::optional<std::pair<double, double>>* heldRange) const {
    const ForceDataContainer& container = services_.container;
    const ForceUnit unit = services_.settings.selectedUnit();
    const std::span<const ForceSample> samples = live_force_chart::displayedSamples(container);
    const live_force_chart::Points points = live_force_chart::forcePoints(samples, unit);
    const double minY = points.minY;
    const double maxY = points.maxY;
    std::vector<ChartBand> bands = liveBands();
    if (bands != chart.bands())
        chart.setBands(std::move(bands));

    live_force_chart::showForceAxis(chart, !services_.settings.hideBodyWeight());
    double firstX = samples.empty() ? 0.0 : samples.front().sampleTimeSec().value_or(0.0);
    double lastX = samples.empty() ? 1.0 : samples.back().sampleTimeSec().value_or(0.0);
    if (container.isLogging()) {
        // While samples come in, the time axis moves in half-second steps: each change of its
        // range makes its labels and lays out every series again, most of what a delivery
        // costs, and at every delivery that would be thirty times a second.
        firstX = std::floor(firstX / kLiveJumpTimeStep) * kLiveJumpTimeStep;
        lastX = std::ceil(lastX / kLiveJumpTimeStep) * kLiveJumpTimeStep;
    }
    chart.setXRange(firstX, std::max(lastX, firstX + 0.1));
    if (!live_force_chart::loadSeen(container)) {
        // Until somebody stands on the plate, a fixed 10 kg keeps noise from filling the chart.
        chart.setYRange(std::min(0.0, minY), minLivePlotRange(unit));
    } else {
        // Ends on round values a twentieth of the span apart, so that the noise of a standing
        // athlete does not move the axis (and lay the chart out again) at every notification.
        const double pad = (maxY - minY) * 0.05;
        const double step = roundAxisStep((maxY - minY) / 20);
        double low = std::floor((minY - pad) / step) * step;
        double high = std::ceil((maxY + pad) / step) * step;
        if (heldRange != nullptr && container.isLogging()) {
            if (*heldRange) {
                low = std::min(low, (*heldRange)->first);
                high = std::max(high, (*heldRange)->second);
            }
            *heldRange = std::pair(low, high);
        }
        chart.setYRange(low, high);
    }
    live_force_chart::replacePoints(lines, points);
}

void LiveJumpGraphWidget::refresh() {
    if (chart() == nullptr)
        return;
    if (!services_.container.isLogging() || !live_force_chart::loadSeen(services_.container))
        heldForceRange_.reset();
    fill(*chart(), page_, &heldForceRange_);
    // The trackball is there to read a finished recording.
    if (services_.container.isLogging())
        chart()->setTrackball(std::nullopt);
    else if (!chart()->trackball())
        chart()->setTrackball(pageTrackball());
}

}  // namespace vg

#include "moc_live_jump_graph_widget.cpp"
