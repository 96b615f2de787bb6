/*
 * Holds the steps that force charts share, from picking samples to drawing them.
 * displayedSamples() chooses the sample list, forcePoints() turns it into three point lists with
 * their vertical range, and replacePoints() hands those to the series made by addForceLines().
 * refreshOnForceChanges() ties a redraw to the container and the settings. The remaining functions
 * adjust pens, axes and dialog controls. The functions keep no state of their own; everything
 * lives in the objects passed in.
 */
#include "live_views/live_force_chart.h"

#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "device/force_data_container.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/charts/chart_axis_style.h"

namespace vg::live_force_chart {

namespace {

// One pass over the samples; `shown` maps a force to what is drawn. A template, so that the
// charts' plain forces cost nothing more per sample than before.
template <class Shown>
Points forcePointsShown(std::span<const ForceSample> samples, ForceUnit unit, Shown shown) {
    Points points;
    // Channel 2 is not reserved, since samples from a one-channel device leave it empty.
    points.channel1.reserve(static_cast<qsizetype>(samples.size()));
    points.total.reserve(static_cast<qsizetype>(samples.size()));
    for (const ForceSample& sample : samples) {
        // A sample without a time is drawn at x = 0.
        const double x = sample.sampleTimeSec().value_or(0.0);
        const double y1 = shown(sample.cha1(unit));
        const double sum = shown(sample.total(unit));
        points.channel1.append({x, y1});
        points.total.append({x, sum});
        // The range covers all drawn lines and widens from the limits that Points starts with,
        // which are also what remains when there are no samples.
        points.minY = std::min({points.minY, y1, sum});
        points.maxY = std::max({points.maxY, y1, sum});
        // Decided for each sample, so channel 2 gets a point only where a second value exists and
        // may be shorter than the other two lists.
        if (const auto y2 = sample.cha2(unit)) {
            points.channel2.append({x, shown(*y2)});
            points.minY = std::min(points.minY, shown(*y2));
            points.maxY = std::max(points.maxY, shown(*y2));
        }
    }
    return points;
}

}  // namespace

// While recording, the plot's own samples are used; afterwards the downsampled recording, or the
// full one when no downsampled list exists. The span does not own the samples, so use it before
// the container changes them.
std::span<const ForceSample> displayedSamples(const ForceDataContainer& container) {
    if (container.isLogging())
        return container.plotSamples();
    if (!container.downsampledLoggedSamples().empty())
        return container.downsampledLoggedSamples();
    return container.loggedSamples();
}

// Makes the same logging distinction as displayedSamples(), so the answer belongs to the samples
// on show.
bool loadSeen(const ForceDataContainer& container) {
    return container.isLogging() ? container.plotHasLoad() : container.loadApplied();
}

// With magnitudes, a force of -120 is drawn as 120. The total is made positive as a whole; it is
// not the sum of the channels' magnitudes.
Points forcePoints(std::span<const ForceSample> samples, ForceUnit unit, bool magnitudes) {
    if (magnitudes)
        return forcePointsShown(samples, unit, [](double value) { return std::abs(value); });
    return forcePointsShown(samples, unit, [](double value) { return value; });
}

// `named` only selects which set of translations supplies the line names. They are read once here,
// so a later language change does not rename the lines.
Lines addForceLines(ChartPanel& chart, double lineWidth, bool named) {
    const auto app = AppLocalizations::of();
    const auto models = CloudModelsLocalizations::of();
    const auto name = [](const std::string& text) { return QString::fromStdString(text); };
    Lines lines;
    lines.channel1 = chart.addLine(named ? name(models->left()) : name(app->left()), {},
                                   {.color = QColor::fromRgba(channel1Color), .width = lineWidth});
    lines.channel2 = chart.addLine(named ? name(models->right()) : name(app->right()), {},
                                   {.color = QColor::fromRgba(channel2Color), .width = lineWidth});
    lines.total = chart.addLine(named ? name(models->total()) : name(app->total()), {},
                                {.color = QColor::fromRgba(totalColor), .width = lineWidth});
    return lines;
}

// Flat caps and bevel joins spare the painter the geometry of rounder ends and corners, which
// counts for lines of many points redrawn often.
void makeCheapToRedraw(ChartPanel& chart, const Lines& lines) {
    for (QLineSeries* line : {lines.channel1, lines.channel2, lines.total}) {
        QPen pen = line->pen();
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::BevelJoin);
        line->setPen(pen);
    }
    // Without an index the scene need not update a search tree whenever items change; lookups then
    // scan all items, which is cheap for a few. The chart may not be in a scene yet, hence the
    // test.
    if (QGraphicsScene* scene = chart.chart()->scene())
        scene->setItemIndexMethod(QGraphicsScene::NoIndex);
}

// Returns early when nothing changes, so callers can use it on every refresh without restyling the
// axis.
void showForceAxis(ChartPanel& chart, bool shown) {
    if (chart.yAxis()->isVisible() == shown)
        return;
    ChartAxisStyle yStyle{.decimals = 0};
    yStyle.visible = shown;
    chart.setYAxisStyle(yStyle);
}

// Gives the labels as many decimals as the grid step needs: a step of 0.05 has -log10 of about
// 1.3, rounded up to 2, so the format is "%.2f". Steps of 1 or more, zero and NaN get none.
// Subtracting 1e-9 keeps a power of ten such as 0.01 from being pushed to 3 by a rounding error.
void labelsFollowGridStep(QValueAxis& axis) {
    const auto follow = [&axis] {
        const double step = axis.tickInterval();
        const int decimals =
            step >= 1 || !(step > 0) ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
        const QString format =
            QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f");
        if (axis.labelFormat() != format)
            axis.setLabelFormat(format);
    };
    QObject::connect(&axis, &QValueAxis::tickIntervalChanged, &axis, follow);
    // The signal reports later changes only, so the present step is applied here.
    follow();
}

// replace() swaps a whole list in one go, so a series is not redrawn for each point. An empty
// channel 2 list clears that line.
void replacePoints(const Lines& lines, const Points& points) {
    lines.channel1->replace(points.channel1);
    lines.channel2->replace(points.channel2);
    lines.total->replace(points.total);
}

// With `context` as receiver, the connections end when it is destroyed. Each one holds its own
// copy of `refresh`, so whatever that captures must live as long as `context`.
void refreshOnForceChanges(QObject* context, const LiveViewServices& services,
                           std::function<void()> refresh) {
    QObject::connect(&services.container, &ForceDataContainer::changed, context, refresh);
    QObject::connect(&services.container, &ForceDataContainer::loggingChangedStream, context,
                     refresh);
    QObject::connect(&services.container, &ForceDataContainer::containerWasResetStream, context,
                     refresh);
    QObject::connect(&services.settings, &UserSettingsProvider::changed, context, refresh);
}

// The legend style is taken by value, so the two settings forced here override the caller's
// without altering its copy.
void addDialogAids(ChartPanel& chart, const TrackballBehavior& trackball,
                   const ZoomPanBehavior& zoomPan, ChartLegendStyle legend) {
    chart.setTrackball(trackball);
    chart.setZoomPan(zoomPan);
    legend.clickable = false;
    legend.below = true;
    chart.showLegend(legend);
}

}  // namespace vg::live_force_chart
