/*
 * Lays out a pogo result's averaged metrics as a header row and a value row inside a horizontal
 * scroll area, with minus and plus buttons beside the hop count. The constructor either collapses
 * the box or builds the table once from the shared result. A click runs through step(), which
 * edits that shared result, has the averages recalculated and then calls the callback. The labels
 * and button limits are not refreshed in place, so new numbers appear when the callback's owner
 * builds a new box, as PogoJumpAnalysisView does.
 */
#include "results/pogo_avg_jump_metrics_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pogo_analysis_results.h"
#include "l10n/cloud_models_localizations.h"
#include "results/pogo_metric_columns.h"
#include "widgets/app_theme.h"
#include "widgets/constrained_tooltip.h"
#include "widgets/material_icons.h"

namespace vg {

namespace {

// The button starts without a parent; the row layout it is added to hands it to the picker cell,
// which then owns it.
QToolButton* pogoStepperButton(const QString& icon, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(
        MaterialIcons::icon(icon, 16, QColor::fromRgba(PogoAvgJumpMetricsBox::stepperColor)));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// A null result or one without averages ends construction here, with the button and label pointers
// still null. isEmpty() relies on that, and the methods below rely on both checks having passed,
// since they dereference the result freely.
PogoAvgJumpMetricsBox::PogoAvgJumpMetricsBox(DistanceUnit unit,
                                             std::shared_ptr<PogoAnalysisResults> results,
                                             std::function<void()> onChanged, Clock& clock,
                                             QWidget* parent)
    : QWidget(parent), results_(std::move(results)), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("pogo_avg_metrics_box"));
    if (!results_ || !results_->avgMetrics) {
        setFixedSize(0, 0);
        return;
    }
    buildDataTable(unit, clock);
}

void PogoAvgJumpMetricsBox::buildDataTable(DistanceUnit unit, Clock& clock) {
    // A plain QWidget subclass does not paint a style sheet background by itself; without this
    // attribute the card colour would be missing. The sheet selects by object name, so the child
    // widgets do not take the card's background and rounding.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#pogo_avg_metrics_box { background: #354150; border-radius: 10px; }"));
    const auto texts = CloudModelsLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    auto* title = new QLabel(QString::fromStdString(texts->pogoAvgMetricsTitle()));
    title->setObjectName(QStringLiteral("pogo_avg_metrics_title"));
    title->setFont(AppTheme::font(15, 600));
    title->setStyleSheet(QStringLiteral("color: #CBD5E0;"));
    column->addWidget(title);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pogo_avg_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin bar that only shows while the row needs scrolling.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pogo_columns::styleTableScroll(*scroll);
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 4);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // Nothing is placed in column 0, so this width stays as an empty margin left of the count
    // column.
    grid->setColumnMinimumWidth(0, 40);

    auto* avgHeader = new QLabel(QString::fromStdString(texts->pogoAvgMetricsAvgHeader()));
    avgHeader->setObjectName(QStringLiteral("pogo_avg_header_avg"));
    avgHeader->setFont(AppTheme::font(11, 600));
    avgHeader->setStyleSheet(QStringLiteral("color: #CBD5E0;"));
    grid->addWidget(
        new ConstrainedTooltip(
            avgHeader, QString::fromStdString(texts->pogoAvgMetricsAvgHeaderTooltip()), clock, {}),
        0, 1);
    grid->addWidget(buildPickerCell(), 1, 1);

    const QStringList headers = pogo_columns::headers(*texts);
    // Explanations belong to the metric definitions and not to a particular hop, so a
    // default-constructed table is enough to look them up.
    const QStringList explanations = pogo_columns::explanations(PogoSingleJumpMetricTable());
    const QStringList values = pogo_columns::cells(*results_->avgMetrics, unit, *texts);
    // Metric i sits in grid column i + 2, behind the empty column and the stepper: metric 0 goes
    // to column 2 and metric 8 to column 10. The three lists must each hold at least
    // pogo_columns::count entries in the same order.
    for (int i = 0; i < pogo_columns::count; ++i) {
        grid->addWidget(pogo_columns::headerCell(headers[i], explanations[i], clock,
                                                 QStringLiteral("pogo_avg_header_%1").arg(i)),
                        0, i + 2);
        QLabel* cell = pogo_columns::valueCell(values[i], 0.85, 600,
                                               QStringLiteral("pogo_avg_cell_%1").arg(i));
        cells_.append(cell);
        grid->addWidget(cell, 1, i + 2);
    }
    // Column 11 is empty and takes the spare width, which keeps the metric columns packed to the
    // left when the viewport is wider than the table.
    grid->setColumnStretch(pogo_columns::count + 2, 1);
    scroll->setWidget(table);
    // The vertical bar is switched off, so the area must be tall enough for both rows. The 6 extra
    // pixels leave room for the 3 pixel horizontal bar.
    scroll->setMinimumHeight(table->sizeHint().height() + 6);
    column->addWidget(scroll);
}

QWidget* PogoAvgJumpMetricsBox::buildPickerCell() {
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("pogo_avg_stepper"));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    minus_ = pogoStepperButton(QStringLiteral("remove"), QStringLiteral("pogo_avg_minus"));
    plus_ = pogoStepperButton(QStringLiteral("add"), QStringLiteral("pogo_avg_plus"));
    count_ = pogo_columns::valueCell(QString::number(results_->avgCount), 0.85, 600,
                                     QStringLiteral("pogo_avg_count"));
    // Both sizes are cast to signed before subtracting, because an unsigned difference would wrap
    // to a huge number if it fell below zero. With 10 hops and 2 excluded, 8 are included: plus is
    // enabled at a count of 7 and disabled at 8.
    const auto included = static_cast<std::int64_t>(results_->jumps.size()) -
                          static_cast<std::int64_t>(results_->excludedJumpIndices.size());
    minus_->setEnabled(results_->avgCount > 1);
    plus_->setEnabled(results_->avgCount < included);
    connect(minus_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(plus_, &QToolButton::clicked, this, [this] { step(+1); });
    row->addWidget(minus_);
    row->addWidget(count_);
    row->addWidget(plus_);
    return cell;
}

// There is no range check here; the enabled states set in buildPickerCell() are what hold the
// count between 1 and the included hops. The averages must be recalculated before the callback,
// since its receiver may read them at once.
void PogoAvgJumpMetricsBox::step(int delta) {
    results_->avgCount += delta;
    results_->recalculateAverages();
    if (onChanged_)
        onChanged_();
}

QStringList PogoAvgJumpMetricsBox::cellTexts() const {
    QStringList texts;
    for (const QLabel* cell : cells_)
        texts << cell->text();
    return texts;
}

}  // namespace vg

#include "moc_pogo_avg_jump_metrics_box.cpp"
