#include "live_views/live_isometrics_graph_widget.h"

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
#include "live/live_isometric_analysis_provider.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_legend.h"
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
    return trackball;
}

// Time labels with at most one decimal.
void isoTimeLabels(QValueAxis& axis) {
    const QString format =
        axis.tickInterval() >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.1f");
    if (axis.labelFormat() != format)
        axis.setLabelFormat(format);
}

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
    connect(&services_.container, &ForceDataContainer::changed, this,
            &LiveIsometricsGraphWidget::refresh);
    connect(&services_.container, &ForceDataContainer::loggingChangedStream, this,
            &LiveIsometricsGraphWidget::refresh);
    connect(&services_.container, &ForceDataContainer::containerWasResetStream, this,
            &LiveIsometricsGraphWidget::refresh);
    connect(&services_.settings, &UserSettingsProvider::changed, this,
            &LiveIsometricsGraphWidget::refresh);
    connect(&analysis_, &LiveIsometricAnalysisProvider::changed, this,
            &LiveIsometricsGraphWidget::refresh);
    refresh();
}

ChartPanel* LiveIsometricsGraphWidget::makeChart(double lineWidth, bool named, Lines& lines) const {
    auto* chart = new ChartPanel;
    chart->setXAxisStyle({.decimals = 1});
    const auto app = AppLocalizations::of();
    const auto models = CloudModelsLocalizations::of();
    const auto name = [](const std::string& text) { return QString::fromStdString(text); };
    lines.channel1 = chart->addLine(named ? name(models->left()) : name(app->left()), {},
                                    {.color = QColor::fromRgba(channel1Color), .width = lineWidth});
    lines.channel2 = chart->addLine(named ? name(models->right()) : name(app->right()), {},
                                    {.color = QColor::fromRgba(channel2Color), .width = lineWidth});
    lines.total = chart->addLine(named ? name(models->total()) : name(app->total()), {},
                                 {.color = QColor::fromRgba(totalColor), .width = lineWidth});
    // Unnamed: neither the trackball nor the dialog's legend lists the reference line.
    lines.reference = chart->addLine(
        QString(), {}, {.color = QColor::fromRgba(referenceColor), .width = referenceWidth});
    lines.reference->setObjectName(QStringLiteral("MinForceLine"));
    QPen dashed = lines.reference->pen();
    // 4 on, 12 off (Qt counts dashes in pen widths).
    dashed.setDashPattern({4 / referenceWidth, 12 / referenceWidth});
    lines.reference->setPen(dashed);
    return chart;
}

ChartPanel* LiveIsometricsGraphWidget::buildChart() {
    ChartPanel* chart = makeChart(pageLineWidth, false, page_);
    for (QLineSeries* line : {page_.channel1, page_.channel2, page_.total}) {
        QPen pen = line->pen();
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        line->setPen(pen);
    }
    if (QGraphicsScene* scene = chart->chart()->scene())
        scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    return chart;
}

ChartPanel* LiveIsometricsGraphWidget::buildFullscreenChart(const TrackballBehavior& trackball,
                                                            const ZoomPanBehavior& zoomPan) {
    Lines lines{};
    ChartPanel* chart = makeChart(dialogLineWidth, true, lines);
    fill(*chart, lines);
    chart->setTrackball(trackball);
    chart->setZoomPan(zoomPan);
    ChartLegendStyle legend;
    legend.clickable = false;
    legend.textColor = QColor::fromRgba(0x8AFFFFFF);
    legend.textPixelSize = 14;
    legend.below = true;
    chart->showLegend(legend);
    return chart;
}

QString LiveIsometricsGraphWidget::getDialogTitle() const {
    return QString::fromStdString(AppLocalizations::of()->analysisTypeIsometric());
}

LiveIsometricsGraphWidget::Series LiveIsometricsGraphWidget::currentSeries() const {
    Series series;
    if (page_.channel1 == nullptr)
        return series;
    series.channel1 = page_.channel1->points();
    series.channel2 = page_.channel2->points();
    series.total = page_.total->points();
    series.reference = page_.reference->points();
    series.totalColor = page_.total->color();
    return series;
}

std::pair<double, double> LiveIsometricsGraphWidget::forceRange() const {
    return {chart()->yAxis()->min(), chart()->yAxis()->max()};
}

