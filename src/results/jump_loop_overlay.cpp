/*
 * Draws the loops of two jumps over each other in one chart with common axes. buildChart() gets
 * both point lists from loopPoints(), falls back to a text if either is empty, then fits the axes
 * around both and lets addJump() draw each line with its event markers. Line and markers share one
 * indexing: a point's place in the list is its sample number, so an event time turns into a point
 * by time times sample rate. loopPoints() must therefore keep the samples from the first on
 * without gaps.
 */
#include "results/jump_loop_overlay.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_comparison_rules.h"
#include "results/series_animation.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/display_number.h"

namespace vg {

namespace {

// Rounds to the nearest sample and gives none for a missing time or one before the first sample.
// At 1000 Hz, 0.8504 s gives 850, -0.0004 s still rounds to 0, and -0.0006 s rounds to -1 and is
// dropped.
std::optional<std::size_t> loopOverlayIndex(std::optional<double> time, double rate) {
    if (!time)
        return std::nullopt;
    const double index = std::round(*time * rate);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

constexpr QRgb kLoopText = 0xFFF5F5F5;
constexpr QRgb kLoopGrey = 0xFF92959C;

// The tooltip of a loop: the point's x with its unit over its force with the unit, on the
// dark card colour; the look of the handed-in trackball otherwise.
TrackballBehavior loopTooltip(TrackballBehavior trackball, bool velocity, const QString& unit) {
    // The trackball was passed by value, so these changes stay in this copy and the one in
    // options() keeps its look.
    trackball.tooltipBackground = 0xFF354150;
    trackball.textColor = kLoopText;
    trackball.textPixelSize = 12;
    trackball.tooltip = TrackballTooltip::eachPoint;
    trackball.decimals = 0;
    trackball.xDecimals = velocity ? 2 : 1;
    trackball.xPrefix.clear();
    trackball.xSuffix = velocity ? QStringLiteral(" m/s") : QStringLiteral(" cm");
    trackball.ySuffix = QLatin1Char(' ') + unit;
    trackball.valueName.reset();
    return trackball;
}

}  // namespace

std::vector<LoopOverlayPoint> JumpLoopOverlay::loopPoints(LoopKind kind,
                                                          const SingleJumpResult& jump,
                                                          ForceUnit unit) {
    const auto raw = jump.rawData();
    if (!raw)
        return {};
    const auto& force = raw->totalForce();
    const double rate = jump.sampleRate;
    // Velocity is needed for both kinds, since displacement is integrated from it. A mass or rate
    // that integrateVelocity() refuses gives an empty curve, and through the count below an empty
    // result.
    std::vector<double> curve = integrateVelocity(force, loopBodyMass(jump), rate);
    if (kind == LoopKind::forceDisplacement)
        curve = integrateDisplacementCm(curve, rate);
    // Taking the shorter length keeps the loop below inside both lists, also when the curve came
    // back empty.
    std::size_t count = std::min(force.size(), curve.size());
    // The takeoff sample itself is left out: index 850 keeps samples 0 to 849. Without a takeoff
    // time the curve runs to the end of the recording. Cutting after integrating changes no kept
    // point, as each depends only on the samples up to it.
    if (const auto takeoff = loopOverlayIndex(jump.plotAnnotations.takeoffTime(), rate))
        count = std::min(count, *takeoff);
    // The unit factor is applied to the plotted force only. The integration above has to see the
    // unscaled force, because it divides it by the mass in kilograms to get an acceleration.
    const double factor = loopOverlayFactor(unit);
    std::vector<LoopOverlayPoint> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({curve[i], force[i] * factor});
    return points;
}

// The base is initialised before the members, so it receives its copy of first before first_ moves
// the pointer away.
JumpLoopOverlay::JumpLoopOverlay(GraphServices services, LoopKind kind,
                                 std::shared_ptr<const SingleJumpResult> first,
                                 std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                                 GraphOptions options, QWidget* parent)
    : BaseGraphWidget(services, first, std::move(options), parent),
      kind_(kind),
      first_(std::move(first)),
      second_(std::move(second)),
      unit_(unit) {
    setObjectName(kind == LoopKind::forceVelocity ? QStringLiteral("force_velocity_overlay")
                                                  : QStringLiteral("force_displacement_overlay"));
    // This has to wait for the constructor body: kind_, the jumps and unit_, which buildChart()
    // reads, are not yet set while the base constructor runs.
    rebuild();
}

std::optional<QString> JumpLoopOverlay::getDialogTitle() const {
    const auto texts = CloudModelsLocalizations::of();
    return QString::fromStdString(kind_ == LoopKind::forceVelocity
                                      ? texts->jumpComparisonForceVelocity()
                                      : texts->jumpComparisonForceDisplacement());
}

// The new widget shares both jumps through their pointers rather than copying them. It is created
// without a parent, so the caller has to take ownership. The options arrive by value, so clearing
// the keys leaves this card's own selection alone.
BaseGraphWidget* JumpLoopOverlay::createFullscreenWidget(GraphOptions options) const {
    options.isFullscreen = true;
    options.selectedAnnotationKeys.clear();
    return new JumpLoopOverlay(services(), kind_, first_, second_, unit_, std::move(options));
}

QWidget* JumpLoopOverlay::buildChart(const ChartKey& key) {
    // Reset first, so that chartPanel() returns null when the text below is returned, not the
    // panel of an earlier build.
    panel_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    std::vector<LoopOverlayPoint> loops[2];
    if (first_ && second_) {
        loops[0] = loopPoints(kind_, *first_, unit_);
        loops[1] = loopPoints(kind_, *second_, unit_);
    }
    // One missing loop is enough to drop the whole chart, since a comparison needs both. Null
    // jumps end here too, as their lists were never filled; the code below relies on this when it
    // dereferences first_ and second_ and takes ranges from the points.
    if (loops[0].empty() || loops[1].empty()) {
        auto* text = new QLabel(QString::fromStdString(texts->jumpComparisonNoDataAvailable()));
        text->setObjectName(QStringLiteral("overlay_no_data"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: #92959C;"));
        return text;
    }
    const bool velocity = kind_ == LoopKind::forceVelocity;
    const QString unitText = QString::fromStdString(toString(unit_));
    auto* panel = new ChartPanel;
    panel->setObjectName(QStringLiteral("loop_overlay_chart"));
    key.attach(panel);
    panel_ = panel;
    const ChartAxisStyle axis{.labelColor = kLoopGrey,
                              .labelPixelSize = 10,
                              .titleColor = kLoopText,
                              .titlePixelSize = 12,
                              .gridColor = 0x1A92959C,  // at 10 %
                              .gridWidth = 0.7,
                              .lineColor = 0x4D92959C,  // at 30 %
                              .lineWidth = 1};
    ChartAxisStyle x = axis;
    x.title = velocity ? QStringLiteral("Velocity (m/s)") : QStringLiteral("Displacement (cm)");
    x.decimals = velocity ? 2 : 1;
    ChartAxisStyle y = axis;
    y.title = QStringLiteral("Force (") + unitText + QStringLiteral(")");
    panel->setXAxisStyle(x);
    panel->setYAxisStyle(y);
    panel->setSeriesAnimation(resultSeriesAnimationMs);
    // Both stances are collected before the loop because the colour of either jump depends on the
    // pair.
    const Stance stances[2] = {first_->stance(), second_->stance()};
    const SingleJumpResult* jumps[2] = {first_.get(), second_.get()};
    // Starting at the opposite infinities lets the first point set all four limits. Both loops
    // have points here, so none of these starting values reaches the axes.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int j = 0; j < 2; ++j) {
        const Stance stance = stances[j];
        // A single-leg jump is named after its leg, any other after its position. A left-leg jump
        // compared with a two-legged second one is thus listed as the left line and jump 2.
        const QString name = stance == Stance::LEFT ? QString::fromStdString(texts->jumpLineLeft())
                             : stance == Stance::RIGHT
                                 ? QString::fromStdString(texts->jumpLineRight())
                             : j == 0 ? QString::fromStdString(texts->jumpComparisonJump1Header())
                                      : QString::fromStdString(texts->jumpComparisonJump2Header());
        for (const LoopOverlayPoint& point : loops[j]) {
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.force);
            maxY = std::max(maxY, point.force);
        }
        addJump(*panel, *jumps[j], name, comparisonColor(stances[0], stances[1], j == 0), loops[j]);
    }
    // A tenth of the joint span is added on each side: velocities from -1.2 to 2.8 span 4, so the
    // axis runs from -1.6 to 3.2.
    const double dx = 0.1 * (maxX - minX);
    const double dy = 0.1 * (maxY - minY);
    panel->setXRange(minX - dx, maxX + dx);
    panel->setYRange(minY - dy, maxY + dy);
    if (options().trackball)
        panel->setTrackball(loopTooltip(*options().trackball, velocity, unitText));
    panel->setZoomPan(options().zoomPan);
    panel->showLegend({.textColor = QColor::fromRgba(kLoopText),
                       .textPixelSize = 12,
                       .clickable = isFullscreen()});
    return panel;
}

// Draws one jump's line and then its markers on top of points from that line. The loop must start
// at the jump's first sample, as mark() uses sample numbers as list positions.
void JumpLoopOverlay::addJump(ChartPanel& panel, const SingleJumpResult& jump, const QString& name,
                              QColor color, const std::vector<LoopOverlayPoint>& loop) const {
    const auto texts = CloudModelsLocalizations::of();
    const bool velocity = kind_ == LoopKind::forceVelocity;
    const QString unitText = QString::fromStdString(toString(unit_));
    // The event's name over its place, as the loop's own tooltip gives it: "0.52 m/s" or
    // "12.3 cm" over "1536 N".
    const auto markerTooltip = [&](const QString& label, QPointF at) {
        return label + QLatin1Char('\n') + displayNumber(at.x(), velocity ? 2 : 1) +
               (velocity ? QStringLiteral(" m/s") : QStringLiteral(" cm")) + QLatin1Char('\n') +
               displayNumber(at.y(), 0) + QLatin1Char(' ') + unitText;
    };
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(loop.size()));
    for (const LoopOverlayPoint& point : loop)
        points.append({point.x, point.force});
    panel.addLine(name, points, {.color = color, .width = 1.5, .opacity = 0.8});
    const double rate = jump.sampleRate;
    const auto& annotations = jump.plotAnnotations;
    const auto mark = [&](std::optional<double> time, const QString& label, QRgb markColor,
                          ChartMarkerShape shape) {
        const auto index = loopOverlayIndex(time, rate);
        // An event at or after the cut has no point to sit on and gets no marker: with 850 points
        // at 1000 Hz, one at 0.9 s would need index 900.
        if (!index || *index >= static_cast<std::size_t>(points.size()))
            return;
        const QPointF at = points[static_cast<qsizetype>(*index)];
        panel.addMarkers(label, {{at, QString(), markerTooltip(label, at)}},
                         {.color = markColor,
                          .size = 8,
                          .borderColor = 0xFFFFFFFF,
                          .borderWidth = 1,
                          .shape = shape,
                          .tooltip = true});
    };
    mark(annotations.unweightEndTime(),
         QString::fromStdString(texts->jumpComparisonUnweightingEnd()), color.rgba(),
         ChartMarkerShape::circle);
    mark(annotations.relativeTime("braking_end_time"),
         QString::fromStdString(texts->jumpComparisonBrakingEnd()), color.rgba(),
         ChartMarkerShape::diamond);
    // Time zero is index 0, which a loop with points does have. The start is green for both jumps,
    // while the other two markers take the jump's own colour.
    mark(0.0, QString::fromStdString(texts->jumpComparisonStart()), 0xFF4CAF50,
         ChartMarkerShape::triangle);
}

}  // namespace vg

#include "moc_jump_loop_overlay.cpp"
