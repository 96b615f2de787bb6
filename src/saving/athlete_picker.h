#pragma once

#include <QWidget>
#include <string>

#include "saving/saving_services.h"

class QLabel;
class QPushButton;

namespace vg {

class CircularProgress;
class SearchableDropdown;

// Where the cloud tab's results go: for coaches and owners a team row (searchable drop-down of
// the organisation's teams, or "No teams found..."), then the athlete row (the athletes of the
// chosen team; an athlete account sees its own athlete in a read-only box). A list that could
// not be read says so, and that it is tried again, instead of "No … found". Coaches and owners
// add teams and athletes with the square buttons beside the rows. A progress ring replaces
// everything while the organisation's lists are fetched. The choices live in ChoiceProvider;
// the picker only shows them and follows the organisation, the choices and the session.
class AthletePicker : public QWidget {
    Q_OBJECT

  public:
    explicit AthletePicker(SavingServices services, QWidget* parent = nullptr);

    // The parts shown now; null when hidden.
    SearchableDropdown* teamDropdown() const;
    SearchableDropdown* athleteDropdown() const;
    QLabel* athleteBox() const;
    QLabel* noTeamsText() const;
    QLabel* noAthletesText() const;
    QPushButton* addTeamButton() const;
    QPushButton* addAthleteButton() const;
    bool showsProgressOnly() const;

    // The add buttons' actions: the team dialog, and the athlete form with the chosen
    // athlete's team preselected.
    void addTeam();
    void addAthlete();

  private:
    void refresh();
    void refreshTeamRow();
    void refreshAthleteRow();
    bool canAdd() const;
    // The last read of the list failed: an empty row says so rather than "none found".
    bool teamsUnread() const;
    bool athletesUnread() const;

    SavingServices services_;
    CircularProgress* progress_;
    QWidget* rows_;
    QWidget* teamRow_;
    SearchableDropdown* teamDropdown_;
    QLabel* noTeams_;
    QPushButton* addTeam_;
    SearchableDropdown* athleteDropdown_;
    QLabel* athleteBox_;
    QLabel* noAthletes_;
    QPushButton* addAthlete_;
};

// The square 48 × 48 button with a plus beside a picker's drop-down.
QPushButton* pickerAddButton(const QString& objectName);
// What a picker shows in place of an empty list: that it could not be loaded (and is read
// again at the next poll) when its last read failed, else that there are none.
QString pickerEmptyText(bool listUnread, const std::string& notLoaded,
                        const std::string& noneFound);

}  // namespace vg
