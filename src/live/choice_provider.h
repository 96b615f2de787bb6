#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "account/organisation_lists.h"
#include "account/sign_in_session.h"
#include "core/athlete_metadata.h"
#include "core/organisation_records.h"
#include "core/shared_enums.h"
#include "device/analysis_choice.h"
#include "platform/clock.h"

namespace vg {

class DeviceConnectionProvider;

// The sub-mode of the movement analysis; golfSwing turns on the live golf analysis.
enum class MovementAnalysisMode { none, golfSwing };

// The choices many screens share: the analysis type picked in the shell, the team, athlete and
// exercise chosen for saving, the movement sub-mode and symmetry threshold, and whether the
// last save went to a workbook. Picking an analysis type also reconfigures a connected plate:
// the wireless hub's channel mode when centre of pressure is entered or left, and the
// 150/120 Hz rate for centre of pressure and movement.
//
// One instance lives for the whole process. It owns none of the organisation's lists: teams
// and athletes are read from the organisation at every call, and the chosen team and athlete
// follow the organisation whenever it changes. changed() tells the views to read again.
// Everything runs on the UI thread.
class ChoiceProvider : public QObject, public AnalysisChoice {
    Q_OBJECT

  public:
    // How long the rate-switching flag stays up after the rate was sent.
    static constexpr std::chrono::milliseconds rateSettleTime{500};

    // `session` may be null (no sign-in in this run).
    explicit ChoiceProvider(OrganisationLists& orgProvider, SignInSession* session = nullptr,
                            Clock& clock = Clock::system(), QObject* parent = nullptr);

    // The device link, once it exists (it is built after this provider and reads the pick);
    // until then picking a type reconfigures no device.
    void setDeviceConnection(DeviceConnectionProvider* devices);

    // --- the analysis ---

    AnalysisType pickedAnalysisType() const override { return pickedAnalysisType_; }
    // Stores and notifies (also for the current type), then starts the hub's channel-mode
    // switch and, for centre of pressure and movement, the 150/120 Hz rate, without waiting.
    void setPickedAnalysisType(AnalysisType type) override;
    // For a connected plate only: raises isSettingSampleRate, sends the 150/120 Hz rate of
    // its chip, waits rateSettleTime and lowers the flag; the flag falls at once when the
    // send fails, and the failure passes on.
    QCoro::Task<> setSampleRateFor120Hz() override;
    bool isSettingSampleRate() const { return isSettingSampleRate_; }

    MovementAnalysisMode movementAnalysisMode() const { return movementAnalysisMode_; }
    // Notifies only on a change.
    void setMovementAnalysisMode(MovementAnalysisMode mode);
    double movementSymmetryThreshold() const { return movementSymmetryThreshold_; }
    // Notifies only on a change; NaN always counts as one.
    void setMovementSymmetryThreshold(double percent);

    // Written by the saving tabs after a successful save, without notification.
    bool lastSaveWasExcel() const { return lastSaveWasExcel_; }
    void setLastSaveWasExcel(bool excel) { lastSaveWasExcel_ = excel; }

    // --- saving: team, athlete, exercise ---

    const std::vector<Team>& teams() const { return orgProvider_.teams(); }
    const std::vector<AthleteMetadata>& athletes() const { return orgProvider_.athletes(); }
    // True while the organisation's lists are being fetched.
    bool isLoading() const { return orgProvider_.isFetchingData(); }

    // The organisation's entry of the stored team's id, none while it lists none.
    std::optional<Team> chosenTeam() const;
    // A team whose id the organisation does not list (or none) clears the choice without
    // notifying. Otherwise stores the organisation's entry, moves the athlete to the team's
    // first one when the chosen athlete is of another team, and notifies.
    void setChosenTeam(std::optional<Team> team);

    // The athlete a save goes to. An athlete account: its linked athlete, else the
    // organisation's first (none without athletes, and none while a refused team list hides
    // its team's name). Any other account: the organisation's entry of the stored athlete's id
    // while it is one of the chosen team's, that is while the picker shows it.
    std::optional<AthleteMetadata> chosenAthlete() const;
    // The organisation's athlete of that id, or none, with the athlete's team when the
    // organisation lists it; notifies.
    void setChosenAthlete(std::optional<std::string> athleteId);

    // An athlete account: its stored athlete. Otherwise the athletes of the chosen team (none
    // while the organisation does not list it).
    std::vector<AthleteMetadata> athletesInChosenTeam() const;
    std::vector<AthleteMetadata> athletesForTeam(const Team& team) const;

    // The organisation's own entry of that id, as the lists hold it now; none when unlisted.
    const Team* organisationTeam(const std::string& id) const;
    const AthleteMetadata* organisationAthlete(const std::string& id) const;

    const std::optional<Exercise>& chosenExercise() const { return chosenExercise_; }
    void setChosenExercise(std::optional<Exercise> exercise, bool notify = true);

  signals:
    void changed();

  private:
    // Keeps the stored team and athlete by their ids through every reload (taking the new
    // entries, renamed or not); only a team or athlete the organisation no longer lists is
    // replaced, and nothing while a list is empty for a refused fetch.
    void followOrganisation();
    void followTeam(const std::optional<Team>& firstTeam);
    // Takes the listed entry of the stored athlete, and its team; false when it is not listed.
    bool refreshAthlete();
    void followAthlete();
    // The stored team becomes the stored athlete's, when the organisation lists it.
    void teamFollowsAthlete();
    std::optional<AthleteMetadata> accountAthlete() const;
    QCoro::Task<> handleChannelModeSwitch(AnalysisType oldType, AnalysisType newType);
    bool isAthleteAccount() const { return orgProvider_.isAthlete(); }
    std::optional<std::string> firstAthleteIdInChosenTeam() const;

    OrganisationLists& orgProvider_;
    Clock& clock_;
    QPointer<DeviceConnectionProvider> devices_;

    bool lastSaveWasExcel_ = false;
    double movementSymmetryThreshold_ = 5.0;
    MovementAnalysisMode movementAnalysisMode_ = MovementAnalysisMode::none;
    AnalysisType pickedAnalysisType_ = AnalysisType::jump;
    bool isSettingSampleRate_ = false;
    std::optional<Exercise> chosenExercise_;
    std::optional<AthleteMetadata> storedAthlete_;
    std::optional<Team> storedTeam_;
};

}  // namespace vg
