#include "results/jump_loop_overlay.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_comparison_rules.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

std::optional<std::size_t> loopOverlayIndex(std::optional<double> time, double rate) {
    if (!time)
        return std::nullopt;
    const double index = std::round(*time * rate);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::size_t>(index);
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
    std::vector<double> curve = integrateVelocity(force, loopBodyMass(jump), rate);
    if (kind == LoopKind::forceDisplacement)
        curve = integrateDisplacementCm(curve, rate);
    std::size_t count = std::min(force.size(), curve.size());
    if (const auto takeoff = loopOverlayIndex(jump.plotAnnotations.takeoffTime(), rate))
        count = std::min(count, *takeoff);
    const double factor = loopOverlayFactor(unit);
    std::vector<LoopOverlayPoint> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({curve[i], force[i] * factor});
    return points;
}

JumpLoopOverlay::JumpLoopOverlay(LoopKind kind, std::shared_ptr<const SingleJumpResult> first,
                                 std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(kind == LoopKind::forceVelocity ? QStringLiteral("force_velocity_overlay")
                                                  : QStringLiteral("force_displacement_overlay"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto texts = CloudModelsLocalizations::of();
    std::vector<LoopOverlayPoint> loops[2];
    if (first && second) {
        loops[0] = loopPoints(kind, *first, unit);
        loops[1] = loopPoints(kind, *second, unit);
    }
    if (loops[0].empty() || loops[1].empty()) {
        auto* text = new QLabel(QString::fromStdString(texts->jumpComparisonNoDataAvailable()));
        text->setObjectName(QStringLiteral("overlay_no_data"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: #92959C;"));
        layout->addWidget(text);
        return;
    }
    const bool velocity = kind == LoopKind::forceVelocity;
    panel_ = new ChartPanel;
    const ChartAxisStyle axis{.labelColor = 0xFF92959C, .gridColor = 0x1A92959C, .gridWidth = 0.7};
    ChartAxisStyle x = axis;
    x.title = velocity ? QStringLiteral("Velocity (m/s)") : QStringLiteral("Displacement (cm)");
    x.decimals = velocity ? 2 : 1;
    ChartAxisStyle y = axis;
    y.title =
        QStringLiteral("Force (") + QString::fromStdString(toString(unit)) + QStringLiteral(")");
    panel_->setXAxisStyle(x);
    panel_->setYAxisStyle(y);
    const SingleJumpResult* jumps[2] = {first.get(), second.get()};
    const Stance stances[2] = {first->stance(), second->stance()};
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (int j = 0; j < 2; ++j) {
        const Stance stance = stances[j];
        const QString name = stance == Stance::LEFT ? QString::fromStdString(texts->jumpLineLeft())
                             : stance == Stance::RIGHT
                                 ? QString::fromStdString(texts->jumpLineRight())
                             : j == 0 ? QString::fromStdString(texts->jumpComparisonJump1Header())
                                      : QString::fromStdString(texts->jumpComparisonJump2Header());
        const QColor color = comparisonColor(stances[0], stances[1], j == 0);
        QList<QPointF> points;
        for (const LoopOverlayPoint& point : loops[j]) {
            points.append({point.x, point.force});
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.force);
            maxY = std::max(maxY, point.force);
        }
        panel_->addLine(name, points, {.color = color, .width = 1.5, .opacity = 0.8});
        const double rate = jumps[j]->sampleRate;
        const auto& annotations = jumps[j]->plotAnnotations;
        const auto mark = [&](std::optional<double> time, const QString& label, QRgb markColor) {
            const auto index = loopOverlayIndex(time, rate);
            if (!index || *index >= static_cast<std::size_t>(points.size()))
                return;
            panel_->addMarkers(label, {{points[static_cast<qsizetype>(*index)], QString()}},
                               {.color = markColor, .borderWidth = 1});
        };
        mark(annotations.unweightEndTime(),
             QString::fromStdString(texts->jumpComparisonUnweightingEnd()), color.rgba());
        mark(annotations.relativeTime("braking_end_time"),
             QString::fromStdString(texts->jumpComparisonBrakingEnd()), color.rgba());
        mark(0.0, QString::fromStdString(texts->jumpComparisonStart()), 0xFF4CAF50);
    }
    const double dx = 0.1 * (maxX - minX);
    const double dy = 0.1 * (maxY - minY);
    panel_->setXRange(minX - dx, maxX + dx);
    panel_->setYRange(minY - dy, maxY + dy);
    panel_->showLegend({.textColor = QColor::fromRgb(0xF5F5F5), .textPixelSize = 12});
    layout->addWidget(panel_);
}

}  // namespace vg
