/*
 * Wraps a Qt chart in a widget and adds what it paints itself: bands under the grid, labels over
 * the series and a trackball on top, each a layer item whose callback reads the panel's current
 * state. A change of the plot area or of an axis range leads through signals to updateTicks and
 * repaintLayers, so resizing, zooming and new ranges share one path. Pointer events reach the
 * panel first, through an event filter on the view's viewport. chartPosition turns axis values
 * into chart coordinates; positions exchanged with callers are shifted by the view's place in the
 * panel.
 */
#include "widgets/charts/chart_panel.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetricsF>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "l10n/localization_scope.h"
#include "widgets/app_theme.h"
#include "widgets/charts/band_layer_cache.h"
#include "widgets/charts/chart_axis_style.h"
#include "widgets/charts/chart_legend.h"
#include "widgets/charts/chart_overlay_item.h"
#include "widgets/charts/label_collision.h"
#include "widgets/display_number.h"

namespace vg {

namespace {

// Stacking heights among the chart's items (plot area 0, shades 1, grid 2, axes 3, series 4,
// legend 5).
constexpr qreal kBandZ = 1.5;
constexpr qreal kLabelZ = 4.5;
constexpr qreal kTrackballZ = 5.5;

constexpr int kDefaultLabelPixels = 12;
constexpr double kLabelInset = 2;
constexpr double kWheelStep = 0.8;  // the span kept by one notch of zooming in

QSizeF textSize(const QFont& font, const QString& text) {
    // The large rectangle leaves ample room, and without a word-wrap flag lines break only at the
    // text's own newlines, so a trackball text of three lines is measured three lines high.
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignCenter, text)
        .size();
}

// Moves the rectangle inside the area as far as it fits.
QRectF keptInside(QRectF rect, const QRectF& area) {
    // The left and top edges are checked last and so win when the rectangle is too large. A box
    // from 10 to 130 in an area from 0 to 100 moves to -20 to 100, then to 0 to 120.
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

// Tells a curve from a loop: equal neighbouring x values still count as ascending, and so does a
// series with fewer than two points.
bool ascendingInX(const QXYSeries& series) {
    for (int i = 1; i < series.count(); ++i) {
        if (series.at(i).x() < series.at(i - 1).x())
            return false;
    }
    return true;
}

constexpr const char* kInLegendProperty = "vgInLegend";

QScatterSeries::MarkerShape scatterShape(ChartMarkerShape shape) {
    switch (shape) {
        case ChartMarkerShape::diamond:
            return QScatterSeries::MarkerShapeRotatedRectangle;
        case ChartMarkerShape::triangle:
            return QScatterSeries::MarkerShapeTriangle;
        case ChartMarkerShape::circle:
            break;
    }
    return QScatterSeries::MarkerShapeCircle;
}

// The index of the point of `series` that a trackball at chart x value `x` (and chart point
// `at`) reads: the nearest in x for a curve, the nearest on the screen for a loop.
template <class ScreenPosition>
int nearestPointIndex(const QXYSeries& series, double x, QPointF at, const ScreenPosition& screen) {
    // Index 0 is also the result for an empty series, so the caller must rule that out first. On
    // equal distances the earlier point stays, because the comparison below is strict.
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    const bool curve = ascendingInX(series);
    for (int i = 0; i < series.count(); ++i) {
        double distance = 0;
        if (curve) {
            distance = std::abs(series.at(i).x() - x);
        } else {
            // A loop can pass the same x more than once, so both directions count, in pixels. The
            // squared distance orders points as the distance does, without a square root.
            const QPointF d = screen(series.at(i)) - at;
            distance = QPointF::dotProduct(d, d);
        }
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// The grid step for an axis showing min…max: a round step (1, 2 or 5 times a power of ten) for
// as many as ten lines, but no more than the axis's labels leave room for along `pixels`.
std::optional<double> roundTickStep(const QValueAxis& axis, double pixels, double min, double max) {
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span))
        return std::nullopt;
    const QFontMetricsF metrics(axis.labelsFont());
    const bool horizontal = axis.orientation() == Qt::Horizontal;
    const QString widest = QString::asprintf(axis.labelFormat().toLatin1().constData(),
                                             std::max(std::abs(min), std::abs(max)));
    const double labelRoom = horizontal
                                 ? metrics.horizontalAdvance(QStringLiteral("-") + widest) + 12
                                 : metrics.height() + 10;
    // 200 pixels with 40 per label fit 5 lines, so a range of 0–100 gives a raw step of 20, which
    // is already round. Before the plot has a size, 5 lines are assumed. The clamp reckons with at
    // least 2 even where the labels do not fit.
    const double fitting = pixels > 0 ? std::floor(pixels / labelRoom) : 5;
    const double lines = std::clamp(fitting, 2.0, 10.0);
    return roundAxisStep(span / lines);
}

// Grid lines every `step` from `anchor`.
void gridEvery(QValueAxis& axis, double anchor, double step) {
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(anchor);
    axis.setTickInterval(step);
}

// Grid lines at a round step anchored at 0, whatever range the axis shows (zooming included),
// or at the style's fixed interval from the axis's start.
void useRoundTicks(QValueAxis& axis, double pixels, std::optional<double> interval) {
    // A fixed interval starts at the axis's minimum: a range of 3–15 with interval 5 has lines at
    // 3, 8 and 13, where a round step of 5 would put them at 5, 10 and 15.
    if (interval && *interval > 0) {
        gridEvery(axis, axis.min(), *interval);
        return;
    }
    if (const std::optional<double> step = roundTickStep(axis, pixels, axis.min(), axis.max()))
        gridEvery(axis, 0, *step);
}

// Turns the labels by 90° while, level, neighbours would overlap along `pixels` of axis.
void turnLabelsIfColliding(QValueAxis& axis, double pixels) {
    const double span = axis.max() - axis.min();
    const double step = axis.tickInterval();
    if (!(span > 0) || !(step > 0) || !(pixels > 0))
        return;
    const QFontMetricsF metrics(axis.labelsFont());
    // A vertical axis stacks its labels, so their height decides; a horizontal one needs the wider
    // of its two end labels.
    double extent = metrics.height();
    if (axis.orientation() == Qt::Horizontal) {
        const QByteArray format = axis.labelFormat().toLatin1();
        extent =
            std::max(metrics.horizontalAdvance(QString::asprintf(format.constData(), axis.min())),
                     metrics.horizontalAdvance(QString::asprintf(format.constData(), axis.max())));
    }
    // A step of 10 in a range of 100 over 300 pixels leaves 30 pixels per label: one of 34 pixels
    // is turned, one of 28 stays level.
    const double spacing = step / span * pixels;
    const int angle = spacing < extent ? -90 : 0;
    // Setting the angle may lay the chart out again and lead back here through plotAreaChanged, so
    // an unchanged angle is not set.
    if (axis.labelsAngle() != angle)
        axis.setLabelsAngle(angle);
}

// Qt lays an axis's labels out as soon as its range changes, with the grid step the axis has
// then. Moving from 0–100 to 0–2000 at a step of 10 would measure two hundred labels for that
// one layout (tens of milliseconds), so a step that grows is set before the range, and one
// that shrinks after it: no layout ever has more labels than the old or the new range.
void setRangeWithRoundTicks(QValueAxis& axis, double pixels, std::optional<double> interval,
                            double min, double max) {
    if (axis.min() == min && axis.max() == max)
        return;
    // For 0–100 at a step of 10 going to 0–2000, a new step of 200 is set here. On the way back
    // the smaller step is left to updateTicks, which runs on rangeChanged. A fixed interval is
    // left to updateTicks as well.
    if (!interval) {
        const std::optional<double> step = roundTickStep(axis, pixels, min, max);
        if (step && *step > axis.tickInterval())
            gridEvery(axis, 0, *step);
    }
    axis.setRange(min, max);
}

}  // namespace

ChartPanel::ChartPanel(QWidget* parent)
    : QWidget(parent),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis) {
    setObjectName(QStringLiteral("chart_panel"));
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 4, 8, 4));
    chart_->legend()->hide();
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    applyAxisStyle(*xAxis_, xStyle_);
    applyAxisStyle(*yAxis_, yStyle_);

    view_->setObjectName(QStringLiteral("chart_view"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::NoBrush);
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    view_->viewport()->setAutoFillBackground(false);
    view_->setAutoFillBackground(false);
    // Without tracking, moves arrive while a button is held, and a hovering pointer would get no
    // trackball or tooltip.
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    view_->setRubberBand(QChartView::NoRubberBand);
    view_->setMinimumSize(60, 60);

    bandLayer_ = new ChartOverlayItem(chart_, kBandZ, [this](QPainter& p) { paintBands(p); });
    labelLayer_ = new ChartOverlayItem(chart_, kLabelZ, [this](QPainter& p) { paintLabels(p); });
    trackballLayer_ =
        new ChartOverlayItem(chart_, kTrackballZ, [this](QPainter& p) { paintTrackball(p); });
    connect(chart_, &QChart::plotAreaChanged, this, [this] {
        updateTicks();
        repaintLayers();
    });
    // Zooming changes the ranges without passing through setXRange or setYRange; this signal
    // catches those changes too.
    for (QValueAxis* axis : {xAxis_, yAxis_}) {
        connect(axis, &QValueAxis::rangeChanged, this, [this] {
            updateTicks();
            repaintLayers();
        });
    }
    // The first styles were applied before the signals were connected, so the grid steps are set
    // here once.
    updateTicks();
    // A tip written in the old language would stay up until the pointer moved again.
    if (LocalizationScope::hasCurrent())
        connect(&LocalizationScope::current(), &LocalizationScope::localeChanged, this,
                [this] { hidePointerTips(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(view_, 1);
}

ChartPanel::~ChartPanel() = default;

void ChartPanel::setXAxisStyle(const ChartAxisStyle& style) {
    // Stored before it is applied: a style with fixed ends can change the range at once, and the
    // handler behind that signal reads xStyle_.
    xStyle_ = style;
    applyAxisStyle(*xAxis_, style);
    // A new font or number format changes the room labels need without changing the range, so the
    // steps are worked out again here.
    updateTicks();
}

void ChartPanel::setYAxisStyle(const ChartAxisStyle& style) {
    yStyle_ = style;
    applyAxisStyle(*yAxis_, style);
    updateTicks();
}

void ChartPanel::addSeries(QXYSeries* series, bool inLegend) {
    chart_->addSeries(series);
    // Qt attaches an axis only to a series the chart already holds, so this follows addSeries.
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    const bool listed = inLegend && !series->name().isEmpty();
    series->setProperty(kInLegendProperty, listed);
    // The position in legendSeries_ is the entry's index in the legend. The trackball reads the
    // same list, so a series left out of the legend adds no trackball text either.
    if (listed)
        legendSeries_.push_back(series);
    // Marker labels are painted for visible series, outside the series itself, so the layers must
    // hear of the change.
    connect(series, &QAbstractSeries::visibleChanged, this, [this] { repaintLayers(); });
}

QLineSeries* ChartPanel::addLine(const QString& name, const QList<QPointF>& points,
                                 const ChartLineStyle& style, bool inLegend) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->replace(points);
    QPen pen(style.color);
    pen.setWidthF(style.width);
    pen.setStyle(style.penStyle);
    if (!style.dashPixels.isEmpty() && style.width > 0) {
        // Qt counts dashes in pen widths.
        QList<qreal> dashes;
        for (const qreal length : style.dashPixels)
            dashes.append(length / style.width);
        // This also switches the pen to a custom dash style, by which showLegend picks the dashed
        // swatch.
        pen.setDashPattern(dashes);
    }
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    line->setPen(pen);
    line->setOpacity(style.opacity);
    addSeries(line, inLegend);
    return line;
}

// Qt draws the shapes; the labels and tooltips are done by the panel from the markers kept in
// markerSets_. The series stays out of the legend, and with it out of the trackball.
QScatterSeries* ChartPanel::addMarkers(const QString& name, std::vector<ChartMarker> markers,
                                       const ChartMarkerStyle& style) {
    auto* series = new QScatterSeries;
    series->setName(name);
    series->setMarkerShape(scatterShape(style.shape));
    series->setMarkerSize(style.size);
    series->setColor(QColor::fromRgba(style.color));
    QPen border(QColor::fromRgba(style.borderColor));
    border.setWidthF(style.borderWidth);
    series->setPen(border);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(markers.size()));
    for (const ChartMarker& marker : markers)
        points.append(marker.value);
    series->replace(points);
    addSeries(series, false);
    markerSets_.push_back({series, std::move(markers), style});
    repaintLayers();
    return series;
}

void ChartPanel::fitAxesToData(double yMargin, double xMargin) {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    // Hidden series count too, so toggling a legend entry does not by itself change what a fit
    // gives.
    for (QAbstractSeries* abstract : chart_->series()) {
        auto* series = qobject_cast<QXYSeries*>(abstract);
        if (series == nullptr)
            continue;
        for (int i = 0; i < series->count(); ++i) {
            const QPointF p = series->at(i);
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                continue;
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (!std::isfinite(minX)) {
        minX = minY = 0;
        maxX = maxY = 1;
    }
    if (maxX <= minX) {
        minX -= 0.5;
        maxX += 0.5;
    }
    const double xPad = (maxX - minX) * xMargin;
    minX -= xPad;
    maxX += xPad;
    const double span = maxY - minY;
    // Values from 10 to 20 with a margin of 0.1 give 9–21. A flat line at 50 has no span and is
    // padded by 5 to 45–55; one at 2 gets the minimum of 1.
    const double pad = span > 0 ? span * yMargin : std::max(1.0, std::abs(maxY) * 0.1);
    minY -= pad;
    maxY += pad;
    setXRange(xStyle_.min.value_or(minX), xStyle_.max.value_or(maxX));
    setYRange(yStyle_.min.value_or(minY), yStyle_.max.value_or(maxY));
}

void ChartPanel::setXRange(double min, double max) {
    setRangeWithRoundTicks(*xAxis_, chart_->plotArea().width(), xStyle_.interval, min, max);
}

void ChartPanel::setYRange(double min, double max) {
    setRangeWithRoundTicks(*yAxis_, chart_->plotArea().height(), yStyle_.interval, min, max);
}

void ChartPanel::setBands(std::vector<ChartBand> bands) {
    bands_ = std::move(bands);
    // The revision is part of the cache key; without the step the old image would be copied again,
    // as the axes and the plot have not changed.
    ++bandsRevision_;
    repaintLayers();
}

void ChartPanel::setYBands(std::vector<ChartYBand> bands) {
    yBands_ = std::move(bands);
    ++bandsRevision_;
    repaintLayers();
}

void ChartPanel::setSeriesAnimation(std::optional<int> milliseconds) {
    if (!milliseconds) {
        chart_->setAnimationOptions(QChart::NoAnimation);
        return;
    }
    chart_->setAnimationDuration(*milliseconds);
    chart_->setAnimationOptions(QChart::SeriesAnimations);
}

void ChartPanel::setTrackball(std::optional<TrackballBehavior> trackball) {
    trackball_ = std::move(trackball);
    if (!trackball_)
        hideTrackball();
}

void ChartPanel::setZoomPan(std::optional<ZoomPanBehavior> zoomPan) {
    zoomPan_ = zoomPan;
    if (!zoomPan_)
        view_->setRubberBand(QChartView::NoRubberBand);
    else
        view_->setRubberBand(zoomPan_->mode == ZoomMode::x ? QChartView::HorizontalRubberBand
                                                           : QChartView::RectangleRubberBand);
}

void ChartPanel::resetZoom() {
    chart_->zoomReset();
}

bool ChartPanel::isZoomed() const {
    return chart_->isZoomed();
}

void ChartPanel::zoomTo(QPointF fromValue, QPointF toValue) {
    const QRectF plot = chart_->plotArea();
    // Normalizing lets the two values be given in either order; it also undoes the flip of the y
    // axis, which grows downwards on the screen.
    QRectF rect = QRectF(chartPosition(fromValue), chartPosition(toValue)).normalized();
    // Zooming in x alone takes the full plot height, which leaves the y range as it is; this also
    // holds when no zoom behaviour is set.
    if (!zoomPan_ || zoomPan_->mode == ZoomMode::x) {
        rect.setTop(plot.top());
        rect.setBottom(plot.bottom());
    }
    if (rect.width() > 0 && rect.height() > 0)
        chart_->zoomIn(rect);
}

void ChartPanel::hideTrackball() {
    if (trackballAt_) {
        trackballAt_.reset();
        trackballLayer_->update();
    }
}

QString ChartPanel::trackballTextAt(QPointF panelPosition) const {
    return trackballTextsAt(panelPosition).join(QLatin1Char('\n'));
}

QStringList ChartPanel::trackballTextsAt(QPointF panelPosition) const {
    QStringList texts;
    // Positions from outside count from the panel's corner, while the chart counts from the
    // view's, which lies lower when the legend is above.
    for (const TrackballBox& box : trackballBoxes(panelPosition - QPointF(view_->pos())))
        texts << box.text;
    return texts;
}

QString ChartPanel::markerTooltipAt(QPointF panelPosition) const {
    return markerTooltip(panelPosition - QPointF(view_->pos()));
}

ChartLegend* ChartPanel::showLegend(const ChartLegendStyle& style) {
    // The legend is made once, so style.below counts at the first call; later calls renew the look
    // and the entries.
    if (legend_ == nullptr) {
        legend_ = new ChartLegend(this);
        auto* column = static_cast<QVBoxLayout*>(layout());
        column->insertWidget(style.below ? column->count() : 0, legend_);
        connect(legend_, &ChartLegend::entryToggled, this, [this](int index, bool shown) {
            if (index < 0 || index >= static_cast<int>(legendSeries_.size()))
                return;
            legendSeries_[static_cast<std::size_t>(index)]->setVisible(shown);
            legend_->setShown(index, shown);
        });
    }
    legend_->setTextStyle(style.textColor, style.textPixelSize);
    legend_->setAlignment(style.alignment);
    legend_->setClickable(style.clickable);
    std::vector<LegendEntry> entries;
    // The entries keep the order of legendSeries_, on which the toggle handler's index relies.
    // Visibility is read from the series, so what was hidden stays dimmed.
    for (QXYSeries* series : legendSeries_) {
        QColor color = series->pen().color();
        const bool isLine = qobject_cast<QLineSeries*>(series) != nullptr;
        entries.push_back({series->name(), color,
                           series->pen().style() == Qt::SolidLine || !isLine ? LegendSwatch::bar
                                                                             : LegendSwatch::dashed,
                           series->isVisible()});
    }
    legend_->setEntries(std::move(entries));
    legend_->show();
    return legend_;
}

QPointF ChartPanel::panelPosition(QPointF value) const {
    return chartPosition(value) + QPointF(view_->pos());
}

QRectF ChartPanel::plotArea() const {
    return chart_->plotArea().translated(QPointF(view_->pos()));
}

std::vector<QRectF> ChartPanel::markerLabelRects() const {
    std::vector<QRectF> rects;
    for (const PlacedLabel& label : placeMarkerLabels())
        rects.push_back(label.rect.translated(QPointF(view_->pos())));
    return rects;
}

QImage ChartPanel::renderImage(qreal pixelRatio, QColor background) const {
    const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
    if (pixels.isEmpty())
        return {};  // no area to draw on
    QImage chartImage(pixels, QImage::Format_ARGB32_Premultiplied);
    chartImage.setDevicePixelRatio(pixelRatio);
    chartImage.fill(Qt::transparent);
    {
        QPainter painter(&chartImage);
        painter.setRenderHint(QPainter::Antialiasing);
        // DrawChildren alone leaves out the panel's own background, so the canvas colour shows
        // through instead. QWidget::render is not const, hence the cast.
        const_cast<ChartPanel*>(this)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Back to 1 so that pixels are copied one to one: at ratio 2 an 800 × 600 image would be drawn
    // 400 × 300 in the corner of the canvas.
    chartImage.setDevicePixelRatio(1);
    QImage canvas(pixels, QImage::Format_ARGB32);
    canvas.fill(background);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), chartImage);
    painter.end();
    return canvas;
}

bool ChartPanel::eventFilter(QObject* watched, QEvent* event) {
    // A true result keeps the event from the view; the view's own work, such as the rubber band,
    // depends on the events let through.
    if (watched == view_->viewport() && pointerEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Handles a pointer event of the chart view; true when the view must not see it.
bool ChartPanel::pointerEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF at = view_->mapToScene(mouse->position().toPoint());
            showMarkerTooltip(at, mouse->globalPosition().toPoint());
            // With tap activation the trackball follows the pointer while the left button is held.
            if (trackball_ && (trackball_->activation == TrackballActivation::hover ||
                               (mouse->buttons() & Qt::LeftButton)))
                moveTrackball(at);
            return false;
        }
        case QEvent::Leave:
            hidePointerTips(false);
            return false;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The chart view zooms out on a right click; our charts zoom back only through
            // their reset button.
            if (mouse->button() == Qt::RightButton)
                return true;
            if (mouse->button() == Qt::LeftButton && trackball_ &&
                trackball_->activation == TrackballActivation::tap)
                moveTrackball(view_->mapToScene(mouse->position().toPoint()));
            return false;
        }
        case QEvent::MouseButtonRelease:
            // The release is held back like the press, so the view sees no half of a right click.
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::Wheel:
            if (zoomPan_ && zoomPan_->wheelZoom) {
                auto* wheel = static_cast<QWheelEvent*>(event);
                wheelZoom(view_->mapToScene(wheel->position().toPoint()), wheel->angleDelta().y());
                return true;
            }
            return false;
        default:
            return false;
    }
}

