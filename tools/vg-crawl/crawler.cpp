/*
 * Walks a built application to each stop of a journey, presses the controls found there one at a
 * time and judges a press by what it changed. run() takes the journeys in turn, build() starts an
 * application and replays the steps, and crawlStop() repeats find, press, undo and restore until
 * no new control is left. press() compares the application before and after; fingerprint() tells
 * whether restore() brought the state back, and if not, the journey is built again. Built carries
 * the baseline for all this, which belongs to one application and one stop and has to be taken
 * anew for another.
 */
#include "crawler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "account/auth_provider_interface.h"
#include "account/auth_user.h"
#include "account/favorite_metrics_provider.h"
#include "account/locale_provider.h"
#include "account/organisation_provider.h"
#include "account/safe_shared_preferences.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "crawl_application.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/cop_conditions_manager.h"
#include "live/live_golf_swing_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/results_navigation.h"
#include "platform/event_wait.h"
#include "platform/file_launcher.h"
#include "platform/preferences_store.h"
#include "signal_watch.h"
#include "tour_operation.h"
#include "widget_facts.h"
#include "widgets/titled_snackbar_view.h"
#include "widgets/widget_dialog_host.h"

namespace vg::crawl {

namespace {

using tour::TourContext;

// How long a press may take to show its effect: most show within a few turns of the event
// loop; results pages are pushed after 100 ms.
constexpr qint64 kFirstLook = 150;
// How long a press without any sign of an effect is watched before it counts as having none;
// controls expected to do nothing get only kFirstLook.
constexpr qint64 kInertWait = 1500;
// In milliseconds, and exceeded rather than reached. The heading in CrawlReport::finish() names
// the same figure as text, so the two have to change together.
constexpr qint64 kBusyFigure = 500;
// The control of a dialog that a press opened which is pressed too: a graph card's export.
const QString kFollowUp = QStringLiteral("graph_export");
// A stop whose presses keep needing a rebuild is cut short rather than run for minutes.
constexpr int kRebuildsPerStop = 6;
// More than any screen holds: a control whose name changes with each look ends the stop.
constexpr int kPressesPerStop = 250;

// Handles events for at least one turn, even for 0 ms, and may run over by the length of the last
// turn.
void runEvents(qint64 milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    do {
        processEventsOrWait(std::chrono::milliseconds(10));
    } while (!deadline.hasExpired());
}

// Gathers the dialogs below the window first and then those that stand alone. A dialog with the
// window as its parent is also a top-level widget, so the second loop has to pass over what is
// already in the list.
QList<QWidget*> visibleDialogs(QWidget* window) {
    QList<QWidget*> shown;
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        if (dialog->isVisible())
            shown.append(dialog);
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && qobject_cast<QDialog*>(top) != nullptr &&
            !shown.contains(top))
            shown.append(top);
    }
    return shown;
}

}  // namespace

// Opens nothing; counts the URLs the application asked to open.
class CountingLauncher : public FileLauncher {
  public:
    // Answers true, so the application goes on as if the address had been opened.
    bool openUrl(const QUrl& url) override {
        urls.append(url.toString());
        return true;
    }
    QStringList urls;
};

// One application built and walked to a stop, with what is watched of it.
struct Crawler::Built {
    // Declared before the context, which holds a plain pointer to it: members are destroyed in
    // reverse order, so the launcher outlives its user.
    CountingLauncher launcher;
    std::unique_ptr<TourContext> context;
    std::vector<Journey::Leg> legs;
    std::unique_ptr<SignalWatch> watch;
    // The stop's state, as the presses must find it again.
    int dialogs = 0;
    int pages = 0;
    // Dialogs open at the baseline. The pointers may outlive their dialogs; they are only
    // compared, never followed.
    QList<QWidget*> shownDialogs;
    QString print;
    QSet<quintptr> noise;
    std::function<QString(TourContext&)> detail;

