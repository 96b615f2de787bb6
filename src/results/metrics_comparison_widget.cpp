/*
 * Lays the metrics of two results out in four columns: name, first value, second value and
 * difference. keyMetrics and allMetrics turn the tables into comparison rows, and rebuild picks
 * one of them, stores the result in rows_ and refills the grid from it. That happens at
 * construction and on each click of the toggle, so a change in the tables shows only after the
 * next click. The tables are held by reference and must outlive the widget.
 */
#include "results/metrics_comparison_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/metric.h"
#include "core/metric_table.h"
#include "l10n/cloud_models_localizations.h"
#include "results/jump_comparison_rules.h"

namespace vg {

namespace {

// Null when the table lacks the key; keyMetrics drops such a metric, while allMetrics passes the
// null on to comparisonOf.
const Metric* comparisonMetricByKey(const MetricTable& table, const std::string& key) {
    for (const Metric* metric : table.getAllMetrics())
        if (metric->key == key)
            return metric;
    return nullptr;
}

// A row of the first table's metric and the second's. A metric the second table lacks is a
// missing value there, never the first's value shown again under the second heading.
// Each value is compared as its text shows it, with its own metric's decimals.
MetricComparison comparisonOf(const Metric& first, const Metric* second) {
    const auto decimals = [](const Metric& metric) {
        return static_cast<int>(metric.decimalRepresentation());
    };
    // With no second metric to ask, the first's decimals stand in for both sides. The empty second
    // value keeps the row from showing a number there.
    if (second == nullptr)
        return MetricComparison::of(first.name, first.valueToString(), kNoValueText,
                                    first.convertedValue(), std::nullopt, decimals(first),
                                    decimals(first));
    return MetricComparison::of(first.name, first.valueToString(), second->valueToString(),
                                first.convertedValue(), second->convertedValue(), decimals(first),
                                decimals(*second));
}

// The label has no parent yet; adding it to the grid gives it one.
QLabel* comparisonCellLabel(const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

MetricsComparisonWidget::MetricsComparisonWidget(const MetricTable& first,
                                                 const MetricTable& second, QStringList keyMetrics,
                                                 Stance firstStance, QString firstHeading,
                                                 QString secondHeading, QWidget* parent)
    : QWidget(parent),
      first_(first),
      second_(second),
      keyMetrics_(std::move(keyMetrics)),
      firstStance_(firstStance),
      firstHeading_(std::move(firstHeading)),
      secondHeading_(std::move(secondHeading)) {
    setObjectName(QStringLiteral("metrics_comparison"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    grid_ = new QGridLayout;
    grid_->setColumnStretch(0, 3);
    // With stretch 3 for the names and 2 for each of the other columns, the names get three ninths
    // of the spare width.
    for (int c = 1; c < 4; ++c)
        grid_->setColumnStretch(c, 2);
    column->addLayout(grid_);
    toggle_ = new QPushButton;
    toggle_->setObjectName(QStringLiteral("show_all_metrics"));
    toggle_->setFlat(true);
    toggle_->setStyleSheet(QStringLiteral("color: #56CEF0; border: none;"));
    column->addWidget(toggle_, 0, Qt::AlignHCenter);
    // The toggle lies outside the grid, so rebuild can delete the grid's widgets while this click
    // is still being handled.
    connect(toggle_, &QPushButton::clicked, this, [this] {
        showAll_ = !showAll_;
        rebuild();
    });
    rebuild();
}

// Rows follow the order of the given keys, and a key given twice yields two rows. A metric missing
// from either table is left out, unlike in allMetrics.
std::vector<MetricComparison> MetricsComparisonWidget::keyMetrics() const {
    std::vector<MetricComparison> rows;
    for (const QString& key : keyMetrics_) {
        const Metric* a = comparisonMetricByKey(first_, key.toStdString());
        const Metric* b = comparisonMetricByKey(second_, key.toStdString());
        if (a == nullptr || b == nullptr || (!a->convertedValue() && !b->convertedValue()))
            continue;
        rows.push_back(comparisonOf(*a, b));
    }
    return rows;
}

// Walks the first table, so a metric that only the second has gets no row. One that only the first
// has is kept if it has a value: 31.2 against nothing is a row, nothing against nothing is not.
std::vector<MetricComparison> MetricsComparisonWidget::allMetrics() const {
    std::vector<MetricComparison> rows;
    for (const Metric* a : first_.getAllMetrics()) {
        const Metric* b = comparisonMetricByKey(second_, a->key);
        if (!a->convertedValue() && (b == nullptr || !b->convertedValue()))
            continue;
        rows.push_back(comparisonOf(*a, b));
    }
    return rows;
}

void MetricsComparisonWidget::rebuild() {
    // takeAt hands over the layout item but not its widget, so both are deleted. Deleting the item
    // alone would leave the old label on screen.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto texts = CloudModelsLocalizations::of();
    rows_ = showAll_ ? allMetrics() : keyMetrics();
    // Without any key row all metrics are shown instead. showAll_ stays false, so
    // showsAllMetrics() and the toggle's text still speak of the short form.
    if (!showAll_ && rows_.empty())
        rows_ = allMetrics();
    const QString heading = QStringLiteral("color: #92959C; font-weight: bold;");
    // Column 0 of the heading row stays empty above the metric names.
    grid_->addWidget(comparisonCellLabel(firstHeading_, heading), 0, 1);
    grid_->addWidget(comparisonCellLabel(secondHeading_, heading), 0, 2);
    grid_->addWidget(
        comparisonCellLabel(QString::fromStdString(texts->jumpComparisonDifference()), heading), 0,
        3);
    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(146,149,156,77);"));
    grid_->addWidget(divider, 1, 0, 1, 4);
    // Row 0 holds the headings and row 1 the divider.
    int row = 2;
    for (const MetricComparison& comparison : rows_) {
        auto* name = new QLabel(QString::fromStdString(comparison.metricName));
        name->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
        grid_->addWidget(name, row, 0);
        const QString value = QStringLiteral("color: #F5F5F5;");
        grid_->addWidget(comparisonCellLabel(QString::fromStdString(comparison.firstText), value),
                         row, 1);
        grid_->addWidget(comparisonCellLabel(QString::fromStdString(comparison.secondText), value),
                         row, 2);
        // Only the first result's stance goes into the choice of text, colour and warning.
        const DifferenceCell cell = differenceCell(comparison.shownChange(), firstStance_);
        // The colour goes in as #rrggbb, so any transparency is lost. Extra bold is weight 800,
        // against 700 for bold.
        auto* difference = comparisonCellLabel(
            cell.text + (cell.asymmetryWarning ? QStringLiteral("  ⚠") : QString()),
            QStringLiteral("color: %1; font-weight: %2;")
                .arg(cell.color.name(),
                     cell.extraBold ? QStringLiteral("800") : QStringLiteral("bold")));
        difference->setObjectName(QStringLiteral("difference_cell"));
        if (cell.asymmetryWarning)
            difference->setToolTip(
                QString::fromStdString(texts->metricsComparisonAsymmetryWarning()));
        grid_->addWidget(difference, row, 3);
        ++row;
    }
    toggle_->setText(
        showAll_
            ? QStringLiteral("− ") + QString::fromStdString(texts->jumpComparisonShowLess())
            : QStringLiteral("+ ") + QString::fromStdString(texts->jumpComparisonShowAllMetrics()));
}

}  // namespace vg

#include "moc_metrics_comparison_widget.cpp"