QString ChartPanel::markerTooltip(QPointF chartPoint) const {
    // Asked from the last set added to the first, so that where markers overlap the later set
    // answers.
    for (auto set = markerSets_.rbegin(); set != markerSets_.rend(); ++set) {
        if (!set->style.tooltip || !set->series->isVisible())
            continue;
        // Half the shape plus 2 pixels: a marker of size 8 answers within 6 pixels in x and in y,
        // whatever its outline.
        const double reach = set->style.size / 2 + 2;
        for (const ChartMarker& marker : set->markers) {
            const QPointF d = chartPosition(marker.value) - chartPoint;
            if (std::abs(d.x()) <= reach && std::abs(d.y()) <= reach)
                return marker.tooltip.isEmpty() ? set->series->name() : marker.tooltip;
        }
    }
    return {};
}

void ChartPanel::showMarkerTooltip(QPointF chartPoint, QPoint globalPosition) {
    const QString text = markerTooltip(chartPoint);
    if (!text.isEmpty()) {
        QToolTip::showText(globalPosition, text, view_);
        markerTooltipShown_ = true;
    } else if (markerTooltipShown_) {
        // Hidden only when this panel has put one up, so that another widget's tooltip is left
        // alone.
        QToolTip::hideText();
        markerTooltipShown_ = false;
    }
}

