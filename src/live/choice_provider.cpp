/*
 * Holds the chosen analysis, team, athlete and exercise, and keeps team and athlete in step with
 * the organisation's lists. The stored team and athlete are copies that are looked up again by id
 * when read, so an entry that is not listed for now is not handed out to a coach. Each change of
 * the lists runs followOrganisation(), which refreshes the stored copies or picks replacements.
 * Picking an analysis also starts detached tasks that set up a connected plate.
 */
#include "live/choice_provider.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/debug_log.h"
#include "device/device_connection_provider.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kChoiceProviderComponent = "ChoiceProvider";

void logChoiceProvider(const std::string& message) {
    DebugLog::write(kChoiceProviderComponent, message);
}

// Inside this namespace the plain name finds this function first, so the call to the shared one
// needs its vg:: qualifier.
void runDetached(QCoro::Task<> task, std::string what) {
    vg::runDetached(std::move(task), kChoiceProviderComponent, std::move(what));
}

}  // namespace

ChoiceProvider::ChoiceProvider(OrganisationLists& orgProvider, SignInSession* session, Clock& clock,
                               QObject* parent)
    : QObject(parent), orgProvider_(orgProvider), clock_(clock) {
    if (session != nullptr) {
        // Signing out only notifies; the stored choices are not cleared here.
        connect(session, &SignInSession::userChanged, this, [this](bool signedIn) {
            if (!signedIn)
                emit changed();
        });
    }
    connect(&orgProvider_, &OrganisationLists::changed, this, &ChoiceProvider::followOrganisation);
}

void ChoiceProvider::setDeviceConnection(DeviceConnectionProvider* devices) {
    devices_ = devices;
}

// --- the analysis ---

void ChoiceProvider::setPickedAnalysisType(AnalysisType type) {
    // Read before it is overwritten, since the channel mode depends on which type is left and
    // which is entered.
    const AnalysisType oldType = pickedAnalysisType_;
    pickedAnalysisType_ = type;
    emit changed();
    runDetached(handleChannelModeSwitch(oldType, type), "Switching the hub's channel mode");
    // Does not depend on a change: picking the same type again sends the rate again, while the
    // channel mode is left alone.
    if (type == AnalysisType::centerOfPressure || type == AnalysisType::movement)
        runDetached(setSampleRateFor120Hz(), "Setting the 120 Hz sample rate");
}

QCoro::Task<> ChoiceProvider::handleChannelModeSwitch(AnalysisType oldType, AnalysisType newType) {
    // The channel mode is sent only to a plate that is a bridge and connected over BLE; in other
    // cases the task ends without effect.
    if (!devices_ || devices_->connectionType() != ConnectionType::ble || !devices_->isConnected())
        co_return;
    const auto device = devices_->connectedDevice();
    if (!device || device->deviceType != DeviceType::plate || !device->isBridge)
        co_return;
    // From movement to centerOfPressure is entering, the reverse is leaving; centerOfPressure
    // picked twice is neither and sends nothing.
    const bool entering =
        newType == AnalysisType::centerOfPressure && oldType != AnalysisType::centerOfPressure;
    const bool leaving =
        oldType == AnalysisType::centerOfPressure && newType != AnalysisType::centerOfPressure;
    if (entering) {
        co_await devices_->bleProvider().setChannelMode(true);
        logChoiceProvider("Enabled individual channel mode for CoP analysis");
    } else if (leaving) {
        co_await devices_->bleProvider().setChannelMode(false);
        logChoiceProvider("Disabled individual channel mode, back to combined mode");
    }
}

QCoro::Task<> ChoiceProvider::setSampleRateFor120Hz() {
    if (!devices_ || !devices_->isConnected())
        co_return;
    const auto device = devices_->connectedDevice();
    if (!device || device->deviceType != DeviceType::plate)
        co_return;
    // Becomes null when the provider is destroyed, which is tested before the flag is cleared and
    // changed() is emitted.
    const QPointer<ChoiceProvider> self(this);
    isSettingSampleRate_ = true;
    emit changed();
    try {
        // The ADC type comes from the serial number, so the same base rate can make a different
        // SampleRate for another plate.
        const SampleRate rate(BaseRate::ADS1220_150HZ_CS5530_120HZ,
                              adcTypeFromSerialNumber(device->serialNumber));
        co_await devices_->sendSampleRateToDevice(rate);
        co_await clock_.sleepFor(rateSettleTime);
    } catch (...) {
        // A failure clears the flag as well, or the provider would go on reporting a rate change;
        // the exception then passes on to the task's runner.
        if (self) {
            isSettingSampleRate_ = false;
            emit changed();
        }
        throw;
    }
    if (!self)
        co_return;
    isSettingSampleRate_ = false;
    emit changed();
}

