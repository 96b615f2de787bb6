#include "results/metrics_circles_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "account/comparison_grid_provider.h"
#include "core/metric.h"
#include "core/metric_table.h"
#include "l10n/cloud_models_localizations.h"
#include "results/circular_metric_comparison_widget.h"
#include "results/jump_comparison_rules.h"
#include "results/single_metric_selection_dialog.h"
#include "widgets/charts/flow_layout.h"

namespace vg {

namespace {

const Metric* gridMetricByKey(const MetricTable& table, const QString& key) {
    const std::string wanted = key.toStdString();
    for (const Metric* metric : table.getAllMetrics())
        if (metric->key == wanted)
            return metric;
    return nullptr;
}

}  // namespace

std::vector<std::pair<QString, QString>> offeredGridMetrics(const MetricTable& table,
                                                            const QStringList& excluded,
                                                            const QString& query) {
    std::vector<std::pair<QString, QString>> offered;
    for (const Metric* metric : table.getAllMetrics()) {
        const QString key = QString::fromStdString(metric->key);
        const QString name = QString::fromStdString(metric->name);
        if (excluded.contains(key) || !metric->convertedValue())
            continue;
        if (!query.isEmpty() && !name.contains(query, Qt::CaseInsensitive))
            continue;
        offered.emplace_back(key, name);
    }
    std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return offered;
}

MetricsCirclesGrid::MetricsCirclesGrid(const MetricTable& first, const MetricTable& second,
                                       Stance firstStance, Stance secondStance,
                                       ComparisonGridProvider& provider, QWidget* parent)
    : QWidget(parent),
      first_(first),
      second_(second),
      firstStance_(firstStance),
      secondStance_(secondStance),
      provider_(provider) {
    setObjectName(QStringLiteral("metrics_circles_grid"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    cards_ = new QWidget;
    auto* flow = new FlowLayout(cards_, 8, 8);
    flow->setAlignment(Qt::AlignHCenter);
    row->addWidget(cards_, 1);
    editButton_ = new QPushButton;
    editButton_->setObjectName(QStringLiteral("grid_edit_button"));
    editButton_->setFixedSize(32, 32);
    editButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: #F5F5F5; border: none; font-size: 18px; }"));
    row->addWidget(editButton_, 0, Qt::AlignTop);
    connect(editButton_, &QPushButton::clicked, this, [this] { setEditing(!editing_); });
    connect(&provider_, &ComparisonGridProvider::changed, this, [this] { rebuild(); });
    rebuild();
}

std::vector<GridEntry> MetricsCirclesGrid::metricsToCompare() const {
    std::vector<GridEntry> entries;
    for (const QString& key : provider_.selectedMetricKeys()) {
        const Metric* a = gridMetricByKey(first_, key);
        const Metric* b = gridMetricByKey(second_, key);
        if (a == nullptr || b == nullptr || (!a->convertedValue() && !b->convertedValue()))
            continue;
        entries.push_back({key, QString::fromStdString(a->name), a->convertedValue().value_or(0),
                           b->convertedValue().value_or(0), QString::fromStdString(a->unit()),
                           static_cast<int>(a->decimals)});
    }
    return entries;
}

void MetricsCirclesGrid::setEditing(bool editing) {
    editing_ = editing;
    rebuild();
}

void MetricsCirclesGrid::moveShown(int from, int to) {
    QStringList shown;
    for (const GridEntry& entry : metricsToCompare())
        shown << entry.key;
    if (const auto stored = storedReorderPositions(provider_.selectedMetricKeys(), shown, from, to))
        provider_.reorderMetrics(stored->first, stored->second);
}

SingleMetricSelectionDialog* MetricsCirclesGrid::openChooser() {
    auto* chooser =
        new SingleMetricSelectionDialog(first_, provider_.selectedMetricKeys(), window());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &SingleMetricSelectionDialog::metricChosen, this,
            [this](const QString& key) { addMetric(key); });
    chooser->open();
    return chooser;
}

void MetricsCirclesGrid::addMetric(const QString& key) {
    provider_.addMetric(key);
}

void MetricsCirclesGrid::removeMetric(const QString& key) {
    provider_.removeMetric(key);
}

void MetricsCirclesGrid::rebuild() {
    QLayout* flow = cards_->layout();
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    addCard_ = nullptr;
    const auto texts = CloudModelsLocalizations::of();
    if (!provider_.isLoaded()) {
        flow->addWidget(new QLabel(QStringLiteral("…")));
        editButton_->hide();
        return;
    }
    for (const GridEntry& entry : metricsToCompare()) {
        auto* card =
            new CircularMetricComparisonWidget(entry.name, entry.value1, entry.value2, entry.unit,
                                               entry.decimals, firstStance_, secondStance_);
        card->setProperty("metricKey", entry.key);
        if (editing_) {
            auto* remove = new QPushButton(QStringLiteral("✕"), card);
            remove->setObjectName(QStringLiteral("remove_metric"));
            remove->setGeometry(card->width() - 30, 2, 28, 28);
            remove->setStyleSheet(QStringLiteral(
                "QPushButton { background: #F44336; color: white; border: 2px solid white; "
                "border-radius: 14px; font-weight: bold; }"));
            connect(remove, &QPushButton::clicked, this,
                    [this, key = entry.key] { removeMetric(key); });
        }
        flow->addWidget(card);
    }
    addCard_ = new QPushButton(QStringLiteral("+\n") +
                               QString::fromStdString(texts->jumpComparisonAddMetric()));
    addCard_->setObjectName(QStringLiteral("add_metric_card"));
    addCard_->setFixedSize(220, 90);
    addCard_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2B3744; color: #92959C; border: 1px dashed #92959C; "
        "border-radius: 10px; font-size: 14px; }"));
    connect(addCard_, &QPushButton::clicked, this, [this] {
        emit addRequested();
        openChooser();
    });
    flow->addWidget(addCard_);
    editButton_->setVisible(!provider_.selectedMetricKeys().isEmpty());
    editButton_->setText(editing_ ? QStringLiteral("✓") : QStringLiteral("✎"));
    editButton_->setToolTip(QString::fromStdString(editing_ ? texts->jumpComparisonDone()
                                                            : texts->jumpComparisonEdit()));
}

}  // namespace vg
