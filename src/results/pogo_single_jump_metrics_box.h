#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/distance_unit.h"
#include "core/pogo_single_jump_metric_table.h"

class QCheckBox;
class QLabel;

namespace vg {

class Clock;
class PogoAnalysisResults;

// The hops of a pogo result, one row each: a checkbox that includes the hop in the averages or
// leaves it out, its number and its nine metrics. A change updates the result's excluded set,
// recalculates the averages and then calls the changed callback. Without hops the box is empty
// and takes no room.
class PogoSingleJumpMetricsBox : public QWidget {
    Q_OBJECT

  public:
    PogoSingleJumpMetricsBox(DistanceUnit unit, std::shared_ptr<PogoAnalysisResults> results,
                             std::function<void()> onChanged, Clock& clock,
                             QWidget* parent = nullptr);

    bool isEmpty() const { return checkBoxes_.isEmpty(); }
    int rowCount() const { return static_cast<int>(checkBoxes_.size()); }
    QCheckBox* checkBox(int row) const { return checkBoxes_.value(row); }
    // The nine value texts of a row, in column order.
    QStringList cellTexts(int row) const;

  private:
    void buildDataTable(DistanceUnit unit, Clock& clock);
    void setIncluded(std::int64_t numberInSequence, bool included);

    std::shared_ptr<PogoAnalysisResults> results_;
    std::function<void()> onChanged_;
    // A fresh table: the column headers' explanations.
    PogoSingleJumpMetricTable captions_;
    QList<QCheckBox*> checkBoxes_;
    QList<QList<QLabel*>> cells_;
};

}  // namespace vg
