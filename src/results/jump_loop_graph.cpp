/*
 * Draws one jump's force loop as a chart, or a text when there are no points. Work runs in two
 * stages: compute() fills segments_ from the jump, and rebuild() turns segments_ and the remaining
 * inputs into a fresh child widget. setInputs() repeats the second stage at each call but the
 * first only when the points would differ. rebuild() reads what compute() left behind, so
 * compute() has to come first.
 */
#include "results/jump_loop_graph.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

struct PhaseLine {
    const char* name;
    QRgb color;
};

// The propulsive case leaves the switch for the final return, so the function also returns a line
// for a value outside the enum.
PhaseLine lineOf(LoopPhase phase) {
    switch (phase) {
        case LoopPhase::unweighting:
            return {"Unweighting", 0xFFFF9800};
        case LoopPhase::braking:
            return {"Braking", 0xFFF44336};
        case LoopPhase::propulsive:
            break;
    }
    return {"Propulsive", 0xFF4CAF50};
}

}  // namespace

JumpLoopGraph::JumpLoopGraph(LoopKind kind, LoopGraphInputs inputs, QWidget* parent)
    : QWidget(parent), kind_(kind), inputs_(std::move(inputs)) {
    setObjectName(kind == LoopKind::forceVelocity ? QStringLiteral("force_velocity_loop")
                                                  : QStringLiteral("force_displacement_loop"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    compute();
    rebuild();
}

void JumpLoopGraph::setInputs(LoopGraphInputs inputs) {
    // Jumps are compared by value, so another object with equal contents still reuses the points.
    // Two null jumps count as different, which costs only an empty recompute.
    const bool sameJump = inputs.jump && inputs_.jump && *inputs.jump == *inputs_.jump;
    // The unit matters because the stored forces are already scaled to it. The test must run
    // before inputs_ is overwritten, or it would compare the new inputs with themselves.
    const bool recompute = !sameJump || inputs.unit != inputs_.unit;
    inputs_ = std::move(inputs);
    if (recompute)
        compute();
    rebuild();
}

QString JumpLoopGraph::emptyText() const {
    return kind_ == LoopKind::forceVelocity
               ? QStringLiteral("Unable to calculate force-velocity curve")
               : QStringLiteral("Unable to calculate force-displacement curve");
}

void JumpLoopGraph::compute() {
    ++computations_;
    segments_ =
        inputs_.jump ? jumpLoop(*inputs_.jump, kind_, inputs_.unit) : std::vector<LoopSegment>{};
}

void JumpLoopGraph::rebuild() {
    // deleteLater() keeps the old widget alive until control returns to the event loop, so it is
    // taken out of the layout and hidden first; otherwise old and new content could show together.
    // Clearing chartPanel_ makes chartPanel() return null if the text branch follows.
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
        chartPanel_ = nullptr;
    }
    if (segments_.empty()) {
        auto* text = new QLabel(emptyText());
        text->setObjectName(QStringLiteral("loop_empty_text"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: rgba(245, 245, 245, 138);"));
        content_ = text;
        // Adding to the layout gives the label its parent; calling show() before that would open
        // it as a separate window.
        layout()->addWidget(content_);
        content_->show();
        return;
    }
    const auto texts = CloudModelsLocalizations::of();
    auto* panel = new ChartPanel;
    panel->setObjectName(QStringLiteral("loop_chart"));
    const bool velocity = kind_ == LoopKind::forceVelocity;
    // The theme's axes: light labels, grey grid lines 0.5 wide.
    const auto axis = [](QString title, int decimals) {
        return ChartAxisStyle{.title = std::move(title),
                              .decimals = decimals,
                              .labelPixelSize = 12,
                              .titlePixelSize = 14};
    };
    panel->setXAxisStyle(axis(velocity ? QString::fromStdString(texts->velocityMs())
                                       : QStringLiteral("Displacement (cm)"),
                              velocity ? 2 : 1));
    panel->setYAxisStyle(
        axis(QString::fromStdString(ForceUnitPresentation::toLongString(inputs_.unit, *texts)), 0));
    // Segments hold at least one point each, so a phase without samples gets neither a line nor a
    // name here.
    for (const LoopSegment& segment : segments_) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(segment.points.size()));
        for (const LoopPoint& point : segment.points)
            points.append({point.x, point.y});
        const PhaseLine line = lineOf(segment.phase);
        panel->addLine(QString::fromLatin1(line.name), points,
                       {.color = QColor::fromRgba(line.color), .width = 2});
    }
    // The velocity or displacement axis gets the same room around the loop as the force axis.
    panel->fitAxesToData(0.05, 0.05);
    panel->setTrackball(inputs_.trackball);
    panel->setZoomPan(inputs_.zoomPan);
    panel->showLegend({.textColor = Qt::white, .textPixelSize = 14});
    inputs_.chartKey.attach(panel);
    chartPanel_ = panel;
    content_ = panel;
    layout()->addWidget(content_);
    content_->show();
}

}  // namespace vg

#include "moc_jump_loop_graph.cpp"
