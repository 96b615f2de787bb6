#pragma once

#include <QWidget>
#include <string>

#include "live/choice_provider.h"

class QComboBox;
class QLabel;

namespace vg {

class AppLocalizations;
class BuildSettingsRow;
class Clock;

// The name of a movement sub-mode in the catalogue's language ("None", "Golf Swing").
std::string displayName(MovementAnalysisMode mode, const AppLocalizations& texts);

// The movement type's analysis mode (None or Golf Swing) in a standard panel; only on the
// movement tab.
class MovementAnalysisModePicker : public QWidget {
    Q_OBJECT

  public:
    explicit MovementAnalysisModePicker(ChoiceProvider& choice, QWidget* parent = nullptr);

    QComboBox* modes() const { return modes_; }

  private:
    void follow();

    ChoiceProvider& choice_;
    QLabel* title_;
    QComboBox* modes_;
    bool following_ = false;
};

// The accepted symmetry of the movement monitor's feedback bar: 1.0 to 50.0 % in steps of
// 0.5, in a standard panel with an info icon at its top-right corner; only on the movement
// tab.
class MovementSymmetryThresholdSlider : public QWidget {
    Q_OBJECT

  public:
    MovementSymmetryThresholdSlider(ChoiceProvider& choice, Clock& clock,
                                    QWidget* parent = nullptr);

    BuildSettingsRow* row() const { return row_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void follow();

    ChoiceProvider& choice_;
    BuildSettingsRow* row_;
    QWidget* info_;
};

}  // namespace vg
