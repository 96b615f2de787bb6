/*
 * Builds a table of consolidated metrics: a header, one row per metric and, for favourites, a
 * closing row that opens the filter. rebuild makes all of it anew when the favourites change, or
 * when the settings change while laterality columns show. Dragging a row starts and ends in its
 * handle, whose dropped signal leads through dropRow and handleReorder to the favourites provider.
 * The rows are never moved in place; they follow the provider's changed signal. Row indices
 * therefore hold only until the next rebuild.
 */
#include "results/metrics_table_widget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "account/favorite_metrics_provider.h"
#include "account/user_settings_provider.h"
#include "core/errors.h"
#include "core/metric.h"
#include "core/metric_laterality.h"
#include "l10n/cloud_models_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/info_icon_button.h"
#include "widgets/material_icons.h"

namespace vg {

namespace {

// Used by both the rows and the header. The header leaves the same widths free and gives the name
// the same share, which is what keeps the headings above their columns.
constexpr int kMetricsHandleWidth = 24;
constexpr int kMetricsInfoWidth = 24;
constexpr int kMetricsNameShares = 3;

QString metricsText(const std::string& text) {
    return QString::fromStdString(text);
}

// The widget owns the effect, and setting another one deletes the one before.
void setMetricsOpacity(QWidget& widget, double opacity) {
    auto* effect = new QGraphicsOpacityEffect(&widget);
    effect->setOpacity(opacity);
    widget.setGraphicsEffect(effect);
}

// The rule names the object, so the background does not spread to the labels inside. The colour is
// written as #rrggbb, without its alpha.
QString metricsPanelStyle(const QString& name, QRgb color) {
    return QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
        .arg(name, QColor::fromRgba(color).name());
}

}  // namespace

// A hidden handle stays in the row's layout with width 0, so the row needs no second layout for
// tables that cannot be reordered.
MetricRowDragHandle::MetricRowDragHandle(bool hidden, QWidget* parent)
    : QWidget(parent), hidden_(hidden) {
    setObjectName(QStringLiteral("drag_handle"));
    setFixedWidth(hidden ? 0 : kMetricsHandleWidth);
    if (!hidden)
        setCursor(Qt::OpenHandCursor);
}

void MetricRowDragHandle::paintEvent(QPaintEvent*) {
    if (hidden_)
        return;
    QPainter painter(this);
    const QPixmap icon =
        MaterialIcons::pixmap(QStringLiteral("drag_indicator"), 18, QColor(255, 255, 255, 150));
    // Centres the icon of 18: in a handle 24 wide it starts at 3.
    painter.drawPixmap((width() - 18) / 2, (height() - 18) / 2, icon);
}

// Accepted in every case, so the press does not go on to the row behind. A press of another button
// clears pressed_, so a drag under way then ends without a drop.
void MetricRowDragHandle::mousePressEvent(QMouseEvent* event) {
    pressed_ = !hidden_ && event->button() == Qt::LeftButton;
    event->accept();
}

// The handle that took the press also gets the release, wherever the pointer is by then. The
// position is therefore sent in global coordinates, to be compared with the other rows.
void MetricRowDragHandle::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool wasPressed = pressed_;
    pressed_ = false;
    // The drop may rebuild the table and this handle with it: nothing of it is touched after.
    if (wasPressed)
        emit dropped(event->globalPosition().toPoint());
}

