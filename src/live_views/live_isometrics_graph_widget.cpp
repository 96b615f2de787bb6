/*
 * Plots the two force channels, their total and a dashed reference line, with bands behind the
 * trials found so far. makeChart() creates the series for both the page and the fullscreen dialog,
 * and fill() puts data, bands and axis ranges into whichever chart it is given. The page chart's
 * series are kept in page_, and refresh() fills them again at each change of forces, settings or
 * analysis. The dialog's series are held only while that chart is being built.
 */
#include "live_views/live_isometrics_graph_widget.h"

#include <QChart>
#include <QLayout>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "live/live_isometric_analysis_provider.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

// The page's trackball: a grey line and a black tooltip with white 12-pixel text.
TrackballBehavior isoPageTrackball() {
    TrackballBehavior trackball;
    trackball.lineColor = 0xFF757575;
    trackball.lineWidth = 1;
    trackball.tooltipBackground = 0xDD000000;
    trackball.textColor = 0xFFFFFFFF;
    trackball.textPixelSize = 12;
    trackball.xSuffix = QStringLiteral(" s");
    // Read a finished recording: placed by a tap or click, kept when the pointer leaves.
    trackball.activation = TrackballActivation::tap;
    trackball.staysShown = true;
    return trackball;
}

// The logged device comes first, then the one that sent the last sample, and a plate is assumed
// when neither is known. The answer decides whether fill() draws forces as magnitudes.
DeviceType isoDeviceKind(const ForceDataContainer& container) {
    if (const auto& device = container.loggedDevice())
        return device->deviceType;
    if (const auto& device = container.lastSampleDevice())
        return device->deviceType;
    return DeviceType::plate;
}

}  // namespace

LiveIsometricsGraphWidget::LiveIsometricsGraphWidget(LiveViewServices services,
                                                     LiveIsometricAnalysisProvider& analysis,
                                                     QWidget* parent)
    : BaseLiveGraphWidget(services.container, services.dialogs, parent),
      services_(services),
      analysis_(analysis) {
    setObjectName(QStringLiteral("live_isometrics_graph"));
    initialize();
    live_force_chart::refreshOnForceChanges(this, services_, [this] { refresh(); });
    connect(&analysis_, &LiveIsometricAnalysisProvider::changed, this,
            &LiveIsometricsGraphWidget::refresh);
    refresh();
}

// The caller owns the choice of where the series pointers go: `lines` is filled here and must be
// passed to fill() together with the same chart.
ChartPanel* LiveIsometricsGraphWidget::makeChart(double lineWidth, bool named, Lines& lines) const {
    auto* chart = new ChartPanel;
    chart->setXAxisStyle({.decimals = 1});
    live_force_chart::labelsFollowGridStep(*chart->xAxis());
    lines.force = live_force_chart::addForceLines(*chart, lineWidth, named);
    // Unnamed: neither the trackball nor the dialog's legend lists the reference line.
    lines.reference = chart->addLine(
        QString(), {}, {.color = QColor::fromRgba(referenceColor), .width = referenceWidth});
    lines.reference->setObjectName(QStringLiteral("MinForceLine"));
    // pen() returns a copy, so the dashes take effect only through setPen() below. With a width of
    // 2 the pattern would be {2, 6}, which Qt multiplies by the width to 4 on and 12 off.
    QPen dashed = lines.reference->pen();
    // 4 on, 12 off (Qt counts dashes in pen widths).
    dashed.setDashPattern({4 / referenceWidth, 12 / referenceWidth});
    lines.reference->setPen(dashed);
    return chart;
}

ChartPanel* LiveIsometricsGraphWidget::buildChart() {
    ChartPanel* chart = makeChart(pageLineWidth, false, page_);
    live_force_chart::makeCheapToRedraw(*chart, page_.force);
    return chart;
}

ChartPanel* LiveIsometricsGraphWidget::buildFullscreenChart(const TrackballBehavior& trackball,
                                                            const ZoomPanBehavior& zoomPan) {
    Lines lines{};
    ChartPanel* chart = makeChart(dialogLineWidth, true, lines);
    // Filled once here, as refresh() writes only to the page chart.
    fill(*chart, lines);
    live_force_chart::addDialogAids(
        *chart, trackball, zoomPan,
        {.textColor = QColor::fromRgba(0x8AFFFFFF), .textPixelSize = 14});
    return chart;
}

QString LiveIsometricsGraphWidget::getDialogTitle() const {
    return QString::fromStdString(AppLocalizations::of()->analysisTypeIsometric());
}

// Copies the points out, so the result does not follow later updates. Before the page chart has
// been built its series pointers are null and the result stays empty.
LiveIsometricsGraphWidget::Series LiveIsometricsGraphWidget::currentSeries() const {
    Series series;
    if (page_.force.channel1 == nullptr)
        return series;
    series.channel1 = page_.force.channel1->points();
    series.channel2 = page_.force.channel2->points();
    series.total = page_.force.total->points();
    series.reference = page_.reference->points();
    series.totalColor = page_.force.total->color();
    return series;
}

