// The roads the crawler takes through the application, each from a fresh start: signed out;
// the coach on each analysis after its example recording, its results pages and comparison
// dialogs; the administrator on the service page's tabs and through the manufacturing
// workflow. They reuse the tour's steps where the tour already goes there.
#include "journeys.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "account/auth_provider_interface.h"
#include "account/organisation_provider.h"
#include "account/tags_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "manufacturing/firmware_update_page.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_comparison_dialog.h"
#include "results/jump_results_page.h"
#include "shell/analysis_type_header.h"
#include "shell/burger_menu.h"
#include "shell/ov_app_bar.h"
#include "shell/recording_page.h"
#include "tour_operation.h"
#include "tour_step_support.h"
#include "widgets/tags_for_all.h"
#include "widgets/widget_dialog_host.h"

namespace vg::crawl {

namespace {

using tour::Tour;
using tour::TourContext;
using tour::TourStep;

// Sign-ins hash the demo passwords with the seed's full work factor.
constexpr int kSignInWait = 60'000;

// What a user can reach now: the top dialog when one is open, else the window.
QWidget* reachable(TourContext& context) {
    // The dialog host is asked before the window, so a stop whose press opened a dialog is read
    // from the dialog. The stop stores this function and not a widget, so the answer is worked out
    // anew at each call and no pointer to a closed dialog is kept.
    if (QWidget* top = context.app->dialogHost().topDialog())
        return top;
    // Dialogs that are plain children of the window, at any depth, are found here. A closed dialog
    // can stay a hidden child, which is why visibility is tested and not mere existence.
    for (QDialog* dialog : context.app->window().findChildren<QDialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return &context.app->window();
}

// The name is copied into a QString, so `state` has to live only for the duration of the call;
// administratorServicePage passes the data of a temporary and depends on this.
CrawlStop stopAt(const char* state) {
    return {QString::fromLatin1(state), reachable};
}

// The action starts the login and the check waits for it; the shared operation is what joins the
// two. The lambdas keep the bare pointers `email` and `password`, so callers must pass text that
// outlives the step, such as string literals.
TourStep signIn(const char* email, const char* password, bool administrator) {
    auto operation = std::make_shared<tour::Operation>();
    return {
        QStringLiteral("sign-in ") + QLatin1String(email),
        [operation, email, password](TourContext& context) {
            tour::track(context.app->root()->providers().auth.login(QString::fromLatin1(email),
                                                                    QString::fromLatin1(password)),
                        operation);
        },
        [operation, administrator](TourContext& context) {
            // An empty text means success, here as in the other checks of this file.
            const QString failure =
                tour::waitFor(operation, kSignInWait, QStringLiteral("the session did not answer"));
            if (!failure.isEmpty())
                return QStringLiteral("sign-in failed: ") + failure;
            const AppRoot::Providers& p = context.app->root()->providers();
            // An answered login is not enough: the later steps need the organisation's data and
            // the tags. The administrator is recognised by the role, the others by having an
            // active organisation, and in both cases no fetch may still be running.
            if (!Tour::waitUntil(
                    [&] {
                        return (administrator ? p.organisation.isAdmin()
                                              : !p.organisation.activeOrganisationId().isEmpty()) &&
                               !p.organisation.isFetchingData() && p.tags.isInitialized();
                    },
                    kSignInWait))
                return QStringLiteral("the organisation was not loaded");
            // A dialog left over from the sign-in would be what reachable() returns, so they are
            // closed before the next step or stop looks at the screen.
            context.app->dialogHost().closeAllDialogs();
            return QString();
        }};
}

// The journeys take these as QString, while signIn takes plain literals, so the same accounts are
// written again in signInCoach and in administratorServicePage. A change to one has to be made in
// the other as well.
const QString kCoach = QStringLiteral("coach@northvalley.example");
const QString kCoachPassword = QStringLiteral("coach-demo");
const QString kAdministrator = QStringLiteral("admin@vigrant.example");
const QString kAdministratorPassword = QStringLiteral("admin-demo");

TourStep signInCoach() {
    return signIn("coach@northvalley.example", "coach-demo", false);
}

// The step with its check asked again while it fails, for up to a minute: after a press
// signed the user out and in again, the full analysis behind a results page runs anew.
TourStep patient(TourStep step) {
    // The old check is copied out before the member is replaced; a lambda that read `step.check`
    // itself would find the new check there. The action stays as it is and is not repeated.
    const auto check = step.check;
    step.check = [check](TourContext& context) {
        QString failure;
        // The deadline is looked at after each check, so the check runs at least once, and one
        // that begins just before the minute ends still runs to its own end. A step without a
        // check passes at once. The last failure is the one returned.
        QDeadlineTimer deadline(60'000);
        do {
            failure = check ? check(context) : QString();
        } while (!failure.isEmpty() && !deadline.hasExpired());
        return failure;
    };
    return step;
}

std::vector<TourStep> patient(std::vector<TourStep> steps) {
    for (TourStep& step : steps)
        step = patient(std::move(step));
    return steps;
}

// The named steps of one of the tour's lists, in the list's order.
std::vector<TourStep> tourSteps(std::vector<TourStep> all, const QStringList& names) {
    // The names only select: the order comes from `all`, so writing the names in another order
    // changes nothing. The sizes must agree in the end, so two names with one match (1 against 2)
    // throw, and so does one name that matches two steps (2 against 1).
    std::vector<TourStep> chosen;
    for (TourStep& step : all) {
        if (names.contains(step.name))
            chosen.push_back(std::move(step));
    }
    if (chosen.size() != static_cast<std::size_t>(names.size()))
        throw std::runtime_error("the tour has no step among " + names.join(", ").toStdString());
    return chosen;
}

// The steps of `then` run after those of `first`. The journeys use it to put the sign-in ahead of
// the tour's steps, which need the session.
std::vector<TourStep> plus(std::vector<TourStep> first, std::vector<TourStep> then) {
    for (TourStep& step : then)
        first.push_back(std::move(step));
    return first;
}

template <typename Page>
Page* shown(TourContext& context) {
    return tour::shownPage<Page>(context);
}

// The analysis tab of the live page is chosen again after a press took the page to another.
std::function<void(TourContext&)> backToAnalysis(AnalysisType type) {
    // Nothing is pressed when the analysis is already the picked one, so a stop that did not lose
    // its tab is left untouched.
    return [type](TourContext& context) {
        RecordingPage* page = context.app->root()->recordingPage();
        if (page == nullptr || context.app->root()->providers().choice.pickedAnalysisType() == type)
            return;
        QTest::mouseClick(page->tabs()->button(type), Qt::LeftButton);
        // A condition that is never true makes waitUntil use up its whole time, so this is a plain
        // pause for the page to settle. The same form is used further down.
        Tour::waitUntil([] { return false; }, 200);
    };
}

// The leg's own steps once more: a results page or a comparison dialog that a press closed
// opens again as it did.
std::function<void(TourContext&)> replay(std::vector<TourStep> steps) {
    // The steps are held by value, so the function can be called again and again after the leg's
    // own list is gone. The checks are run for the waiting they do; the texts they return are
    // dropped. A step that throws ends the replay, and the steps behind it are not tried.
    return [steps](TourContext& context) {
        try {
            for (const TourStep& step : steps) {
                if (step.action)
                    step.action(context);
                if (step.check)
                    step.check(context);
            }
        } catch (const std::exception&) {
            // The state is compared afterwards; a failed replay means a new build.
        }
    };
}

// replay() must copy the steps before they are moved into the leg; in the other order it would
// keep an empty list and bring nothing back.
Journey::Leg replayable(std::vector<TourStep> steps, CrawlStop stop) {
    stop.reenter = replay(steps);
    return {std::move(steps), std::move(stop)};
}

// For stops on the live page, where coming back means choosing the analysis tab again and not
// repeating the recording.
CrawlStop liveStop(const char* state, AnalysisType type) {
    CrawlStop stop = stopAt(state);
    stop.reenter = backToAnalysis(type);
    return stop;
}

// View results, as its button on the live page.
TourStep viewResults() {
    return {"view-results",
            [](TourContext& context) {
                // Several pages can hold such a button, so only one that is visible and enabled
                // counts. The loop stops after the first press, because the press may change the
                // very widgets the list points to. With no such button nothing is pressed, and the
                // check reports it.
                for (AnalyseNowBtn* button : context.app->window().findChildren<AnalyseNowBtn*>()) {
                    if (button->isVisible() && button->isEnabled()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        break;
                    }
                }
            },
            [](TourContext& context) {
                // The page, its result view and its picker may appear one after another, so each
                // pointer is tested before the next is used, and all are looked up again at each
                // try. The three cards are those of the recorded jumps; compareJumps relies on the
                // same number when it presses the first and the third.
                if (!Tour::waitUntil([&] {
                        JumpResultsPage* page = shown<JumpResultsPage>(context);
                        return page != nullptr && page->resultView() != nullptr &&
                               page->resultView()->picker() != nullptr &&
                               page->resultView()->picker()->cards().size() == 3;
                    })) {
                    // The page is looked up once more for the message, since the pointer in the
                    // condition was local to it. In the message -1 cards means that there is no
                    // picker yet, while 0 means a picker without cards.
                    JumpResultsPage* page = shown<JumpResultsPage>(context);
                    QStackedWidget* pages = context.app->window().pageStack();
                    return QStringLiteral(
                               "View results showed no results page with 3 jumps "
                               "(%1 pages, on top %2; result view %3, cards %4, "
                               "analysing %5)")
                        .arg(pages->count())
                        .arg(QString::fromLatin1(pages->currentWidget()->metaObject()->className()))
                        .arg(page != nullptr && page->resultView() != nullptr)
                        .arg(page != nullptr && page->resultView() != nullptr &&
                                     page->resultView()->picker() != nullptr
                                 ? int(page->resultView()->picker()->cards().size())
                                 : -1)
                        .arg(page != nullptr && page->analysingView() != nullptr);
                }
                Tour::waitUntil([] { return false; }, 300);
                return QString();
            }};
}

// Compare, then the first and the third jump's cards.
TourStep compareJumps() {
    return {"compare-jumps",
            [](TourContext& context) {
                JumpResultsPage* page = shown<JumpResultsPage>(context);
                if (page == nullptr)
                    throw std::runtime_error("no jump results page");
                // The button toggles the mode: pressed while comparing, it would end the
                // comparison, and the card presses would no longer choose a pair. So it is pressed
                // only when the mode is off, which also lets a replay start from either state.
                if (!context.app->root()->liveJumpAnalysis().comparisonMode())
                    QTest::mouseClick(page->header()->compareButton(), Qt::LeftButton);
                Tour::waitUntil([] { return false; }, 100);
                // Indexes count from 0, so 0 and 2 are the first and the third of the three cards.
                // The pause after each press gives the strip time to be rebuilt before the next
                // lookup.
                for (std::size_t card : {0u, 2u}) {
                    // The strip is built again as the choice changes: its cards are looked
                    // up each time.
                    Tour::waitUntil([&] {
                        return page->resultView() != nullptr &&
                               page->resultView()->picker() != nullptr &&
                               page->resultView()->picker()->cards().size() == 3;
                    });
                    QTest::mouseClick(page->resultView()->picker()->cards()[card], Qt::LeftButton);
                    Tour::waitUntil([] { return false; }, 200);
                }
            },
            [](TourContext& context) {
                // The second card's press is what opens the dialog, so it is awaited here and not
                // in the action. The pause after it lets the dialog settle before the stop looks
                // at it.
                if (!Tour::waitUntil([&] {
                        auto* dialog = tour::shownDialog<JumpComparisonDialog>(context);
                        return dialog != nullptr;
                    }))
                    return QStringLiteral("choosing two jumps opened no comparison dialog");
                Tour::waitUntil([] { return false; }, 300);
                return QString();
            }};
}

// The service page's tab `label` (the page is pushed from the menu first).
TourStep servicePageTab(const QString& label) {
    // The page is pushed only when it is not already on top, so the first of several such steps
    // opens it and the following ones just change its tab.
    return {"service-page-" + label,
            [label](TourContext& context) {
                auto* page = qobject_cast<FirmwareUpdatePage*>(
                    context.app->window().pageStack()->currentWidget());
                if (page == nullptr) {
                    RecordingPage* recording = context.app->root()->recordingPage();
                    // The entry is triggered directly, without the menu being shown.
                    recording->appBar()->menu()->entry("menu_firmware_page")->trigger();
                    // The condition assigns the outer `page`, so when the wait succeeds the
                    // pointer is ready for the code below; when it runs out, `page` is still null
                    // and the step throws.
                    Tour::waitUntil([&] {
                        page = qobject_cast<FirmwareUpdatePage*>(
                            context.app->window().pageStack()->currentWidget());
                        return page != nullptr;
                    });
                }
                if (page == nullptr)
                    throw std::runtime_error("the menu pushed no service page");
                // The tab is found by its text. A label that matches no tab leaves the current one
                // in place, and the check then returns a failure because the texts differ.
                for (int i = 0; i < page->tabs()->count(); ++i) {
                    if (page->tabs()->tabText(i) == label)
                        page->tabs()->setCurrentIndex(i);
                }
                Tour::waitUntil([] { return false; }, 300);
            },
            [label](TourContext& context) -> QString {
                auto* page = qobject_cast<FirmwareUpdatePage*>(
                    context.app->window().pageStack()->currentWidget());
                if (page == nullptr || page->tabs()->tabText(page->tabs()->currentIndex()) != label)
                    return QStringLiteral("the service page does not show ") + label;
                return QString();
            }};
}

// The stop's detail: moving from Firmware to Label keeps the same page on top, but changes this
// text, so the two can be told apart. It is empty when another page is on top.
QString serviceTab(TourContext& context) {
    auto* page =
        qobject_cast<FirmwareUpdatePage*>(context.app->window().pageStack()->currentWidget());
    return page != nullptr ? page->tabs()->tabText(page->tabs()->currentIndex()) : QString();
}

// No account and no steps: the single leg stops at the application as it starts.
Journey signedOut() {
    return {"signed-out", {}, {}, [] {
                return std::vector<Journey::Leg>{{{}, liveStop("signed-out", AnalysisType::jump)}};
            }};
}

// The three legs build on one another: the results page shows the jumps recorded in the first, and
// the comparison is chosen on that page. The legs are made inside the function, so each call
// yields fresh steps, the sign-in with an operation of its own.
Journey coachJumps() {
    return {"coach-jumps", kCoach, kCoachPassword, [] {
                std::vector<Journey::Leg> legs;
                legs.push_back({plus({signInCoach()}, tour::liveJumpSteps()),
                                liveStop("coach-jump-live", AnalysisType::jump)});
                CrawlStop results = stopAt("jump-results-page");
                // Comparing changes the mode and not the page, so the detail is what separates the
                // two.
                results.detail = [](TourContext& context) {
                    return context.app->root()->liveJumpAnalysis().comparisonMode()
                               ? QStringLiteral("comparing")
                               : QString();
                };
                // Back leaves the page: View results opens it again. Compare is a mode of the
                // page: pressed again, it ends.
                results.reenter = [reopen = replay({viewResults()})](TourContext& context) {
                    if (shown<JumpResultsPage>(context) == nullptr)
                        reopen(context);
                    // Looked up again, because the page may have just been opened by the replay
                    // above. Ending the mode comes last, since its button belongs to this page.
                    JumpResultsPage* page = shown<JumpResultsPage>(context);
                    if (page != nullptr && context.app->root()->liveJumpAnalysis().comparisonMode())
                        QTest::mouseClick(page->header()->compareButton(), Qt::LeftButton);
                    Tour::waitUntil([] { return false; }, 100);
                };
                legs.push_back({{patient(viewResults())}, std::move(results)});
                legs.push_back(replayable({compareJumps()}, stopAt("jump-comparison")));
                return legs;
            }};
}

// pogoSteps is called once for each leg, because tourSteps takes the list over and moves the
// chosen steps out of it. The results steps become patient before replayable copies them, so
// coming back to the page is patient too.
Journey coachPogo() {
    return {
        "coach-pogo", kCoach, kCoachPassword, [] {
            std::vector<Journey::Leg> legs;
            legs.push_back(
                {plus({signInCoach()}, tourSteps(tour::pogoSteps(), {"pogo-connect-plate",
                                                                     "pogo-ten-hops-live-page"})),
                 liveStop("coach-pogo-live", AnalysisType::pogo)});
            legs.push_back(replayable(patient(tourSteps(tour::pogoSteps(), {"pogo-results-page"})),
                                      stopAt("pogo-results-page")));
            return legs;
        }};
}

// The results steps come as one list and are shared out by name: the recording and the page
// together form one leg, the comparison the next. Steps with other names are left out.
Journey coachIsometric() {
    return {
        "coach-isometric", kCoach, kCoachPassword, [] {
            std::vector<TourStep> results = tour::isometricResultsSteps();
            std::vector<Journey::Leg> legs;
            legs.push_back(
                {plus({signInCoach()}, tourSteps(tour::liveIsometricSteps(),
                                                 {"isometric-three-imtp-with-bodyweight"})),
                 liveStop("coach-isometric-live", AnalysisType::isometric)});
            std::vector<TourStep> page;
            std::vector<TourStep> comparison;
            for (TourStep& step : results) {
                if (step.name == "isometric-imtp-recorded" || step.name == "isometric-results-page")
                    page.push_back(std::move(step));
                else if (step.name == "isometric-comparison-dialog")
                    comparison.push_back(std::move(step));
            }
            // The page is opened patiently, as its analysis may run anew; the comparison below
            // starts from the page already shown and gets only the tour's own waiting.
            legs.push_back(replayable(patient(std::move(page)), stopAt("isometric-results-page")));
            legs.push_back(replayable(std::move(comparison), stopAt("isometric-comparison")));
            return legs;
        }};
}

// One list of the tour serves three legs, shared out by name. Squats and swings are both recorded
// under the movement analysis, so the two live stops return to the same tab and differ in their
// names and in what was recorded. Only the first leg signs in; the others go on in its session.
Journey coachMovement() {
    return {
        "coach-movement", kCoach, kCoachPassword, [] {
            std::vector<TourStep> golf = tour::golfSteps();
            std::vector<Journey::Leg> legs;
            std::vector<TourStep> squats;
            std::vector<TourStep> swings;
            std::vector<TourStep> results;
            for (TourStep& step : golf) {
                if (step.name == "movement-page" || step.name == "movement-5-squats")
                    squats.push_back(std::move(step));
                else if (step.name == "golf-8-swings")
                    swings.push_back(std::move(step));
                else if (step.name == "golf-results-torque")
                    results.push_back(std::move(step));
            }
            legs.push_back({plus({signInCoach()}, std::move(squats)),
                            liveStop("coach-movement-live", AnalysisType::movement)});
            legs.push_back(
                {std::move(swings), liveStop("coach-golf-live", AnalysisType::movement)});
            legs.push_back(replayable(patient(std::move(results)), stopAt("golf-results-page")));
            return legs;
        }};
}

// The balance page belongs to the centre of pressure analysis, so that is the tab its stop returns
// to.
Journey coachBalance() {
    return {"coach-balance", kCoach, kCoachPassword, [] {
                std::vector<Journey::Leg> legs;
                legs.push_back(
                    {plus({signInCoach()},
                          tourSteps(tour::balanceSteps(), {"balance-page", "balance-dual-stance"})),
                     liveStop("coach-balance-live", AnalysisType::centerOfPressure)});
                return legs;
            }};
}

// One leg for each tab, in the order listed. The sign-in goes into the first leg only, and the
// page it leads to stays open for the rest.
Journey administratorServicePage() {
    return {"administrator-service-page", kAdministrator, kAdministratorPassword, [] {
                std::vector<Journey::Leg> legs;
                bool first = true;
                for (const char* tab :
                     {"Bootloader", "Serial Number", "Firmware", "Calibration", "Label"}) {
                    std::vector<TourStep> steps;
                    if (first)
                        steps.push_back(signIn("admin@vigrant.example", "admin-demo", true));
                    first = false;
                    steps.push_back(servicePageTab(QString::fromLatin1(tab)));
                    // The tab's text becomes the state's name in lower case with hyphens, so
                    // "Serial Number" gives "service-page-serial-number". The temporary byte array
                    // lives until the end of this statement, which is long enough because stopAt
                    // copies it.
                    CrawlStop stop =
                        stopAt(QStringLiteral("service-page-%1")
                                   .arg(QString::fromLatin1(tab).toLower().replace(' ', '-'))
                                   .toLatin1()
                                   .constData());
                    stop.detail = serviceTab;
                    const QString label = QString::fromLatin1(tab);
                    // Only the tab is restored: when another page is on top, `page` is null, the
                    // loop does not start and the screen stays as it is.
                    stop.reenter = [label](TourContext& context) {
                        auto* page = qobject_cast<FirmwareUpdatePage*>(
                            context.app->window().pageStack()->currentWidget());
                        for (int i = 0; page != nullptr && i < page->tabs()->count(); ++i) {
                            if (page->tabs()->tabText(i) == label)
                                page->tabs()->setCurrentIndex(i);
                        }
                    };
                    legs.push_back({std::move(steps), std::move(stop)});
                }
                return legs;
            }};
}

}  // namespace

// This only lists the journeys in the order they are crawled; their steps are made later, when a
// journey's legs are asked for. The names given here, such as "coach-jumps", are what --journeys
// is matched against.
std::vector<Journey> journeys() {
    return {signedOut(),
            coachJumps(),
            coachPogo(),
            coachIsometric(),
            coachMovement(),
            coachBalance(),
            administratorServicePage(),
            manufacturingJourney()};
}

}  // namespace vg::crawl
