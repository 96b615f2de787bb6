/*
 * Turns one isometric trial into a force–time chart. constructChartSeries picks the channels the
 * stance calls for, scales their samples to the display unit and gets the event markers from
 * getMarkerSeriesForNewModel; neither touches a widget. buildChart puts that result on a new
 * ChartPanel and adds the styling, the legend and the fullscreen defaults. The order of the lines
 * links the two halves, since legend texts are matched to the panel's entries by index.
 */
#include "results/isometric_chart_graph.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/isometric_trial.h"
#include "core/raw_data.h"
#include "l10n/cloud_models_localizations.h"
#include "results/series_animation.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

// Colours are 0xAARRGGBB. The channel 1 blue also colours the event markers and their legend
// entry, so a change here moves all three.
constexpr QRgb kIsoChartChannel1 = 0xFF56CEF0;
constexpr QRgb kIsoChartChannel2 = 0xFFF4743B;
constexpr QRgb kIsoChartTotal = 0xFF8AF28E;
constexpr QRgb kIsoChartGrey = 0xFF757575;
constexpr QRgb kIsoChartAxisTitle = 0xFF9E9E9E;

// A groin device measures squeezes and pulls with opposite signs: drawn as magnitudes.
std::vector<double> isoChartMagnitudes(std::vector<double> values) {
    for (double& value : values)
        value = std::fabs(value);  // -0 becomes 0 too
    return values;
}

// The result is above zero whatever the records hold, so isoChartPoints can divide by it. At the
// last fallback of 1.0 the x axis counts samples instead of seconds.
double isoChartSampleRate(const IsometricTrial& trial, const RawData& raw) {
    if (trial.sampleRate > 0)
        return trial.sampleRate;
    return raw.sampleRate() > 0 ? raw.sampleRate() : 1.0;
}

// Sample i lies at i / sampleRate: at 1000 samples per second, sample 250 gets x = 0.25. The
// factor takes newtons to the display unit, so it scales y alone.
QList<QPointF> isoChartPoints(const std::vector<double>& force, double sampleRate, double factor) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(force.size()));
    for (std::size_t i = 0; i < force.size(); ++i)
        points.append({static_cast<double>(i) / sampleRate, force[i] * factor});
    return points;
}

}  // namespace

IsometricChartGraph::IsometricChartGraph(GraphServices services,
                                         std::shared_ptr<const IsometricTrial> trial,
                                         ForceUnit unit, GraphOptions options, QWidget* parent)
    : BaseGraphWidget(services, trial, std::move(options), parent),
      trial_(std::move(trial)),
      unit_(unit) {
    setObjectName(QStringLiteral("isometric_chart_graph"));
    // Built here and not in the base constructor, where a virtual call would not reach this
    // class's buildChart and trial_ and unit_ would not be set yet.
    rebuild();
}

IsometricChartSeries IsometricChartGraph::constructChartSeries(
    const IsometricTrial& trial, ForceUnit unit, const CloudModelsLocalizations& texts) {
    IsometricChartSeries result;
    const std::shared_ptr<const RawData> raw = trial.rawData();
    if (!raw)
        return result;
    // These are local copies, so taking magnitudes and dropping channels below leaves the shared
    // raw data as it was.
    std::optional<std::vector<double>> fp1 = raw->fp1();
    std::optional<std::vector<double>> fp2 = raw->fp2();
    std::optional<std::vector<double>> total = raw->totalForce();
    if (trial.deviceType == DeviceType::groin) {
        fp1 = isoChartMagnitudes(std::move(*fp1));
        if (fp2)
            fp2 = isoChartMagnitudes(std::move(*fp2));
        total = isoChartMagnitudes(std::move(*total));
    }
    // The channel-2 test comes first: a RIGHT trial of a one-channel device shows channel 1.
    if (!trial.cha2Metrics || trial.stance == Stance::LEFT) {
        fp2.reset();
        total.reset();
    } else if (trial.stance == Stance::RIGHT) {
        // A right stance keeps channel 2 alone. A dual trial of a two-channel device meets neither
        // test and keeps both channels and the total.
        fp1.reset();
        total.reset();
    }
    const double rate = isoChartSampleRate(trial, *raw);
    const double factor = displayFactor(unit);
    const QString left = QString::fromStdString(texts.left());
    const QString force = QString::fromStdString(texts.force());
    if (fp1) {
        // The series name tells the sides apart only when both are drawn. Name and legend text are
        // left/left for a dual trial, force/left for a left-stance trial of a two-channel device,
        // and force/force for a one-channel device.
        result.lines.push_back({fp2 ? left : force, trial.cha2Metrics ? left : force,
                                kIsoChartChannel1, isoChartPoints(*fp1, rate, factor)});
    }
    if (fp2) {
        const QString right = QString::fromStdString(texts.right());
        result.lines.push_back(
            {right, right, kIsoChartChannel2, isoChartPoints(*fp2, rate, factor)});
    }
    if (total) {
        const QString name = QString::fromStdString(texts.total());
        result.lines.push_back({name, name, kIsoChartTotal, isoChartPoints(*total, rate, factor)});
    }
    static const std::vector<double> kNoBase;
    // The markers sit on the first curve that exists: the total of a dual trial, else the one
    // channel left. The static empty vector gives the reference something lasting to bind to when
    // there is none. The values are still newtons; the marker code scales them.
    const std::vector<double>& base = total ? *total : fp1 ? *fp1 : fp2 ? *fp2 : kNoBase;
    // Only the advanced metric model times the events.
    if (trial.chosenMetrics().metric("force_100ms").rawValue)
        result.markers = getMarkerSeriesForNewModel(trial, base, unit, texts);
    return result;
}

