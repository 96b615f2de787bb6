#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "core/shared_enums.h"

namespace vg {

// One metric of two results as a donut card: the ring split by the two values' shares, the
// change in percent in its centre, the two values in their results' colours beside it. Either
// value may be missing: it reads "—", has no share of the ring and gives no percentage.
class CircularMetricComparisonWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr int cardWidth = 220;

    CircularMetricComparisonWidget(QString name, std::optional<double> first,
                                   std::optional<double> second, QString unit, int decimals,
                                   Stance firstStance, Stance secondStance,
                                   QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    QColor jump1Color() const;
    QColor jump2Color() const;
    QString percentText() const;
    // The two value lines' numbers, with the card's decimals; "—" for a missing value.
    QString firstText() const;
    QString secondText() const;
    // The colour of the percentage (donutPercentTint).
    QColor percentColor() const;
    // The first value's share of the ring; none when a value is missing.
    std::optional<double> share() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    std::optional<double> first_;
    std::optional<double> second_;
    QString unit_;
    int decimals_;
    Stance firstStance_;
    Stance secondStance_;
};

}  // namespace vg