// Maps axis values to chart coordinates in a straight line. With a plot from 50 to 250 and an axis
// of 0–10, x = 2.5 lands at 100. Values beyond the axis are not clamped and land outside the plot;
// an axis without a span puts them on the left or bottom edge.
QPointF ChartPanel::chartPosition(QPointF value) const {
    const QRectF plot = chart_->plotArea();
    const double xSpan = xAxis_->max() - xAxis_->min();
    const double ySpan = yAxis_->max() - yAxis_->min();
    const double x =
        xSpan > 0 ? plot.left() + (value.x() - xAxis_->min()) / xSpan * plot.width() : plot.left();
    const double y = ySpan > 0 ? plot.bottom() - (value.y() - yAxis_->min()) / ySpan * plot.height()
                               : plot.bottom();
    return {x, y};
}

std::vector<ChartPanel::PlacedLabel> ChartPanel::placeBandLabels() const {
    const QRectF plot = chart_->plotArea();
    std::vector<PlacedLabel> top;
    std::vector<PlacedLabel> bottom;
    for (const ChartBand& band : bands_) {
        if (band.label.isEmpty())
            continue;
        // Clamped to the plot, so a label is centred on the visible part of its band when zoomed
        // in.
        const double x0 = std::max(chartPosition({band.start, 0}).x(), plot.left());
        const double x1 =
            std::min(band.end ? chartPosition({*band.end, 0}).x() : plot.right(), plot.right());
        // A band wholly left or right of the plot has its ends crossed by the clamping and gets no
        // label.
        if (x1 < x0)
            continue;
        const QFont font =
            AppTheme::font(band.labelPixelSize.value_or(kDefaultLabelPixels), band.labelWeight);
        const QSizeF size = textSize(font, band.label);
        // At -10 percent of a 200-pixel plot the offset is -20: a top label then starts 2 + 20
        // pixels below the edge, a bottom one ends 22 above it.
        const double offset = band.labelOffsetPercent / 100 * plot.height();
        QRectF rect(QPointF(0, 0), size);
        rect.moveCenter(QPointF((x0 + x1) / 2, 0));
        if (band.anchor == BandLabelAnchor::top)
            rect.moveTop(plot.top() + kLabelInset - offset);
        else
            rect.moveBottom(plot.bottom() - kLabelInset + offset);
        rect = keptInside(rect, plot);
        PlacedLabel label{rect, band.label, font,
                          QColor::fromRgba(band.labelColor.value_or(AppTheme::text))};
        (band.anchor == BandLabelAnchor::top ? top : bottom).push_back(std::move(label));
    }
    // Bands that start together (the landing windows) would write over each other.
    const auto separate = [](std::vector<PlacedLabel>& labels, ShiftDirection direction) {
        std::vector<QRectF> rects;
        for (const PlacedLabel& label : labels)
            rects.push_back(label.rect);
        rects = shiftCollidingLabels(std::move(rects), direction);
        for (std::size_t i = 0; i < labels.size(); ++i)
            labels[i].rect = rects[i];
    };
    // Top labels give way downwards and bottom ones upwards; the two groups are not checked
    // against each other.
    separate(top, ShiftDirection::down);
    separate(bottom, ShiftDirection::up);
    top.insert(top.end(), bottom.begin(), bottom.end());
    return top;
}

