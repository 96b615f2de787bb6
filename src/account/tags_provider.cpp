/*
 * Keeps one organisation's tag library in memory and reads it from the cloud. setOrganizationId(),
 * manualRefreshTagsHttp() and loadedLibraryOf() all load through fetchTagsHttp(), which runs
 * loadTags() under a FetchGeneration of user, organisation and counter_. A load that finds itself
 * outdated after a wait ends without touching the tags, so a late reply cannot overwrite newer
 * data. libraryState() is worked out from the sign-in, isInitialized_ and loadFailed_, and
 * changed() tells followers to ask again. A coroutine may resume after the provider is gone, hence
 * the QPointer checks before members are used.
 */
#include "account/tags_provider.h"

#include <QPointer>
#include <algorithm>

#include "account/name_order.h"
#include "core/debug_log.h"

namespace vg {

namespace {

void logTagsProvider(const QString& message) {
    DebugLog::write("TagsProvider", message.toStdString());
}

Date dateOf(const QDateTime& moment) {
    return dateFromMillisecondsSinceEpoch(moment.toMSecsSinceEpoch());
}

}  // namespace

TagsProvider::TagsProvider(CloudDatabase database, ListSession session, SignInSession& signIns,
                           Clock& clock, QObject* parent)
    : QObject(parent),
      // Its loads end with it (see CloudDatabase::ownedBy).
      database_(database.ownedBy(*this)),
      session_(std::move(session)),
      clock_(clock) {
    connect(&signIns, &SignInSession::userChanged, this, &TagsProvider::followSignIn);
}

// Only resets the state to "loading" and announces it. It starts no read: that is left to the
// caller, or to a later setOrganizationId().
void TagsProvider::startLoading() {
    tags_.clear();
    isInitialized_ = false;
    loadFailed_ = false;
    emit changed();
}

void TagsProvider::followSignIn(bool signedIn) {
    if (!signedIn) {
        clearOrganization();
        return;
    }
    // The organisation provider names the new user's organisation once it has read it; until
    // then the library is on its way. A load it may have started already goes on; one for
    // whoever was signed in before is abandoned.
    if (loading_ && !isCurrent(loading_->generation()))
        ReadUnderWay::abandon(loading_);
    // organisationId_ stays as it was, but with isInitialized_ false a setOrganizationId() naming
    // the same organisation loads again instead of returning early.
    startLoading();
}

QString TagsProvider::userId() const {
    return session_.userId ? session_.userId() : QString();
}

bool TagsProvider::isUserLoggedIn() const {
    return !userId().isEmpty();
}

std::vector<TrialTag> TagsProvider::enabledTags() const {
    std::vector<TrialTag> enabled;
    for (const TrialTag& tag : tags_) {
        if (tag.enabled)
            enabled.push_back(tag);
    }
    return enabled;
}

// Answers false while a library is being loaded for the first time, since startLoading() has
// emptied tags_, and for a tag that exists but is disabled.
bool TagsProvider::shows(const std::string& tagId, const QString& organisationId) const {
    if (organisationId.isEmpty() || organisationId != organisationId_)
        return false;
    return std::any_of(tags_.begin(), tags_.end(),
                       [&tagId](const TrialTag& tag) { return tag.enabled && tag.id == tagId; });
}

TagsProvider::LibraryState TagsProvider::libraryState() const {
    // Asked of the session, not of the flags: a start without a stored session is announced
    // by nobody, and no load ever comes for it.
    if (!isUserLoggedIn())
        return LibraryState::signedOut;
    // "Loading" means that no outcome is known yet, not that a read is running: after a sign-in it
    // holds until an organisation is named or reported unavailable.
    if (!isInitialized_)
        return LibraryState::loading;
    return loadFailed_ ? LibraryState::failed : LibraryState::loaded;
}

// Each fetch and each clearOrganization() raises counter_, so a load started as number 4 is
// outdated once the counter reads 5, even for the same organisation. The user is compared too,
// because the session can change hands before followSignIn() hears of it.
bool TagsProvider::isCurrent(const FetchGeneration& generation) const {
    return generation.counter == counter_ && generation.userId == userId();
}

QCoro::Task<> TagsProvider::setOrganizationId(QString organisationId) {
    if (organisationId.isEmpty()) {
        logTagsProvider(QStringLiteral("Empty org ID provided"));
        co_return;
    }
    if (!isUserLoggedIn()) {
        logTagsProvider(QStringLiteral("User not authenticated, clearing data"));
        clearOrganization();
        co_return;
    }
    // A failed load also sets isInitialized_, so naming the same organisation again does not retry
    // it. A retry comes from manualRefreshTagsHttp() or loadedLibraryOf().
    if (organisationId == organisationId_ && isInitialized_) {
        logTagsProvider(QStringLiteral("Already initialized for org: ") + organisationId);
        co_return;
    }
    logTagsProvider(QStringLiteral("Setting organization to: ") + organisationId);
    // Set before startLoading(), whose changed() may run followers at once: they must find the new
    // organisation, not the old one.
    organisationId_ = organisationId;
    startLoading();
    co_await fetchTagsHttp(organisationId);
}

QCoro::Task<> TagsProvider::manualRefreshTagsHttp() {
    const QPointer<TagsProvider> self(this);
    const QString organisationId = activeOrganisation_ ? activeOrganisation_() : QString();
    if (organisationId.isEmpty()) {
        logTagsProvider(QStringLiteral("No organization set, cannot refresh"));
        co_return;
    }
    if (isRefreshing_) {
        logTagsProvider(QStringLiteral("Already refreshing, ignoring request"));
        co_return;
    }
    // Unlike a switch of organisation, a refresh does not call startLoading(), so the present tags
    // stay visible until the reply replaces them.
    isRefreshing_ = true;
    emit changed();
    // Joins a matching load already running. A second fetch would raise counter_ and make the
    // first one's reply worthless.
    if (const std::shared_ptr<ReadUnderWay> load = loadUnderWay(organisationId)) {
        Completion<bool> ended = load->ended();
        co_await ended;
    } else {
        co_await fetchTagsHttp(organisationId);
    }
    if (!self)
        co_return;
    isRefreshing_ = false;
    emit changed();
}

// Waits until the library of the given organisation is settled, starting at most one load of its
// own. With a failed library and nothing running, round 0 fetches and round 1 looks again: it
// returns loaded on success, or failed because loadedAgain is set. The state is judged afresh each
// round, since a sign-out or a switch may have happened during the wait.
QCoro::Task<TagsProvider::LibraryWait> TagsProvider::loadedLibraryOf(QString organisationId) {
    const QPointer<TagsProvider> self(this);
    bool loadedAgain = false;
    // Each round waits for one load to end; a load overtaken by a newer one (a sign-in naming
    // the organisation again) leaves the newer one to wait for.
    for (int round = 0; round < maxLibraryWaits; ++round) {
        if (!self || organisationId.isEmpty())
            co_return LibraryWait::failed;
        if (!isUserLoggedIn())
            co_return LibraryWait::signedOut;
        if (organisationId != organisationId_)
            co_return organisationLeft(organisationId) ? LibraryWait::organisationLeft
                                                       : LibraryWait::failed;
        if (libraryState() == LibraryState::loaded)
            co_return LibraryWait::loaded;
        if (const std::shared_ptr<ReadUnderWay> load = loadUnderWay(organisationId)) {
            Completion<bool> ended = load->ended();
            co_await ended;
            continue;
        }
        if (loadedAgain)
            co_return LibraryWait::failed;
        loadedAgain = true;
        logTagsProvider(QStringLiteral("Loading the library again to judge tags for: ") +
                        organisationId);
        co_await fetchTagsHttp(organisationId);
    }
    co_return LibraryWait::failed;
}

// Tells a switch from a failure. Asked about "A" while "B" is active, it answers true; with no
// active organisation it answers false, and the caller reports a failure.
bool TagsProvider::organisationLeft(const QString& organisationId) const {
    // While a switch clears the library the active organisation already tells where it goes;
    // a library cleared with no other organisation (a refused token) has failed.
    const QString active = activeOrganisation_ ? activeOrganisation_() : organisationId_;
    return !active.isEmpty() && active != organisationId;
}

void TagsProvider::clearOrganization() {
    logTagsProvider(QStringLiteral("Clearing organization data"));
    // Whatever load runs belongs to what is cleared now.
    ++counter_;
    // Raised counter first, then the reset: followers run by changed() already see the old load as
    // outdated. They are told twice, once of the emptied library and once below that nothing more
    // is to come.
    startLoading();
    organisationId_.clear();
    isInitialized_ = true;
    emit changed();
    ReadUnderWay::abandon(loading_);
}

// Ends the "loading" state when no organisation can be named, as otherwise the views would wait
// for a load that never starts.
void TagsProvider::organizationUnavailable() {
    // A library loaded or cleared before stays as it is.
    if (isInitialized_)
        return;
    logTagsProvider(QStringLiteral("Organization unavailable, no tags to load"));
    isInitialized_ = true;
    loadFailed_ = true;
    emit changed();
}

// A load counts only if user, organisation and counter all match the present ones. After
// clearOrganization() has raised the counter, a read still winding down is therefore not joined.
std::shared_ptr<ReadUnderWay> TagsProvider::loadUnderWay(const QString& organisationId) const {
    if (loading_ && !loading_->isOver() &&
        loading_->generation() == FetchGeneration{userId(), organisationId, counter_})
        return loading_;
    return nullptr;
}

QCoro::Task<> TagsProvider::fetchTagsHttp(QString organisationId) {
    if (organisationId.isEmpty())
        co_return;
    // Raising counter_ here makes every earlier load outdated before the new one begins.
    QCoro::Task<> loading =
        ReadUnderWay::carry(*this, loading_, FetchGeneration{userId(), organisationId, ++counter_},
                            database_, [this](FetchGeneration load, CloudDatabase database) {
                                return loadTags(std::move(load), std::move(database));
                            });
    co_await std::move(loading);
}

// After each co_await the provider may be gone or the load overtaken, so both are tested before
// going on. The test of self must come first, since isCurrent() reads members.
QCoro::Task<> TagsProvider::loadTags(FetchGeneration generation, CloudDatabase database) {
    const QPointer<TagsProvider> self(this);
    const QString organisationId = generation.organisationId;
    QString failure;
    try {
        co_await clock_.sleepFor(loadDelay, *this);
        if (!self || !isCurrent(generation))
            co_return;
        const QString token = co_await session_.idToken();
        if (!self || !isCurrent(generation))
            co_return;
        if (token.isEmpty()) {
            logTagsProvider(QStringLiteral("No auth token, clearing data"));
            clearOrganization();
            co_return;
        }
        const QStringList path{QStringLiteral("organisations"), organisationId,
                               QStringLiteral("tag_library")};
        QCoro::Task<HttpResponse> reading = database.get(path, token);
        const HttpResponse response = co_await std::move(reading);
        if (!self || !isCurrent(generation))
            co_return;
        if (response.statusCode == 401) {
            logTagsProvider(QStringLiteral("Auth error (401), clearing data"));
            clearOrganization();
            co_return;
        }
        // Thrown to the handler below, so that a bad status and malformed JSON end in the same
        // failure path.
        if (response.statusCode != 200)
            throw std::runtime_error("Failed to load tags: " + response.body.toStdString());
        const nlohmann::ordered_json library = nlohmann::ordered_json::parse(
            response.body.constData(), response.body.constData() + response.body.size());
        // Valid JSON that is not an object, such as null, counts as a loaded library without tags,
        // not as a failure.
        if (library.is_object())
            parseTagsMap(library);
        else
            tags_.clear();
        isInitialized_ = true;
        loadFailed_ = false;
        emit changed();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Tested again because an exception from a co_await skips the checks that follow it. An
    // outdated load must not mark the newer one's library as failed.
    if (failure.isEmpty() || !self || !isCurrent(generation))
        co_return;
    logTagsProvider(QStringLiteral("Error fetching tags: ") + failure);
    // tags_ is left alone: after a failed refresh the earlier tags are still held, though
    // libraryState() says failed.
    isInitialized_ = true;
    // The views say so: an empty list would read as a library without tags.
    loadFailed_ = true;
    emit changed();
}

// Replaces the tags with those of the reply. Entries that are not objects are passed over, and one
// that fails to parse is logged and dropped, so a single bad tag does not cost the whole library.
void TagsProvider::parseTagsMap(const nlohmann::ordered_json& library) {
    tags_.clear();
    // Taken once, so that all tags of one reply are given the same date even if midnight passes
    // during the loop.
    const Date now = dateOf(clock_.now());
    for (const auto& [id, value] : library.items()) {
        if (!value.is_object())
            continue;
        try {
            tags_.push_back(TrialTag::fromJson(value, id, now));
        } catch (const std::exception& e) {
            logTagsProvider(QStringLiteral("Error parsing tag ") + QString::fromStdString(id) +
                            QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
    // ordered_json yields the entries in the order of the reply, so the list has to be sorted
    // here. enabledTags() keeps this order.
    sortByName(tags_);
}

}  // namespace vg

#include "moc_tags_provider.cpp"