bool LiveIsometricsGraphWidget::forceAxisVisible() const {
    return chart()->yAxis()->isVisible();
}

bool LiveIsometricsGraphWidget::loadSeen() const {
    const ForceDataContainer& container = services_.container;
    return container.isLogging() ? container.plotHasLoad() : container.loadApplied();
}

void LiveIsometricsGraphWidget::fill(ChartPanel& chart, const Lines& lines) const {
    const ForceDataContainer& container = services_.container;
    const ForceUnit unit = services_.settings.selectedUnit();
    std::span<const ForceSample> samples;
    if (container.isLogging())
        samples = container.plotSamples();
    else if (!container.downsampledLoggedSamples().empty())
        samples = container.downsampledLoggedSamples();
    else
        samples = container.loggedSamples();

    const bool groin = isoDeviceKind(container) == DeviceType::groin;
    const auto& sender = container.lastSampleDevice();
    const int channels = sender ? sender->channels() : 2;
    // A one-channel device's total covers channel 1: it takes its colour.
    const QColor total = QColor::fromRgba(channels == 1 ? channel1Color : totalColor);
    if (lines.total->color() != total) {
        QPen pen = lines.total->pen();
        pen.setColor(total);
        lines.total->setPen(pen);
    }
    const auto shown = [groin](double value) { return groin ? std::abs(value) : value; };

    QList<QPointF> channel1;
    QList<QPointF> channel2;
    QList<QPointF> totals;
    channel1.reserve(static_cast<qsizetype>(samples.size()));
    totals.reserve(static_cast<qsizetype>(samples.size()));
    double minY = 0;
    double maxY = 0;
    for (const ForceSample& sample : samples) {
        const double x = sample.sampleTimeSec.value_or(0.0);
        const double y1 = shown(sample.cha1(unit));
        const double sum = shown(sample.total(unit));
        channel1.append({x, y1});
        totals.append({x, sum});
        minY = std::min({minY, y1, sum});
        maxY = std::max({maxY, y1, sum});
        if (const auto y2 = sample.cha2(unit)) {
            channel2.append({x, shown(*y2)});
            minY = std::min(minY, shown(*y2));
            maxY = std::max(maxY, shown(*y2));
        }
    }

    // The reference: the bodyweight when the threshold uses it, else the threshold.
    const double threshold = analysis_.getThreshold(unit);
    const std::optional<double> bodyweight = analysis_.currentBodyweightN();
    const double reference = bodyweight ? *bodyweight * displayFactor(unit) : threshold;
    const double firstX = samples.empty() ? 0.0 : samples.front().sampleTimeSec.value_or(0.0);
    const double lastX = samples.empty() ? 0.0 : samples.back().sampleTimeSec.value_or(0.0);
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

    const bool forceAxisShown = !services_.settings.hideBodyWeight();
    if (chart.yAxis()->isVisible() != forceAxisShown) {
        ChartAxisStyle yStyle{.decimals = 0};
        yStyle.visible = forceAxisShown;
        chart.setYAxisStyle(yStyle);
    }
    chart.setXRange(firstX, std::max(lastX, firstX + 0.1));
    const double low = groin ? 0.0 : std::min(0.0, minY);
    if (!loadSeen()) {
        const double range = minLivePlotRange(unit);
        const double high = reference > range ? reference * 1.1 : range;
        if (chart.yAxis()->min() != low || chart.yAxis()->max() != high)
            chart.setYRange(low, high);
    } else {
        const double top = std::max(maxY, reference);
        const double pad = (top - low) * 0.05;
        const double step = roundAxisStep((top - low) / 20);
        const double from = groin ? 0.0 : std::floor((minY - pad) / step) * step;
        const double to = std::ceil((top + pad) / step) * step;
        if (chart.yAxis()->min() != from || chart.yAxis()->max() != to)
            chart.setYRange(from, to);
    }
    isoTimeLabels(*chart.xAxis());
    lines.channel1->replace(channel1);
    lines.channel2->replace(channel2);
    lines.total->replace(totals);
    lines.reference->replace(referenceLine);
}

void LiveIsometricsGraphWidget::refresh() {
    if (chart() == nullptr)
        return;
    fill(*chart(), page_);
    if (services_.container.isLogging())
        chart()->setTrackball(std::nullopt);
    else if (!chart()->trackball())
        chart()->setTrackball(isoPageTrackball());
}

}  // namespace vg
