#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "core/distance_unit.h"

class QLabel;
class QToolButton;

namespace vg {

class Clock;
class PogoAnalysisResults;

// The averages of a pogo result over its best hops, in one row with the stepper that sets how
// many hops count ("AVG"). The stepper changes the result's average count, recalculates its
// averages and then calls the changed callback. Without averages (no hop included) the box is
// empty and takes no room.
class PogoAvgJumpMetricsBox : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb stepperColor = 0xFF56CEF0;

    PogoAvgJumpMetricsBox(DistanceUnit unit, std::shared_ptr<PogoAnalysisResults> results,
                          std::function<void()> onChanged, Clock& clock, QWidget* parent = nullptr);

    bool isEmpty() const { return minus_ == nullptr; }
    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QLabel* countLabel() const { return count_; }
    // The nine value texts of the row, in column order.
    QStringList cellTexts() const;

  private:
    void buildDataTable(DistanceUnit unit, Clock& clock);
    QWidget* buildPickerCell();
    void step(int delta);

    std::shared_ptr<PogoAnalysisResults> results_;
    std::function<void()> onChanged_;
    QToolButton* minus_ = nullptr;
    QToolButton* plus_ = nullptr;
    QLabel* count_ = nullptr;
    QList<QLabel*> cells_;
};

}  // namespace vg