void ChoiceProvider::setMovementAnalysisMode(MovementAnalysisMode mode) {
    if (mode == movementAnalysisMode_)
        return;
    movementAnalysisMode_ = mode;
    emit changed();
}

void ChoiceProvider::setMovementSymmetryThreshold(double percent) {
    // A NaN never equals anything, itself included, so it always counts as a change.
    if (percent == movementSymmetryThreshold_)
        return;
    movementSymmetryThreshold_ = percent;
    emit changed();
}

// --- saving ---

const Team* ChoiceProvider::organisationTeam(const std::string& id) const {
    // The result points into the organisation's list, so callers copy the entry they want to keep
    // instead of storing the pointer.
    for (const Team& team : orgProvider_.teams()) {
        if (team.id == id)
            return &team;
    }
    return nullptr;
}

const AthleteMetadata* ChoiceProvider::organisationAthlete(const std::string& id) const {
    for (const AthleteMetadata& athlete : orgProvider_.athletes()) {
        if (athlete.id == id)
            return &athlete;
    }
    return nullptr;
}

std::optional<Team> ChoiceProvider::chosenTeam() const {
    // Looked up on each call, so the answer carries the team's current name. A stored team that is
    // not listed gives none but stays stored.
    const Team* listed = storedTeam_ ? organisationTeam(storedTeam_->id) : nullptr;
    return listed != nullptr ? std::optional(*listed) : std::nullopt;
}

void ChoiceProvider::setChosenTeam(std::optional<Team> team) {
    // The organisation's own entry of that id: a team shown under an older name is the same.
    const Team* listed = team ? organisationTeam(team->id) : nullptr;
    // No team or an unlisted one clears the team only: the stored athlete stays, and this path
    // returns without emitting changed().
    if (listed == nullptr) {
        storedTeam_.reset();
        return;
    }
    // Stored before an athlete is picked, so that teamFollowsAthlete() finds the two ids equal and
    // leaves the team as it is.
    storedTeam_ = *listed;
    // Whether the athlete is in that team by the organisation's own entry: a poll may have
    // moved the athlete since the choice.
    const AthleteMetadata* athlete =
        storedAthlete_ ? organisationAthlete(storedAthlete_->id) : nullptr;
    if (athlete == nullptr || athlete->teamId != listed->id) {
        const auto& athletes = orgProvider_.athletes();
        // The first in list order: with x in team B, then y and z in team A, choosing A picks y.
        const auto first = std::find_if(athletes.begin(), athletes.end(),
                                        [&](const auto& a) { return a.teamId == listed->id; });
        if (first != athletes.end()) {
            setChosenAthlete(first->id);
        } else {
            logChoiceProvider("No athletes found in team " + listed->name +
                              " - setting chosenAthlete to null");
            // Without an athlete teamFollowsAthlete() returns early, so the empty team stays
            // chosen.
            setChosenAthlete(std::nullopt);
        }
    }
    emit changed();
}

std::optional<AthleteMetadata> ChoiceProvider::chosenAthlete() const {
    if (!isAthleteAccount()) {
        // The athlete the picker shows: listed, and one of the listed chosen team's. A stored
        // athlete whose list or team is missing for now stays stored, but nothing is saved for
        // an athlete the coach cannot see.
        const AthleteMetadata* listed =
            storedAthlete_ ? organisationAthlete(storedAthlete_->id) : nullptr;
        const std::optional<Team> team = chosenTeam();
        if (listed == nullptr || !team || listed->teamId != team->id)
            return std::nullopt;
        return *listed;
    }
    // An athlete account gets its own athlete here, whatever storedAthlete_ holds.
    const std::optional<AthleteMetadata> athlete = accountAthlete();
    // Saved with its team's name, which a refused team list does not give.
    if (athlete && !athlete->teamId.empty() && orgProvider_.teamListFailed() &&
        organisationTeam(athlete->teamId) == nullptr)
        return std::nullopt;
    return athlete;
}

std::optional<AthleteMetadata> ChoiceProvider::accountAthlete() const {
    const auto& athletes = orgProvider_.athletes();
    if (athletes.empty())
        return std::nullopt;
    // A linked id that is not in the list falls through to the first listed athlete.
    if (const auto linked = orgProvider_.linkedAthleteId()) {
        if (const AthleteMetadata* athlete = organisationAthlete(*linked))
            return *athlete;
    }
    return athletes.front();
}

