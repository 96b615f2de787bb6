#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

#include "core/metric_comparison.h"
#include "core/shared_enums.h"

class QGridLayout;
class QPushButton;

namespace vg {

class MetricTable;

// Two results' metrics side by side with the change from the first to the second: the key
// metrics (or, when none of them has a value in either table, and on request, all metrics).
class MetricsComparisonWidget : public QWidget {
    Q_OBJECT

  public:
    MetricsComparisonWidget(const MetricTable& first, const MetricTable& second,
                            QStringList keyMetrics, Stance firstStance, QString firstHeading,
                            QString secondHeading, QWidget* parent = nullptr);

    std::vector<MetricComparison> keyMetrics() const;
    std::vector<MetricComparison> allMetrics() const;
    bool showsAllMetrics() const { return showAll_; }
    // The rows shown.
    const std::vector<MetricComparison>& rows() const { return rows_; }
    QPushButton* toggleButton() const { return toggle_; }

  private:
    void rebuild();

    const MetricTable& first_;
    const MetricTable& second_;
    QStringList keyMetrics_;
    Stance firstStance_;
    QString firstHeading_;
    QString secondHeading_;
    bool showAll_ = false;
    std::vector<MetricComparison> rows_;
    QGridLayout* grid_ = nullptr;
    QPushButton* toggle_ = nullptr;
};

}  // namespace vg
