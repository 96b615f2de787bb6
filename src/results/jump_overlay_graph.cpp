#include "results/jump_overlay_graph.h"

#include <QLabel>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/single_jump_result.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_comparison_rules.h"
#include "widgets/charts/chart_panel.h"

namespace vg {

namespace {

QString overlayLineName(Stance first, Stance second, bool isFirst,
                        const CloudModelsLocalizations& texts) {
    if (isLeftRightPair(first, second))
        return QString::fromStdString((isFirst ? first : second) == Stance::LEFT
                                          ? texts.jumpLineLeft()
                                          : texts.jumpLineRight());
    return isFirst ? QStringLiteral("Jump 1 Total") : QStringLiteral("Jump 2 Total");
}

}  // namespace

JumpOverlayGraph::JumpOverlayGraph(std::shared_ptr<const SingleJumpResult> first,
                                   std::shared_ptr<const SingleJumpResult> second, ForceUnit unit,
                                   JumpSyncOption sync, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("jump_overlay_graph"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto texts = CloudModelsLocalizations::of();
    OverlayCurve curves[2];
    if (first && second && first->rawData() && second->rawData()) {
        curves[0] = prepareOverlayCurve(*first, syncShift(*first, sync), unit);
        curves[1] = prepareOverlayCurve(*second, syncShift(*second, sync), unit);
    }
    // An empty curve would leave the extents infinite: no chart then.
    if (curves[0].points.empty() || curves[1].points.empty()) {
        auto* text = new QLabel(QString::fromStdString(texts->jumpComparisonNoDataAvailable()));
        text->setObjectName(QStringLiteral("overlay_no_data"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 138);"));
        layout->addWidget(text);
        return;
    }
    panel_ = new ChartPanel;
    panel_->setXAxisStyle({.title = QString::fromStdString(texts->jumpComparisonTimeSeconds()),
                           .decimals = 2,
                           .labelPixelSize = 10,
                           .titlePixelSize = 12});
    panel_->setYAxisStyle(
        {.title = QString::fromStdString(texts->jumpComparisonForceUnit(toString(unit))),
         .decimals = 0,
         .labelPixelSize = 10,
         .titlePixelSize = 12});
    const Stance stances[2] = {first->stance(), second->stance()};
    for (int j = 0; j < 2; ++j) {
        QList<QPointF> points;
        for (const OverlayPoint& point : curves[j].points)
            points.append({point.time, point.total});
        panel_->addLine(overlayLineName(stances[0], stances[1], j == 0, *texts), points,
                        {.color = comparisonColor(stances[0], stances[1], j == 0), .width = 2});
    }
    const SingleJumpResult* jumps[2] = {first.get(), second.get()};
    const QRgb plateColors[2][2] = {{0xFF8AF28E, 0xFFFFD93D}, {0xFFB19CD9, 0xFFFF6B9D}};
    for (int j = 0; j < 2; ++j) {
        if (jumps[j]->singlePlate || stances[j] != Stance::DUAL)
            continue;
        QList<QPointF> left;
        QList<QPointF> right;
        for (const OverlayPoint& point : curves[j].points) {
            left.append({point.time, point.left});
            right.append({point.time, point.right});
        }
        const QString prefix = j == 0 ? QStringLiteral("Jump 1 ") : QStringLiteral("Jump 2 ");
        for (int side = 0; side < 2; ++side) {
            QLineSeries* line = panel_->addLine(
                prefix + (side == 0 ? QStringLiteral("Left") : QStringLiteral("Right")),
                side == 0 ? left : right,
                {.color = QColor::fromRgba(plateColors[j][side]),
                 .width = 1,
                 .penStyle = Qt::DashLine});
            line->setVisible(false);
        }
    }
    const double minTime = std::min(curves[0].minTime, curves[1].minTime);
    const double maxTime = std::max(curves[0].maxTime, curves[1].maxTime);
    const double minForce = std::min(curves[0].minForce, curves[1].minForce);
    const double maxForce = std::max(curves[0].maxForce, curves[1].maxForce);
    panel_->setXRange(minTime, maxTime);
    panel_->setYRange(1.1 * minForce, 1.1 * maxForce);
    panel_->showLegend({.textColor = Qt::white, .textPixelSize = 12});
    layout->addWidget(panel_);
}

}  // namespace vg
