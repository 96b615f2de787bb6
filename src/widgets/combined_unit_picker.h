#pragma once

#include <QWidget>

#include "widgets/unit_picker_dialog.h"

class QLabel;

namespace vg {

class UserSettingsProvider;
class ViewDialogHost;

// The compact unit control: "Units (Kg, cm) · SI" in a thin-bordered box with a gear icon;
// a click opens the unit picker dialog. It stores nothing: choices go to the owner's actions,
// and the owner gives the new values back with setValues().
class CombinedUnitPicker : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* dialogName = "unit_picker";

    CombinedUnitPicker(ForceUnit force, DistanceUnit distance, AsymmetryFormula formula,
                       UnitPickerActions actions, ViewDialogHost& dialogs,
                       QWidget* parent = nullptr);

    // The picker of the user's display units: it changes and follows the user settings.
    static CombinedUnitPicker* forUserSettings(UserSettingsProvider& settings,
                                               ViewDialogHost& dialogs, QWidget* parent = nullptr);

    void setValues(ForceUnit force, DistanceUnit distance, AsymmetryFormula formula);
    QString summaryText() const;
    static QString summary(ForceUnit force, DistanceUnit distance, AsymmetryFormula formula);

    // Opens the dialog with the current values; it stays until closed.
    void showUnitPickerDialog();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ForceUnit force_;
    DistanceUnit distance_;
    AsymmetryFormula formula_;
    UnitPickerActions actions_;
    ViewDialogHost& dialogs_;
    QLabel* summary_;
};

}  // namespace vg