std::vector<ChartPanel::PlacedLabel> ChartPanel::placeMarkerLabels() const {
    const QRectF plot = chart_->plotArea();
    std::vector<PlacedLabel> labels;
    for (const MarkerSet& set : markerSets_) {
        if (!set.series->isVisible())
            continue;
        const QFont font = AppTheme::font(set.style.labelPixelSize, set.style.labelWeight);
        for (const ChartMarker& marker : set.markers) {
            const QPointF at = chartPosition(marker.value);
            if (marker.label.isEmpty() || !plot.adjusted(-1, -1, 1, 1).contains(at))
                continue;
            QRectF rect(QPointF(0, 0), textSize(font, marker.label));
            rect.moveCenter(at);
            // At y = 100 with size 8 and margin 5 the label's bottom stands at 91.
            rect.moveBottom(at.y() - set.style.size / 2 - set.style.labelMargin);
            labels.push_back({rect, marker.label, font, QColor::fromRgba(set.style.labelColor),
                              QColor::fromRgba(set.style.labelPlate)});
        }
    }
    std::vector<QRectF> rects;
    for (const PlacedLabel& label : labels)
        rects.push_back(label.rect);
    // The labels of all visible marker sets go through one pass, so those of different series are
    // kept apart too.
    rects = shiftCollidingLabels(std::move(rects), ShiftDirection::up);
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i].rect = rects[i];
    return labels;
}

