#include "live_views/live_jump_graph_widget.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLayout>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "live/live_jump_analysis_provider.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_legend.h"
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
    return trackball;
}

// Labels with as many decimals as the axis's grid step needs (the chart picks round steps).
void labelDecimalsForStep(QValueAxis& axis) {
    const double step = axis.tickInterval();
    const int decimals =
        step >= 1 || !(step > 0) ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    const QString format = QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f");
    if (axis.labelFormat() != format)
        axis.setLabelFormat(format);
}

}  // namespace

LiveJumpGraphWidget::LiveJumpGraphWidget(LiveViewServices services, QWidget* parent)
    : BaseLiveGraphWidget(services.container, services.dialogs, parent), services_(services) {
    setObjectName(QStringLiteral("live_jump_graph"));
    initialize();
    connect(&services_.container, &ForceDataContainer::changed, this,
            &LiveJumpGraphWidget::refresh);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &LiveJumpGraphWidget::refresh);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &LiveJumpGraphWidget::refresh);
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &LiveJumpGraphWidget::refresh);
    connect(&services_.liveJump, &LiveJumpAnalysisProvider::changed, this,
            &LiveJumpGraphWidget::refresh);
    refresh();
}

ChartPanel* LiveJumpGraphWidget::makeChart(double lineWidth, bool named, Lines& lines) const {
    auto* chart = new ChartPanel;
    chart->setXAxisStyle({.decimals = 0});
    // The labels follow the grid step wherever it changes (new range, new size, zoom), so that
    // a half-second step never shows "1, 1, 2, 2".
    for (QValueAxis* axis : {chart->xAxis(), chart->yAxis()}) {
        connect(axis, &QValueAxis::tickIntervalChanged, chart,
                [axis] { labelDecimalsForStep(*axis); });
    }
    const auto app = AppLocalizations::of();
    const auto models = CloudModelsLocalizations::of();
    const auto name = [](const std::string& text) { return QString::fromStdString(text); };
    // The page chart names its series for the trackball only; the dialog's legend shows them.
    lines.channel1 = chart->addLine(named ? name(models->left()) : name(app->left()), {},
                                    {.color = QColor::fromRgba(channel1Color), .width = lineWidth});
    lines.channel2 = chart->addLine(named ? name(models->right()) : name(app->right()), {},
                                    {.color = QColor::fromRgba(channel2Color), .width = lineWidth});
    lines.total = chart->addLine(named ? name(models->total()) : name(app->total()), {},
                                 {.color = QColor::fromRgba(totalColor), .width = lineWidth});
    return chart;
}

ChartPanel* LiveJumpGraphWidget::buildChart() {
    ChartPanel* chart = makeChart(pageLineWidth, false, page_);
    // Redrawn at every notification while recording: square joins cost a fraction of round
    // ones, which are not to be told apart at this width.
    for (QLineSeries* line : {page_.channel1, page_.channel2, page_.total}) {
        QPen pen = line->pen();
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        line->setPen(pen);
    }
    // The page chart changes many times a second: a scene index would be rebuilt at every
    // change, and is only of use for finding items under the pointer among many.
    if (QGraphicsScene* scene = chart->chart()->scene())
        scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    return chart;
}

ChartPanel* LiveJumpGraphWidget::buildFullscreenChart(const TrackballBehavior& trackball,
                                                      const ZoomPanBehavior& zoomPan) {
    Lines lines{};
    ChartPanel* chart = makeChart(dialogLineWidth, true, lines);
    fill(*chart, lines, nullptr);
    chart->setTrackball(trackball);
    chart->setZoomPan(zoomPan);
    ChartLegendStyle legend;
    legend.clickable = false;
    legend.below = true;  // in the dialog the legend goes under the chart
    chart->showLegend(legend);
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

std::pair<double, double> LiveJumpGraphWidget::forceRange() const {
    return {chart()->yAxis()->min(), chart()->yAxis()->max()};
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

bool LiveJumpGraphWidget::loadSeen() const {
    const ForceDataContainer& container = services_.container;
    return container.isLogging() ? container.plotHasLoad() : container.loadApplied();
}

void LiveJumpGraphWidget::fill(ChartPanel& chart, const Lines& lines,
                               std::optional<std::pair<double, double>>* heldRange) const {
    const ForceDataContainer& container = services_.container;
    const ForceUnit unit = services_.settings.selectedUnit();
    std::span<const ForceSample> samples;
    if (container.isLogging())
        samples = container.plotSamples();
    else if (!container.downsampledLoggedSamples().empty())
        samples = container.downsampledLoggedSamples();
    else
        samples = container.loggedSamples();

    QList<QPointF> channel1;
    QList<QPointF> channel2;
    QList<QPointF> total;
    channel1.reserve(static_cast<qsizetype>(samples.size()));
    total.reserve(static_cast<qsizetype>(samples.size()));
    double minY = 0;
    double maxY = 0;
    for (const ForceSample& sample : samples) {
        const double x = sample.sampleTimeSec.value_or(0.0);
        const double y1 = sample.cha1(unit);
        const double sum = sample.total(unit);
        channel1.append({x, y1});
        total.append({x, sum});
        minY = std::min({minY, y1, sum});
        maxY = std::max({maxY, y1, sum});
        if (const auto y2 = sample.cha2(unit)) {
            channel2.append({x, *y2});
            minY = std::min(minY, *y2);
            maxY = std::max(maxY, *y2);
        }
    }
    std::vector<ChartBand> bands = liveBands();
    if (bands != chart.bands())
        chart.setBands(std::move(bands));

    // Hidden while the user hides absolute forces; the axis still scales the series.
    const bool forceAxisShown = !services_.settings.hideBodyWeight();
    if (chart.yAxis()->isVisible() != forceAxisShown) {
        ChartAxisStyle yStyle{.decimals = 0};
        yStyle.visible = forceAxisShown;
        chart.setYAxisStyle(yStyle);
    }
    double firstX = samples.empty() ? 0.0 : samples.front().sampleTimeSec.value_or(0.0);
    double lastX = samples.empty() ? 1.0 : samples.back().sampleTimeSec.value_or(0.0);
    if (container.isLogging()) {
        // While samples come in, the time axis moves in half-second steps: each change of its
        // range makes its labels and lays out every series again, most of what a delivery
        // costs, and at every delivery that would be thirty times a second.
        firstX = std::floor(firstX / kLiveJumpTimeStep) * kLiveJumpTimeStep;
        lastX = std::ceil(lastX / kLiveJumpTimeStep) * kLiveJumpTimeStep;
    }
    chart.setXRange(firstX, std::max(lastX, firstX + 0.1));
    if (!loadSeen()) {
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
        if (chart.yAxis()->min() != low || chart.yAxis()->max() != high)
            chart.setYRange(low, high);
    }
    // The axes first: each change of them lays out every series again, so the new points are
    // laid out once.
    lines.channel1->replace(channel1);
    lines.channel2->replace(channel2);
    lines.total->replace(total);
}

void LiveJumpGraphWidget::refresh() {
    if (chart() == nullptr)
        return;
    if (!services_.container.isLogging() || !loadSeen())
        heldForceRange_.reset();
    fill(*chart(), page_, &heldForceRange_);
    // The trackball is there to read a finished recording.
    if (services_.container.isLogging())
        chart()->setTrackball(std::nullopt);
    else if (!chart()->trackball())
        chart()->setTrackball(pageTrackball());
}

}  // namespace vg