ConsolidatedMetricTableRow::ConsolidatedMetricTableRow(const ConsolidatedMetric& metric, int index,
                                                       bool lightBackground, bool hideDragHandle,
                                                       bool showLateralityColumns,
                                                       AsymmetryFormula formula, Clock& clock,
                                                       QWidget* parent)
    : QFrame(parent), index_(index), rowKey_(metricRowKey(metric)) {
    // Set before the style sheet, which refers to the object by this name.
    setObjectName(QStringLiteral("metric_row_") + metricsText(rowKey_));
    setStyleSheet(metricsPanelStyle(objectName(), lightBackground ? MetricsTableWidget::lightColor
                                                                  : MetricsTableWidget::darkColor));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(6);
    handle_ = new MetricRowDragHandle(hideDragHandle);
    layout->addWidget(handle_);

    auto* name = new QLabel(metricsText(metric.displayName()));
    name->setObjectName(QStringLiteral("metric_name"));
    name->setFont(AppTheme::font(13, 700));
    name->setMinimumWidth(40);
    // Ignoring the text's own width lets only the stretch shares decide. A long name is cut off
    // instead of pushing the value columns out of line with the header.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name, kMetricsNameShares);

    // The first variant present gives the unit, in the order base, left, right. With no base and a
    // left value in N, the row's unit is N.
    std::optional<std::string> unit;
    for (const Metric* variant : {metric.base, metric.left, metric.right})
        if (variant && !unit)
            unit = variant->unit();
    layout->addWidget(buildValueCell(formatValue(metric.base), unit, false), 1);
    if (showLateralityColumns) {
        layout->addWidget(buildValueCell(formatValue(metric.left), unit, true), 1);
        layout->addWidget(buildValueCell(formatValue(metric.right), unit, true), 1);
        // The symmetry index brings its own unit, not the metric's; without an index there is
        // none.
        const std::optional<std::string> siUnit =
            metric.symmetryIndex ? std::optional(metric.symmetryIndex->unit()) : std::nullopt;
        layout->addWidget(
            buildValueCell(formatSymmetryValue(metric.symmetryIndex, formula), siUnit, true), 1);
    }
    // The fixed width matches the space the header leaves at its end.
    auto* info = new InfoIconButton(metricsText(metricRowExplanation(metric)), clock);
    info->setFixedWidth(kMetricsInfoWidth);
    layout->addWidget(info);
}

// Also records the two labels, so the order of the calls is the order in valueTexts and unitTexts:
// total first, then left, right and symmetry when those columns show.
QWidget* ConsolidatedMetricTableRow::buildValueCell(const std::optional<std::string>& text,
                                                    const std::optional<std::string>& unit,
                                                    bool isLateralityValue) {
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("value_cell"));
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* value = new QLabel(text ? metricsText(*text) : QString());
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setFont(AppTheme::font(13, 500));
    // As for the name, the text must not widen its column.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // No unit without a value, but the label keeps its fixed width, so numbers in a column end at
    // the same place whether or not a unit follows.
    auto* unitLabel = new QLabel(text && unit ? metricsText(*unit) : QString());
    unitLabel->setFixedWidth(unitSlotWidth);
    unitLabel->setFont(AppTheme::font(10));
    unitLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
    layout->addWidget(value, 1);
    layout->addWidget(unitLabel);
    // Dims the whole cell, number and unit together, so the total stands out.
    if (isLateralityValue)
        setMetricsOpacity(*cell, lateralityOpacity);
    values_.push_back(value);
    units_.push_back(unitLabel);
    return cell;
}

// A cell without a value gives an empty string, so the list has an entry for each column shown.
QStringList ConsolidatedMetricTableRow::valueTexts() const {
    QStringList texts;
    for (const QLabel* label : values_)
        texts << label->text();
    return texts;
}

QStringList ConsolidatedMetricTableRow::unitTexts() const {
    QStringList texts;
    for (const QLabel* label : units_)
        texts << label->text();
    return texts;
}

