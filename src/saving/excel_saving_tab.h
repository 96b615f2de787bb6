#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/shared_enums.h"
#include "saving/recording_drafts.h"
#include "saving/saving_services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vg {

class CombinedUnitPicker;
class CustomInfoFieldsColumn;
class SaveButtonRing;
class SaveResultsSummary;

// The workbook tab of the saving dialog: the athlete, team, exercise and comment typed by hand
// (athlete and team start as chosen on the cloud tab) or picked from the info-sheet roster, the
// roster's custom fields, the workbook's own units (stored apart from the display units) and the
// save button. A save builds the recording of the picked analysis, hands it to the workbook writer,
// closes the dialog and shows where the file went. The typed texts belong to the recording
// (RecordingDrafts) until a workbook of it is written: closing the dialog keeps them, and while a
// workbook of them is written they show what it is written with and take no input.
class ExcelSavingTab : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* forceUnitKey = "excel_force_unit";
    static constexpr const char* distanceUnitKey = "excel_distance_unit";
    static constexpr const char* asymmetryFormulaKey = "excel_asymmetry_formula";
    static constexpr QRgb saveColor = 0xFF0EA5E9;

    explicit ExcelSavingTab(SavingServices services, QWidget* parent = nullptr);

    // The save of the button; a press while a save runs is ignored.
    QCoro::Task<> saveBtnClicked();

    ForceUnit forceUnit() const { return forceUnit_; }
    DistanceUnit distanceUnit() const { return distanceUnit_; }
    AsymmetryFormula asymmetryFormula() const { return asymmetryFormula_; }
    void saveExcelForceUnit(ForceUnit unit);
    void saveExcelDistanceUnit(DistanceUnit unit);
    void saveExcelAsymmetryFormula(AsymmetryFormula formula);

    bool isSaving() const { return saving_; }
    QPushButton* saveButton() const { return saveButton_; }
    CombinedUnitPicker* unitPicker() const { return unitPicker_; }
    CustomInfoFieldsColumn* customFieldsColumn() const { return customColumn_; }
    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* teamField() const { return teamField_; }
    QLineEdit* exerciseField() const { return exerciseField_; }
    QComboBox* teamDropdown() const { return teamDropdown_; }
    QComboBox* athleteDropdown() const { return athleteDropdown_; }
    QComboBox* exerciseDropdown() const { return exerciseDropdown_; }
    QPlainTextEdit* commentField() const { return commentField_; }

  private:
    // The texts typed for the recording the container holds: they outlive the rebuilds of the
    // fields and the dialog, until a workbook of the recording is written.
    RecordingDrafts::Workbook& draft() const;
    void loadExcelUnits();
    void rebuildBasicFields();
    void addTeamPicker(QVBoxLayout* column);
    void addAthletePicker(QVBoxLayout* column);
    void addExerciseField(QVBoxLayout* column);
    bool exerciseFieldHidden() const;
    // The athlete chosen on the cloud tab and that athlete's team, or "".
    QString cloudAthleteName() const;
    QString cloudTeamName() const;
    void followCloudChoice();
    // The typed fields take no input while a workbook of the recording they show is written.
    bool draftHeld() const;
    void holdTypedFields(bool held);
    void followDraftSaving();
    void setSaving(bool saving);
    QCoro::Task<QString> saveForPickedType();

    SavingServices services_;
    ForceUnit forceUnit_ = ForceUnit::newton;
    DistanceUnit distanceUnit_ = DistanceUnit::cm;
    AsymmetryFormula asymmetryFormula_ = AsymmetryFormula::signedSymmetryIndex;
    bool saving_ = false;
    // Whether the typed fields are held for a save.
    bool heldShown_ = false;
    // The recording whose draft the fields show.
    std::uint64_t shownRecording_ = 0;

    QVBoxLayout* basicLayout_ = nullptr;
    QPointer<QWidget> basicFields_;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* teamField_ = nullptr;
    QLineEdit* exerciseField_ = nullptr;
    QComboBox* teamDropdown_ = nullptr;
    QComboBox* athleteDropdown_ = nullptr;
    QComboBox* exerciseDropdown_ = nullptr;
    QPlainTextEdit* commentField_ = nullptr;
    CombinedUnitPicker* unitPicker_ = nullptr;
    CustomInfoFieldsColumn* customColumn_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    SaveButtonRing* saveRing_ = nullptr;
};

}  // namespace vg
