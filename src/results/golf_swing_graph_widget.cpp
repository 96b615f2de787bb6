/*
 * Draws one graph of a golf swing at a time under a row of buttons that choose it. Choosing a
 * graph or setting a new swing stores the state and ends in rebuildGraph, which restyles the
 * buttons, deletes the old view and builds a new one from the shared swing: a line chart of
 * forces, an area chart of one value series, a drawing of the pressure paths, or a notice. The
 * chart builders read the raw data without checking it, so rebuildGraph tests for it before
 * calling them. The static helpers turn the swing's series into points, deviations, paths and
 * event markers.
 */
#include "results/golf_swing_graph_widget.h"

#include <QAreaSeries>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <limits>

#include "l10n/app_localizations.h"
#include "results/series_animation.h"
#include "widgets/app_theme.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/charts/flow_layout.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"
#include "widgets/cop_plate/force_plate_painter.h"
#include "widgets/material_icons.h"

namespace vg {

namespace {

// The highest byte of each value is the opacity, for example 0xB3 = 179 of 255, about 70 %.
// QColor's constructor from a QRgb ignores that byte, so use QColor::fromRgba wherever these
// become a QColor.
constexpr QRgb kGolfAxisText = 0xB3FFFFFF;  // white at 70 %
constexpr QRgb kGolfGrid = 0x1FFFFFFF;      // white at 12 %
constexpr QRgb kGolfZeroLine = 0x4DFFFFFF;  // white at 30 %
// Behind the event labels, so that the curve does not run through them: the chart's own
// background at 80 %.
constexpr QRgb kGolfLabelPlate = 0xCC354150;

QString golfText(const std::string& text) {
    return QString::fromStdString(text);
}

// A series of values of the swing, none when absent or empty.
const std::vector<double>* golfNonEmpty(const std::optional<std::vector<double>>& series) {
    // Points into the optional itself, not at a copy, so the result holds only while the swing it
    // came from is alive and unchanged.
    return series && !series->empty() ? &*series : nullptr;
}

// A chart point list of an area: its values over time and the zero line under them.
QAreaSeries* golfArea(const QList<QPointF>& points, QRgb color) {
    auto* upper = new QLineSeries;
    upper->append(points);
    auto* lower = new QLineSeries;
    // One zero point per value at the same x, so both edges span the same time and the fill
    // reaches from the curve to zero, above or below it.
    for (const QPointF& point : points)
        lower->append(point.x(), 0);
    auto* area = new QAreaSeries(upper, lower);
    // The area does not own its edges.
    upper->setParent(area);
    // With the area as parent, both edges are deleted along with it when the chart drops the
    // series.
    lower->setParent(area);
    QColor fill = QColor::fromRgba(color);
    // Replaces whatever opacity the colour carried; the caller draws the opaque curve separately,
    // since the area has no outline of its own.
    fill.setAlphaF(0.3F);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    return area;
}

}  // namespace

// Builds one button per graph type and an empty area for the view. The first graph is drawn at the
// very end, because rebuildGraph goes through buttons_ and adds the view to the layout of
// graphArea_.
GolfSwingGraphWidget::GolfSwingGraphWidget(std::shared_ptr<const GolfSwingResult> swing,
                                           ForceUnit unit, QWidget* parent)
    : QWidget(parent), swing_(std::move(swing)), unit_(unit) {
    setObjectName(QStringLiteral("golf_swing_graph"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* buttonRow = new QWidget(this);
    auto* flow = new FlowLayout(buttonRow, 8, 8);
    flow->setContentsMargins(8, 8, 8, 8);
    const auto texts = AppLocalizations::of();
    const std::pair<GraphType, std::string> choices[] = {
        {GraphType::weightDistribution, texts->golfGraphWeightDistribution()},
        {GraphType::torque, texts->golfGraphTorque()},
        {GraphType::horizontalForce, texts->golfGraphHorizontalForce()},
        {GraphType::copPath, texts->golfGraphCopPath()},
        {GraphType::force, texts->golfGraphForce()},
    };
    for (const auto& choice : choices) {
        // The click handler captures this copy by value, as the choices array is gone once the
        // constructor returns.
        const GraphType type = choice.first;
        const auto& label = choice.second;
        auto* button = new QPushButton(golfText(label), buttonRow);
        // The name ends in the enum's numeric value, so reordering GraphType changes the object
        // names of the buttons.
        button->setObjectName(QStringLiteral("golf_graph_button_%1").arg(static_cast<int>(type)));
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(AppTheme::font(13, 500));
        connect(button, &QPushButton::clicked, this, [this, type] { selectGraph(type); });
        flow->addWidget(button);
        buttons_.emplace_back(type, button);
    }
    column->addWidget(buttonRow);
    graphArea_ = new QWidget(this);
    auto* areaLayout = new QVBoxLayout(graphArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the graph all the height that the button row does not need.
    column->addWidget(graphArea_, 1);
    rebuildGraph();
}

// Keeps the chosen graph type, so a new swing appears in the same view. A null swing is allowed
// and leaves the area empty. The unit affects only the force graph.
void GolfSwingGraphWidget::setSwing(std::shared_ptr<const GolfSwingResult> swing, ForceUnit unit) {
    swing_ = std::move(swing);
    unit_ = unit;
    rebuildGraph();
}

void GolfSwingGraphWidget::selectGraph(GraphType type) {
    selected_ = type;
    rebuildGraph();
}

// Null for a type that has no button; callers have to check.
QPushButton* GolfSwingGraphWidget::button(GraphType type) const {
    for (const auto& [kind, button] : buttons_) {
        if (kind == type)
            return button;
    }
    return nullptr;
}

// Replaces the view completely instead of updating it, so no series, axis or marker of the
// previous swing or type can linger. Runs for every change of swing, unit or selection, even when
// the same type is chosen again.
void GolfSwingGraphWidget::rebuildGraph() {
    for (const auto& [type, button] : buttons_) {
        // Raised: light along the top, dark along the bottom; the selected one pressed in (the
        // other way round), so that it stands apart from the chart of its own colour.
        const bool selected = type == selected_;
        const QString light = QStringLiteral("rgba(255,255,255,70)");
        const QString dark = QStringLiteral("rgba(0,0,0,110)");
        // The three-argument arg() fills all placeholders in one pass: %1 the background, %2 the
        // top and left edges, %3 the bottom and right ones. name() gives #rrggbb, so the
        // background's opacity is dropped.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid;"
                           " border-top-color: %2; border-left-color: %2;"
                           " border-bottom-color: %3; border-right-color: %3;"
                           " border-radius: 4px; padding: 6px 12px; }")
                .arg(QColor::fromRgba(selected ? selectedButton : otherButton).name(),
                     selected ? dark : light, selected ? light : dark));
    }
    // Deleting the view also takes it out of the layout. chart_ and copDrawing_ may point to the
    // same view or into it, so they are cleared too, before the early return for a missing swing.
    // The buttons sit outside the view, so a click that leads here does not destroy its own
    // sender.
    delete graphView_;
    graphView_ = nullptr;
    chart_ = nullptr;
    copDrawing_ = nullptr;
    if (!swing_)
        return;
    const auto texts = AppLocalizations::of();
    // forceGraph and valueGraph dereference rawData() unconditionally; this flag is their
    // precondition. Without samples the force and weight graphs become a blank widget, the torque
    // and horizontal force graphs a notice.
    const bool hasRaw = swing_->rawData() && !swing_->rawData()->time().empty();
    switch (selected_) {
        case GraphType::force:
            graphView_ = hasRaw ? forceGraph() : new QWidget;
            break;
        case GraphType::weightDistribution:
            graphView_ =
                hasRaw ? valueGraph(weightDeviations(*swing_),
                                    golfText(texts->golfGraphWeightDistributionRightPercent()),
                                    golfText(texts->golfGraphRightPlateDeviation()), deviationColor,
                                    golfText(texts->golfGraphCenterZeroPercent()),
                                    std::pair(-50.0, 50.0))
                       : new QWidget;
            break;
        case GraphType::torque:
            // The pointer refers to the vector inside swing_, which stays alive during the call
            // because swing_ shares ownership.
            if (const auto* torque = golfNonEmpty(swing_->torqueData); hasRaw && torque) {
                graphView_ = valueGraph(*torque, golfText(texts->golfGraphTorqueUnit()),
                                        golfText(texts->golfGraphTorqueSeries()), torqueColor,
                                        golfText(texts->golfGraphZeroBalanced()), std::nullopt);
            } else {
                graphView_ = notice(QStringLiteral("rotate_right"),
                                    golfText(texts->golfNoTorqueData()), QString());
            }
            break;
        case GraphType::horizontalForce:
            if (const auto* horizontal = golfNonEmpty(swing_->horizontalForceX);
                hasRaw && horizontal) {
                graphView_ = valueGraph(
                    *horizontal, golfText(texts->golfGraphHorizontalForceUnit()),
                    golfText(texts->golfGraphHorizontalForceBackFront()), horizontalForceColor,
                    golfText(texts->golfGraphZero()), std::nullopt);
            } else {
                graphView_ = notice(QStringLiteral("swap_horiz"),
                                    golfText(texts->golfNoHorizontalForceData()),
                                    golfText(texts->golfHorizontalForceRequiresCoP()));
            }
            break;
        case GraphType::copPath:
            // Does not depend on hasRaw, since the paths carry no time. The notice appears only
            // when one of the four coordinate series is absent; series that are present but empty
            // still give a drawing without points.
            if (const auto paths = copPaths(*swing_))
                graphView_ = copView(*paths);
            else
                graphView_ = notice(QStringLiteral("usb_off"), QString::fromLatin1(copNotAvailable),
                                    QString::fromLatin1(copNotAvailableDetail));
            break;
    }
    // Each case has set a view by now. It was created without a parent, and adding it to the
    // layout makes graphArea_ its owner, which is what the next rebuild's delete relies on.
    graphView_->setObjectName(QStringLiteral("golf_graph_view"));
    graphArea_->layout()->addWidget(graphView_);
    graphView_->show();
}

// Sets up what the force and value charts share: background, time axis and axis colours. The y
// axis copies the x style and changes only the title and decimals. It also records the panel in
// chart_, so each call must belong to the view being built.
ChartPanel* GolfSwingGraphWidget::newChart(const QString& yTitle) {
    auto* panel = new ChartPanel;
    panel->setSeriesAnimation(resultSeriesAnimationMs);
    panel->chart()->setBackgroundVisible(true);
    panel->chart()->setBackgroundBrush(QColor::fromRgba(chartBackground));
    panel->chart()->setBackgroundRoundness(0);
    ChartAxisStyle x{.title = golfText(AppLocalizations::of()->golfGraphTimeAxis()),
                     .decimals = 1,
                     .labelColor = kGolfAxisText,
                     .titleColor = kGolfAxisText,
                     .gridColor = kGolfGrid};
    panel->setXAxisStyle(x);
    ChartAxisStyle y = x;
    y.title = yTitle;
    y.decimals = 0;
    panel->setYAxisStyle(y);
    chart_ = panel;
    return panel;
}

QWidget* GolfSwingGraphWidget::forceGraph() {
    const RawData& raw = *swing_->rawData();
    const auto texts = AppLocalizations::of();
    ChartPanel* panel = newChart(golfText(texts->golfGraphForceAxis(name(unit_))));
    // The curves follow the axis title's unit.
    const double factor = displayFactor(unit_);
    // The factor multiplies the plotted values only; the raw data stays as stored. A recording
    // without a second plate still gets a right-plate line, with no points.
    panel->addLine(golfText(texts->golfGraphLeftPlate()), pointsOf(raw.time(), raw.fp1(), factor),
                   {.color = QColor::fromRgba(leftColor), .width = 2});
    panel->addLine(golfText(texts->golfGraphRightPlate()),
                   raw.fp2() ? pointsOf(raw.time(), *raw.fp2(), factor) : QList<QPointF>{},
                   {.color = QColor::fromRgba(rightColor), .width = 2});
    panel->addLine(golfText(texts->golfGraphTotal()),
                   pointsOf(raw.time(), raw.totalForce(), factor),
                   {.color = QColor::fromRgba(totalColor), .width = 2});
    panel->fitAxesToData();
    panel->showLegend({.textColor = QColor::fromRgba(kGolfAxisText), .below = true});
    return panel;
}

// Draws one series as a filled area with its curve, a dashed zero line and the swing's events. A
// fixed range replaces the y style from newChart; without one the y axis has no preset limits.
QWidget* GolfSwingGraphWidget::valueGraph(const std::vector<double>& values, const QString& yTitle,
                                          const QString& seriesName, QRgb color,
                                          const QString& zeroName,
                                          std::optional<std::pair<double, double>> fixedRange) {
    const RawData& raw = *swing_->rawData();
    ChartPanel* panel = newChart(yTitle);
    if (fixedRange) {
        ChartAxisStyle y{.title = yTitle,
                         .labelColor = kGolfAxisText,
                         .titleColor = kGolfAxisText,
                         .gridColor = kGolfGrid,
                         .min = fixedRange->first,
                         .max = fixedRange->second,
                         .interval = 10};
        panel->setYAxisStyle(y);
    }
    const QList<QPointF> points = pointsOf(raw.time(), values);
    QAreaSeries* area = golfArea(points, color);
    panel->chart()->addSeries(area);
    // The area goes straight into the chart rather than through the panel, so it has to be
    // attached to both axes by hand, and only after addSeries, as Qt requires. Unattached, it
    // would not follow the axes' scale.
    area->attachAxis(panel->xAxis());
    area->attachAxis(panel->yAxis());
    // The edge along the top carries the name in the legend.
    panel->addLine(seriesName, points, {.color = QColor::fromRgba(color), .width = 2});
    QList<QPointF> zero;
    // Two points are enough for a straight line. It runs over the whole recording, even where the
    // values end earlier than the times.
    if (!raw.time().empty()) {
        zero.append({raw.time().front(), 0});
        zero.append({raw.time().back(), 0});
    }
    panel->addLine(
        zeroName, zero,
        {.color = QColor::fromRgba(kGolfZeroLine), .width = 1, .penStyle = Qt::DashLine});
    auto markers = eventMarkers(*swing_, values);
    if (!markers.empty()) {
        panel->addMarkers(golfText(AppLocalizations::of()->golfGraphEvents()), std::move(markers),
                          {.color = 0xFF56CEF0,
                           .size = 8,
                           .borderColor = 0xFFFFFFFF,
                           .borderWidth = 1,
                           .labelColor = 0xFFFFFFFF,
                           .labelPixelSize = 10,
                           .labelWeight = 100,
                           .labelPlate = kGolfLabelPlate});
    }
    panel->fitAxesToData();
    panel->showLegend({.textColor = QColor::fromRgba(kGolfAxisText), .below = true});
    return panel;
}

QWidget* GolfSwingGraphWidget::copView(const CopPaths& paths) {
    // Both plates in the test, without a current sample, logo or ellipses.
    CopPlateInputs inputs;
    // emplace() turns the absent optional into a present, empty list; without it the appends below
    // would dereference an empty optional. A plate without points is thus still passed as present.
    inputs.leftPositions.emplace();
    for (const QPointF& point : paths.left)
        inputs.leftPositions->emplace_back(point.x(), point.y());
    inputs.rightPositions.emplace();
    for (const QPointF& point : paths.right)
        inputs.rightPositions->emplace_back(point.x(), point.y());
    inputs.outlineColor = QColor::fromRgba(copPathColor);
    inputs.gridColor = QColor::fromRgba(copFillColor);
    auto* drawing = new DualPlateCOPVisualisation(std::move(inputs));
    copDrawing_ = drawing;
    return drawing;
}

// A centred icon and text in place of a graph; the stretches above and below keep them in the
// middle. An empty detail adds no second label.
QWidget* GolfSwingGraphWidget::notice(const QString& icon, const QString& text,
                                      const QString& detail) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    auto* iconLabel = new QLabel(box);
    iconLabel->setPixmap(MaterialIcons::pixmap(icon, 48, QColor(255, 255, 255, 77)));
    iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(iconLabel);
    auto* title = new QLabel(text, box);
    title->setObjectName(QStringLiteral("golf_graph_notice"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(AppTheme::font(16, 500));
    title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178);"));
    column->addWidget(title);
    if (!detail.isEmpty()) {
        auto* small = new QLabel(detail, box);
        small->setObjectName(QStringLiteral("golf_graph_notice_detail"));
        small->setAlignment(Qt::AlignCenter);
        small->setWordWrap(true);
        small->setFont(AppTheme::font(12));
        small->setStyleSheet(QStringLiteral("color: rgba(255,255,255,97);"));
        column->addWidget(small);
    }
    column->addStretch(1);
    return box;
}

// Gives each event with a known time a marker at that exact time, at the height of the sample
// nearest to it. The values must be indexed like the raw times.
std::vector<ChartMarker> GolfSwingGraphWidget::eventMarkers(const GolfSwingResult& swing,
                                                            const std::vector<double>& values) {
    std::vector<ChartMarker> markers;
    const auto& raw = swing.rawData();
    if (values.empty() || !raw || raw->time().empty())
        return markers;
    const std::vector<double>& time = raw->time();
    const auto texts = AppLocalizations::of();
    const std::pair<const Metric*, std::string> events[] = {
        {&swing.plotAnnotations.swingStartTime, texts->golfEventStartBackswing()},
        {&swing.plotAnnotations.backswingPeakTime, texts->golfEventTopSwing()},
        {&swing.plotAnnotations.impactTime, texts->golfEventImpact()},
    };
    for (const auto& [event, label] : events) {
        if (!event->rawValue)
            continue;
        const double at = *event->rawValue;
        std::size_t nearest = 0;
        double best = std::numeric_limits<double>::infinity();
        // With times 0.0, 0.5, 1.0 and an event at 0.6, the distances are 0.6, 0.1 and 0.4, so
        // index 1 wins and the marker stands at (0.6, values[1]). The strict comparison keeps the
        // earlier sample on a tie.
        for (std::size_t i = 0; i < time.size(); ++i) {
            const double distance = std::abs(time[i] - at);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        // The series may be shorter than the times; an event whose nearest sample has no value is
        // left out instead of read past the end.
        if (nearest < values.size())
            markers.push_back({QPointF(at, values[nearest]), golfText(label)});
    }
    return markers;
}

QList<QPointF> GolfSwingGraphWidget::pointsOf(const std::vector<double>& x,
                                              const std::vector<double>& y, double factor) {
    QList<QPointF> points;
    // Extra entries of the longer list are ignored: 5 times and 3 values give 3 points.
    const std::size_t count = std::min(x.size(), y.size());
    points.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        points.append(QPointF(x[i], y[i] * factor));
    return points;
}

// Shifts the shares so that an even split lies at zero: 62 becomes 12, 45 becomes -5. Shares from
// 0 to 100 therefore fill the fixed range of -50 to 50. One result per input keeps the indices in
// step with the times.
std::vector<double> GolfSwingGraphWidget::weightDeviations(const GolfSwingResult& swing) {
    std::vector<double> deviations;
    deviations.reserve(swing.weightDistributionPercent.size());
    for (const double share : swing.weightDistributionPercent)
        deviations.push_back(share - 50);
    return deviations;
}

// None if any of the four series is absent; otherwise the samples up to the shortest series are
// used.
std::optional<GolfSwingGraphWidget::CopPaths> GolfSwingGraphWidget::copPaths(
    const GolfSwingResult& swing) {
    if (!swing.leftCopX || !swing.leftCopY || !swing.rightCopX || !swing.rightCopY)
        return std::nullopt;
    const std::size_t count = std::min({swing.leftCopX->size(), swing.leftCopY->size(),
                                        swing.rightCopX->size(), swing.rightCopY->size()});
    CopPaths paths;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& lx = (*swing.leftCopX)[i];
        const auto& ly = (*swing.leftCopY)[i];
        // Each plate is judged on its own, so a sample missing on one side still counts on the
        // other. The two paths can therefore differ in length, and a point's index no longer tells
        // its sample.
        if (lx && ly)
            paths.left.emplace_back(*lx, *ly);
        const auto& rx = (*swing.rightCopX)[i];
        const auto& ry = (*swing.rightCopY)[i];
        if (rx && ry)
            paths.right.emplace_back(*rx, *ry);
    }
    return paths;
}

}  // namespace vg

#include "moc_golf_swing_graph_widget.cpp"