void ChartPanel::paintBands(QPainter& painter) const {
    if (bands_.empty() && yBands_.empty())
        return;
    // Every repaint of the chart paints this layer; it changes only with the bands, the
    // axes or the plot, so it is blended once and copied after that.
    const BandLayerCache::Key key{.device = painter.deviceTransform(),
                                  .plot = chart_->plotArea(),
                                  .xMin = xAxis_->min(),
                                  .xMax = xAxis_->max(),
                                  .yMin = yAxis_->min(),
                                  .yMax = yAxis_->max(),
                                  .revision = bandsRevision_};
    // What the two functions read has to be in the key or raise bandsRevision_, else an old image
    // would stay on screen. Time bands go to `columns` because they look the same from row to row;
    // value bands do not and go to `over`.
    bandCache_.paint(painter, key,
                     {.columns = [this](QPainter& layer) { drawTimeBands(layer); },
                      .over = [this](QPainter& layer) { drawValueBands(layer); }});
}

// Must draw nothing that differs between pixel rows, as BandLayerCache copies one row to the
// others.
void ChartPanel::drawTimeBands(QPainter& painter) const {
    const QRectF plot = chart_->plotArea();
    painter.setClipRect(plot);
    painter.setPen(Qt::NoPen);
    for (const ChartBand& band : bands_) {
        const double x0 = chartPosition({band.start, 0}).x();
        const double x1 = band.end ? chartPosition({*band.end, 0}).x() : plot.right();
        const QRectF rect = QRectF(QPointF(x0, plot.top()), QPointF(x1, plot.bottom()))
                                .normalized()
                                .intersected(plot);
        if (rect.isEmpty())
            continue;
        QColor fill = QColor::fromRgba(band.color);
        fill.setAlphaF(static_cast<float>(std::clamp(band.opacity, 0.0, 1.0)));
        painter.fillRect(rect, fill);
    }
}

