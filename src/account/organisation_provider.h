#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "account/athlete_list_provider.h"
#include "account/cloud_database.h"
#include "account/exercise_list_provider.h"
#include "account/fetch_generation.h"
#include "account/organisation_lists.h"
#include "account/post_auth_error.h"
#include "account/recording_save_function.h"
#include "account/team_list_provider.h"
#include "core/organisation_records.h"
#include "core/recording.h"
#include "platform/clock.h"

namespace vg {

class AuthProviderInterface;
class CrashReporter;
class TagsProvider;

// The signed-in user's organisations: the memberships with their roles, the active one, the
// user's name and administrator flag, and the athlete, team and exercise lists of the active
// organisation (with the tag library it points there). It follows every sign-in and sign-out
// of the session, reads the user record and memberships from the realtime database, stores
// the choice of the active organisation there, and raises two one-shot signals for the root
// window: loginJustCompleted (a different user has been loaded) and postAuthError.
//
// Each user-data fetch carries the generation it was started for; when the user changes
// meanwhile (a sign-out, another sign-in) its result is dropped. changed() follows every
// change of its state and of the three lists.
class OrganisationProvider final : public OrganisationLists {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds retryInterval{30};

    // Follows the session from now on; the retry timer starts at once.
    OrganisationProvider(AuthProviderInterface& auth, CloudDatabase database,
                         CrashReporter& crashReporter, Clock& clock = Clock::system(),
                         QObject* parent = nullptr);
    ~OrganisationProvider() override;

    // The tag library it points at the active organisation (attached once, after creation).
    void attachTags(TagsProvider* tags);

    // --- OrganisationLists ---
    const std::vector<Team>& teams() const override { return teamListProvider_->teams(); }
    const std::vector<AthleteMetadata>& athletes() const override {
        return athleteGetter_->athletes();
    }
    bool isAthlete() const override;
    std::optional<std::string> linkedAthleteId() const override;
    bool isFetchingData() const override { return isFetchingData_; }
    bool teamListFailed() const override { return teamListProvider_->lastFetchFailed(); }
    bool athleteListFailed() const override { return athleteGetter_->lastFetchFailed(); }

    const std::vector<UserOrgMembership>& memberships() const { return memberships_; }
    const QString& activeOrganisationId() const { return activeOrganisationId_; }
    const QString& userName() const { return userName_; }
    bool isAdmin() const { return isAdmin_; }
    bool isSaving() const { return isSaving_; }
    bool loginJustCompleted() const { return loginJustCompleted_; }
    std::optional<PostAuthError> postAuthError() const { return postAuthError_; }

    bool isLoggedIn() const;
    std::optional<QString> currentUserEmail() const;
    // The membership of the active organisation, none when it is not among them.
    std::optional<UserOrgMembership> currentMembership() const;
    bool isCoachOrOwner() const;
    std::vector<Exercise> exercisesFor(DeviceType kind) const;
    // The last fetch of the exercise list could not read it (as teamListFailed()).
    bool exerciseListFailed() const { return exerciseGetter_->lastFetchFailed(); }

    AthleteListProvider& athleteGetter() { return *athleteGetter_; }
    TeamListProvider& teamListProvider() { return *teamListProvider_; }
    ExerciseListProvider& exerciseGetter() { return *exerciseGetter_; }

