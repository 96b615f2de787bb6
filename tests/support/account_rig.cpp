/*
 * Runs the account providers against the in-process cloud and turns their asynchronous work into
 * blocking calls. The sign-in session is built first, then the tag library, then the organisation
 * provider that refers to both; teardown goes the other way. Two kinds of time meet here: waits
 * turn the event loop in real time, while the providers' delays and limits count on the manual
 * clock, which stands still until advanced. The helpers that pass time therefore let the traffic
 * catch up before each step of the clock.
 */
#include "support/account_rig.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>

#include "account/cloud_database.h"
#include "account/recording_save_function.h"
#include "platform/proxy_http_client.h"
#include "support/running_task.h"

namespace vg::test {

AccountRig::AccountRig(ManualClock& clock, const QString& seedFile, Parts parts)
    : clock(clock), cloud(clock, seedFile), crashReporter(clock), parts_(parts) {
    CrashReportOptions options;
    options.dsn = cloud.crashDsn();
    crashReporter.start(options);
    build();
}

AccountRig::~AccountRig() {
    // Lets the waits that run on the clock end (a tag library's delay, a refresh's pause)
    // before their owners go, so that no coroutine is left suspended on this clock.
    clock.advance(std::chrono::seconds(5));
    settle();
    // The organisation provider goes first because it holds a plain pointer to the tag library and
    // a reference to the session; the library refers to the session too, so the session goes last.
    organisation_.reset();
    tags_.reset();
    auth_.reset();
}

Urls AccountRig::urls() const {
    BuildSettings settings;
    settings.identityUrl = cloud.identityUrl();
    settings.tokenUrl = cloud.tokenUrl();
    settings.databaseUrl = cloud.databaseUrl();
    settings.functionsBaseUrl = cloud.functionsUrl();
    settings.storageUrl = cloud.storageUrl();
    return Urls(settings);
}

void AccountRig::build() {
    auth_ = std::make_unique<WindowsAuthProvider>(urls(), cloud.apiKey(), preferences.preferences(),
                                                  credentials, crashReporter, clock);
    // With `sessionOnly` both pointers stay null, so `organisation()`, `tags()`,
    // `waitForOrganisation` and `switchOrganisation` must not be used on such a rig.
    if (parts_ == Parts::all) {
        const CloudDatabase database(urls(), HttpClient(clock));
        tags_ = std::make_unique<TagsProvider>(database, ListSession::of(*auth_), *auth_, clock);
        organisation_ =
            std::make_unique<OrganisationProvider>(*auth_, database, crashReporter, clock);
        organisation_->attachTags(tags_.get());
    }
    RunningTask<void> initialized(auth_->ensureInitialized());
    initialized.waitUntilDone();
    settle();
}

void AccountRig::restart() {
    organisation_.reset();
    tags_.reset();
    auth_.reset();
    // Runs while no provider exists, so none is using the preferences when they restart. The
    // cloud, the credentials and the clock carry over untouched.
    preferences.restart();
    build();
}

void AccountRig::endOrganisationSide() {
    organisation_.reset();
    tags_.reset();
}

void AccountRig::signIn(const QString& email, const QString& password) {
    RunningTask<void> login(auth_->login(email, password));
    if (!login.waitUntilDone())
        throw std::runtime_error("the sign-in did not end");
    // Rethrows the error of a failed login here, in the caller's stack; a login that never ended
    // has already thrown above.
    login.value();
    settle();
}

void AccountRig::signOut() {
    RunningTask<void> signOut(auth_->signOutAll());
    signOut.waitUntilDone();
    settle();
}

void AccountRig::waitForOrganisation() {
    OrganisationProvider& org = *organisation_;
    waitUntil([&] {
        return !org.activeOrganisationId().isEmpty() && !org.isFetchingData() &&
               org.athleteGetter().isLoaded() && org.teamListProvider().isLoaded() &&
               org.exerciseGetter().isLoaded();
    });
    // Waiting alone would never end the library's delay, since it counts on the manual clock.
    clock.advance(TagsProvider::loadDelay);
    waitUntil([&] { return tags_->isInitialized(); });
}

bool AccountRig::switchOrganisation(const QString& organisationId) {
    RunningTask<void> switching(organisation_->switchOrganisation(organisationId));
    if (!switching.waitUntilDone())
        return false;
    waitForOrganisation();
    settle();
    // Checks both ids because the provider and the tag library each keep their own.
    return organisation_->activeOrganisationId() == organisationId &&
           tags_->organisationId() == organisationId &&
           tags_->libraryState() == TagsProvider::LibraryState::loaded;
}

void AccountRig::settle() {
    // Several rounds, because handling one event can post further ones.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool AccountRig::waitUntil(const std::function<bool()>& condition) {
    // The qualifier picks the free function; the bare name would find this member and recurse
    // without end.
    return test::waitUntil(condition);
}

int AccountRig::unfinishedReplies(const QString& pathPart) {
    int count = 0;
    // Relies on the client being the parent of its replies, so a deleted reply drops out of the
    // count. An empty text matches every path.
    for (const QNetworkReply* reply : ProxyHttpClient::client().findChildren<QNetworkReply*>()) {
        if (!reply->isFinished() && reply->url().path().contains(pathPart))
            ++count;
    }
    return count;
}

bool AccountRig::waitForReplies(const QString& pathPart) {
    const bool answered = waitUntil([&] { return unfinishedReplies(pathPart) == 0; });
    // A reply can be finished while work that follows from it is still queued.
    settle();
    return answered;
}

bool AccountRig::waitForRequests(const QString& pathPart, int count) const {
    // The count is the total in the cloud's log, not the number since the call, and must match
    // exactly: waiting for 1 when 2 have arrived fails.
    return waitUntil([&] { return requestsTo(pathPart) == count && sent.unsent(pathPart) == 0; });
}

void AccountRig::passTime(ManualClock& clock, const SentRequests& sent,
                          std::chrono::milliseconds duration) {
    const std::chrono::milliseconds step = CloudDatabase::stallTimeout / 2;
    while (duration > std::chrono::milliseconds(0)) {
        // In real time a request is on its way, with all its body, long before a step of this
        // size has passed.
        waitUntil([&] { return sent.unsent() == 0 && sent.bodiesGoing() == 0; });
        // Keeps the last step from overshooting: if the step were 10 s, 25 s would pass as 10, 10
        // and 5.
        const std::chrono::milliseconds next = std::min(step, duration);
        clock.advance(next);
        duration -= next;
        // Only database paths are waited for, so a request held on another path does not stall the
        // loop.
        waitForReplies(QStringLiteral("/db/"));
    }
}

void AccountRig::passTimeSlowly(std::chrono::seconds duration) {
    const auto caughtUp = [this] {
        return sent.unsent() == 0 &&
               cloud.clientHoldsSlowReplies(ProxyHttpClient::client(), QString());
    };
    for (auto passed = std::chrono::seconds(0); passed < duration;
         passed += std::chrono::seconds(1)) {
        waitUntil(caughtUp);
        clock.advance(std::chrono::seconds(1));
    }
    // The loop waits before each second, so what the last second set going still has to be taken
    // in.
    waitUntil(caughtUp);
    settle();
}

std::chrono::milliseconds AccountRig::saveWait(const CloudServer& cloud) {
    qsizetype length = 0;
    for (const QJsonValue& entry : cloud.requestLog()) {
        const QJsonObject request = entry.toObject();
        // Each match overwrites the length, so the last save in the log counts; with none it stays
        // 0.
        if (request.value(QStringLiteral("path"))
                .toString()
                .contains(QLatin1String("save_recording")))
            length = request.value(QStringLiteral("headers"))
                         .toObject()
                         .value(QStringLiteral("Content-Length"))
                         .toString()
                         .toLongLong();
    }
    const HttpRequest::UploadLimits limits = RecordingSaveFunction::uploadLimits(length);
    return limits.arrival + limits.answer;
}

int AccountRig::requestsTo(const QString& pathPart) const {
    int count = 0;
    for (const QJsonValue& entry : cloud.requestLog()) {
        if (entry.toObject().value(QStringLiteral("path")).toString().contains(pathPart))
            ++count;
    }
    return count;
}

}  // namespace vg::test
