#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QStackedWidget>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/athlete_metadata.h"
#include "core/organisation_records.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vg {

class Clock;
class GenderSelector;
class OrganisationChangers;
class OvButton;
class OvFormField;
class ViewDialogHost;

// Keeps, of a new text, its longest leading part of digits with at most one point and two
// further digits ("180.456" -> "180.45", "1,5" -> "1", ".5" -> "").
QString decimalInputFilter(const QString& text);

// What the athlete and team forms need around them.
struct AddToOrganisationServices {
    OrganisationChangers& changers;
    ViewDialogHost& dialogs;
    Clock& clock;
};

// The form that adds an athlete to the organisation: team, name, birth date, height, weight
// and gender, and the green Save button. On success the dialog closes, a green message shows
// at the bottom of the window and `onSaved` follows 1500 ms later; closed while the call
// runs, nothing more happens.
class AddAthleteDialogContent : public QWidget {
    Q_OBJECT

  public:
    static constexpr int formWidth = 320;
    static constexpr QRgb submitColor = 0xFF10B981;
    static constexpr std::chrono::milliseconds savedDelay{1500};

    AddAthleteDialogContent(AddToOrganisationServices services, std::vector<Team> teams,
                            QString organisationId, std::optional<QString> initialTeamId,
                            std::optional<QString> idToken, std::function<void()> onSaved,
                            std::function<void()> closeDialog, QWidget* parent = nullptr);

    // The date picker's first and last date (the last is also where it opens).
    static QDate firstBirthDate();
    QDate lastBirthDate() const;

    QComboBox* teamDropdown() const { return teamDropdown_; }
    OvFormField* nameField() const { return name_; }
    OvFormField* heightField() const { return height_; }
    OvFormField* weightField() const { return weight_; }
    QLineEdit* birthDateField() const { return birthDate_; }
    GenderSelector* genderSelector() const { return genderSelector_; }
    QWidget* submitButton() const { return submit_; }
    QString teamError() const;
    bool isSaving() const { return isSaving_; }

    // Sets the birth date as the date picker would.
    void showChosenDateInTextfield(QDate date);
    void savePressed();
    // The athlete info the form holds now.
    AthleteInfo athleteInfo() const;

  private:
    void dateBtnOnTap();
    QCoro::Task<> saveNewAthlete(AthleteInfo info);
    void setSaving(bool saving);
    bool validate();

    AddToOrganisationServices services_;
    std::vector<Team> teams_;
    QString organisationId_;
    std::optional<QString> idToken_;
    std::function<void()> onSaved_;
    std::function<void()> closeDialog_;
    std::optional<QDate> chosenBirthDate_;
    std::optional<Gender> gender_;
    bool isSaving_ = false;

    QComboBox* teamDropdown_;
    QLabel* teamError_;
    OvFormField* name_;
    QLineEdit* birthDate_;
    OvFormField* height_;
    OvFormField* weight_;
    GenderSelector* genderSelector_;
    QStackedWidget* submit_;
};

// The dialog frame around one athlete form: 400 wide, "Add New Athlete" above the form,
// scrolling when the window is too low.
class AddAthleteSingleDialogWrapper : public QWidget {
    Q_OBJECT

  public:
    static constexpr int dialogWidth = 400;
    static constexpr const char* dialogName = "add_athlete";

    explicit AddAthleteSingleDialogWrapper(AddAthleteDialogContent* content,
                                           QWidget* parent = nullptr);
};

// The dialog that adds a team: a 400-wide panel of radius 24 with the name field and Save,
// replaced by a progress ring while saving.
class AddTeamDialog : public QWidget {
    Q_OBJECT

  public:
    static constexpr int dialogWidth = 400;
    static constexpr const char* dialogName = "add_team";

    AddTeamDialog(AddToOrganisationServices services, QString organisationId,
                  std::optional<QString> idToken, std::function<void()> onSaved,
                  std::function<void()> closeDialog, QWidget* parent = nullptr);

    OvFormField* nameField() const { return name_; }
    QWidget* submitButton() const { return submit_; }
    bool isSaving() const { return isSaving_; }
    void savePressed();

  private:
    QCoro::Task<> saveTeam(Team team);
    void setSaving(bool saving);

    AddToOrganisationServices services_;
    QString organisationId_;
    std::optional<QString> idToken_;
    std::function<void()> onSaved_;
    std::function<void()> closeDialog_;
    bool isSaving_ = false;
    OvFormField* name_;
    QStackedWidget* submit_;
};

}  // namespace vg