    // Makes another of the user's organisations the active one, lists it and stores the
    // choice. Throws ArgumentError for an id that is not one of the memberships. A choice the
    // database did not take (or whose answer was lost) is written again at each tick of the
    // retry timer until it is, so that the next start reads it.
    QCoro::Task<> switchOrganisation(QString organisationId);
    // Fetches teams, athletes and exercises again, one after the other; a list being read
    // meanwhile gives the answer of that read (see ListRefresh: after this client changed a
    // list, ask for a new read). A read without reply ends at the database's time limits as a
    // refused one does, so the refresh always ends.
    QCoro::Task<> refreshData(ListRefresh answer = ListRefresh::anyRead);
    // The cloud save of a finished recording with the raw-force files of its trials that
    // have none stored yet (their storage paths are written into the trials, and given back
    // when the save fails). isSaving() holds while it runs. Fails with a message for the user;
    // with no active organisation at once, before anything changes. The save key, made once
    // per recording, lets the cloud store a retried save once, as the latest attempt carries
    // it (RecordingSaveFunction). The save is the provider's: it is aborted (and ends with
    // OwnerGone) when the provider goes, or by endSaves().
    QCoro::Task<> addNewRecording(Recording recording, RecordingSaveKey saveKey);
    // Aborts the saves under way: closing the application does so first, while the screens that
    // wait on a save are still there to hear how it ended.
    void endSaves();
    // The owner of the saves begun from now on: it goes with endSaves() and the provider, and
    // every wait of a save ends with it.
    QObject& saveOwner() const { return *saves_; }
    // Stops the list polling, empties the three lists and clears the tag library.
    void clearAllListeners();
    void clearLoginJustCompleted();
    void clearPostAuthError();

    // The user-data fetch: the user record, the organisation names, the roles, then the
    // lists. Started by every sign-in and sign-out and by the retry timer.
    QCoro::Task<> getOrganistionIdAndUserName();

  private:
    std::optional<QString> currentUserId() const;
    FetchGeneration userGeneration() const;
    bool isCurrent(const FetchGeneration& generation) const;
    void setNoUserLoggedIn();
    void processUserData(const QString& userId, const nlohmann::ordered_json& record);
    QCoro::Task<> fetchOrganisationNames(FetchGeneration generation);
    QCoro::Task<> fetchOrgRole(FetchGeneration generation);
    // Writes the user's choice of organisation that the database has not taken yet. A write
    // that fails, or whose answer is lost, leaves the choice unstored: the retry timer writes
    // it again (the write puts one value, so a repeat changes nothing). `report`: a failure
    // goes to the crash-report service, else it is only logged.
    QCoro::Task<> storeActiveOrganisation(bool report);
    QCoro::Task<bool> updateActiveOrganisation(QString organisationId, bool report);
    QCoro::Task<> handleUserDataFailure(QString failure, bool networkFailure);
    QCoro::Task<> logoutUser();
    void setUpOrgListeners();
    void handleGetterError(const QString& error, const QString& context,
                           const std::map<QString, QString>& extra);
    void reportFailure(const QString& what, const QString& failure);
    void armRetryTimer();
    bool isMemberOf(const QString& organisationId) const;

    AuthProviderInterface& auth_;
    CloudDatabase database_;
    CrashReporter& crash_;
    Clock& clock_;
    // The owner of the saves under way. A child: it goes once the provider's pointers to itself
    // are cleared, so that an ending save sees the provider gone.
    QObject* saves_;
    std::unique_ptr<AthleteListProvider> athleteGetter_;
    std::unique_ptr<TeamListProvider> teamListProvider_;
    std::unique_ptr<ExerciseListProvider> exerciseGetter_;
    TagsProvider* tags_ = nullptr;

    std::vector<UserOrgMembership> memberships_;
    QString activeOrganisationId_;
    QString userName_;
    bool isAdmin_ = false;
    bool isFetchingData_ = false;
    bool isSaving_ = false;
    bool loginJustCompleted_ = false;
    std::optional<PostAuthError> postAuthError_;
    std::optional<QString> lastUserId_;
    bool fetchedOnce_ = false;
    bool transientErrorReported_ = false;
    quint64 userFetchCounter_ = 0;
    std::unique_ptr<QObject> retryTimer_;
    // The user's latest choice of organisation while the database does not hold it: the next
    // start would read the former one. Kept for that user until a write of it succeeds, and
    // taken again as the active one when the same user's record is read meanwhile.
    struct UnstoredChoice {
        QString userId;
        QString organisationId;
        friend bool operator==(const UnstoredChoice&, const UnstoredChoice&) = default;
    };
    std::optional<UnstoredChoice> unstoredChoice_;
    // Writes of the choice under way: the retry timer writes only when none is.
    int choiceWrites_ = 0;
};

}  // namespace vg