AddMoreMetricsBtnRow::AddMoreMetricsBtnRow(AnalysisType analysisType, const MetricsSubject& subject,
                                           std::function<void(const MetricsSubject&)> open,
                                           QWidget* parent)
    : QFrame(parent), subject_(subject), open_(std::move(open)) {
    // Throws when both are set and when neither is: the two tests are then equal, true with true
    // or false with false.
    if (static_cast<bool>(subject.jump) == static_cast<bool>(subject.trial))
        throw ArgumentError("Provide either jump or trial, not both or neither");
    (void)analysisType;
    setObjectName(QStringLiteral("add_more_metrics"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* icon = new QLabel;
    icon->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("add"), 18, QColor::fromRgba(AppTheme::accent)));
    auto* label = new QLabel(metricsText(CloudModelsLocalizations::of()->moreMetricsBtnLabel()));
    label->setObjectName(QStringLiteral("add_more_label"));
    label->setStyleSheet(QStringLiteral("color: #56CEF0;"));
    layout->addWidget(icon);
    layout->addWidget(label, 1);
}

// A release outside the row opens nothing, so a click can be called off by dragging away. An empty
// callback is ignored.
void AddMoreMetricsBtnRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_)
        open_(subject_);
}

MetricsTableWidget::MetricsTableWidget(MetricsTableServices services, MetricsSubject subject,
                                       bool lightBackground, QWidget* parent)
    : QFrame(parent),
      services_(std::move(services)),
      subject_(std::move(subject)),
      lightBackground_(lightBackground),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("metrics_table"));
    setStyleSheet(metricsPanelStyle(objectName(), lightBackground ? lightColor : darkColor));
    // The content widget brings its own margins of 8.
    layout_->setContentsMargins(0, 0, 0, 0);
    // A table of favourites ends in "Select metrics...", which must lead somewhere.
    if (usesFavourites() && !services_.openFilter)
        throw std::invalid_argument("A metrics table of favourites was built without its filter");
    // Connected only for a table of favourites; other tables show all their metrics whatever the
    // favourites are.
    if (usesFavourites())
        connect(&services_.favourites, &FavoriteMetricsProvider::changed, this,
                &MetricsTableWidget::rebuild);
    // The asymmetry formula comes from the settings and appears in the laterality columns, so a
    // change of settings matters only while they are shown.
    connect(&services_.settings, &UserSettingsProvider::changed, this, [this] {
        if (showLateralityColumns())
            rebuild();
    });
    rebuild();
}

// Trials share one list, while jumps have one per jump type and stance, with DUAL standing in for
// a missing stance. handleReorder must write to the list chosen here, or a drop would reorder one
// list by the keys of another.
MetricKeyList MetricsTableWidget::favouriteKeys() const {
    if (subject_.trial)
        return services_.favourites.selectedIsometricMetrics().selectedIsometricMetrics;
    return services_.favourites.jumpMetrics(subject_.jumpType(),
                                            subject_.activeStance().value_or(Stance::DUAL));
}

// Computed afresh on each call. Both rebuild and handleReorder use it, so the dragged indices
// refer to the same kind of list the rows were made from.
std::vector<ConsolidatedMetric> MetricsTableWidget::getVisibleMetrics() const {
    const std::vector<const Metric*> metrics = allMetrics();
    if (!usesFavourites())
        return consolidateMetrics(metrics);
    return favouriteMetricRows(metrics, favouriteKeys());
}

QStringList MetricsTableWidget::columnLabels() const {
    return columnLabels_;
}

