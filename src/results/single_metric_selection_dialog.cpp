#include "results/single_metric_selection_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include "core/metric.h"
#include "core/metric_table.h"
#include "l10n/app_localizations.h"
#include "l10n/cloud_models_localizations.h"
#include "results/metrics_circles_grid.h"
#include "widgets/layout_items.h"

namespace vg {

SingleMetricSelectionDialog::SingleMetricSelectionDialog(const MetricTable& table,
                                                         QStringList excludedKeys, QWidget* parent)
    : QDialog(parent), table_(table), excluded_(std::move(excludedKeys)) {
    setObjectName(QStringLiteral("single_metric_selection"));
    const auto texts = CloudModelsLocalizations::of();
    setWindowTitle(QString::fromStdString(texts->jumpComparisonAddMetric()));
    setStyleSheet(QStringLiteral("#single_metric_selection { background: #252F39; }"));
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromStdString(texts->jumpComparisonAddMetric()));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 18px;"));
    column->addWidget(title);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("metric_search"));
    search_->setPlaceholderText(QString::fromStdString(texts->jumpComparisonSearchMetrics()));
    column->addWidget(search_);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedSize(400, 500);
    rows_ = new QWidget;
    rowLayout_ = new QVBoxLayout(rows_);
    scroll->setWidget(rows_);
    column->addWidget(scroll);
    auto* cancel = new QPushButton(QString::fromStdString(AppLocalizations::of()->cancel()));
    cancel->setObjectName(QStringLiteral("metric_selection_cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(search_, &QLineEdit::textChanged, this, [this] { refilter(); });
    buildRows();
    refilter();
}

void SingleMetricSelectionDialog::buildRows() {
    for (const auto& [key, name] : offeredGridMetrics(table_, excluded_, QString())) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* select =
            new QPushButton(QString::fromStdString(CloudModelsLocalizations::of()->select()));
        select->setStyleSheet(
            QStringLiteral("QPushButton { background: #0EA5E9; color: white; border-radius: 4px; "
                           "padding: 2px 8px; }"));
        connect(select, &QPushButton::clicked, this, [this, key = key] {
            chosen_ = key;
            emit metricChosen(key);
            accept();
        });
        line->addWidget(select);
        auto* label = new QLabel(name);
        label->setStyleSheet(QStringLiteral("color: #F5F5F5;"));
        line->addWidget(label, 1);
        rowLayout_->addWidget(row);
        rowWidgets_.emplace_back(key, row);
    }
    none_ = new QLabel(
        QString::fromStdString(CloudModelsLocalizations::of()->jumpComparisonNoMetricsFound()));
    none_->setObjectName(QStringLiteral("no_metrics_found"));
    none_->setAlignment(Qt::AlignCenter);
    none_->setStyleSheet(QStringLiteral("color: #92959C;"));
    rowLayout_->addWidget(none_, 1);
    rowLayout_->addStretch();
}

void SingleMetricSelectionDialog::refilter() {
    shown_.clear();
    for (const auto& [key, name] : offeredGridMetrics(table_, excluded_, search_->text()))
        shown_ << key;
    // The rows are in the order of the whole list, and a search keeps that order.
    const QSet<QString> shown(shown_.begin(), shown_.end());
    std::vector<std::pair<QWidget*, bool>> visible;
    for (const auto& [key, row] : rowWidgets_)
        visible.emplace_back(row, shown.contains(key));
    visible.emplace_back(none_, shown_.isEmpty());
    setLayoutWidgetsVisible(*rowLayout_, visible);
}

}  // namespace vg

#include "moc_single_metric_selection_dialog.cpp"
