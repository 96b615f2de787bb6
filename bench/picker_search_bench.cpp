// The search fields of the pickers, typed into key by key: what the UI thread pays per
// keystroke, from the key press until the event loop is idle again (the list brought up to date,
// laid out and painted). Each iteration types each of its words into the empty field and erases
// it again with Backspace; the counters give the largest and the median keystroke over all
// iterations, as processor time of the UI thread (cpu) and as wall-clock time (wall), in
// milliseconds, and the largest processor time of each kind of key: the first letter of a word
// (cpu_first_max_ms), the Backspace that empties the field again (cpu_emptying_max_ms) and the
// keys between (cpu_between_max_ms).
//
// The metric picker of the results page lists a dual-plate CMJ's whole metric table, with its
// groups closed as the dialog opens the first time (argument 0) or all open (1), alone in the
// window or as the results page opens it, over the page; the isometric
// test's picker lists a two-plate trial's table, its groups closed (0), the first one open (1) or
// all open (2). Both pickers are typed the words whose first letters match the most metrics in
// the most groups. The others:
// the comparison's metric chooser over the same table, the exercise and athlete drop-downs with
// as many items as the argument, the tag list of an organisation with as many tags as the
// argument (on vg-cloud in-process), also over the results page, and the recent serial numbers at
// their most (1000).
//
// VG_PICKER_BENCH_EACH=1 prints each keystroke's processor time; VG_PICKER_BENCH_PAINTS=1 also
// the widgets it showed, hid, moved, resized and painted; VG_PICKER_BENCH_WORDS=f,power,… types
// these words into every field instead of its own.
//
// It runs offscreen unless QT_QPA_PLATFORM names another platform: the offscreen platform does not
// pay for what a real window puts on its display, so the figures of a real display come from
// QT_QPA_PLATFORM=xcb with DISPLAY set (bench/picker_search_display.sh runs it so on a virtual
// X display).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "account/cloud_database.h"
#include "account/favorite_metrics_provider_local.h"
#include "account/sign_in_session.h"
#include "account/tags_provider.h"
#include "account/user_settings_provider_local.h"
#include "jump_graph_fixtures.h"
#include "l10n/localization_scope.h"
#include "manufacturing/recent_serial_numbers_dialog.h"
#include "platform/asset_locator.h"
#include "platform/http_client.h"
#include "platform/urls.h"
#include "results/filter_metrics_dialog.h"
#include "results/isometric_results_page.h"
#include "results/jump_results_page.h"
#include "results/single_metric_selection_dialog.h"
#include "results/static_isometric_results.h"
#include "results/static_jump_results.h"
#include "support/account_rig.h"
#include "support/cloud_server.h"
#include "support/isometric_test_trials.h"
#include "support/manual_clock.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/recording_dialog_host.h"
#include "support/recording_file_launcher.h"
#include "support/task_result.h"
#include "widgets/app_theme.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/tag_trial_dropdown.h"
#include "widgets/widget_dialog_host.h"

namespace {

using namespace vg;

QCoro::Task<QString> noToken() {
    co_return QString();
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the event loop until nothing is left to do: the posted events, the deletions asked for
// and the repaints.
void untilIdle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs the event loop for a while of real time.
void settleFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        untilIdle();
    }
}

// With VG_PICKER_BENCH_PAINTS set, what each keystroke did to the widgets: those it showed, hid,
// moved or resized, and those it painted, with the part painted (in the widget's coordinates).
// A widget shown, hidden, moved or resized has the window repainted from its bottom in its
// place, through every widget in between: over the results page, the page's charts and shadows
// are then painted again under the dialog.
class PaintLog : public QObject {
  public:
    PaintLog() {
        if (qEnvironmentVariableIsSet("VG_PICKER_BENCH_PAINTS"))
            qApp->installEventFilter(this);
    }