void ChartPanel::drawValueBands(QPainter& painter) const {
    const QRectF plot = chart_->plotArea();
    painter.setClipRect(plot);
    for (const ChartYBand& band : yBands_) {
        const double y0 = chartPosition({0, band.from}).y();
        const double y1 = chartPosition({0, band.to}).y();
        const QRectF rect =
            QRectF(QPointF(plot.left(), y0), QPointF(plot.right(), y1)).normalized();
        if (qAlpha(band.fillColor) > 0 && rect.height() > 0) {
            painter.setPen(Qt::NoPen);
            painter.fillRect(rect.intersected(plot), QColor::fromRgba(band.fillColor));
        }
        if (qAlpha(band.borderColor) > 0 && band.borderWidth > 0) {
            QPen pen(QColor::fromRgba(band.borderColor), band.borderWidth);
            if (!band.borderDashes.isEmpty()) {
                // Qt counts dashes in pen widths.
                QList<qreal> dashes;
                for (const qreal length : band.borderDashes)
                    dashes.append(length / band.borderWidth);
                pen.setDashPattern(dashes);
            }
            painter.setPen(pen);
            painter.drawLine(QPointF(plot.left(), y0), QPointF(plot.right(), y0));
            // With equal ends a second line on the first would darken a translucent border.
            if (y1 != y0)
                painter.drawLine(QPointF(plot.left(), y1), QPointF(plot.right(), y1));
        }
    }
    painter.setPen(Qt::NoPen);
}

