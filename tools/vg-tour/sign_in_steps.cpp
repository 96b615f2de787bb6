// The sign-in steps of the tour: the demo coach signs in (the first sign-in of the run shows
// no message), signs out and signs in again ("Logged in"); a user without organisation is
// told so and signed out. The sign-in form is not part of the application yet: the steps
// sign in through the session itself.
#include <QPushButton>
#include <QTest>
#include <memory>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "app/app_root.h"
#include "tour_context.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int signInWait = 60'000;

const AppRoot::Providers& providers(TourContext& context) {
    return context.app->root()->providers();
}

// A session operation started by the action and awaited by the check.
struct Operation {
    // Set on success and on failure alike, so done alone says nothing about the outcome; an empty
    // failure text marks success.
    bool done = false;
    QString failure;
};

// Wraps a session task so that its end can be polled. Both parameters are taken by value: the
// coroutine holds its own share of the Operation and can still write to it after the caller has
// returned. A std::exception from the task becomes the failure text.
QCoro::Task<> run(QCoro::Task<> task, std::shared_ptr<Operation> operation) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        operation->failure = QString::fromUtf8(e.what());
    }
    // Written last, so whoever sees done set also finds the final failure text.
    operation->done = true;
}

// Starts the operation; it runs on by itself and records its end.
void track(QCoro::Task<> task, const std::shared_ptr<Operation>& operation) {
    // A QCoro task starts when it is called and goes on after its Task object is gone, so the
    // local variable may end here without stopping the operation.
    [[maybe_unused]] auto running = run(std::move(task), operation);
}

// Returns an empty string on success, otherwise either the text of the exception or the note that
// the time ran out. Waiting through Tour::waitUntil keeps events running, which the session needs
// in order to finish.
QString waitFor(const std::shared_ptr<Operation>& operation) {
    if (!Tour::waitUntil([&] { return operation->done; }, signInWait))
        return QStringLiteral("the session did not answer");
    return operation->failure;
}

// Builds the action of a sign-in step. The lambda keeps the two pointers and not copies of the
// text, so the arguments must live until the step has run; the callers pass string literals.
std::function<void(TourContext&)> signIn(const char* email, const char* password,
                                         std::shared_ptr<Operation> operation) {
    return [email, password, operation](TourContext& context) {
        track(providers(context).auth.login(QString::fromLatin1(email),
                                            QString::fromLatin1(password)),
              operation);
    };
}

// The coach's organisation is loaded, with its lists and tag library.
QString checkCoachLoaded(TourContext& context) {
    const OrganisationProvider& organisation = providers(context).organisation;
    const TagsProvider& tags = providers(context).tags;
    // The end of the login call does not yet mean that the data is there, so the providers are
    // polled. Not fetching is too weak a sign on its own, as it would also hold before a fetch has
    // begun; the id and the filled lists rule that case out.
    const bool loaded = Tour::waitUntil(
        [&] {
            return organisation.activeOrganisationId() == QLatin1String("north-valley") &&
                   !organisation.isFetchingData() && !organisation.teams().empty() &&
                   !organisation.athletes().empty() && tags.isInitialized() && !tags.tags().empty();
        },
        signInWait);
    if (!loaded)
        return QStringLiteral("the organisation was not loaded (active: \"%1\")")
            .arg(organisation.activeOrganisationId());
    return {};
}

TourStep signInCoachFirst() {
    auto operation = std::make_shared<Operation>();
    return {"sign-in-demo-coach", signIn("coach@northvalley.example", "coach-demo", operation),
            [operation](TourContext& context) {
                // The login result comes first, so a refused sign-in is reported with its own
                // reason and not as an organisation that failed to load.
                if (const QString failure = waitFor(operation); !failure.isEmpty())
                    return QStringLiteral("sign-in failed: ") + failure;
                if (const QString failure = checkCoachLoaded(context); !failure.isEmpty())
                    return failure;
                // The first sign-in of the run raises no message.
                if (!context.openDialogs().isEmpty())
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                return QString();
            }};
}