std::optional<std::vector<ChartMarker>> IsometricChartGraph::getMarkerSeriesForNewModel(
    const IsometricTrial& trial, const std::vector<double>& baseForce, ForceUnit unit,
    const CloudModelsLocalizations& texts) {
    // No list at all means no event entry in the legend; the empty list returned for a missing
    // onset still gets one. The check also keeps size() - 1 below from wrapping.
    if (baseForce.empty())
        return std::nullopt;
    const IsometricMetricTable& table = trial.chosenMetrics();
    const double rate = trial.sampleRate > 0 ? trial.sampleRate : 1.0;
    const double factor = displayFactor(unit);
    const auto createMarkerData = [&](double time, const std::string& label) {
        // Rounds to the nearest sample: 0.2504 s at 1000 samples per second gives 250.4 and so
        // index 250.
        const double scaled = std::round(time * rate);
        const auto last = static_cast<double>(baseForce.size() - 1);
        // Times past either end (or not finite) sit on the nearest sample.
        const double clamped = std::isnan(scaled) ? 0.0 : std::clamp(scaled, 0.0, last);
        const auto index = static_cast<std::size_t>(clamped);
        // x keeps the exact time and only y comes from the sample, so a time past the end is drawn
        // at its own x with the last force.
        return ChartMarker{QPointF(time, baseForce[index] * factor), QString::fromStdString(label)};
    };
    std::vector<ChartMarker> markers;
    const std::optional<double> onset = table.metric("dt_onset").convertedValue();
    if (!onset)
        return markers;
    markers.push_back(createMarkerData(*onset, texts.timeOnset()));
    // The times after the onset count from it, and each is optional by itself. With an onset of
    // 0.5 s and 0.12 s to the peak rate, the marker stands at 0.62 s.
    if (const auto a = table.metric("dt_onset_to_peak_rfd").convertedValue())
        markers.push_back(createMarkerData(*onset + *a, table.metric("rfd_max").name));
    if (const auto b = table.metric("dt_onset_to_force_end_of_rise").convertedValue())
        markers.push_back(createMarkerData(*onset + *b, texts.timeEndOfRise()));
    if (const auto c = table.metric("dt_onset_to_peak_force").convertedValue())
        markers.push_back(createMarkerData(*onset + *c, table.metric("force_peak").name));
    return markers;
}