void ChartPanel::paintLabels(QPainter& painter) const {
    // Clipped to the chart, not the plot, because a marker label near the top may rise above the
    // plot.
    painter.setClipRect(chart_->rect());
    for (const auto& labels : {placeBandLabels(), placeMarkerLabels()}) {
        for (const PlacedLabel& label : labels) {
            if (label.plate.alpha() > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(label.plate);
                painter.drawRoundedRect(label.rect.adjusted(-3, 0, 3, 0), 3, 3);
                painter.setBrush(Qt::NoBrush);
            }
            painter.setFont(label.font);
            painter.setPen(label.color);
            painter.drawText(label.rect, Qt::AlignCenter, label.text);
        }
    }
}

std::vector<ChartPanel::TrackballBox> ChartPanel::trackballBoxes(QPointF chartPoint) const {
    if (!trackball_)
        return {};
    const QRectF plot = chart_->plotArea();
    if (!plot.contains(chartPoint) || plot.width() <= 0)
        return {};
    const TrackballBehavior& ball = *trackball_;
    const int decimals = ball.decimals;
    const auto xText = [&](double x) {
        return ball.xPrefix + displayNumber(x, ball.xDecimals.value_or(decimals)) + ball.xSuffix;
    };
    const auto yText = [&](double y) { return displayNumber(y, decimals) + ball.ySuffix; };
    // The reverse of chartPosition: at 100 in a plot from 50 to 250 an axis of 0–10 reads 2.5.
    const double x = xAxis_->min() + (chartPoint.x() - plot.left()) / plot.width() *
                                         (xAxis_->max() - xAxis_->min());
    const auto screen = [this](QPointF value) { return chartPosition(value); };
    std::vector<TrackballBox> boxes;
    // The grouped box is headed by the pointer's x; the single boxes show the x of the point they
    // read.
    QStringList grouped{xText(x)};
    for (QXYSeries* series : legendSeries_) {
        if (!series->isVisible() || series->count() == 0)
            continue;
        const QPointF point = series->at(nearestPointIndex(*series, x, chartPoint, screen));
        if (ball.tooltip == TrackballTooltip::grouped) {
            grouped << series->name() + QStringLiteral(": ") + yText(point.y());
            continue;
        }
        const QString value = ball.valueName
                                  ? *ball.valueName + QStringLiteral(": ") + yText(point.y())
                                  : yText(point.y());
        boxes.push_back({chartPosition(point), xText(point.x()) + QLatin1Char('\n') + value});
    }
    if (ball.tooltip == TrackballTooltip::grouped)
        boxes.push_back({chartPoint, grouped.join(QLatin1Char('\n'))});
    return boxes;
}