void ChoiceProvider::setChosenAthlete(std::optional<std::string> athleteId) {
    logChoiceProvider("Setting chosen athlete to " + athleteId.value_or("null"));
    // An id that is not listed is treated like no id and clears the athlete.
    const AthleteMetadata* athlete = athleteId ? organisationAthlete(*athleteId) : nullptr;
    storedAthlete_ = athlete != nullptr ? std::optional(*athlete) : std::nullopt;
    teamFollowsAthlete();
    emit changed();
}

void ChoiceProvider::teamFollowsAthlete() {
    // With no athlete, or one already in the stored team, there is nothing to follow.
    if (!storedAthlete_ || (storedTeam_ && storedTeam_->id == storedAthlete_->teamId))
        return;
    // If the athlete's team is not listed, the stored team stays, so the two can differ;
    // chosenAthlete() then gives a coach none.
    if (const Team* team = organisationTeam(storedAthlete_->teamId))
        storedTeam_ = *team;
}

std::vector<AthleteMetadata> ChoiceProvider::athletesInChosenTeam() const {
    // An athlete account sees just its stored athlete, whichever team is chosen.
    if (isAthleteAccount() && storedAthlete_)
        return {*storedAthlete_};
    const std::optional<Team> team = chosenTeam();
    if (!team)
        return {};
    return athletesForTeam(*team);
}

std::vector<AthleteMetadata> ChoiceProvider::athletesForTeam(const Team& team) const {
    // Only an athlete account is narrowed to its linked athlete; for others the filter is empty
    // and the whole team is returned.
    const std::optional<std::string> linked =
        isAthleteAccount() ? orgProvider_.linkedAthleteId() : std::nullopt;
    std::vector<AthleteMetadata> members;
    for (const AthleteMetadata& athlete : orgProvider_.athletes()) {
        if (athlete.teamId == team.id && (!linked || athlete.id == *linked))
            members.push_back(athlete);
    }
    return members;
}

void ChoiceProvider::setChosenExercise(std::optional<Exercise> exercise, bool notify) {
    chosenExercise_ = std::move(exercise);
    // With notify false the exercise changes silently, and views learn of it at the next
    // changed().
    if (notify)
        emit changed();
}

std::optional<std::string> ChoiceProvider::firstAthleteIdInChosenTeam() const {
    const auto members = athletesInChosenTeam();
    return members.empty() ? std::nullopt : std::optional(members.front().id);
}

void ChoiceProvider::followOrganisation() {
    const auto& teams = orgProvider_.teams();
    const std::optional<Team> firstTeam =
        teams.empty() ? std::nullopt : std::optional(teams.front());

    if (isAthleteAccount()) {
        // A linked account skips the steps below: its athlete is set, or cleared if not listed,
        // and setChosenAthlete() does the notifying. An athlete account without a link goes on
        // like a coach's.
        if (const auto linked = orgProvider_.linkedAthleteId()) {
            const AthleteMetadata* athlete = organisationAthlete(*linked);
            setChosenAthlete(athlete != nullptr ? std::optional(athlete->id) : std::nullopt);
            return;
        }
    }

    // A list emptied by a refused fetch says nothing about what was chosen from it: the choice
    // waits, untouched, for the list to answer again.
    if (orgProvider_.teamListFailed() || orgProvider_.athleteListFailed()) {
        emit changed();
        return;
    }
    // The athlete first: one still listed takes its team along, also from a team that is gone.
    refreshAthlete();
    // If the stored team is gone but its athlete has moved to a listed one, the team is already
    // the new one here. Run earlier, this step would take the first team and replace the athlete
    // with one of its members.
    followTeam(firstTeam);
    followAthlete();
    emit changed();
}

bool ChoiceProvider::refreshAthlete() {
    const AthleteMetadata* same =
        storedAthlete_ ? organisationAthlete(storedAthlete_->id) : nullptr;
    // Leaves the stored athlete untouched; the caller decides whether to replace it.
    if (same == nullptr)
        return false;
    storedAthlete_ = *same;  // the reloaded entry, renamed or not, without a notification
    // Moved to another team in the portal: the team follows the athlete the coach chose.
    teamFollowsAthlete();
    return true;
}

void ChoiceProvider::followTeam(const std::optional<Team>& firstTeam) {
    const Team* same = storedTeam_ ? organisationTeam(storedTeam_->id) : nullptr;
    if (same != nullptr)
        storedTeam_ = *same;  // the reloaded entry, renamed or not, without a notification
    else
        setChosenTeam(firstTeam);
}

void ChoiceProvider::followAthlete() {
    // Refreshed once more because followTeam() may have picked another athlete. Only if none is
    // listed even now is the first of the chosen team taken, or none if that team has no athletes.
    if (!refreshAthlete())
        setChosenAthlete(firstAthleteIdInChosenTeam());
}

}  // namespace vg

#include "moc_choice_provider.cpp"
