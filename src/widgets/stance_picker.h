#pragma once

#include <QWidget>
#include <functional>

#include "core/shared_enums.h"

class QComboBox;

namespace vg {

// Chooses the leg stance of a single-plate jump: "Leg stance:" and a drop-down of DUAL, LEFT
// and RIGHT on the standard panel. It shows the value it is given; the owner updates it.
class StancePicker : public QWidget {
    Q_OBJECT

  public:
    StancePicker(Stance current, std::function<void(Stance)> onChanged, QWidget* parent = nullptr);

    void setStance(Stance stance);
    QComboBox* comboBox() const { return combo_; }

  private:
    QComboBox* combo_;
    std::function<void(Stance)> onChanged_;
};

}  // namespace vg