void ChartPanel::paintTrackball(QPainter& painter) const {
    if (!trackball_ || !trackballAt_)
        return;
    const QRectF plot = chart_->plotArea();
    const QPointF at = *trackballAt_;
    QPen line(QColor::fromRgba(trackball_->lineColor));
    line.setWidthF(trackball_->lineWidth);
    painter.setPen(line);
    painter.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));

    const QFont font = AppTheme::font(trackball_->textPixelSize);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    const bool centred = trackball_->tooltip == TrackballTooltip::eachPoint;
    std::vector<TrackballBox> tips = trackballBoxes(at);
    // Boxes over lines close together would cover each other: from the lowest point up, a box
    // that meets the one placed below it moves up above that one.
    if (centred)
        std::ranges::sort(tips, [](const TrackballBox& a, const TrackballBox& b) {
            return a.anchor.y() > b.anchor.y();
        });
    std::optional<QRectF> below;
    for (const TrackballBox& tip : tips) {
        const QSizeF size = textSize(font, tip.text);
        QRectF box(QPointF(0, 0), size + QSizeF(12, 8));
        if (centred) {
            // Above its point, centred on it.
            box.moveCenter(tip.anchor);
            box.moveBottom(tip.anchor.y() - 6);
            if (below && box.intersects(*below))
                box.moveBottom(below->top() - 2);
            below = box;
        } else {
            box.moveLeft(tip.anchor.x() + 10);
            if (box.right() > chart_->rect().right())
                box.moveRight(tip.anchor.x() - 10);
            box.moveTop(tip.anchor.y() - box.height() / 2);
        }
        box = keptInside(box, chart_->rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(trackball_->tooltipBackground));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(QColor::fromRgba(trackball_->textColor));
        painter.drawText(box.adjusted(6, 4, -6, -4),
                         (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, tip.text);
    }
}

// Needs trackball_ to be set, which both callers check. Outside the plot a trackball that stays
// shown keeps its last place.
void ChartPanel::moveTrackball(QPointF chartPoint) {
    if (chart_->plotArea().contains(chartPoint))
        trackballAt_ = chartPoint;
    else if (!trackball_->staysShown)
        trackballAt_.reset();
    trackballLayer_->update();
}

void ChartPanel::hidePointerTips(bool placedToo) {
    // A trackball that stays shown outlives the pointer's leaving; placedToo removes that one as
    // well.
    if (placedToo || (trackball_ && !trackball_->staysShown))
        hideTrackball();
    if (markerTooltipShown_) {
        QToolTip::hideText();
        markerTooltipShown_ = false;
    }
}

void ChartPanel::hideEvent(QHideEvent* event) {
    // A chart hidden under the pointer (another page, a dialog's tab) hears no Leave.
    hidePointerTips(false);
    QWidget::hideEvent(event);
}

// Needs zoomPan_ to be set, which pointerEvent checks.
void ChartPanel::wheelZoom(QPointF chartPoint, int angleDelta) {
    const QRectF plot = chart_->plotArea();
    if (angleDelta == 0 || !plot.contains(chartPoint))
        return;
    // One event counts as one step, whatever the size of its delta; 1 / 0.8 = 1.25 undoes a step
    // of zooming in.
    const double factor = angleDelta > 0 ? kWheelStep : 1 / kWheelStep;
    QRectF rect = plot;
    // Keeps the value under the pointer in place. With a plot of 0–100 and the pointer at 25, the
    // left edge goes to 25 - 25 × 0.8 = 5 and the width to 80: 25 is still a quarter of the way.
    // setLeft moves one edge alone, so the width has to be set after it.
    rect.setLeft(chartPoint.x() - (chartPoint.x() - plot.left()) * factor);
    rect.setWidth(plot.width() * factor);
    if (zoomPan_->mode == ZoomMode::xy) {
        rect.setTop(chartPoint.y() - (chartPoint.y() - plot.top()) * factor);
        rect.setHeight(plot.height() * factor);
    }
    // Zooming out hands over a rectangle larger than the plot, which widens the range.
    chart_->zoomIn(rect);
}

void ChartPanel::updateTicks() {
    const QRectF plot = chart_->plotArea();
    // The steps come first, because turning the labels compares them with the spacing those steps
    // give.
    useRoundTicks(*xAxis_, plot.width(), xStyle_.interval);
    useRoundTicks(*yAxis_, plot.height(), yStyle_.interval);
    if (xStyle_.turnCollidingLabels)
        turnLabelsIfColliding(*xAxis_, plot.width());
    if (yStyle_.turnCollidingLabels)
        turnLabelsIfColliding(*yAxis_, plot.height());
}

void ChartPanel::repaintLayers() {
    for (ChartOverlayItem* layer : {bandLayer_, labelLayer_, trackballLayer_}) {
        // Announces the change of boundingRect, which follows the chart's size, before the repaint
        // is asked for.
        layer->chartResized();
        layer->update();
    }
}

}  // namespace vg

#include "moc_chart_panel.cpp"