    // The order matters: the watch goes while the objects it watches still exist, then the dialogs
    // close and get 50 ms to finish, and only then is the application destroyed. The tests cover a
    // Built that never got as far as having an application.
    ~Built() {
        watch.reset();
        if (context != nullptr && context->app != nullptr) {
            context->app->dialogHost().closeAllDialogs();
            runEvents(50);
            context->app.reset();
            // Qt puts off deleteLater() until control returns to an event loop; sending those
            // events by hand makes the objects go now, before the next application is built.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// fit_ takes its arguments from s_, not from the parameter, which is empty after the move; s_
// therefore has to be initialised first.
Crawler::Crawler(CrawlSetup setup)
    : s_(std::move(setup)), fit_(s_.expectedUnfit, s_.report, s_.outputFolder) {}
Crawler::~Crawler() = default;

namespace {

// A step may lack an action or a check. An empty answer from the check means that it passed; the
// first failure throws, which ends the journey in run().
void runSteps(TourContext& context, const std::vector<tour::TourStep>& steps) {
    for (const tour::TourStep& step : steps) {
        if (step.action)
            step.action(context);
        const QString failure = step.check ? step.check(context) : QString();
        if (!failure.isEmpty())
            throw std::runtime_error("step " + step.name.toStdString() + ": " +
                                     failure.toStdString());
    }
}

// Signals of these objects count as effects of a press. One that is missing here goes unheard, and
// a press that does nothing else visible would then be reported as a fault, so a new provider
// belongs in this list.
void watchProviders(SignalWatch& watch, TourContext& context) {
    AppRoot& root = *context.app->root();
    const AppRoot::Providers& p = root.providers();
    watch.watch(&p.forceDataContainer, "ForceDataContainer");
    watch.watch(&p.deviceConnection, "DeviceConnectionProvider");
    watch.watch(&p.choice, "ChoiceProvider");
    watch.watch(&p.userSettings, "UserSettingsProvider");
    watch.watch(&p.favoriteMetrics, "FavoriteMetricsProvider");
    watch.watch(&p.locale, "LocaleProvider");
    // The provider is held through an interface, so its QObject side has to be reached by a
    // dynamic cast.
    watch.watch(dynamic_cast<QObject*>(&p.auth), "AuthProvider");
    watch.watch(&p.organisation, "OrganisationProvider");
    watch.watch(&p.tags, "TagsProvider");
    watch.watch(&p.copConditions, "CopConditionsManager");
    watch.watch(&root.liveJumpAnalysis(), "LiveJumpAnalysisProvider");
    watch.watch(&root.livePogoAnalysis(), "LivePogoJumpAnalysisProvider");
    watch.watch(&root.liveGolfSwing(), "LiveGolfSwingProvider");
    watch.watch(root.liveIsometricAnalysis(), "LiveIsometricAnalysisProvider");
    watch.watch(&root.resultsNavigation(), "ResultsNavigation");
    watch.watch(&context.app->preferences().getInstance(), "PreferencesStore");
}

}  // namespace

std::unique_ptr<Crawler::Built> Crawler::build(const Journey& journey, std::size_t stop) {
    auto built = std::make_unique<Built>();
    built->context = std::make_unique<TourContext>();
    built->context->keepRequestLog = true;
    built->context->fileLauncher = &built->launcher;
    built->context->start(s_.demoSeed);
    built->legs = journey.legs();
    // Replays the legs up to and including the wanted one: stop 2 runs legs 0, 1 and 2 in a new
    // application.
    for (std::size_t leg = 0; leg <= stop && leg < built->legs.size(); ++leg)
        runSteps(*built->context, built->legs[leg].steps);
    // Made after the steps, so the signals of the walk to the stop are not heard as effects.
    built->watch = std::make_unique<SignalWatch>();
    watchProviders(*built->watch, *built->context);
    return built;
}

// Sums up the state as one text that is compared for equality only. A change that none of these
// parts shows goes unnoticed after a press and carries over into the next one; a stop can add a
// part of its own through its detail function.
QString Crawler::fingerprint(Built& built) const {
    TourContext& context = *built.context;
    const AppRoot::Providers& p = context.app->root()->providers();
    QStackedWidget* pages = context.app->window().pageStack();
    const AuthUser* user = p.auth.currentUser();
    QStringList dialogs;
    for (QWidget* dialog : visibleDialogs(&context.app->window()))
        dialogs.append(QString::fromLatin1(dialog->metaObject()->className()));
    return QStringList{
        context.openDialogs(),
        dialogs.join(','),
        QString::number(pages->count()),
        QString::fromLatin1(pages->currentWidget()->metaObject()->className()),
        user != nullptr ? user->email().value_or(QString()) : QString(),
        p.deviceConnection.isConnected() ? "connected" : "not connected",
        QString::number(p.forceDataContainer.loggedSamples().size()),
        QString::number(int(p.choice.pickedAnalysisType())),
        QString::number(context.app->root()->liveJumpAnalysis().jumpResults().size()) + " jumps",
        QString::fromStdString(p.locale.locale().toString()),
        built.detail ? built.detail(context) : QString()}
        .join(QLatin1Char('|'));
}

// Takes back what a press opened, down to the numbers noted in the baseline. It only removes: a
// page or dialog of the stop that the press closed is not brought back here, and shows up as a
// different fingerprint in crawlStop().
void Crawler::restore(Built& built) {
    TourContext& context = *built.context;
    WidgetDialogHost& host = context.app->dialogHost();
    // The number of tries is limited so that a popup that refuses to close, or opens again, cannot
    // hold up the crawl.
    for (int i = 0; i < 5 && QApplication::activePopupWidget() != nullptr; ++i) {
        QApplication::activePopupWidget()->close();
        QCoreApplication::processEvents();
    }
    for (QFileDialog* dialog : context.app->window().findChildren<QFileDialog*>()) {
        if (dialog->isVisible())
            dialog->reject();
    }
    // Closes only what lies above the baseline: with 1 dialog at the stop and 3 open now, two are
    // closed.
    for (int i = 0; i < 8 && host.openDialogs().size() > built.dialogs; ++i) {
        host.closeTopDialog();
        QCoreApplication::processEvents();
    }
    // Dialogs that the host does not count are told apart by identity, so those already shown at
    // the baseline stay.
    for (QWidget* dialog : visibleDialogs(&context.app->window())) {
        if (!built.shownDialogs.contains(dialog))
            dialog->close();
    }
    QStackedWidget* pages = context.app->window().pageStack();
    const auto popPages = [&] {
        while (pages->count() > built.pages) {
            QWidget* top = pages->widget(pages->count() - 1);
            pages->removeWidget(top);
            top->deleteLater();
        }
    };
    // Done twice because a page asked for by the press may be pushed only while the events below
    // run.
    popPages();
    runEvents(60);
    popPages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // View results starts the full analysis of the recording again; the state is the same once
    // it has ended.
    const LiveJumpAnalysisProvider& jumps = context.app->root()->liveJumpAnalysis();
    tour::Tour::waitUntil([&] { return !jumps.isAnalysingFullDataset(); }, 60'000);
}

namespace {

// A widget's control whose widget was deleted or hidden; a menu entry whose action went.
bool goneByItself(const Control& control) {
    // The control of a menu entry has no widget, so a living action is enough. Once the action is
    // deleted both pointers are null and the test below reports the control as gone.
    if (control.action != nullptr)
        return false;
    return control.widget == nullptr || !control.widget->isVisible();
}

}  // namespace

// Notes the state, presses, then looks for effects until one shows or the time is up, and reports
// the outcome. It leaves what the press opened on screen, for pressFollowUps() to use and
// restore() to clear.
void Crawler::press(Built& built, const CrawlStop& stop, const Control& control) {
    TourContext& context = *built.context;
    CrawlApplication& app = s_.application;
    WidgetDialogHost& host = context.app->dialogHost();
    PreferencesStore& preferences = context.app->preferences().getInstance();
    QStackedWidget* pages = context.app->window().pageStack();

    // A snackbar on screen (left by the press before, or by the state's own steps) holds back
    // the next one and would go by itself during this press: the press starts with none shown,
    // unless what is pressed is on that snackbar.
    const auto onSnackbar = [&] {
        const QWidget* snackbar = host.currentSnackbar();
        return snackbar != nullptr && control.widget != nullptr &&
               snackbar->isAncestorOf(control.widget);
    };
    if (!onSnackbar())
        tour::Tour::waitUntil([&] { return host.currentSnackbar() == nullptr; }, 15'000);
    // What went by itself since the controls were listed (a message that timed out) has no
    // press to judge.
    if (goneByItself(control)) {
        s_.report.pressed(control.label, "gone by itself before its press");
        return;
    }
    // Taken after the waiting above, so that a snackbar's going is not put down to this press.
    const WidgetSnapshot before = WidgetSnapshot::take();
    const QStringList dialogsBefore = host.openDialogs();
    const int pagesBefore = pages->count();
    const qsizetype requestsBefore = context.cloud->requestLog().size();
    const qsizetype urlsBefore = built.launcher.urls.size();
    const bool preferencesDirty = preferences.hasUnsavedChanges();
    // These three calls throw away what has gathered since the last press, so that what is taken
    // later belongs to this one.
    built.watch->takeHeard();
    app.takeLongestDispatch();
    app.takeEscapedExceptions();

    // A press that runs an event loop of its own (a tool button's menu) is let out of it.
    QStringList nested;
    QTimer watchdog;
    // While such a loop runs, the press below does not return, but the timer still fires inside
    // it. Only a loop deeper than this level is acted on; a popup shown without a loop of its own
    // is left open for quickEffects() to see. Each tick closes one window, so several nested ones
    // take several ticks.
    const int baseLevel = QThread::currentThread()->loopLevel();
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= baseLevel)
            return;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            nested.append(QString::fromLatin1(popup->metaObject()->className()) + " popped up");
            fit_.checkOpened(stop.state, popup, control.label);
            popup->close();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            nested.append(QString::fromLatin1(modal->metaObject()->className()) + " ran modal");
            fit_.checkOpened(stop.state, modal, control.label);
            modal->close();
        }
    });
    watchdog.start(100);

    // Said before the press, so that after a crash the last line names the control that caused it.
    std::fprintf(stderr, "vg-crawl: pressing %s: %s\n", qPrintable(stop.state),
                 qPrintable(control.label));
    control.press();

    // Compares counts and lists only, which is light enough for each turn of the loop below; the
    // comparison of whole widget trees is done less often. The list is built from the start at
    // each call, so an effect that has vanished again is dropped, except for the windows that the
    // watchdog closed.
    const auto quickEffects = [&] {
        QStringList effects = nested;
        if (host.openDialogs() != dialogsBefore)
            effects.append("dialogs: [" + host.openDialogs().join(", ") + "]");
        if (pages->count() != pagesBefore)
            effects.append(QStringLiteral("pages: %1 -> %2").arg(pagesBefore).arg(pages->count()));
        if (QWidget* popup = QApplication::activePopupWidget())
            effects.append(QString::fromLatin1(popup->metaObject()->className()) + " popped up");
        const QJsonArray requests = context.cloud->requestLog();
        // The old size is also the index of the first new request: with 4 before and 6 now, 2 are
        // reported and the one at index 4 is named.
        if (requests.size() != requestsBefore)
            effects.append(QStringLiteral("%1 request(s) to vg-cloud, first %2 %3")
                               .arg(requests.size() - requestsBefore)
                               .arg(requests[requestsBefore]["method"].toString(),
                                    requests[requestsBefore]["path"].toString()));
        if (built.launcher.urls.size() != urlsBefore)
            effects.append("opened " + built.launcher.urls.last());
        // The flag tells something only if it was clear before; with changes already pending it
        // says nothing about this press.
        if (!preferencesDirty && preferences.hasUnsavedChanges())
            effects.append(QStringLiteral("preference written"));
        return effects;
    };

    QElapsedTimer elapsed;
    elapsed.start();
    QStringList effects;
    QStringList heard;
    QStringList changes;
    bool expectedInert = s_.expectedInert.find(stop.state, control.label, control.key) != nullptr;
    const qint64 wait = expectedInert ? kFirstLook : kInertWait;
    // Widget trees are compared at 150 ms and then every 300 ms. A press with no effect passes the
    // looks at 150, 450, 750, 1050 and 1350 ms and ends at about 1650, the first look past the
    // 1500 ms limit; one that is expected to be inert ends at the first look.
    qint64 nextLook = kFirstLook;
    while (true) {
        processEventsOrWait(std::chrono::milliseconds(10));
        effects = quickEffects();
        heard += built.watch->takeHeard();
        if (!effects.isEmpty() || !heard.isEmpty()) {
            // What follows on its own (a results page is pushed 100 ms after asking) is part
            // of the press.
            runEvents(std::max<qint64>(40, kFirstLook - elapsed.elapsed()));
            // Collected again after the extra time: an effect seen at 30 ms has had 120 ms more,
            // one seen at 140 ms has had 40.
            heard += built.watch->takeHeard();
            effects = quickEffects();
            changes = WidgetSnapshot::take().changesSince(before, built.noise);
            break;
        }
        if (elapsed.elapsed() >= nextLook) {
            changes = WidgetSnapshot::take().changesSince(before, built.noise);
            if (!changes.isEmpty() || elapsed.elapsed() >= wait)
                break;
            nextLook += 300;
        }
    }
    watchdog.stop();
    heard.removeDuplicates();
    if (!heard.isEmpty())
        effects.append("signals: " + heard.join(", "));
    effects += changes;

    // An exception is a fault of its own, whether or not the press had an effect.
    for (const QString& escaped : app.takeEscapedExceptions())
        s_.report.fault(stop.state,
                        control.label + ": exception reached the event loop: " + escaped);
    if (const qint64 busy = app.takeLongestDispatch(); busy > kBusyFigure)
        s_.report.busy(stop.state, control.label, busy);
    // The texts of what the press opened.
    checkOpened(built, stop, control, dialogsBefore.size(), pagesBefore);

    const QString took = QStringLiteral(" (%1 s)").arg(elapsed.elapsed() / 1000.0, 0, 'f', 2);
    // An effect comes before the lists, so a control that is listed as inert but does something is
    // reported with what it did. Only a press without effect is looked up, first as expected and
    // then as a known fault; what is in neither list becomes a fault.
    if (!effects.isEmpty()) {
        s_.report.pressed(control.label, effects.join("; ") + took);
        return;
    }
    if (const ControlList::Entry* entry =
            s_.expectedInert.find(stop.state, control.label, control.key)) {
        s_.report.pressed(control.label, "no effect, expected: " + entry->note);
        return;
    }
    if (const ControlList::Entry* entry =
            s_.knownFaults.find(stop.state, control.label, control.key)) {
        s_.report.pressed(control.label, "no effect, known fault: " + entry->note);
        return;
    }
    s_.report.pressed(control.label, "NO EFFECT");
    s_.report.fault(stop.state, control.label + " [" + control.key + "]: pressed, no effect");
}

// Hands what the press opened to the fit check. It needs the counts from before the press to tell
// a new dialog or page from those of the stop.
void Crawler::checkOpened(Built& built, const CrawlStop& stop, const Control& control,
                          qsizetype dialogsBefore, int pagesBefore) {
    TourContext& context = *built.context;
    WidgetDialogHost& host = context.app->dialogHost();
    QStackedWidget* pages = context.app->window().pageStack();
    if (QWidget* popup = QApplication::activePopupWidget())
        fit_.checkOpened(stop.state, popup, control.label);
    for (QWidget* dialog : visibleDialogs(&context.app->window())) {
        // The host's top dialog is left to the test below, so that it is not checked twice.
        if (!built.shownDialogs.contains(dialog) && dialog != host.topDialog())
            fit_.checkOpened(stop.state, dialog, control.label);
    }
    if (host.openDialogs().size() > dialogsBefore) {
        fit_.checkOpened(stop.state, host.topDialog(), control.label);
        // Remembers the control together with the dialog's name, so that fitInOtherLanguages() can
        // open the dialog again at the end of the stop.
        if (fit_.firstOfKind(host.openDialogs().last()))
            openedFirst_.push_back({control, host.openDialogs().last()});
    } else if (pages->count() > pagesBefore) {
        // The pages a press pushes are the crawl's next stops, where each language is seen.
        fit_.checkOpened(stop.state, pages->currentWidget(), control.label);
    }
}

// Has two uses. Without reopen it checks the stop's own texts in the other languages; with it, it
// opens the dialogs remembered in openedFirst_ again in each language set for that and checks
// those. Both end by switching to English.
void Crawler::fitInOtherLanguages(Built& built, const CrawlStop& stop, bool reopen) {
    TourContext& context = *built.context;
    WidgetDialogHost& host = context.app->dialogHost();
    // Gives the top dialog only if it is of the remembered kind, and null while another one or
    // none is open.
    const auto shown = [&](const Opened& opened) -> QWidget* {
        return !host.openDialogs().isEmpty() && host.openDialogs().last() == opened.kind
                   ? host.topDialog()
                   : nullptr;
    };
    QElapsedTimer elapsed;
    elapsed.start();
    for (const QString& language : reopen ? s_.reopenLanguages : FitRound::otherLanguages()) {
        if (!fit_.switchTo(context, stop.state, language))
            continue;
        if (!reopen) {
            fit_.checkState(stop.state, stop.root(context));
            continue;
        }
        for (const Opened& opened : openedFirst_) {
            // The texts are new after the switch, and maybe the widgets: the control is found
            // again by its key, or where a view was built anew elsewhere in the tree, by its
            // kind, class and name.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::vector<Control> controls = findControls(stop.root(context), s_.skip);
            auto again = std::find_if(controls.begin(), controls.end(), [&](const Control& c) {
                return c.key == opened.control.key;
            });
            // Cuts the text off the label: button QToolButton 'export' "Save" becomes button
            // QToolButton 'export'. Only labels with a quoted object name are compared this way,
            // since without a name the rest would fit other controls of the same class.
            const QString named = opened.control.label.section(QStringLiteral(" \""), 0, 0);
            if (again == controls.end() && named.contains(QLatin1Char('\'')))
                again = std::find_if(controls.begin(), controls.end(), [&](const Control& c) {
                    return c.label.section(QStringLiteral(" \""), 0, 0) == named;
                });
            if (again == controls.end()) {
                s_.report.note("the fit check did not find " + opened.control.label + " again in " +
                               language);
                continue;
            }
            again->press();
            // If the dialog has not come after 3 seconds, the check below is handed a null widget
            // along with the kind it was to see.
            tour::Tour::waitUntil([&] { return shown(opened) != nullptr; }, 3'000);
            runEvents(kFirstLook);
            fit_.checkOpenedAgain(stop.state, shown(opened), opened.kind, opened.control.label);
            // Closes the dialog again, so that the next control is looked for on the stop itself.
            restore(built);
        }
    }
    fit_.switchTo(context, stop.state, QStringLiteral("en"));
    // Taken here because press() clears the record when it starts; left there, these exceptions
    // would be lost.
    for (const QString& escaped : s_.application.takeEscapedExceptions())
        s_.report.fault(stop.state,
                        "exception reached the event loop in the fit check: " + escaped);
    s_.application.takeLongestDispatch();
    const QString took = QStringLiteral("%1 s").arg(elapsed.elapsed() / 1000.0, 0, 'f', 2);
    s_.report.note(reopen
                       ? QStringLiteral("fit check of the %1 dialogs first opened here, in %2: %3")
                             .arg(openedFirst_.size())
                             .arg(s_.reopenLanguages.join(QStringLiteral(", ")), took)
                       : "fit check in " + FitRound::otherLanguages().join(", ") + ": " + took);
    // The remembered dialogs belong to this stop, and their controls to its widgets.
    if (reopen)
        openedFirst_.clear();
}

void Crawler::signInAgain(Built& built, const Journey& journey) {
    TourContext& context = *built.context;
    s_.report.note("signed out: " + journey.email + " signs in again");
    auto operation = std::make_shared<tour::Operation>();
    const AppRoot::Providers& p = context.app->root()->providers();
    tour::track(p.auth.login(journey.email, journey.password), operation);
    tour::waitFor(operation, 60'000, QStringLiteral("no answer"));
    // The answer to the login is not enough: the state is compared afterwards, so the
    // organisation's data has to have arrived as well.
    tour::Tour::waitUntil(
        [&] { return p.auth.currentUser() != nullptr && !p.organisation.isFetchingData(); });
    runEvents(300);
    // This closes the stop's own dialogs too. Where it had any, the fingerprint still differs
    // afterwards and crawlStop() goes on to enter the stop again or rebuild.
    context.app->dialogHost().closeAllDialogs();
    restore(built);
}

void Crawler::pressFollowUps(Built& built, const CrawlStop& stop, const Control& opener) {
    // A graph card opens its chart fullscreen in a dialog whose export is part of the card.
    WidgetDialogHost& host = built.context->app->dialogHost();
    // Nothing is done unless the press left more dialogs open than the baseline has.
    QWidget* dialog = host.openDialogs().size() > built.dialogs ? host.topDialog() : nullptr;
    if (dialog == nullptr)
        return;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>(kFollowUp)) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        // The key and label extend those of the opener, so that entries in the control lists can
        // name this button apart from it. Only the first usable one is pressed.
        Control control{opener.key + ">" + kFollowUp,
                        opener.label + " > " + kFollowUp,
                        button,
                        nullptr,
                        [b = QPointer<QAbstractButton>(button)] {
                            if (b != nullptr)
                                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                        },
                        {}};
        press(built, stop, control);
        return;
    }
}

// Crawls one stop. The caller's pointer is taken by reference because the application may be
// replaced on the way, and run() has to go on with the new one.
void Crawler::crawlStop(const Journey& journey, std::size_t index, std::unique_ptr<Built>& built) {
    // A copy, since the legs are destroyed along with the application when it is built again.
    const CrawlStop stop = built->legs[index].stop;
    s_.report.beginState(stop.state);
    const auto settleBaseline = [&] {
        TourContext& context = *built->context;
        // Set before the fingerprint below is taken, which includes its text.
        built->detail = stop.detail;
        runEvents(300);
        built->dialogs = static_cast<int>(context.app->dialogHost().openDialogs().size());
        built->pages = context.app->window().pageStack()->count();
        built->shownDialogs = visibleDialogs(&context.app->window());
        // What changes by itself (clocks, animations) says nothing about a press.
        const WidgetSnapshot first = WidgetSnapshot::take();
        runEvents(300);
        built->noise = WidgetSnapshot::take().differingWidgets(first);
        built->print = fingerprint(*built);
    };
    // The language switches of the fit check end in English; where the state did not come
    // back with it, the journey is built again.
    const auto buildAgainIfChanged = [&](const QString& expected) {
        // The expected text may lie inside the Built that is about to be destroyed, so it must not
        // be read after the reset.
        if (const QString now = fingerprint(*built); now != expected) {
            s_.report.note("the fit check left the state changed (" + now + "); built again");
            // Emptied first so that the old application is gone before the new one starts;
            // assigning alone would have both alive at once. The rebuild further down does the
            // same.
            built.reset();
            built = build(journey, index);
            settleBaseline();
        }
    };
    // The state's texts in each language, as the stop shows it before any press.
    built->detail = stop.detail;
    runEvents(300);
    fit_.checkState(stop.state, stop.root(*built->context));
    openedFirst_.clear();
    const QString before = fingerprint(*built);
    // The baseline of this stop has not been taken yet, so nothing up to settleBaseline() may call
    // restore(): it would cut dialogs and pages down to the numbers of a former stop, or to zero.
    fitInOtherLanguages(*built, stop, false);
    buildAgainIfChanged(before);
    settleBaseline();
    built->context->app->window().grab().save(
        QDir(s_.outputFolder).filePath(stop.state + QStringLiteral(".png")));

    QSet<QString> pressed;
    int rebuilds = 0;
    while (true) {
        QWidget* root = stop.root(*built->context);
        // Listed anew for each press, since the press before may have replaced the widgets. Keys
        // tell what has been done, so controls that share a key are pressed once.
        std::vector<Control> controls = findControls(root, s_.skip);
        const auto next = std::find_if(controls.begin(), controls.end(),
                                       [&](const Control& c) { return !pressed.contains(c.key); });
        if (next == controls.end())
            break;
        if (pressed.size() >= kPressesPerStop) {
            s_.report.note(QStringLiteral("%1 presses: the stop ends here").arg(pressed.size()));
            break;
        }
        const Control control = *next;
        // Marked before the press, so that a control that forces a rebuild is not pressed again in
        // the new application.
        pressed.insert(control.key);
        // Only a note that starts with "skip:" keeps a control from being pressed; other known
        // faults are pressed, and press() uses their note if nothing happens.
        if (const ControlList::Entry* known =
                s_.knownFaults.find(stop.state, control.label, control.key);
            known != nullptr && known->note.startsWith(QLatin1String("skip:"))) {
            s_.report.pressed(control.label, "not pressed, known fault: " + known->note);
            continue;
        }
        press(*built, stop, control);
        // Has to come before undo and restore, which may close the dialog that holds the button.
        pressFollowUps(*built, stop, control);
        if (control.undo) {
            control.undo();
            runEvents(30);
        }
        restore(*built);
        // The ways back go from the lightest to the heaviest: undo and restore, then signing in,
        // then entering the stop again, and last a new build.
        QString now = fingerprint(*built);
        // A journey without an email has no account to sign in with, so a missing user is no
        // reason to act there.
        if (now != built->print && !journey.email.isEmpty() &&
            built->context->app->root()->providers().auth.currentUser() == nullptr) {
            signInAgain(*built, journey);
            now = fingerprint(*built);
        }
        if (now != built->print && stop.reenter) {
            stop.reenter(*built->context);
            now = fingerprint(*built);
            // The dialog opened again is another object.
            built->shownDialogs = visibleDialogs(&built->context->app->window());
        }
        if (now == built->print)
            continue;
        // Six rebuilds are made; the next change that cannot be taken back ends the stop.
        if (++rebuilds > kRebuildsPerStop) {
            s_.report.note("the state changed again (" + now + "); the stop ends here");
            break;
        }
        QElapsedTimer buildTime;
        buildTime.start();
        built.reset();
        built = build(journey, index);
        s_.report.note(QStringLiteral("the state changed (%1), built again in %2 s")
                           .arg(now)
                           .arg(buildTime.elapsed() / 1000.0, 0, 'f', 1));
        // The new application has other widgets, so the old noise and dialog pointers do not hold
        // for it.
        settleBaseline();
    }
    // What the presses opened in the other languages; the state as it was for what follows.
    if (!openedFirst_.empty()) {
        // Left until the presses are over, because it switches languages and may leave the state
        // changed.
        fitInOtherLanguages(*built, stop, true);
        buildAgainIfChanged(built->print);
    }
    // The round of another kind that needs this state (the languages).
    if (s_.atStop)
        s_.atStop(*built->context, stop.state);
    s_.report.endState();
}

void Crawler::run(const std::vector<Journey>& journeys) {
    for (const Journey& journey : journeys) {
        std::unique_ptr<Built> built;
        try {
            // This already runs the steps of leg 0, so the loop runs steps only from stop 1 on.
            // Later stops continue in the same application, with whatever build crawlStop() left
            // in place.
            built = build(journey, 0);
            for (std::size_t stop = 0; stop < built->legs.size(); ++stop) {
                if (stop > 0)
                    runSteps(*built->context, built->legs[stop].steps);
                crawlStop(journey, stop, built);
            }
        } catch (const std::exception& e) {
            // A failed step ends this journey only: it is reported as a fault under the journey's
            // name, and the next journey starts with an application of its own.
            s_.report.fault(journey.name, QStringLiteral("the journey broke off: ") +
                                              QString::fromUtf8(e.what()));
        }
    }
}

}  // namespace vg::crawl