bool LiveIsometricsGraphWidget::forceAxisVisible() const {
    return chart()->yAxis()->isVisible();
}

// Works out everything from the container, the settings and the analysis at each call and keeps no
// state of its own, so it can serve either chart. Pen and bands are compared first and set only
// when they differ, which spares needless restyling at each notification.
void LiveIsometricsGraphWidget::fill(ChartPanel& chart, const Lines& lines) const {
    const ForceDataContainer& container = services_.container;
    const ForceUnit unit = services_.settings.selectedUnit();
    const std::span<const ForceSample> samples = live_force_chart::displayedSamples(container);

    const bool groin = isoDeviceKind(container) == DeviceType::groin;
    const auto& sender = container.lastSampleDevice();
    // An unknown sender counts as having two channels, so the total keeps its own colour.
    const int channels = sender ? sender->channels() : 2;
    // A one-channel device's total covers channel 1: it takes its colour.
    const QColor total = QColor::fromRgba(channels == 1 ? channel1Color : totalColor);
    if (lines.force.total->color() != total) {
        QPen pen = lines.force.total->pen();
        pen.setColor(total);
        lines.force.total->setPen(pen);
    }
    const live_force_chart::Points points = live_force_chart::forcePoints(samples, unit, groin);
    const double minY = points.minY;
    const double maxY = points.maxY;

    // The reference: the bodyweight when the threshold uses it, else the threshold.
    const double threshold = analysis_.getThreshold(unit);
    const std::optional<double> bodyweight = analysis_.currentBodyweightN();
    // The bodyweight has to be converted to the displayed unit, while the threshold was already
    // requested in it.
    const double reference = bodyweight ? *bodyweight * displayFactor(unit) : threshold;
    // With no samples, or a first or last sample without a time, 0 stands in. An empty recording
    // thus gives a reference line whose two points coincide at x = 0.
    const double firstX = samples.empty() ? 0.0 : samples.front().sampleTimeSec().value_or(0.0);
    const double lastX = samples.empty() ? 0.0 : samples.back().sampleTimeSec().value_or(0.0);
    const QList<QPointF> referenceLine{{firstX, reference}, {lastX, reference}};

    std::vector<ChartBand> bands;
    if (const auto& results = analysis_.isometricResults()) {
        for (const IsometricTrial& trial : results->trials)
            bands.push_back({.start = trial.startTime,
                             .end = trial.endTime,
                             .color = bandColor,
                             .opacity = bandOpacity});
    }
    if (bands != chart.bands())
        chart.setBands(std::move(bands));

    live_force_chart::showForceAxis(chart, !services_.settings.hideBodyWeight());
    // The range is at least 0.1 seconds wide, so an empty recording or a single sample does not
    // collapse the axis.
    chart.setXRange(firstX, std::max(lastX, firstX + 0.1));
    const double low = groin ? 0.0 : std::min(0.0, minY);
    // Before a real load the range is fixed rather than fitted, so small readings are not blown up
    // to fill the chart. If the minimum range were 100, a reference of 80 would leave the top at
    // 100, and one of 200 would raise it to about 220, keeping the line in view.
    if (!live_force_chart::loadSeen(container)) {
        const double range = minLivePlotRange(unit);
        const double high = reference > range ? reference * 1.1 : range;
        chart.setYRange(low, high);
    } else {
        // The reference counts towards the top, so its line stays visible above lower forces. With
        // low and minY 0, maxY 900 and a reference of 800, pad is 45. If roundAxisStep() made the
        // step 50, the axis would run from floor(-45 / 50) * 50 = -50 to ceil(945 / 50) * 50 =
        // 950. Whole steps also keep the limits still while the peak grows slightly. For a groin
        // device the bottom stays at 0.
        const double top = std::max(maxY, reference);
        const double pad = (top - low) * 0.05;
        const double step = roundAxisStep((top - low) / 20);
        const double from = groin ? 0.0 : std::floor((minY - pad) / step) * step;
        const double to = std::ceil((top + pad) / step) * step;
        chart.setYRange(from, to);
    }
    live_force_chart::replacePoints(lines.force, points);
    lines.reference->replace(referenceLine);
}

void LiveIsometricsGraphWidget::refresh() {
    // There may be no page chart yet, and then there is nothing to fill.
    if (chart() == nullptr)
        return;
    fill(*chart(), page_);
    // The trackball is taken away while the recording runs. Afterwards it is set only if absent,
    // so a later change of settings or results does not replace one the user has already placed.
    if (services_.container.isLogging())
        chart()->setTrackball(std::nullopt);
    else if (!chart()->trackball())
        chart()->setTrackball(isoPageTrackball());
}

}  // namespace vg

#include "moc_live_isometrics_graph_widget.cpp"
