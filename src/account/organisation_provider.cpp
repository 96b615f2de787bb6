/*
 * Keeps the user's memberships, the active organisation and its lists in step with the sign-in
 * session. A user change fetches the user record, then the organisation names, then the roles, and
 * after that starts the lists and the tag library. After each wait this chain compares its
 * generation (user id and fetch counter), so an outdated fetch stops without touching newer state.
 * A switch takes effect locally at once and is written to the database afterwards; a repeating
 * timer retries a missing organisation or an unwritten choice. Coroutines that use the provider
 * after a wait hold a QPointer to it, as it may be gone by then.
 */
#include "account/organisation_provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <utility>

#include "account/auth_provider_interface.h"
#include "account/tags_provider.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "platform/crash_reporter.h"
#include "platform/http_client.h"
#include "platform/run_detached.h"

namespace vg {

namespace {

constexpr const char* kOrganisationProviderComponent = "OrganisationProvider";

void logOrganisationProvider(const QString& message) {
    DebugLog::write(message.toStdString());
}

// Throws on a body that is not JSON. A body of null parses well, so callers still have to check
// the type of the value.
nlohmann::ordered_json parseBody(const QByteArray& body) {
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size());
}

// The text form of an id the user record lists.
QString idText(const nlohmann::ordered_json& value) {
    // dump() would keep the quotes of a string, so strings are taken directly; a numeric id 42
    // becomes the text 42.
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// Failures after which the user stays signed in and the fetch is tried again.
bool isTransient(const QString& failure, bool networkFailure) {
    // Failures are told apart by their text. The space before 401 and 403 keeps a longer number
    // that ends in those digits, such as 1401, from matching.
    if (networkFailure)
        return true;
    for (const char* marker : {"No user logged in", "Network error", "Permission denied",
                               "No ID token found", " 401", " 403"}) {
        if (failure.contains(QLatin1String(marker)))
            return true;
    }
    return failure.contains(QLatin1String("unauthorized"), Qt::CaseInsensitive);
}

// These are the texts thrown by getOrganistionIdAndUserName and processUserData. They decide
// whether the user is signed out, so rewording a throw means changing the match here as well.
bool isBadUserData(const QString& failure) {
    return failure.contains(QLatin1String("Invalid user data format")) ||
           failure.contains(QLatin1String("No organisations found"));
}

}  // namespace

OrganisationProvider::OrganisationProvider(AuthProviderInterface& auth, CloudDatabase database,
                                           CrashReporter& crashReporter, Clock& clock,
                                           QObject* parent)
    : OrganisationLists(parent),
      auth_(auth),
      // Its fetches and its lists' polls are its own: they end with it, so that none waits
      // on for a reply (a poll the server holds) once the provider is gone.
      database_(database.ownedBy(*this)),
      crash_(crashReporter),
      clock_(clock),
      saves_(new QObject(this)) {
    // The session points at auth, and the lists keep using it, so auth must outlive this provider.
    const ListSession session = ListSession::of(auth);
    const auto onError = [this](const QString& error, const QString& context,
                                const std::map<QString, QString>& extra) {
        handleGetterError(error, context, extra);
    };
    // The athlete list is given no error handler; handleGetterError is wired to the teams and the
    // exercises alone.
    athleteGetter_ = std::make_unique<AthleteListProvider>(database_, session, nullptr, clock_);
    teamListProvider_ = std::make_unique<TeamListProvider>(database_, session, onError, clock_);
    exerciseGetter_ = std::make_unique<ExerciseListProvider>(database_, session, onError, clock_);
    // The casts give the three pointers one common type for the loop. Each list's change is passed
    // on as a change of the provider, so a view needs to watch one object.
    for (BaseOrganisationDataGetter* list :
         {static_cast<BaseOrganisationDataGetter*>(athleteGetter_.get()),
          static_cast<BaseOrganisationDataGetter*>(teamListProvider_.get()),
          static_cast<BaseOrganisationDataGetter*>(exerciseGetter_.get())}) {
        connect(list, &BaseOrganisationDataGetter::changed, this, &OrganisationLists::changed);
    }
    // This also runs on sign-out, where the fetch finds no user and resets the state. Construction
    // itself fetches nothing: a user who is already signed in is picked up by the retry timer if
    // no signal comes first.
    connect(&auth_, &SignInSession::userChanged, this, [this] {
        runDetached(getOrganistionIdAndUserName(), kOrganisationProviderComponent,
                    "Fetching the user's data");
    });
    armRetryTimer();
}

OrganisationProvider::~OrganisationProvider() = default;

// The tag library gets a function, not a copy of the id, so it reads whichever organisation is
// active when it asks. The function uses this provider and must not be called once the provider is
// gone.
void OrganisationProvider::attachTags(TagsProvider* tags) {
    tags_ = tags;
    if (tags_ != nullptr)
        tags_->setActiveOrganisation([this] { return activeOrganisationId_; });
}

// --- reading the state ---

std::optional<QString> OrganisationProvider::currentUserId() const {
    if (const AuthUser* user = auth_.currentUser())
        return user->localId();
    return std::nullopt;
}

bool OrganisationProvider::isLoggedIn() const {
    return currentUserId().has_value();
}

std::optional<QString> OrganisationProvider::currentUserEmail() const {
    if (const AuthUser* user = auth_.currentUser())
        return user->email();
    return std::nullopt;
}

std::optional<UserOrgMembership> OrganisationProvider::currentMembership() const {
    // None is returned when the active id is not among the memberships, which can happen because
    // the user record names the active organisation separately. isAthlete() and isCoachOrOwner()
    // are then both false.
    for (const UserOrgMembership& membership : memberships_) {
        if (QString::fromStdString(membership.orgId) == activeOrganisationId_)
            return membership;
    }
    return std::nullopt;
}

bool OrganisationProvider::isAthlete() const {
    const auto membership = currentMembership();
    return membership && membership->isAthlete();
}

bool OrganisationProvider::isCoachOrOwner() const {
    const auto membership = currentMembership();
    return membership && membership->canManage();
}

std::optional<std::string> OrganisationProvider::linkedAthleteId() const {
    const auto membership = currentMembership();
    return membership ? membership->athleteId : std::nullopt;
}

std::vector<Exercise> OrganisationProvider::exercisesFor(DeviceType kind) const {
    return exerciseGetter_->exercisesFor(kind);
}

void OrganisationProvider::clearLoginJustCompleted() {
    // Clearing a flag that is already down sends no changed(), so a view may call this from its
    // own update without starting a loop.
    if (!loginJustCompleted_)
        return;
    loginJustCompleted_ = false;
    emit changed();
}

void OrganisationProvider::clearPostAuthError() {
    if (!postAuthError_)
        return;
    postAuthError_.reset();
    emit changed();
}

// --- generations ---

FetchGeneration OrganisationProvider::userGeneration() const {
    // The middle field stays empty here, so the user and the counter decide. A fetch begun as
    // counter 3 is outdated as soon as another begins as 4, even for the same user.
    return {currentUserId().value_or(QString()), QString(), userFetchCounter_};
}

bool OrganisationProvider::isCurrent(const FetchGeneration& generation) const {
    return generation == userGeneration();
}

// --- the user-data fetch ---

void OrganisationProvider::setNoUserLoggedIn() {
    activeOrganisationId_.clear();
    userName_.clear();
    isAdmin_ = false;
    // A fetch of the user that left is dropped; it never comes back to lower the flag.
    isFetchingData_ = false;
    clearAllListeners();
    emit changed();
}

// Runs the whole fetch for the current user. Failures inside it are collected as text and handled
// at the end, after the fetching flag is down, because a coroutine cannot await inside a catch
// block.
QCoro::Task<> OrganisationProvider::getOrganistionIdAndUserName() {
    const QPointer<OrganisationProvider> self(this);
    const std::optional<QString> userId = currentUserId();
    const bool fetchedBefore = fetchedOnce_;
    fetchedOnce_ = true;
    // Raised before the check for a user, so that a sign-out also makes a fetch still in flight
    // outdated.
    ++userFetchCounter_;
    if (!userId) {
        logOrganisationProvider(
            QStringLiteral("getOrganistionId could not run - currentUser was null"));
        // Forgetting the user makes the next sign-in count as a new login, even when the same
        // person comes back.
        lastUserId_.reset();
        setNoUserLoggedIn();
        co_return;
    }
    const FetchGeneration generation = userGeneration();
    // The first fetch of a run is no new login, and neither is a retry for the same user. After a
    // sign-out lastUserId_ is empty, so the next user differs from it and loginJustCompleted_ can
    // be raised.
    const bool differentUser = fetchedBefore && lastUserId_ != userId;
    lastUserId_ = userId;
    isFetchingData_ = true;
    emit changed();

    QString failure;
    bool networkFailure = false;
    try {
        const QString token = co_await auth_.getIdToken();
        // self is tested first, since isCurrent() may not be called on a provider that is gone.
        // The same pair follows each wait in this chain.
        if (!self || !isCurrent(generation))
            co_return;
        // This text is one of the transient markers, so a missing token keeps the user signed in.
        if (token.isEmpty())
            throw StateError("No ID token found for user");
        const QStringList path{QStringLiteral("users"), *userId};
        const HttpResponse response = co_await database_.get(path, token);
        if (!self || !isCurrent(generation))
            co_return;
        if (response.statusCode != 200)
            throw std::runtime_error("Failed to load user data: " + response.body.toStdString());
        nlohmann::ordered_json record;
        try {
            record = parseBody(response.body);
        } catch (const std::exception&) {
            // A broken body is turned into null, so that it takes the same path as valid JSON of
            // the wrong type.
            record = nullptr;
        }
        if (!record.is_object())
            throw FormatError("Invalid user data format");
        processUserData(*userId, record);
        if (differentUser)
            loginJustCompleted_ = true;
        // Announces the memberships while their names and roles are still being fetched, so the
        // views can already show the active organisation.
        emit changed();

        co_await fetchOrganisationNames(generation);
        if (!self || !isCurrent(generation))
            co_return;
        co_await fetchOrgRole(generation);
        if (!self || !isCurrent(generation))
            co_return;
        // The lists start after the roles because listen() is handed the membership, role and
        // linked athlete included. Failed name or role reads are reported in their own steps and
        // do not prevent this.
        setUpOrgListeners();
        // Only a fetch that got this far re-arms the report, so a long outage is reported once and
        // not at every retry.
        transientErrorReported_ = false;
    } catch (const HttpNetworkError& e) {
        networkFailure = true;
        failure = QString::fromUtf8(e.what());
    } catch (const HttpTimeoutError& e) {
        networkFailure = true;
        failure = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // An outdated fetch leaves the flag alone and drops its failure; the newer fetch, or the
    // sign-out, has taken charge of both.
    if (!self || !isCurrent(generation))
        co_return;
    isFetchingData_ = false;
    emit changed();
    if (!failure.isEmpty())
        co_await handleUserDataFailure(failure, networkFailure);
}

// Takes memberships, active organisation, name and admin flag from the user record. Throws when
// the record lists no organisation. Other fields that are missing or of the wrong type fall back
// to a default instead of failing the fetch.
void OrganisationProvider::processUserData(const QString& userId,
                                           const nlohmann::ordered_json& record) {
    const auto organisations = record.find("organisations");
    if (organisations == record.end() || !organisations->is_array() || organisations->empty()) {
        // The memberships of whoever was signed in before are not this user's.
        memberships_.clear();
        activeOrganisationId_.clear();
        throw FormatError("No organisations found");
    }
    std::vector<UserOrgMembership> memberships;
    QJsonArray ids;
    for (const nlohmann::ordered_json& id : *organisations) {
        // Name and role are placeholders here; fetchOrganisationNames and fetchOrgRole fill them
        // in afterwards.
        memberships.push_back({idText(id).toStdString(), "", UserOrgRole::coach, std::nullopt});
        ids.append(idText(id));
    }
    memberships_ = std::move(memberships);

    const auto active = record.find("active_organisation_vg2");
    // An absent, empty or non-text value selects the first organisation listed. front() is valid
    // because an empty list has already been thrown out above.
    activeOrganisationId_ =
        active != record.end() && active->is_string() && !active->get<std::string>().empty()
            ? QString::fromStdString(active->get<std::string>())
            : QString::fromStdString(memberships_.front().orgId);
    // After a switch from A to B, a record that still says A leaves B active, and one that says B
    // ends the pending choice. A choice made by another user is passed over.
    if (unstoredChoice_ && unstoredChoice_->userId == userId) {
        // The user's latest choice stands over the record that the database has not updated
        // yet; a record that holds it, or memberships without it, end it.
        if (unstoredChoice_->organisationId == activeOrganisationId_ ||
            !isMemberOf(unstoredChoice_->organisationId))
            unstoredChoice_.reset();
        else
            activeOrganisationId_ = unstoredChoice_->organisationId;
    }
    const auto name = record.find("name");
    userName_ = name != record.end() && name->is_string()
                    ? QString::fromStdString(name->get<std::string>())
                    : QString();
    const auto admin = record.find("is_admin");
    // Only a JSON true counts; the text "true" or the number 1 leaves the flag down.
    isAdmin_ = admin != record.end() && admin->is_boolean() && admin->get<bool>();

    crash_.setUser(CrashUser{userId, currentUserEmail().value_or(QString()), userName_});
    crash_.setTag(QStringLiteral("organisation_id"), activeOrganisationId_);
    crash_.setContext(QStringLiteral("organisations"),
                      QJsonObject{{QStringLiteral("organisations"), ids}});
    logOrganisationProvider(QStringLiteral("currentUser: ") + userId);
}

// Reads the names one after another and fills them into memberships_. The index stays valid across
// the waits: this pass starts after its own fetch filled the list, and a later refill comes with a
// raised counter, which ends this pass first.
QCoro::Task<> OrganisationProvider::fetchOrganisationNames(FetchGeneration generation) {
    const QPointer<OrganisationProvider> self(this);
    try {
        for (std::size_t i = 0; i < memberships_.size(); ++i) {
            const QString token = co_await auth_.getIdToken();
            if (!self || !isCurrent(generation))
                co_return;
            if (token.isEmpty())
                continue;
            const QString orgId = QString::fromStdString(memberships_[i].orgId);
            const QStringList path{QStringLiteral("organisations"), orgId, QStringLiteral("name")};
            const HttpResponse response = co_await database_.get(path, token);
            if (!self || !isCurrent(generation))
                co_return;
            // The id stands in for the name on any status other than 200, and also when the value
            // is not a text.
            QString name = orgId;
            if (response.statusCode == 200) {
                try {
                    const nlohmann::ordered_json value = parseBody(response.body);
                    if (value.is_string())
                        name = QString::fromStdString(value.get<std::string>());
                } catch (const std::exception&) {
                    // Not JSON: the id stands for the name.
                }
            }
            UserOrgMembership named = memberships_[i];
            named.name = name.toStdString();
            memberships_[i] = std::move(named);
        }
        emit changed();
    } catch (const std::exception& e) {
        // An error that reaches an outdated pass is dropped. Otherwise it is reported here and
        // goes no further, so the caller carries on with the roles.
        if (!self || !isCurrent(generation))
            co_return;
        reportFailure(QStringLiteral("Error fetching organisation names: "),
                      QString::fromUtf8(e.what()));
    }
}

// Reads the user's member record in each organisation, not just the active one. It runs both in
// the user fetch and after a switch. An entry whose record cannot be read or has no role is
// skipped and keeps what it held.
QCoro::Task<> OrganisationProvider::fetchOrgRole(FetchGeneration generation) {
    const QPointer<OrganisationProvider> self(this);
    // Read once for the whole loop; the generation includes the user id, so the loop ends if
    // another user signs in.
    const std::optional<QString> userId = currentUserId();
    if (!userId || activeOrganisationId_.isEmpty())
        co_return;
    try {
        for (std::size_t i = 0; i < memberships_.size(); ++i) {
            const QString token = co_await auth_.getIdToken();
            if (!self || !isCurrent(generation))
                co_return;
            if (token.isEmpty())
                continue;
            const QString orgId = QString::fromStdString(memberships_[i].orgId);
            const QStringList path{QStringLiteral("organisations"), orgId,
                                   QStringLiteral("members"), *userId};
            const HttpResponse response = co_await database_.get(path, token);
            if (!self || !isCurrent(generation))
                co_return;
            if (response.statusCode != 200)
                continue;
            nlohmann::ordered_json member;
            try {
                member = parseBody(response.body);
            } catch (const std::exception&) {
                continue;
            }
            if (!member.is_object() || !member.contains("role") || !member["role"].is_string())
                continue;
            UserOrgMembership updated = memberships_[i];
            updated.role = userOrgRoleFromString(member["role"].get<std::string>());
            const auto linked = member.find("linked_athlete_id");
            // A record without a linked athlete removes a link held from an earlier read.
            updated.athleteId = linked != member.end() && linked->is_string()
                                    ? std::optional(linked->get<std::string>())
                                    : std::nullopt;
            memberships_[i] = updated;
            // All roles are stored, but only that of the active organisation is worth a log line.
            if (orgId == activeOrganisationId_) {
                QString line = QStringLiteral("User role in org ") + orgId + QStringLiteral(": ") +
                               QString::fromStdString(toString(updated.role));
                if (updated.athleteId)
                    line += QStringLiteral(", linked athlete: ") +
                            QString::fromStdString(*updated.athleteId);
                logOrganisationProvider(line);
            }
        }
        emit changed();
    } catch (const std::exception& e) {
        if (!self || !isCurrent(generation))
            co_return;
        reportFailure(QStringLiteral("Error fetching user role: "), QString::fromUtf8(e.what()));
    }
}

// Sorts a failed fetch into three outcomes: a transient failure keeps the user signed in, an
// unusable user record signs the user out, and anything else is reported as an exception with the
// session left as it is.
QCoro::Task<> OrganisationProvider::handleUserDataFailure(QString failure, bool networkFailure) {
    const QString email = currentUserEmail().value_or(QStringLiteral("unknown"));
    // No organisation comes of this fetch: the tag library waits for none until a retry.
    if (tags_ != nullptr)
        tags_->organizationUnavailable();
    if (isTransient(failure, networkFailure)) {
        logOrganisationProvider(QStringLiteral("Transient error - keeping user logged in: ") +
                                failure);
        // Reported once per outage; the next complete fetch lowers the flag again.
        if (!transientErrorReported_) {
            transientErrorReported_ = true;
            crash_.captureMessage(QStringLiteral("Transient user data retrieval error: ") + email,
                                  CrashLevel::info, {failure, QStringLiteral("windows")});
        }
        co_return;
    }
    if (isBadUserData(failure)) {
        if (failure.contains(QLatin1String("No organisations found"))) {
            // Set before the sign-out so that the reason is there when the session ends.
            // setNoUserLoggedIn leaves it alone, and it stays until clearPostAuthError().
            postAuthError_ = PostAuthError::noOrganisation;
            emit changed();
        }
        crash_.captureMessage(QStringLiteral("User data retrieval failed - logging out: ") + email,
                              CrashLevel::warning, {failure});
        co_await logoutUser();
        co_return;
    }
    crash_.captureException(QStringLiteral("Exception"), failure);
}

QCoro::Task<> OrganisationProvider::logoutUser() {
    if (!currentUserId())
        co_return;
    // A failed sign-out is only logged, so the caller ends normally. Nothing after the wait
    // touches a member, which is why no QPointer is held here.
    try {
        co_await auth_.signOutAll();
        logOrganisationProvider(QStringLiteral("User logged out due to data retrieval failure"));
    } catch (const std::exception& e) {
        logOrganisationProvider(QStringLiteral("Error during logout: ") +
                                QString::fromUtf8(e.what()));
    }
}

// Saves one recording with its raw data files. The recording is taken by value, so the coroutine
// works on its own copy for the whole save. An error thrown here reaches the caller when it awaits
// the task.
QCoro::Task<> OrganisationProvider::addNewRecording(Recording recording, RecordingSaveKey saveKey) {
    if (activeOrganisationId_.isEmpty())
        throw std::runtime_error(
            "No organisation selected. Please select an organisation and try again.");
    const QPointer<OrganisationProvider> self(this);
    // Copied before the wait, so that switching organisation during the save does not redirect it.
    const QString organisationId = activeOrganisationId_;
    const QString athleteId = QString::fromStdString(recording.athleteId);
    // Made of copies: the provider may go while the save runs (which ends it).
    const RecordingSaveFunction saveFunction(auth_, database_.urls(), database_.http(), crash_,
                                             *saves_);
    isSaving_ = true;
    emit changed();
    RawDataUploads uploads(organisationId, athleteId, saveKey.fileNames);
    // The exception is held back until the paths are restored and the saving flag is down, and
    // then passed on. It lives in the coroutine's frame, so the caller gets it even if the
    // provider has gone.
    std::exception_ptr failure;
    try {
        uploads.prepareJumpsForUpload(recording);
        uploads.preparePogoForUpload(recording);
        uploads.prepareIsometricForUpload(recording);
        co_await saveFunction.saveRecordingViaCloudFunction(organisationId, athleteId, recording,
                                                            uploads.entries(), saveKey);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed save leaves no path behind that names a file that was never stored.
    if (failure)
        uploads.restorePaths();
    if (self) {
        isSaving_ = false;
        emit changed();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Ends the saves in progress by deleting the object they are bound to. The replacement is in place
// before the old one is deleted, so saves_ points at a live object throughout, and new saves can
// start straight away.
void OrganisationProvider::endSaves() {
    delete std::exchange(saves_, new QObject(this));
}

void OrganisationProvider::reportFailure(const QString& what, const QString& failure) {
    logOrganisationProvider(what + failure);
    crash_.captureException(QStringLiteral("Exception"), what + failure);
}

// --- the lists ---

void OrganisationProvider::clearAllListeners() {
    // Stops the lists and the tag library of the organisation being left. Used at sign-out, and
    // before each new start so that no list listens twice.
    athleteGetter_->clearAndCancelListeners();
    teamListProvider_->clearAndCancelListeners();
    exerciseGetter_->clearAndCancelListeners();
    if (tags_ != nullptr)
        tags_->clearOrganization();
}

void OrganisationProvider::setUpOrgListeners() {
    clearAllListeners();
    if (activeOrganisationId_.isEmpty())
        return;
    // Empty when the active id is not among the memberships; the lists are still started and are
    // handed that empty value.
    const std::optional<UserOrgMembership> membership = currentMembership();
    // The three lists and the tags start without waiting for one another, so a slow one does not
    // hold up the rest.
    runDetached(athleteGetter_->listen(membership), kOrganisationProviderComponent,
                "Listing athletes");
    runDetached(teamListProvider_->listen(membership), kOrganisationProviderComponent,
                "Listing teams");
    runDetached(exerciseGetter_->listen(membership), kOrganisationProviderComponent,
                "Listing exercises");
    if (tags_ != nullptr)
        runDetached(tags_->setOrganizationId(activeOrganisationId_), kOrganisationProviderComponent,
                    "Loading tags");
}

void OrganisationProvider::handleGetterError(const QString& error, const QString& context,
                                             const std::map<QString, QString>& extra) {
    logOrganisationProvider(QStringLiteral("Error in ") + context + QStringLiteral(": ") + error);
    QMap<QString, QString> tags{{QStringLiteral("context"), context}};
    // An extra entry that is itself named "context" replaces the one set above, as insert()
    // overwrites an existing key.
    for (const auto& [key, value] : extra)
        tags.insert(key, value);
    crash_.captureException(QStringLiteral("Exception"), error, tags);
}

// Reads the three lists again, one after another. A thrown error skips the lists that remain and
// is reported once.
QCoro::Task<> OrganisationProvider::refreshData(ListRefresh answer) {
    const QPointer<OrganisationProvider> self(this);
    if (activeOrganisationId_.isEmpty())
        co_return;
    isFetchingData_ = true;
    emit changed();
    QString failure;
    try {
        // The flag holds Save off until the three reads end; each has the database's request
        // limit, and one that runs out ends as a refusal, so the flag always comes down.
        co_await teamListProvider_->refresh(answer);
        // The lists belong to the provider, so each further read first checks that it still
        // exists.
        if (self)
            co_await athleteGetter_->refresh(answer);
        if (self)
            co_await exerciseGetter_->refresh(answer);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        reportFailure(QStringLiteral("Error refreshing user data: "), failure);
    isFetchingData_ = false;
    emit changed();
}

// --- switching ---

QCoro::Task<> OrganisationProvider::switchOrganisation(QString organisationId) {
    const QPointer<OrganisationProvider> self(this);
    // Checked before anything changes, so a refused switch leaves the current organisation and its
    // lists running.
    if (!isMemberOf(organisationId))
        throw ArgumentError("Organisation " + organisationId.toStdString() +
                            " not found in user organisations");
    if (organisationId == activeOrganisationId_)
        co_return;
    // A switch does not raise the counter, so it does not cancel a user fetch in progress; a new
    // fetch or a sign-out does cancel the rest of the switch.
    const FetchGeneration generation = userGeneration();
    // refreshData() lowers the flag at the end of the switch. If the switch is cut short by a
    // newer fetch or a sign-out, that one lowers it.
    isFetchingData_ = true;
    emit changed();
    activeOrganisationId_ = organisationId;
    crash_.setTag(QStringLiteral("organisation_id"), activeOrganisationId_);
    clearAllListeners();
    setUpOrgListeners();
    emit changed();

    // Recorded before the write, because storeActiveOrganisation takes what to write from here. It
    // also replaces an older choice that was still waiting.
    if (!generation.userId.isEmpty())
        unstoredChoice_ = UnstoredChoice{generation.userId, organisationId};
    co_await storeActiveOrganisation(true);
    if (!self || !isCurrent(generation))
        co_return;
    // The lists were started with the membership as known at the time; the role is read anew now,
    // and the refresh after it brings in the current entries.
    co_await fetchOrgRole(generation);
    if (!self || !isCurrent(generation))
        co_return;
    co_await refreshData();
}

QCoro::Task<> OrganisationProvider::storeActiveOrganisation(bool report) {
    const QPointer<OrganisationProvider> self(this);
    // Signed out, currentUserId() is empty and differs from any id, so a choice is written only
    // while the user who made it is signed in.
    if (!unstoredChoice_ || currentUserId() != unstoredChoice_->userId)
        co_return;
    // Copied because the member may change during the wait: if the user moves on to C while B is
    // being written, B no longer equals the pending choice and C stays pending.
    const UnstoredChoice choice = *unstoredChoice_;
    // A count and not a flag, since quick switches can have several writes under way; the retry
    // timer holds back until all have ended.
    ++choiceWrites_;
    const bool stored = co_await updateActiveOrganisation(choice.organisationId, report);
    if (!self)
        co_return;
    --choiceWrites_;
    // A later switch made meanwhile is a choice of its own, written by its own switch.
    if (stored && unstoredChoice_ == choice)
        unstoredChoice_.reset();
}

// Writes the id to the user record and returns whether the database took it. Errors become a false
// result, so storeActiveOrganisation always gets to lower its count while the provider lives.
QCoro::Task<bool> OrganisationProvider::updateActiveOrganisation(QString organisationId,
                                                                 bool report) {
    const QPointer<OrganisationProvider> self(this);
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        co_return false;
    QString failure;
    try {
        const QString token = co_await auth_.getIdToken();
        if (!self)
            co_return false;
        if (token.isEmpty())
            throw StateError("No ID token found for user");
        // The database expects a JSON value, so the id is sent as a quoted and escaped string: abc
        // goes out as "abc".
        const QByteArray body =
            QByteArray::fromStdString(nlohmann::json(organisationId.toStdString()).dump());
        const QStringList path{QStringLiteral("users"), *userId,
                               QStringLiteral("active_organisation_vg2")};
        const HttpResponse response = co_await database_.put(path, body, token);
        if (response.statusCode != 200)
            throw std::runtime_error("Failed to update active organisation: " +
                                     response.body.toStdString());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Without the provider the answer is false even if the write succeeded; the caller checks for
    // itself before it uses the result.
    if (!self)
        co_return false;
    // The local choice stands for this run whatever the store did; the retry timer writes it
    // again. Only the switch's own write is reported, not every retry of it.
    if (!failure.isEmpty()) {
        const QString what = QStringLiteral("Error updating active organisation: ");
        if (report)
            reportFailure(what, failure);
        else
            logOrganisationProvider(what + failure);
    }
    co_return failure.isEmpty();
}

bool OrganisationProvider::isMemberOf(const QString& organisationId) const {
    return std::any_of(memberships_.begin(), memberships_.end(), [&](const auto& m) {
        return QString::fromStdString(m.orgId) == organisationId;
    });
}

// --- the retry timer ---

void OrganisationProvider::armRetryTimer() {
    // The timer's one context for the whole life of the provider; it goes with the provider.
    if (!retryTimer_)
        retryTimer_ = std::make_unique<QObject>();
    // Each tick arms the next one before doing its work, so the retries continue whatever this
    // tick finds.
    clock_.callAfter(retryInterval, retryTimer_.get(), [this] {
        armRetryTimer();
        // A user without an organisation comes first, unless a fetch is already running. Otherwise
        // an unwritten choice is sent again, provided no write is under way and the choice is
        // still the active organisation.
        if (isLoggedIn() && activeOrganisationId_.isEmpty() && !isFetchingData_)
            runDetached(getOrganistionIdAndUserName(), kOrganisationProviderComponent,
                        "Fetching the user's data");
        else if (unstoredChoice_ && choiceWrites_ == 0 &&
                 unstoredChoice_->organisationId == activeOrganisationId_)
            runDetached(storeActiveOrganisation(false), kOrganisationProviderComponent,
                        "Storing the active organisation");
    });
}

}  // namespace vg

#include "moc_organisation_provider.cpp"
