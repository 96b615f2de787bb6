/*
 * Lays out a pogo result's key figures as a small grid and puts a tag chooser below it. Grid row 0
 * holds the headings, row 1 the divider and row 2 the values, and the last column holds the
 * armswing checkbox instead of a text. Edits do not alter the result here: the armswing value and
 * the chosen tags go out through the two callbacks, and the texts are not refreshed after
 * construction. The heading and cell getters look their labels up in the grid, so they depend on
 * that row order.
 */
#include "results/pogo_result_summary_box.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/pogo_analysis_results.h"
#include "l10n/cloud_models_localizations.h"
#include "l10n/enum_presentation.h"
#include "results/pogo_metric_columns.h"
#include "widgets/app_theme.h"

namespace vg {

namespace {

// Both parameters are taken by value, so they live in the coroutine's frame and do not depend on
// the caller's variables. Nothing is awaited: the callback has already run when the task
// completes.
QCoro::Task<> pogoSummaryApplyTags(PogoTagsChanged onTagsChanged, TagIds ids) {
    std::vector<std::string> tags;
    for (const QString& id : ids)
        tags.push_back(id.toStdString());
    if (onTagsChanged)
        onTagsChanged(std::move(tags));
    co_return;
}

QLabel* pogoSummaryHeading(const QString& text, int column) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("pogo_summary_heading_%1").arg(column));
    label->setFont(AppTheme::font(13, 600));
    label->setStyleSheet(QStringLiteral("color: #CBD5E0;"));
    label->setFixedHeight(PogoResultSummaryBox::headingRowHeight);
    return label;
}

}  // namespace

// Only a reference to the results is kept, and it is read again at click time, so the results must
// stay alive as long as clicks can arrive.
PogoArmswingCheckbox::PogoArmswingCheckbox(const PogoAnalysisResults& results,
                                           std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), results_(results), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("pogo_armswing"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#pogo_armswing { border-radius: 6px; }"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    box_ = new QCheckBox;
    box_->setObjectName(QStringLiteral("pogo_armswing_checkbox"));
    box_->setChecked(results.withArmswing);
    box_->setStyleSheet(pogo_columns::checkBoxStyle());
    layout->addWidget(box_);
    // Connected after setChecked, so showing the initial state does not report a change.
    connect(box_, &QCheckBox::toggled, this, [this](bool checked) {
        if (onChanged_)
            onChanged_(checked);
    });
}

// Handles clicks on the area around the checkbox; the checkbox deals with its own clicks and
// reports through toggled. The new value is the opposite of the flag stored in the results, not of
// the check mark, and the mark is not touched here. Releasing outside the area cancels the click.
void PogoArmswingCheckbox::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onChanged_)
        onChanged_(!results_.withArmswing);
}

PogoResultSummaryBox::PogoResultSummaryBox(std::shared_ptr<PogoAnalysisResults> results,
                                           ForceUnit unit, bool hideBodyWeight,
                                           const PogoResultsServices& services,
                                           std::function<void(bool)> onArmswingChanged,
                                           PogoTagsChanged onTagsChanged, QWidget* parent)
    : QWidget(parent), results_(std::move(results)) {
    setObjectName(QStringLiteral("pogo_result_summary_box"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#pogo_result_summary_box { background: #354150; border-radius: 10px; }"));
    const auto texts = CloudModelsLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(8);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pogo_summary_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(pogo_columns::transparentAreaStyle());
    auto* tableWidget = new QWidget;
    table_ = new QGridLayout(tableWidget);
    table_->setContentsMargins(0, 0, 0, 0);
    table_->setHorizontalSpacing(columnSpacing);
    table_->setVerticalSpacing(0);

    // Headings and values are built in step, so a column's index is the same in both lists.
    // Armswing gets a heading but no value, which leaves 4 headings and 3 values with body weight,
    // or 3 and 2 without it.
    QStringList headings{QString::fromStdString(texts->pogoSummaryJumpsFound()),
                         QString::fromStdString(texts->legStance())};
    QStringList values{QString::number(results_->jumps.size()),
                       QString::fromStdString(
                           StancePresentation::toPrettyString(results_->legStance, texts.get()))};
    if (!hideBodyWeight) {
        headings << QString::fromStdString(texts->pogoSummaryBodyweight());
        values << bodyweightText(*results_, unit);
    }
    headings << QString::fromStdString(texts->withArmswing());
    columns_ = static_cast<int>(headings.size());

    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("pogo_summary_divider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 26);"));
    for (int i = 0; i < columns_; ++i) {
        table_->addWidget(pogoSummaryHeading(headings[i], i), 0, i);
        // The last column has no value text; its place in row 2 is left for the checkbox added
        // below.
        if (i < values.size()) {
            QLabel* cell = pogo_columns::valueCell(values[i], 0.85, 600,
                                                   QStringLiteral("pogo_summary_cell_%1").arg(i));
            cell->setFixedHeight(dataRowHeight);
            table_->addWidget(cell, 2, i);
        }
    }
    table_->addWidget(divider, 1, 0, 1, columns_);
    armswing_ = new PogoArmswingCheckbox(*results_, std::move(onArmswingChanged));
    armswing_->setFixedHeight(dataRowHeight);
    table_->addWidget(armswing_, 2, columns_ - 1, Qt::AlignLeft);
    // The empty column after the last one takes the spare width and keeps the table packed to the
    // left.
    table_->setColumnStretch(columns_, 1);
    scroll->setWidget(tableWidget);
    // Heading row 40, data row 36, divider 1 and 4 to spare give a fixed height of 81. A change to
    // the grid's rows has to be carried over here, because the vertical scroll bar is switched
    // off.
    scroll->setFixedHeight(headingRowHeight + dataRowHeight + 1 + 4);
    column->addWidget(scroll);

    TagIds ids;
    for (const std::string& tag : results_->tags)
        ids << QString::fromStdString(tag);
    // The callback is captured by copy because the dropdown can call it long after this
    // constructor has returned.
    tags_ = new TagTrialDropdown(services.tags, ids, [onTagsChanged](TagIds chosen) {
        return pogoSummaryApplyTags(onTagsChanged, chosen);
    });
    tags_->setMaximumWidth(tagsMaximumWidth);
    column->addWidget(tags_, 0, Qt::AlignLeft);
}

// Missing averages give the "not detected" text, whereas averages that are present are formatted
// even when the body weight comes out as zero.
QString PogoResultSummaryBox::bodyweightText(const PogoAnalysisResults& results, ForceUnit unit) {
    if (!results.avgMetrics)
        return QString::fromStdString(
            CloudModelsLocalizations::of()->pogoSummaryBodyweightNotDetected());
    const double newtons = results.avgMetrics->valueOrZero(PogoMetricKey::bodyweight);
    return QString::fromStdString(format(unit, newtons) + " " + toString(unit));
}

QString PogoResultSummaryBox::heading(int column) const {
    QLayoutItem* item = table_->itemAtPosition(0, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

// Returns an empty string for the armswing column, whose widget is not a QLabel, and for a column
// outside the grid, where no item is found.
QString PogoResultSummaryBox::cellText(int column) const {
    QLayoutItem* item = table_->itemAtPosition(2, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

}  // namespace vg

#include "moc_pogo_result_summary_box.cpp"
