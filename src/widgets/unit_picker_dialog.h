#pragma once

#include <QWidget>
#include <functional>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/shared_enums.h"
#include "platform/required_action.h"

class QPushButton;

namespace vg {

class FormulaCard;
class UnitSection;

// The three change actions of the unit picker's owner; required, so that a choice always
// reaches the owner.
struct UnitPickerActions {
    RequiredAction<void(ForceUnit)> onForceUnitChanged;
    RequiredAction<void(DistanceUnit)> onDistanceUnitChanged;
    RequiredAction<void(AsymmetryFormula)> onAsymmetryFormulaChanged;
};

// The unit picker's dialog: the force, distance and formula rows, the formula card (316 wide)
// and a Close button. A choice takes effect at once: the dialog shows it and hands it to the
// owner; there is no confirm or cancel.
class UnitPickerDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr int formulaCardWidth = 316;

    UnitPickerDialog(ForceUnit force, DistanceUnit distance, AsymmetryFormula formula,
                     UnitPickerActions actions, std::function<void()> onClose,
                     QWidget* parent = nullptr);

    ForceUnit currentForceUnit() const { return currentForceUnit_; }
    DistanceUnit currentDistanceUnit() const { return currentDistanceUnit_; }
    AsymmetryFormula currentAsymmetryFormula() const { return currentAsymmetryFormula_; }

    UnitSection* forceSection() const { return forceSection_; }
    UnitSection* distanceSection() const { return distanceSection_; }
    UnitSection* formulaSection() const { return formulaSection_; }
    FormulaCard* formulaCard() const { return card_; }
    QPushButton* closeButton() const { return close_; }

  private:
    ForceUnit currentForceUnit_;
    DistanceUnit currentDistanceUnit_;
    AsymmetryFormula currentAsymmetryFormula_;
    UnitPickerActions actions_;
    UnitSection* forceSection_;
    UnitSection* distanceSection_;
    UnitSection* formulaSection_;
    FormulaCard* card_;
    QPushButton* close_;
};

}  // namespace vg
