#pragma once

#include <QColor>
#include <QWidget>

#include "core/shared_enums.h"

namespace vg {

// One metric of two results as a donut card: the ring split by the two values' shares, the
// change in percent in its centre, the two values in their results' colours beside it.
class CircularMetricComparisonWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr int cardWidth = 220;

    CircularMetricComparisonWidget(QString name, double first, double second, QString unit,
                                   int decimals, Stance firstStance, Stance secondStance,
                                   QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    QColor jump1Color() const;
    QColor jump2Color() const;
    QString percentText() const;
    // The two value lines' numbers, with the card's decimals.
    QString firstText() const;
    QString secondText() const;
    // The colour of the percentage: the second's when its shown change is a rise, else the
    // first's.
    QColor percentColor() const;
    double share() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    double first_;
    double second_;
    QString unit_;
    int decimals_;
    Stance firstStance_;
    Stance secondStance_;
};

}  // namespace vg