void MetricsTableWidget::rebuild() {
    // There is no content on the first call, from the constructor. Afterwards the old content is
    // hidden at once, since its deletion waits for the event loop and it would otherwise show
    // beside the new one.
    if (content_ != nullptr) {
        // Later: a rebuild may start inside an event of one of the rows.
        content_->hide();
        content_->deleteLater();
    }
    // These pointers belong to the old content and would dangle once it is deleted.
    rows_.clear();
    addMore_ = nullptr;
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("metrics_content"));
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);

    const auto texts = CloudModelsLocalizations::of();
    // Read once for the whole build, so that the header and the rows agree on the columns and the
    // formula.
    const bool laterality = showLateralityColumns();
    const AsymmetryFormula formula = services_.settings.asymmetryFormula();
    columnLabels_.clear();
    if (laterality) {
        columnLabels_ << metricsText(texts->total()) << metricsText(texts->stanceLeftLabel())
                      << metricsText(texts->stanceRightLabel()) << asymmetryColumnLabel(formula);
    } else {
        // With a single value column its heading names the leg for a one-legged stance; a missing
        // stance counts as DUAL and is headed as the total.
        const Stance stance = activeStance().value_or(Stance::DUAL);
        columnLabels_ << metricsText(stance == Stance::LEFT    ? texts->stanceLeftLabel()
                                     : stance == Stance::RIGHT ? texts->stanceRightLabel()
                                                               : texts->total());
    }
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("metrics_header"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    headerLayout->setSpacing(6);
    // Stands in for the drag handle, which has no width in a table without favourites.
    headerLayout->addSpacing(usesFavourites() ? kMetricsHandleWidth : 0);
    headerLayout->addStretch(kMetricsNameShares);
    for (const QString& text : columnLabels_) {
        auto* label = new QLabel(text);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Keeps the heading's right edge above the numbers: the margin is the unit slot plus the
        // spacing of 2 between number and unit in a cell.
        label->setContentsMargins(0, 0, ConsolidatedMetricTableRow::unitSlotWidth + 2, 0);
        label->setFont(AppTheme::font(12, 600));
        label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,180);"));
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        headerLayout->addWidget(label, 1);
    }
    headerLayout->addSpacing(kMetricsInfoWidth);
    column->addWidget(header);

    int index = 0;
    for (const ConsolidatedMetric& metric : getVisibleMetrics()) {
        auto* row =
            new ConsolidatedMetricTableRow(metric, index, lightBackground_, !usesFavourites(),
                                           laterality, formula, services_.clock);
        // The index is captured by value as the row's place in this build; a rebuild makes new
        // rows with new connections.
        connect(row->dragHandle(), &MetricRowDragHandle::dropped, this,
                [this, index](QPoint position) { dropRow(index, position); });
        rows_.push_back(row);
        column->addWidget(row);
        ++index;
    }
    if (usesFavourites()) {
        addMore_ =
            new AddMoreMetricsBtnRow(subject_.analysisType(), subject_, services_.openFilter);
        column->addWidget(addMore_);
    }
    // Only here does the new content get its parent.
    layout_->addWidget(content_);
}

void MetricsTableWidget::dropRow(int oldIndex, QPoint globalPosition) {
    // The new index counts the rows whose middle lies above the drop point.
    int newIndex = 0;
    for (const ConsolidatedMetricTableRow* row : rows_) {
        const QPoint middle = row->mapToGlobal(QPoint(0, row->height() / 2));
        if (middle.y() < globalPosition.y())
            ++newIndex;
    }
    // The new index is a gap between rows, counted with the dragged row still in place, from 0 to
    // the number of rows. With middles at 15, 45 and 75, row 0 dropped at 60 gives 2, between the
    // second and third rows. Dropped at 30 it gives 1, the gap right below itself. The gaps on
    // both sides of the row leave the order as it is, so they are skipped.
    if (newIndex != oldIndex && newIndex != oldIndex + 1)
        handleReorder(oldIndex, newIndex);
}

// Expects the gap index from dropRow, not the row's final position. Without favourites there is no
// stored order to change, so the call does nothing.
void MetricsTableWidget::handleReorder(int oldIndex, int newIndex) {
    if (!usesFavourites())
        return;
    std::vector<std::string> shown;
    for (const ConsolidatedMetric& metric : getVisibleMetrics())
        shown.push_back(metricRowKey(metric));
    const MetricKeyList keys = reorderFavouriteKeys(favouriteKeys(), shown, oldIndex, newIndex);
    // The same choice of list, jump type and stance as in favouriteKeys.
    if (subject_.trial)
        services_.favourites.reorderIsometricMetrics(keys);
    else
        services_.favourites.reorderJumpMetrics(subject_.jumpType(), keys,
                                                subject_.activeStance().value_or(Stance::DUAL));
}

}  // namespace vg

#include "moc_metrics_table_widget.cpp"