QWidget* IsometricChartGraph::buildChart(const ChartKey& key) {
    const auto texts = CloudModelsLocalizations::of();
    const bool fullscreen = isFullscreen();
    auto* panel = new ChartPanel;
    panel->setObjectName(QStringLiteral("isometric_chart"));
    chartPanel_ = panel;
    key.attach(panel);
    panel->setSeriesAnimation(resultSeriesAnimationMs);

    const int labelPixels = fullscreen ? 12 : 11;
    const QString symbol = QString::fromStdString(toString(unit_));
    ChartAxisStyle time{.decimals = 2,
                        .labelColor = 0xFFF5F5F5,
                        .labelPixelSize = labelPixels,
                        .titleColor = kIsoChartAxisTitle,
                        .titlePixelSize = 14,
                        .gridColor = kIsoChartGrey,
                        .gridWidth = 0.3};
    if (fullscreen)
        time.title = QString::fromStdString(texts->seconds());
    panel->setXAxisStyle(time);
    panel->setYAxisStyle({.title = symbol,
                          .decimals = 0,
                          .labelColor = 0xFFF5F5F5,
                          .labelPixelSize = labelPixels,
                          .titleColor = kIsoChartAxisTitle,
                          .titlePixelSize = fullscreen ? 14 : 12,
                          .gridColor = kIsoChartGrey,
                          .gridWidth = 0.3});
    for (QValueAxis* axis : {panel->xAxis(), panel->yAxis()}) {
        QPen line(QColor::fromRgba(kIsoChartGrey));
        line.setWidthF(0.5);
        axis->setLinePen(line);
    }
    panel->chart()->setPlotAreaBackgroundVisible(false);
    panel->chart()->setMargins(QMargins(10, 10, 10, 10));

    const IsometricChartSeries series = constructChartSeries(*trial_, unit_, *texts);
    const double width = fullscreen ? 2 : 1.5;
    for (const IsometricChartLine& line : series.lines) {
        panel->addLine(line.name, line.points,
                       {.color = QColor::fromRgba(line.color), .width = width, .opacity = 0.6});
    }
    const QString events = QString::fromStdString(texts->legendItemEvents());
    if (series.markers) {
        ChartMarkerStyle style;
        style.color = kIsoChartChannel1;
        style.size = fullscreen ? 8 : 6;
        style.borderWidth = 2;
        style.labelPixelSize = fullscreen ? 12 : 10;
        panel->addMarkers(events, *series.markers, style);
    }
    panel->fitAxesToData();

    // Behaviours given in the options win. Without them only the fullscreen chart gets defaults;
    // the inline one passes an empty optional on. The default tooltip uses no decimals for newtons
    // and one for other units.
    std::optional<TrackballBehavior> trackball = options().trackball;
    if (!trackball && fullscreen) {
        trackball = TrackballBehavior{.lineColor = kIsoChartGrey,
                                      .tooltipBackground = 0xDD000000,
                                      .textPixelSize = 12,
                                      .decimals = unit_ == ForceUnit::newton ? 0 : 1,
                                      .xDecimals = 3,
                                      .xSuffix = QStringLiteral(" s"),
                                      .ySuffix = QLatin1Char(' ') + symbol};
    }
    panel->setTrackball(trackball);
    std::optional<ZoomPanBehavior> zoom = options().zoomPan;
    if (!zoom && fullscreen)
        zoom = ZoomPanBehavior{ZoomMode::xy};
    panel->setZoomPan(zoom);

    ChartLegend* legend = panel->showLegend({.textColor = Qt::white,
                                             .textPixelSize = fullscreen ? 14 : 11,
                                             .alignment = Qt::AlignHCenter,
                                             .clickable = fullscreen});
    // The legend reads the lines' legend texts, then the markers' entry.
    std::vector<LegendEntry> entries = legend->entries();
    // Puts the legend text in place of the series name: the single line of a left-stance trial
    // goes from force to left. This needs the entries in the order of the addLine calls.
    for (std::size_t i = 0; i < entries.size() && i < series.lines.size(); ++i)
        entries[i].label = series.lines[i].legendText;
    if (series.markers)
        entries.push_back({events, QColor::fromRgba(kIsoChartChannel1), LegendSwatch::bar, true});
    legend->setEntries(std::move(entries));
    return panel;
}

BaseGraphWidget* IsometricChartGraph::createFullscreenWidget(GraphOptions options) const {
    options.isFullscreen = true;
    // The copy shares the trial record and keeps the other options, such as a given trackball or
    // zoom, but starts with no annotation selected.
    options.selectedAnnotationKeys.clear();
    return new IsometricChartGraph(services(), trial_, unit_, std::move(options));
}

}  // namespace vg

#include "moc_isometric_chart_graph.cpp"