    // What happened since the last call, one widget a line.
    QString take() { return std::exchange(log_, QString()); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr)
            return false;
        const QString name =
            QStringLiteral("%1 \"%2\"")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
        const auto place = [](const QRect& area) {
            return QStringLiteral("%1x%2+%3+%4")
                .arg(area.width())
                .arg(area.height())
                .arg(area.x())
                .arg(area.y());
        };
        const QRect inWindow(widget->mapTo(widget->window(), QPoint()), widget->size());
        switch (event->type()) {
            case QEvent::Paint:
                log_ += QStringLiteral("    painted %1 %2\n")
                            .arg(name, place(static_cast<QPaintEvent*>(event)->rect()));
                break;
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize: {
                const char* what = event->type() == QEvent::Show   ? "shown"
                                   : event->type() == QEvent::Hide ? "hidden"
                                   : event->type() == QEvent::Move ? "moved"
                                                                   : "resized";
                log_ += QStringLiteral("    %1 %2, now %3 in its window\n")
                            .arg(QString::fromLatin1(what), name, place(inWindow));
                break;
            }
            default:
                break;
        }
        return false;
    }

  private:
    QString log_;
};

// What a keystroke does to the search: the first letter turns an empty search into a filtered
// list (every group counts its matches anew), the Backspace that empties the field brings the
// whole list back, and the keys between only narrow or widen a search that runs.
enum class KeyKind { first, between, emptying };

// The cost of every keystroke typed, in milliseconds.
struct Keystrokes {
    std::vector<double> cpu;
    std::vector<double> wall;
    std::vector<KeyKind> kinds;
    PaintLog paints;

    // One key pressed and released in the field, and everything it set off.
    void press(QLineEdit& field, Qt::Key key, KeyKind kind, const QString& text = {}) {
        const double cpuStart = threadCpuMs();
        const double wallStart = wallMs();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&field, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&field, &up);
        untilIdle();
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(wallMs() - wallStart);
        kinds.push_back(kind);
        const QString changed = paints.take();
        if (qEnvironmentVariableIsSet("VG_PICKER_BENCH_EACH") || !changed.isEmpty())
            std::fprintf(stderr, "%-8s key, the field then \"%s\": %.2f ms\n%s",
                         kind == KeyKind::first      ? "first"
                         : kind == KeyKind::emptying ? "emptying"
                                                     : "between",
                         qPrintable(field.text()), cpu.back(), qPrintable(changed));
    }

    // The word typed letter by letter into the empty field, then erased with Backspace.
    void typeAndErase(QLineEdit& field, const QString& word) {
        for (qsizetype i = 0; i < word.size(); ++i)
            press(field, static_cast<Qt::Key>(word[i].toUpper().unicode()),
                  i == 0 ? KeyKind::first : KeyKind::between, QString(word[i]));
        for (qsizetype i = word.size(); i > 0; --i)
            press(field, Qt::Key_Backspace, i == 1 ? KeyKind::emptying : KeyKind::between);
    }

    static double largest(const std::vector<double>& times) {
        return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    }
    static double median(std::vector<double> times) {
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
    // The processor times of the keys of one kind.
    std::vector<double> cpuOf(KeyKind kind) const {
        std::vector<double> times;
        for (std::size_t i = 0; i < cpu.size(); ++i)
            if (kinds[i] == kind)
                times.push_back(cpu[i]);
        return times;
    }

    void report(benchmark::State& state) const {
        state.counters["keystrokes"] = static_cast<double>(cpu.size());
        state.counters["cpu_max_ms"] = largest(cpu);
        state.counters["cpu_median_ms"] = median(cpu);
        state.counters["cpu_first_max_ms"] = largest(cpuOf(KeyKind::first));
        state.counters["cpu_between_max_ms"] = largest(cpuOf(KeyKind::between));
        state.counters["cpu_emptying_max_ms"] = largest(cpuOf(KeyKind::emptying));
        state.counters["wall_max_ms"] = largest(wall);
        state.counters["wall_median_ms"] = median(wall);
    }
};

