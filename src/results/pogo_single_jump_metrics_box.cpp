/*
 * Builds a table with one row per hop and lets the user choose which hops count towards the
 * averages. The constructor either stops at a zero-sized widget or builds the whole table once;
 * rows are not added or removed later. Ticking a box leads to setIncluded, which edits the shared
 * result, so other holders of the same pointer see the change. The lists of checkboxes and cells
 * are filled in hop order and serve the row getters.
 */
#include "results/pogo_single_jump_metrics_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/pogo_analysis_results.h"
#include "l10n/cloud_models_localizations.h"
#include "results/pogo_metric_columns.h"
#include "widgets/app_theme.h"
#include "widgets/info_icon_button.h"

namespace vg {

PogoSingleJumpMetricsBox::PogoSingleJumpMetricsBox(DistanceUnit unit,
                                                   std::shared_ptr<PogoAnalysisResults> results,
                                                   std::function<void()> onChanged, Clock& clock,
                                                   QWidget* parent)
    : QWidget(parent), results_(std::move(results)), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("pogo_single_metrics_box"));
    // A null result is accepted just like one without hops. No layout or checkbox is created then,
    // which is why isEmpty() can go by the checkbox list.
    if (!results_ || results_->jumps.empty()) {
        setFixedSize(0, 0);
        return;
    }
    buildDataTable(unit, clock);
}

void PogoSingleJumpMetricsBox::buildDataTable(DistanceUnit unit, Clock& clock) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#pogo_single_metrics_box { background: #354150; border-radius: 10px; }"));
    const auto texts = CloudModelsLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(8);
    auto* title = new QLabel(QString::fromStdString(texts->pogoJumpsIndividualTitle()));
    title->setObjectName(QStringLiteral("pogo_single_metrics_title"));
    title->setFont(AppTheme::font(15, 600));
    title->setStyleSheet(QStringLiteral("color: #CBD5E0;"));
    column->addWidget(title);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pogo_single_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pogo_columns::styleTableScroll(*scroll);
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 4);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);

    auto* info =
        new InfoIconButton(QString::fromStdString(texts->pogoAveragingIncludeExcludeJumps()), clock,
                           QStringLiteral("info_outline"), 20);
    info->setObjectName(QStringLiteral("pogo_include_exclude_info"));
    grid->addWidget(info, 0, 0);
    const QStringList headers = pogo_columns::headers(*texts);
    const QStringList explanations = pogo_columns::explanations(captions_);
    // Metric columns start at 2, because column 0 holds the checkboxes under the info icon and
    // column 1 the hop numbers.
    for (int i = 0; i < pogo_columns::count; ++i)
        grid->addWidget(pogo_columns::headerCell(headers[i], explanations[i], clock,
                                                 QStringLiteral("pogo_single_header_%1").arg(i)),
                        0, i + 2);

    for (std::size_t position = 0; position < results_->jumps.size(); ++position) {
        const PogoSingleJumpResult& hop = results_->jumps[position];
        // Grid row 0 is the header, so the hop at position 0 goes to row 1 and is labelled "#1".
        // Object names and the row getters count from 0 instead.
        const int row = static_cast<int>(position) + 1;
        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("pogo_include_%1").arg(position));
        // Set before the connection below; otherwise an excluded hop could trigger a recalculation
        // and the changed callback while the table is still being built.
        box->setChecked(!results_->excludedJumpIndices.contains(hop.numberInSequence));
        box->setStyleSheet(pogo_columns::checkBoxStyle());
        // The exclusion set is keyed by the hop's own sequence number, not by its row. It is
        // copied so that the lambda holds no reference to the loop's hop.
        const std::int64_t number = hop.numberInSequence;
        connect(box, &QCheckBox::toggled, this,
                [this, number](bool checked) { setIncluded(number, checked); });
        checkBoxes_.append(box);
        grid->addWidget(box, row, 0);

        QLabel* numberLabel =
            pogo_columns::valueCell(QStringLiteral("#%1").arg(row), 1.0, 300,
                                    QStringLiteral("pogo_single_number_%1").arg(position));
        numberLabel->setStyleSheet(QStringLiteral("color: #CBD5E0;"));
        grid->addWidget(numberLabel, row, 1);

        const QStringList values = pogo_columns::cells(hop.metricTable, unit, *texts);
        QList<QLabel*> rowCells;
        for (int i = 0; i < pogo_columns::count; ++i) {
            QLabel* cell = pogo_columns::valueCell(
                values[i], 0.70, 400,
                QStringLiteral("pogo_single_cell_%1_%2").arg(position).arg(i));
            rowCells.append(cell);
            grid->addWidget(cell, row, i + 2);
        }
        cells_.append(rowCells);
    }
    // The column after the last metric absorbs the spare width; with nine metrics in columns 2 to
    // 10 that is column 11.
    grid->setColumnStretch(pogo_columns::count + 2, 1);
    scroll->setWidget(table);
    // Measured only after the rows are in place, since the size hint comes from the filled grid.
    // The horizontal scroll bar is always shown and takes its height from the same area, so the
    // minimum is larger than the table alone.
    scroll->setMinimumHeight(table->sizeHint().height() + 16);
    column->addWidget(scroll);
}

// The order matters: the set is changed first, the averages are recalculated from it, and only
// then is the callback told, so a listener that reads the result finds the new averages.
void PogoSingleJumpMetricsBox::setIncluded(std::int64_t numberInSequence, bool included) {
    if (included)
        results_->excludedJumpIndices.erase(numberInSequence);
    else
        results_->excludedJumpIndices.insert(numberInSequence);
    results_->recalculateAverages();
    if (onChanged_)
        onChanged_();
}

// A row out of range gives an empty list, because QList::value falls back to a default instead of
// failing.
QStringList PogoSingleJumpMetricsBox::cellTexts(int row) const {
    QStringList texts;
    for (const QLabel* cell : cells_.value(row))
        texts << cell->text();
    return texts;
}

}  // namespace vg

#include "moc_pogo_single_jump_metrics_box.cpp"
