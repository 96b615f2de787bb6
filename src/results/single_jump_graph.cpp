/*
 * Draws one jump's force over time on a ChartPanel: the force lines, then event markers, phase and
 * overlay bands, and the trackball, zoom and legend. The constructor, a settings change and a
 * phase selection change all end in rebuild(), and each buildChart() call makes a new panel from
 * the result, the unit and the current options. The result is shared and const, so building never
 * alters it. The selected annotation keys feed both the overlay bands and the markers, while the
 * main phases come from the jump type and the scope.
 */
#include "results/single_jump_graph.h"

#include "results/jump_fullscreen_dialog.h"

#include <QLabel>
#include <QLineSeries>
#include <algorithm>
#include <cmath>

#include "account/user_settings_provider.h"
#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_phases_picker.h"
#include "results/phase_selection_scope.h"
#include "results/plot_band_factory.h"
#include "results/series_animation.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/charts/flow_layout.h"

namespace vg {

namespace {

// Fully opaque ARGB values; how far a line shows through is set separately by the opacity in
// constructChartSeries().
constexpr QRgb kSingleForce = 0xFF4CAF50;
constexpr QRgb kLeft = 0xFF56CEF0;
constexpr QRgb kRight = 0xFFF4743B;
constexpr QRgb kTotal = 0xFF8AF28E;
constexpr QRgb kGrid = 0xFF757575;

PhaseKeySet asSet(const std::vector<std::string>& keys) {
    return PhaseKeySet(keys.begin(), keys.end());
}

// Stops at the shorter column, so 5 times with 4 forces give 4 points and an empty column gives
// none. The factor turns the stored force into the displayed unit.
QList<QPointF> pointsOf(const std::vector<double>& time, const std::vector<double>& force,
                        double factor) {
    QList<QPointF> points;
    const std::size_t count = std::min(time.size(), force.size());
    points.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        points.append({time[i], force[i] * factor});
    return points;
}

}  // namespace

// The base class is initialised before the members, so it copies the shared result first and
// result_ takes the parameter afterwards. The options are moved into the base, which is why the
// body reads them through this->options() and not from the parameter.
SingleJumpGraph::SingleJumpGraph(GraphServices services,
                                 std::shared_ptr<const SingleJumpResult> result,
                                 bool hideBodyWeight, ForceUnit unit, GraphOptions options,
                                 QWidget* parent)
    : BaseGraphWidget(services, result, std::move(options), parent),
      result_(std::move(result)),
      hideBodyWeight_(hideBodyWeight),
      unit_(unit) {
    setObjectName(QStringLiteral("single_jump_graph"));
    if (services.settings != nullptr)
        connect(services.settings, &UserSettingsProvider::changed, this, [this] { rebuild(); });
    if (this->options().phaseScope != nullptr)
        connect(this->options().phaseScope, &PhaseSelectionScope::selectionChanged, this,
                [this] { rebuild(); });
    // Comes last because buildChart() reads result_, unit_ and hideBodyWeight_, which must be set
    // by then.
    rebuild();
}

QWidget* SingleJumpGraph::buildChart(const ChartKey& key) {
    const auto texts = CloudModelsLocalizations::of();
    const bool fullscreen = isFullscreen();
    auto* panel = new ChartPanel;
    panel->setObjectName(QStringLiteral("single_jump_chart"));
    // Points at the newest panel and owns nothing; the panel itself goes to the caller.
    chartPanel_ = panel;
    key.attach(panel);
    panel->setSeriesAnimation(resultSeriesAnimationMs);

    const int labelPixels = fullscreen ? 12 : 10;
    const int titlePixels = fullscreen ? 14 : 12;
    // The theme's axes: labels in 0xFFF5F5F5, grid lines 0.5 wide in 0xFF757575.
    ChartAxisStyle time{.decimals = 3, .labelPixelSize = labelPixels, .titlePixelSize = 14};
    if (fullscreen)
        time.title = QString::fromStdString(texts->seconds());
    panel->setXAxisStyle(time);
    // Hiding the body weight hides the whole force axis, since its labels would give the weight
    // away; the lines keep their values.
    panel->setYAxisStyle({.title = QString::fromStdString(toString(unit_)),
                          .decimals = 0,
                          .labelPixelSize = labelPixels,
                          .titleColor = 0xFFFFFFFF,
                          .titlePixelSize = titlePixels,
                          .visible = !hideBodyWeight_});

    constructChartSeries(*panel, *texts);
    const std::vector<ChartMarker> markers = buildAnnotationMarkers();
    // Without markers nothing is added, so no empty events series joins the chart.
    if (!markers.empty()) {
        ChartMarkerStyle style;
        style.color = kLeft;
        style.size = fullscreen ? 8 : 6;
        style.labelPixelSize = fullscreen ? 12 : 10;
        panel->addMarkers(QString::fromStdString(texts->legendItemEvents()), markers, style);
    }
    // Has to follow the lines and markers, as it works on the data already added to the panel.
    panel->fitAxesToData();
    panel->setBands(getPlotBands());

    // A behaviour given in the options wins over the fullscreen default. The small graph has no
    // default, so it passes on an empty trackball and zoom unless the options hold them.
    std::optional<TrackballBehavior> trackball = options().trackball;
    if (!trackball && fullscreen) {
        trackball = TrackballBehavior{
            .lineColor = kGrid,
            .tooltipBackground = 0xDD000000,
            .textPixelSize = 12,
            .decimals = displayDecimals(unit_),
            .xDecimals = 3,
            .xSuffix = QStringLiteral(" s"),
            .ySuffix = QLatin1Char(' ') + QString::fromStdString(toString(unit_))};
    }
    panel->setTrackball(trackball);
    std::optional<ZoomPanBehavior> zoom = options().zoomPan;
    if (!zoom && fullscreen)
        zoom = ZoomPanBehavior{ZoomMode::x};
    panel->setZoomPan(zoom);
    panel->showLegend({.textColor = Qt::white,
                       .textPixelSize = fullscreen ? 14 : 12,
                       .alignment = Qt::AlignHCenter,
                       .clickable = fullscreen});
    return panel;
}

// Chooses the lines by what was measured: one plate gives a single force line, a one-legged jump
// on two plates gives its total in that side's colour, and all other stances give left, right and
// total.
void SingleJumpGraph::constructChartSeries(ChartPanel& panel,
                                           const CloudModelsLocalizations& texts) const {
    const double width = isFullscreen() ? 1.5 : 1.0;
    const double factor = displayFactor(unit_);
    const auto raw = result_->rawData();
    // Missing raw data also lands here and adds a line without points, so the code below can rely
    // on both raw and fp2 being present.
    if (!raw || !raw->fp2()) {
        QList<QPointF> points;
        if (raw)
            points = pointsOf(raw->time(), raw->fp1(), factor);
        panel.addLine(QString::fromStdString(texts.force()), points,
                      {.color = QColor::fromRgba(kSingleForce), .width = width, .opacity = 0.8});
        return;
    }
    const Stance stance = result_->stance();
    if (stance == Stance::LEFT || stance == Stance::RIGHT) {
        const bool left = stance == Stance::LEFT;
        panel.addLine(
            QString::fromStdString(left ? texts.left() : texts.right()),
            pointsOf(raw->time(), raw->totalForce(), factor),
            {.color = QColor::fromRgba(left ? kLeft : kRight), .width = width, .opacity = 0.8});
        return;
    }
    panel.addLine(QString::fromStdString(texts.left()), pointsOf(raw->time(), raw->fp1(), factor),
                  {.color = QColor::fromRgba(kLeft), .width = width, .opacity = 0.5});
    panel.addLine(QString::fromStdString(texts.right()), pointsOf(raw->time(), *raw->fp2(), factor),
                  {.color = QColor::fromRgba(kRight), .width = width, .opacity = 0.5});
    panel.addLine(QString::fromStdString(texts.total()),
                  pointsOf(raw->time(), raw->totalForce(), factor),
                  {.color = QColor::fromRgba(kTotal), .width = width, .opacity = 0.6});
}

std::vector<ChartBand> SingleJumpGraph::getPlotBands() const {
    const JumpType type = result_->plotAnnotations.jumpType();
    // The user's switch counts only in fullscreen and only when settings exist; in the other cases
    // the phases are shown.
    const bool showPhases = !isFullscreen() || services().settings == nullptr ||
                            services().settings->getShowPhases(type);
    const std::optional<PhaseKeySet> selected =
        PhaseSelectionScope::selectedKeys(options().phaseScope);
    PhaseKeySet keys;
    if (showPhases) {
        // Without a selection every main phase passes, whereas an empty selection lets none
        // through.
        for (const std::string& key : jumpMainPhaseKeys(type)) {
            if (!selected || selected->contains(key))
                keys.insert(key);
        }
    }
    // Overlay bands do not depend on showPhases, so they stay when the user has switched the
    // phases off.
    for (const std::string& key : jumpOverlayBandKeys(type)) {
        if (options().selectedAnnotationKeys.contains(key))
            keys.insert(key);
    }
    if (keys.empty())
        return {};
    return PlotBandFactory::getPlotBandsForCmjSjDj(*result_, *CloudModelsLocalizations::of(), keys);
}

std::vector<ChartMarker> SingleJumpGraph::buildAnnotationMarkers() const {
    std::vector<ChartMarker> markers;
    const auto raw = result_->rawData();
    if (options().selectedAnnotationKeys.empty() || !raw)
        return markers;
    // The markers need one force column to sit on. This test also guards the clamp below, whose
    // upper bound would be -1 for an empty column.
    const std::vector<double>& column = !raw->totalForce().empty() ? raw->totalForce() : raw->fp1();
    if (column.empty())
        return markers;
    const JumpPlotAnnotations& annotations = result_->plotAnnotations;
    const double factor = displayFactor(unit_);
    for (const PlotAnnotation* annotation : annotations.availableAnnotations()) {
        if (!options().selectedAnnotationKeys.contains(annotation->key) || !annotation->time)
            continue;
        // Annotation times count from a different start than the plot, so the plot's start is
        // subtracted. At 1000 samples a second, an event at 2.5 with the plot starting at 2.0
        // gives t = 0.5 and sample 500. If the column holds 400 samples, the force comes from
        // sample 399, and a negative t takes sample 0. The clamp affects the force alone; the
        // marker's x stays at t.
        const double t = *annotation->time - annotations.plotStartTime;
        const long long index = std::clamp<long long>(std::llround(t * result_->sampleRate), 0,
                                                      static_cast<long long>(column.size()) - 1);
        markers.push_back({QPointF(t, column[static_cast<std::size_t>(index)] * factor),
                           QString::fromStdString(buildAnnotationLabel(*annotation))});
    }
    return markers;
}

std::string SingleJumpGraph::buildAnnotationLabel(const PlotAnnotation& annotation) const {
    std::string label = annotation.name.empty() ? annotation.key : annotation.name;
    // The value is added only if the linked key is found in the table, has a value and is in
    // newtons. Otherwise the label stays the plain name, or the key when the name is empty.
    if (annotation.linkedMetric) {
        const Metric* metric = result_->metricTable.metricByKey(*annotation.linkedMetric);
        if (metric != nullptr && metric->convertedValue() && metric->unit() == "N")
            label += ": " + metric->valueToString();
    }
    return label;
}

BaseGraphWidget* SingleJumpGraph::createFullscreenWidget(GraphOptions options) const {
    // Set here whatever the caller passed, since sizes, behaviours and the phase switch all depend
    // on it. The copy shares the same result.
    options.isFullscreen = true;
    return new SingleJumpGraph(services(), result_, hideBodyWeight_, unit_, std::move(options));
}

QWidget* SingleJumpGraph::buildDialogHeaderContent(PhaseSelectionScope* scope, bool compact) const {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("single_jump_header"));
    auto* flow = new FlowLayout(row, 8, 4);
    flow->setAlignment(Qt::AlignRight);
    auto* caption = new QLabel(QStringLiteral("OVERLAYS"));
    caption->setObjectName(QStringLiteral("single_jump_overlays_caption"));
    QFont font = caption->font();
    font.setPixelSize(compact ? 10 : 11);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 138);"));
    flow->addWidget(caption);
    // The picker works on the given scope, and a graph holding the same scope in its options
    // rebuilds when that selection changes.
    flow->addWidget(new JumpPhasesPicker(result_->plotAnnotations.jumpType(), compact, scope,
                                         services().settings));
    return row;
}

PhaseKeySet SingleJumpGraph::getAvailablePhaseKeys() const {
    return asSet(jumpAvailableBandKeys(result_->plotAnnotations.jumpType()));
}

PhaseKeySet SingleJumpGraph::getDefaultPhaseSelection() const {
    return asSet(jumpMainPhaseKeys(result_->plotAnnotations.jumpType()));
}

void SingleJumpGraph::showFullscreen(const std::function<void()>&) {
    // Hands over the shared result with the same unit and weight setting, so the dialog shows the
    // jump as this graph does. The opener is not called.
    JumpFullscreenDialog::open(services(), result_, hideBodyWeight_, unit_, isCompact());
}

}  // namespace vg

#include "moc_single_jump_graph.cpp"
