#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/athlete_metadata.h"

namespace vg {

class OvToggleButton;

// Chooses an athlete's gender: one toggle group of male, female and other. The button of the
// given gender is selected (none selects nothing); the owner passes the new value back.
class GenderSelector : public QWidget {
    Q_OBJECT

  public:
    GenderSelector(std::optional<Gender> selected, std::function<void(Gender)> onChanged,
                   QWidget* parent = nullptr);

    void setSelected(std::optional<Gender> selected);
    OvToggleButton* button(Gender gender) const;

  private:
    std::function<void(Gender)> onChanged_;
    std::vector<std::pair<Gender, OvToggleButton*>> buttons_;
};

}  // namespace vg
