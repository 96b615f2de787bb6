#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "account/windows_auth_provider.h"
#include "platform/crash_reporter.h"
#include "platform/memory_credential_store.h"
#include "platform/urls.h"
#include "support/cloud_server.h"
#include "support/manual_clock.h"
#include "support/preferences_folder.h"
#include "support/sent_requests.h"

namespace vg::test {

// The account side against vg-cloud in-process, on the test's manual clock: the sign-in
// session over a preferences folder and an in-memory credential store, the organisation
// provider with its lists and the tag library, and a crash reporter sending to vg-cloud's sink.
// Network replies arrive through the event loop; the helpers wait for them (a real-time guard
// against hangs, never a timing) and move the clock only where they say so.
class AccountRig {
  public:
    // `session only`: the sign-in session without the organisation side.
    enum class Parts { all, sessionOnly };

    explicit AccountRig(ManualClock& clock, const QString& seedFile = CloudServer::defaultSeed(),
                        Parts parts = Parts::all);
    ~AccountRig();

    ManualClock& clock;
    CloudServer cloud;
    PreferencesFolder preferences;
    MemoryCredentialStore credentials;
    CrashReporter crashReporter;
    // The requests of the process's shared client that the client has seen leave.
    SentRequests sent;

    // The cloud's base URLs.
    Urls urls() const;
    WindowsAuthProvider& auth() { return *auth_; }
    OrganisationProvider& organisation() { return *organisation_; }
    TagsProvider& tags() { return *tags_; }

    // Signs in and waits for the session; throws SignInError.
    void signIn(const QString& email, const QString& password);
    void signOut();
    // Waits until the user's organisation and its lists are loaded, then moves the clock past
    // the tag library's delay and waits for the library.
    void waitForOrganisation();
    // Switches the signed-in user to the organisation, as its selector does, and waits until
    // its lists and its tag library are in; false when they are another organisation's then.
    bool switchOrganisation(const QString& organisationId);
    // Processes the events that are due, a few rounds.
    static void settle();
    // Waits (guarded by real time) until the condition holds.
    static bool waitUntil(const std::function<bool()>& condition);
    // The requests of the process's shared client still waiting for their reply, whose URL
    // path contains the text.
    static int unfinishedReplies(const QString& pathPart = QString());
    // Waits until those requests have their replies and the replies have been taken in. A
    // test that moves the clock by a database request's time limit calls it first: a reply
    // that would come at once in real time has otherwise not been read yet, and runs out.
    static bool waitForReplies(const QString& pathPart = QString());
    // Waits until vg-cloud has had `count` requests whose path contains the text and the client
    // has seen leave each of its requests there that still waits for a reply. A test that moves
    // the clock while vg-cloud holds such a request waits for this first: a request the client
    // has not seen leave runs out at its connect limit in place of the limit the test is about,
    // and the delay vg-cloud puts on a request runs from the request's arrival.
    bool waitForRequests(const QString& pathPart, int count) const;
    // Lets the time pass as it would in real time while a request is held: the clock moves in
    // steps shorter than a database request's limit, each once the client has seen every
    // request it made leave with all its body, and the database's replies that come at once are
    // taken in after each step.
    void passTime(std::chrono::milliseconds duration) { passTime(clock, sent, duration); }
    static void passTime(ManualClock& clock, const SentRequests& sent,
                         std::chrono::milliseconds duration);

    // Lets the time pass a second at a time while vg-cloud sends replies slowly (a slow fault):
    // each second once the shared client has seen every request leave, holds every byte that
    // vg-cloud's slow replies have sent, and has taken in every other reply. No request of the
    // shared client may be held without reply meanwhile.
    void passTimeSlowly(std::chrono::seconds duration);

    // Builds the session (and all that follows it) again over the same stores, as at a restart.
    void restart();
    // Destroys the organisation provider and the tag library, as the application's end does.
    void endOrganisationSide();
    // Requests at vg-cloud whose path contains the text.
    int requestsTo(const QString& pathPart) const;
    // How long the client waits for the cloud's answer to the last save vg-cloud has had, from
    // the moment it was made: the answer limit, from when a body of its length can have come
    // over the slowest uplink (RecordingSaveFunction::uploadLimits).
    static std::chrono::milliseconds saveWait(const CloudServer& cloud);

  private:
    void build();

    Parts parts_;
    std::unique_ptr<WindowsAuthProvider> auth_;
    std::unique_ptr<TagsProvider> tags_;
    std::unique_ptr<OrganisationProvider> organisation_;
};

}  // namespace vg::test
