#pragma once

#include <QWidget>
#include <functional>

#include "platform/required_action.h"

class QDoubleSpinBox;
class QLabel;
class QToolButton;

namespace vg {

// A labelled spin box: the label centred above, then a minus button, the value with its
// decimals centred in a field filled 0xFF354150 with the unit (grey) after it, and a plus
// button. The buttons step by `step` and stop at the bounds; a typed value is kept within
// them. Every change of the value goes to `onChanged`.
class BuildSettingsRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb fieldColor = 0xFF354150;

    struct Options {
        double value = 0;
        double minimum = 0;
        double maximum = 100;
        double step = 1;
        int decimals = 0;
        QString label;
        QString unit;
        // Required: a row whose changes went nowhere would look as if it worked.
        RequiredAction<void(double)> onChanged;
    };

    explicit BuildSettingsRow(Options options, QWidget* parent = nullptr);

    double value() const;
    // Shows a value from outside (no change callback).
    void setValue(double value);
    void setLabel(const QString& label, const QString& unit);
    QString valueText() const;

    QToolButton* minusButton() const { return minus_; }
    QToolButton* plusButton() const { return plus_; }
    QDoubleSpinBox* field() const { return field_; }
    QLabel* labelText() const { return label_; }
    QLabel* unitText() const { return unit_; }

  private:
    void stepBy(int steps);

    Options options_;
    QLabel* label_;
    QToolButton* minus_;
    QDoubleSpinBox* field_;
    QLabel* unit_;
    QToolButton* plus_;
    bool showing_ = false;
};

}  // namespace vg