// The words typed: the benchmark's own, or those of VG_PICKER_BENCH_WORDS (separated by commas)
// when it is set, to try other letters.
QStringList wordsToType(const QStringList& own) {
    const QString chosen = qEnvironmentVariable("VG_PICKER_BENCH_WORDS");
    return chosen.isEmpty() ? own : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Types each word into the field and erases it again at each iteration, and reports the
// keystrokes.
void typeInto(benchmark::State& state, QLineEdit& field, const QStringList& words) {
    field.setFocus();
    const QStringList typed = wordsToType(words);
    Keystrokes keys;
    for (auto _ : state)
        for (const QString& word : typed)
            keys.typeAndErase(field, word);
    keys.report(state);
}

// The offscreen application with the application's fonts and palette.
struct Look {
    Look() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        test::qtApplication();
        static const int fonts = AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
        (void)fonts;
        // As the application themes itself, style included.
        AppTheme::apply(*qApp, 1.0);
    }
};

// The application's look (fonts, palette, English texts) and a shown 1000 × 800 window with
// its dialog host, the user's settings and favourites over a temporary preferences folder.
struct Screen {
    Screen() {
        scope.load(Locale("en"));
        window.resize(1000, 800);
        test::TaskResult<void> settingsReady(settings.ensureInitialized());
        test::TaskResult<void> favouritesReady(favourites.ensureInitialized());
        QCoreApplication::processEvents();
        tags.clearOrganization();
        window.show();
        untilIdle();
    }

    JumpResultsServices resultsServices() {
        return {source,
                favourites,
                settings,
                preferences.store(),
                host,
                clock,
                TagChooserServices{tags, host, launcher, QUrl("http://127.0.0.1/portal/")},
                saveFiles};
    }

    // Shows the widget over the whole window.
    template <class W>
    W* place(W* widget) {
        widget->setParent(&window);
        widget->setGeometry(window.rect());
        widget->show();
        untilIdle();
        return widget;
    }

    Look look;
    LocalizationScope scope;
    test::ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
    test::PreferencesFolder preferences;
    UserSettingsProviderLocal settings{preferences.preferences()};
    FavoriteMetricsProviderLocal favourites{preferences.preferences()};
    CloudDatabase database{Urls(), HttpClient(clock)};
    SignInSession signIns;
    TagsProvider tags{database, ListSession{[] { return noToken(); }, [] { return QString(); }},
                      signIns, clock};
    test::RecordingFileLauncher launcher;
    test::RecordingDialogHost saveFiles;
    StaticJumpResults source;
    QWidget window;
    WidgetDialogHost host{&window, clock};
};

// The words typed into the metric pickers. The dear keystrokes are the first letter, which marks
// every row and counts the matches of every group that holds one, and the Backspace that takes
// the marks away again; the broader the first letter, the more rows and groups it marks. Of a
// dual-plate CMJ's 91 metrics in 8 groups, "e" matches 77 and "i" 76, in every group, "t" 55 and
// "f" 40, also in every group; "b" matches 13 in 3 groups.
const QStringList jumpMetricWords = {QStringLiteral("Eccentric"), QStringLiteral("Impulse"),
                                     QStringLiteral("Time"), QStringLiteral("Force"),
                                     QStringLiteral("Braking")};
// Of a two-plate pull's 29 metrics in 6 groups, "s" matches 23 in 5 groups, "f" 22 in 5, "r" 22
// in 5 and "i" 15 in 5.
const QStringList isometricMetricWords = {QStringLiteral("Steadiness"), QStringLiteral("Force"),
                                          QStringLiteral("RFD"), QStringLiteral("Impulse")};