TourStep signOut() {
    // Made anew on each call. signInSteps lists this step twice, and with a shared Operation the
    // second check would find done already set by the first sign-out.
    auto operation = std::make_shared<Operation>();
    return {"sign-out",
            [operation](TourContext& context) {
                track(providers(context).auth.signOutAll(), operation);
            },
            [operation](TourContext& context) {
                if (const QString failure = waitFor(operation); !failure.isEmpty())
                    return QStringLiteral("sign-out failed: ") + failure;
                const OrganisationProvider& organisation = providers(context).organisation;
                // Id and teams are awaited together, so an organisation whose id is cleared while
                // its lists remain does not pass.
                if (!Tour::waitUntil([&] {
                        return organisation.activeOrganisationId().isEmpty() &&
                               organisation.teams().empty();
                    }))
                    return QStringLiteral("the organisation's lists are still held");
                if (providers(context).auth.currentUser() != nullptr)
                    return QStringLiteral("still signed in");
                return QString();
            }};
}

TourStep signInCoachAgain() {
    auto operation = std::make_shared<Operation>();
    return {"sign-in-again-logged-in", signIn("coach@northvalley.example", "coach-demo", operation),
            [operation](TourContext& context) {
                if (const QString failure = waitFor(operation); !failure.isEmpty())
                    return QStringLiteral("sign-in failed: ") + failure;
                // Compared as a whole, so the message must be the only open dialog. It stays open
                // for the closeMessage step that follows.
                if (!Tour::waitUntil([&] { return context.openDialogs() == "success_dialog"; },
                                     signInWait))
                    return QStringLiteral("open dialogs: ") + context.openDialogs();
                return checkCoachLoaded(context);
            }};
}

// Closes the message with its OK button.
TourStep closeMessage(const char* name) {
    // The name is a parameter because the step is listed twice, after two different messages.
    return {QString::fromLatin1(name),
            [](TourContext& context) {
                QWidget* dialog = context.app->dialogHost().topDialog();
                // Takes the first push button found in the top dialog. With no dialog or no button
                // the pointer is null and the action throws.
                auto* ok = dialog != nullptr ? dialog->findChild<QPushButton*>() : nullptr;
                if (ok == nullptr)
                    throw std::runtime_error("no OK button on the message");
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            [](TourContext& context) {
                if (!Tour::waitUntil([&] { return context.openDialogs().isEmpty(); }))
                    return QStringLiteral("still open: ") + context.openDialogs();
                return QString();
            }};
}

TourStep signInWithoutOrganisation() {
    auto operation = std::make_shared<Operation>();
    return {
        "sign-in-without-organisation", signIn("nomad@vigrant.example", "nomad-demo", operation),
        [operation](TourContext& context) {
            // The login itself is expected to succeed even for this user; the refusal shows
            // afterwards, as an error message and a sign-out.
            if (const QString failure = waitFor(operation); !failure.isEmpty())
                return QStringLiteral("sign-in failed: ") + failure;
            if (!Tour::waitUntil([&] { return context.openDialogs() == "error_dialog"; },
                                 signInWait))
                return QStringLiteral("open dialogs: ") + context.openDialogs();
            if (!Tour::waitUntil([&] { return providers(context).auth.currentUser() == nullptr; }))
                return QStringLiteral("the user without organisation is still signed in");
            return QString();
        }};
}

}  // namespace

// The order carries meaning. The first sign-in expects no message and so has to lead, each message
// is closed right after the step that raised it, and the second signOut clears the coach before
// the other user signs in. At the end nobody is signed in and no dialog is open.
std::vector<TourStep> signInSteps() {
    return {
        signInCoachFirst(),
        signOut(),
        signInCoachAgain(),
        closeMessage("close-logged-in"),
        signOut(),
        signInWithoutOrganisation(),
        closeMessage("close-no-organisation"),
    };
}

}  // namespace vg::tour