// The results page's metric picker over a dual-plate CMJ, its words typed and erased.
void BM_FilterMetricsDialogKeystroke(benchmark::State& state) {
    Screen screen;
    const auto jump = std::make_shared<SingleJumpResult>(test::analysedJump("cmj"));
    auto* dialog = screen.place(new FilterMetricsDialog(screen.resultsServices(),
                                                        AnalysisType::jump, MetricsSubject{jump}));
    if (state.range(0) == 1) {
        for (MetricGroupAccordion* group : dialog->accordions())
            group->setExpanded(true);
        untilIdle();
    }
    typeInto(state, *dialog->searchField(), jumpMetricWords);
    state.counters["metrics"] = static_cast<double>(jump->metricTable.getAllMetrics().size());
    state.counters["rows"] = static_cast<double>(dialog->rows().size());
    delete dialog;
}
BENCHMARK(BM_FilterMetricsDialogKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The results page of a dual-plate CMJ in a 1280 × 900 window, at rest: what a dialog opens over.
// Whatever in the dialog is repainted and not opaque has the page's part under it painted again.
struct ResultsPage {
    explicit ResultsPage(Screen& screen)
        : jump(std::make_shared<SingleJumpResult>(test::analysedJump("cmj"))) {
        screen.window.resize(1280, 900);
        screen.source.setJumps({jump});
        JumpResultsOpeners openers{
            .openComparison = [](std::shared_ptr<SingleJumpResult>,
                                 std::shared_ptr<SingleJumpResult>, std::function<void()>) {},
            .openSaving = [] {},
            .popToFirstRoute = [] {}};
        page.reset(screen.place(jumpResultsPageFactory(screen.resultsServices(), openers)()));
        // The page's charts animate into place on the real clock: typed into meanwhile, each
        // keystroke would pay for frames of the animation as well.
        settleFor(std::chrono::seconds(2));
    }

    std::shared_ptr<SingleJumpResult> jump;
    std::unique_ptr<QWidget> page;
};

// The same picker as the results page opens it: through the dialog host, over the page of the
// jump. Groups closed (0) or all open (1).
void BM_FilterMetricsOverResultsKeystroke(benchmark::State& state) {
    Screen screen;
    ResultsPage results(screen);
    openFilterMetricsDialog(screen.resultsServices(), MetricsSubject{results.jump});
    untilIdle();
    auto* dialog = qobject_cast<FilterMetricsDialog*>(screen.host.topDialog());
    if (dialog == nullptr) {
        state.SkipWithError("the picker did not open");
        return;
    }
    if (state.range(0) == 1) {
        for (MetricGroupAccordion* group : dialog->accordions())
            group->setExpanded(true);
        untilIdle();
    }
    typeInto(state, *dialog->searchField(), jumpMetricWords);
    screen.host.closeAllDialogs();
    untilIdle();
}
BENCHMARK(BM_FilterMetricsOverResultsKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The isometric test's metric picker over a two-plate trial, its words typed and erased.
void BM_IsometricFilterMetricsDialogKeystroke(benchmark::State& state) {
    Screen screen;
    test::loadIsometricDefinitions();
    const auto trial = std::make_shared<IsometricTrial>(test::isometricTrial(test::TrialShape{}));
    auto* dialog = screen.place(new FilterMetricsDialog(
        screen.resultsServices(), AnalysisType::isometric, MetricsSubject{.trial = trial}));
    const std::vector<MetricGroupAccordion*> groups = dialog->accordions();
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i]->setExpanded(state.range(0) == 2 || (state.range(0) == 1 && i == 0));
    untilIdle();
    typeInto(state, *dialog->searchField(), isometricMetricWords);
    state.counters["rows"] = static_cast<double>(dialog->rows().size());
    delete dialog;
}
BENCHMARK(BM_IsometricFilterMetricsDialogKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The results page of three two-plate pulls in a 1280 × 900 window, at rest, with the first
// trial's details (its graph and metrics table) shown: what the isometric picker opens over.
struct IsometricResultsScreen {
    explicit IsometricResultsScreen(Screen& screen) {
        test::loadIsometricDefinitions();
        screen.window.resize(1280, 900);
        std::vector<IsometricTrial> trials;
        for (int i = 0; i < 3; ++i)
            trials.push_back(test::isometricTrial(test::TrialShape{
                .peakN = 1000.0 + 50 * i, .startTime = 1.0 + 5 * i, .endTime = 3.0 + 5 * i}));
        source.setResults(IsometricAnalysisResults(std::move(trials), std::nullopt, 2, std::nullopt,
                                                   std::nullopt));
        IsometricResultsServices services{
            source, screen.settings, screen.favourites, screen.preferences.store(),
            IsometricTrialViewServices{
                GraphServices(screen.host, screen.saveFiles, screen.clock, &screen.settings),
                MetricsTableServices{screen.favourites, screen.settings, screen.clock,
                                     [](const MetricsSubject&) {}},
                TagChooserServices{screen.tags, screen.host, screen.launcher,
                                   QUrl("http://127.0.0.1/portal/")}}};
        IsometricResultsOpeners openers{
            .openComparison = [](std::shared_ptr<IsometricTrial>, std::shared_ptr<IsometricTrial>,
                                 std::function<void()>) {},
            .openSaving = [] {},
            .popToFirstRoute = [] {}};
        page.reset(screen.place(new IsometricResultsPage(services, openers)));
        settleFor(std::chrono::seconds(2));
    }

    StaticIsometricResults source;
    std::unique_ptr<QWidget> page;
};

// The isometric test's picker as its results page opens it: through the dialog host, over the
// page of the pulls, its words typed and erased. Groups closed (0) or the first open (1).
void BM_IsometricFilterMetricsOverResultsKeystroke(benchmark::State& state) {
    Screen screen;
    IsometricResultsScreen results(screen);
    const auto trial = std::make_shared<IsometricTrial>(results.source.results()->trials.front());
    openFilterMetricsDialog(screen.resultsServices(), MetricsSubject{.trial = trial});
    untilIdle();
    auto* dialog = qobject_cast<FilterMetricsDialog*>(screen.host.topDialog());
    if (dialog == nullptr) {
        state.SkipWithError("the picker did not open");
        return;
    }
    const std::vector<MetricGroupAccordion*> groups = dialog->accordions();
    if (state.range(0) == 1 && !groups.empty())
        groups.front()->setExpanded(true);
    untilIdle();
    typeInto(state, *dialog->searchField(), isometricMetricWords);
    screen.host.closeAllDialogs();
    untilIdle();
}
BENCHMARK(BM_IsometricFilterMetricsOverResultsKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The comparison's "Add metric" chooser over a dual-plate CMJ's table: "Braking".
void BM_MetricChooserKeystroke(benchmark::State& state) {
    Screen screen;
    const auto jump = std::make_shared<SingleJumpResult>(test::analysedJump("cmj"));
    SingleMetricSelectionDialog dialog(jump->metricTable, {}, &screen.window);
    dialog.show();
    untilIdle();
    typeInto(state, *dialog.findChild<QLineEdit*>(QStringLiteral("metric_search")),
             {QStringLiteral("Braking")});
    state.counters["metrics"] = static_cast<double>(jump->metricTable.getAllMetrics().size());
}
BENCHMARK(BM_MetricChooserKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

// The drop-down of the exercise and athlete pickers with as many names as the argument: "Smith".
void BM_SearchableDropdownKeystroke(benchmark::State& state) {
    Screen screen;
    auto* dropdown = screen.place(new SearchableDropdown("Athlete", "Select", "Filter"));
    dropdown->setGeometry(20, 20, 300, 60);
    std::vector<SearchableDropdown::Item> items;
    const QStringList surnames = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Evans"};
    for (int i = 0; i < state.range(0); ++i)
        items.push_back(
            {QString::number(i),
             QStringLiteral("Athlete %1 %2").arg(i).arg(surnames[i % surnames.size()])});
    dropdown->setItems(std::move(items), std::nullopt);
    dropdown->openPopup();
    untilIdle();
    typeInto(state, *dropdown->filterField(), {QStringLiteral("Smith")});
    delete dropdown;
}
BENCHMARK(BM_SearchableDropdownKeystroke)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// vg-cloud's test seed with `count` enabled tags in the first organisation's library, a tenth
// of them about sprints, written into the folder.
QString seedWithTags(const QTemporaryDir& folder, int count) {
    QFile base(test::CloudServer::defaultSeed());
    base.open(QIODevice::ReadOnly);
    QJsonObject seed = QJsonDocument::fromJson(base.readAll()).object();
    QJsonObject tags;
    for (int i = 0; i < count; ++i)
        tags.insert(
            QStringLiteral("t-%1").arg(i),
            QJsonObject{
                {"name", QStringLiteral("%1 %2").arg(i % 10 == 0 ? "Sprint" : "Drill").arg(i)},
                {"description", QStringLiteral("Session block %1").arg(i % 7)},
                {"enabled", true},
                {"created_at", qint64{1714550400000}},
                {"created_by", "u-owner"}});
    QJsonObject database = seed.value("database").toObject();
    QJsonObject organisations = database.value("organisations").toObject();
    QJsonObject first = organisations.value("org-a").toObject();
    first.insert("tag_library", tags);
    organisations.insert("org-a", first);
    database.insert("organisations", organisations);
    seed.insert("database", database);
    const QString path = folder.filePath(QStringLiteral("seed.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(seed).toJson());
    return path;
}

// The trial's tag list with as many tags as the argument, signed in: "Sprint".
void BM_TagListKeystroke(benchmark::State& state) {
    Screen screen;
    const QTemporaryDir folder;
    test::AccountRig account(screen.clock, seedWithTags(folder, static_cast<int>(state.range(0))));
    account.signIn(QStringLiteral("owner@alpha.example"), QStringLiteral("owner-pass"));
    account.waitForOrganisation();
    auto* list = screen.place(
        new TagListDialog(TagChooserServices{account.tags(), screen.host, screen.launcher,
                                             QUrl("http://127.0.0.1/portal/")},
                          {}, nullptr));
    typeInto(state, *list->findChild<QLineEdit*>(QStringLiteral("search_tags")),
             {QStringLiteral("Sprint")});
    state.counters["tags"] = static_cast<double>(account.tags().enabledTags().size());
    delete list;
}
BENCHMARK(BM_TagListKeystroke)->Arg(30)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tag list of 200 tags as the results page opens it, through the dialog host over the page.
void BM_TagListOverResultsKeystroke(benchmark::State& state) {
    Screen screen;
    const QTemporaryDir folder;
    test::AccountRig account(screen.clock, seedWithTags(folder, 200));
    account.signIn(QStringLiteral("owner@alpha.example"), QStringLiteral("owner-pass"));
    account.waitForOrganisation();
    ResultsPage results(screen);
    const TagChooserServices services{account.tags(), screen.host, screen.launcher,
                                      QUrl("http://127.0.0.1/portal/")};
    DialogRequest request{QStringLiteral("tag_list"),
                          [services] { return new TagListDialog(services, {}, [](TagIds) {}); }};
    auto opened = screen.host.openWidgetDialog(std::move(request));
    untilIdle();
    auto* list = qobject_cast<TagListDialog*>(screen.host.topDialog());
    if (list == nullptr) {
        state.SkipWithError("the tag list did not open");
        return;
    }
    typeInto(state, *list->findChild<QLineEdit*>(QStringLiteral("search_tags")),
             {QStringLiteral("Sprint")});
    screen.host.closeAllDialogs();
    untilIdle();
}
BENCHMARK(BM_TagListOverResultsKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

// The manufacturing tab's recent serial numbers at their most: "0507", which narrows the thousand
// rows down to one, letter by letter.
void BM_RecentSerialNumbersKeystroke(benchmark::State& state) {
    Screen screen;
    std::vector<SerialNumberForCloud> rows;
    for (int i = 0; i < RecentSerialNumbersDialog::maxRows; ++i)
        rows.push_back(
            {.serialNumber =
                 QStringLiteral("GROIN-R3B1-0124-%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(),
             .timestamp = "2026-03-05T10:00:00.000",
             .userEmail = "maker@example.com",
             .pcName = "bench-pc"});
    auto* dialog = screen.place(new RecentSerialNumbersDialog(
        std::move(rows), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))));
    dialog->move(0, 0);
    typeInto(state, *dialog->findChild<QLineEdit*>(), {QStringLiteral("0507")});
    delete dialog;
}
BENCHMARK(BM_RecentSerialNumbersKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
