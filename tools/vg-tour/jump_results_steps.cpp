// The jump results page over the example recording "3 CMJ's": the analysed jumps, the second
// one chosen, and its fullscreen dialog.
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "account/favorite_metrics_provider.h"
#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider.h"
#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "core/example_recording.h"
#include "live_views/results_navigation.h"
#include "platform/file_launcher.h"
#include "platform/preferences_store.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_comparison_dialog.h"
#include "results/jump_fullscreen_dialog.h"
#include "results/jump_result_details.h"
#include "results/jump_results_page.h"
#include "results/single_jump_graph.h"
#include "results/static_jump_results.h"
#include "tour_context.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

constexpr double kTourExampleRate = 960.0;

// The tour opens no web pages.
class TourNoLauncher : public FileLauncher {
  public:
    bool openUrl(const QUrl&) override { return false; }
};

// What the steps keep between them: the jumps and the page over them.
struct JumpResultsTour {
    TourNoLauncher launcher;
    std::unique_ptr<StaticJumpResults> source;
    JumpResultsPage* page = nullptr;
};

JumpResultsTour& jumpResultsTour() {
    static JumpResultsTour tour;
    return tour;
}

// The example recording through the jump analysis, as the full analysis after a stop runs it.
JumpResultsSource::Jumps analyseExample(const AssetLocator& assets) {
    QFile file(assets.path(u"assets/old_datasets/stadex/3_CMJS_testera.csv"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the example recording cannot be read");
    const QByteArray text = file.readAll();
    const ExampleRecording recording = ExampleRecording::parse(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    std::vector<double> plate1;
    std::vector<double> plate2;
    for (const ForceSample& sample : recording.samples()) {
        plate1.push_back(sample.forceChan1().newtons());
        plate2.push_back(sample.forceChan2() ? sample.forceChan2()->newtons() : 0.0);
    }
    JumpAnalyser analyser;
    analyser.setParameters(true, kTourExampleRate, 5);
    analyser.loadData(DataFrame(FrameColumn(plate1), FrameColumn(plate2), kTourExampleRate));
    analyser.runAnalysis();
    JumpResultsSource::Jumps jumps;
    std::int64_t index = 0;
    for (const nlohmann::ordered_json& map : analyser.takeResults())
        jumps.push_back(std::make_shared<SingleJumpResult>(SingleJumpResult::fromJson(
            map, index++, false, "SIM-PLATE", "tour", kTourExampleRate, ResultTrial::Date{})));
    return jumps;
}

}  // namespace

std::vector<TourStep> jumpResultsSteps() {
    return {
        {"jump-results-analysing",
         [](TourContext& c) {
             JumpResultsTour& tour = jumpResultsTour();
             tour.source = std::make_unique<StaticJumpResults>();
             tour.source->setAnalysing(true);
             const AppRoot::Providers& providers = c.app->root()->providers();
             JumpResultsServices services{
                 *tour.source,
                 providers.favoriteMetrics,
                 providers.userSettings,
                 c.app->preferences().getInstance(),
                 c.app->dialogHost(),
                 c.app->clock(),
                 TagChooserServices{providers.tags, c.app->dialogHost(), tour.launcher,
                                    QUrl("http://127.0.0.1/")},
                 nullptr};
             MainWindow& window = c.app->window();
             JumpResultsOpeners openers;
             // As the application opens it: the comparison dialog over the window.
             openers.openComparison = [&c](JumpResultsSource::Jump first,
                                           JumpResultsSource::Jump second,
                                           std::function<void()> onClosed) {
                 const JumpComparisonServices comparison{
                     &c.app->preferences(),
                     &c.app->root()->providers().favoriteMetrics,
                     ForceUnit::newton,
                     {},
                     GraphServices{&c.app->dialogHost(), &c.app->dialogHost(), &c.app->clock(),
                                   &c.app->root()->providers().userSettings}};
                 JumpComparisonDialog::show(&c.app->window(), std::move(first), std::move(second),
                                            comparison, std::move(onClosed));
             };
             openers.popToFirstRoute = [&window] {
                 while (window.pageStack()->count() > 1) {
                     QWidget* top = window.pageStack()->widget(window.pageStack()->count() - 1);
                     window.pageStack()->removeWidget(top);
                     top->deleteLater();
                 }
             };
             tour.page = static_cast<JumpResultsPage*>(jumpResultsPageFactory(services, openers)());
             // Pushed as the application pushes its results pages: under the app bar.
             c.app->root()->resultsNavigation().pushPage(tour.page);
             Tour::waitUntil([] { return false; }, 100);
         },
         [](TourContext&) -> QString {
             JumpResultsTour& tour = jumpResultsTour();
             return tour.page->analysingView() != nullptr ? QString()
                                                          : QStringLiteral("no analysing view");
         }},
        {"jump-results-page",
         [](TourContext& c) {
             JumpResultsTour& tour = jumpResultsTour();
             tour.source->setJumps(analyseExample(c.app->assets()));
             tour.source->setAnalysing(false);
             Tour::waitUntil([&] { return tour.page->resultView() != nullptr; });
         },
         [](TourContext&) -> QString {
             JumpResultsTour& tour = jumpResultsTour();
             if (tour.source->jumpResults().size() != 3)
                 return QStringLiteral("%1 jumps, not 3").arg(tour.source->jumpResults().size());
             if (tour.source->chosenJumpIndex() != 0)
                 return QStringLiteral("the first jump is not chosen");
             return QString();
         }},
        {"jump-results-second-jump-fullscreen",
         [](TourContext& c) {
             JumpResultsTour& tour = jumpResultsTour();
             auto strip = [&]() -> JumpPickerToggler* {
                 JumpAnalysisResultView* view = tour.page->resultView();
                 return view != nullptr ? view->picker() : nullptr;
             };
             Tour::waitUntil([&] { return strip() != nullptr && strip()->cards().size() >= 2; });
             JumpPickerToggler* picker = strip();
             if (picker == nullptr || picker->cards().size() < 2)
                 throw std::runtime_error("no picker with two cards");
             QTest::mouseClick(picker->cards()[1], Qt::LeftButton);
             Tour::waitUntil([&] {
                 JumpResultDetails* details = tour.page->resultView()->details();
                 return tour.source->chosenJumpIndex() == 1 && details != nullptr &&
                        details->graph() != nullptr;
             });
             SingleJumpGraph* graph = tour.page->resultView()->details()->graph();
             if (graph == nullptr)
                 throw std::runtime_error("the second jump has no graph");
             QTest::mouseClick(graph, Qt::LeftButton, {}, graph->rect().center());
             Tour::waitUntil([&] {
                 return c.app->dialogHost().openDialogs().contains(
                     QString::fromLatin1(JumpFullscreenDialog::dialogName));
             });
             Tour::waitUntil([] { return false; }, 300);
         },
         [](TourContext& c) -> QString {
             JumpResultsTour& tour = jumpResultsTour();
             if (tour.source->jumpResults().size() != 3 || tour.source->chosenJumpIndex() != 1)
                 return QStringLiteral("jump 2 of 3 is not chosen");
             if (!c.app->dialogHost().openDialogs().contains(
                     QString::fromLatin1(JumpFullscreenDialog::dialogName)))
                 return QStringLiteral("the fullscreen dialog did not open");
             return QString();
         }},
        {"jump-results-comparison",
         [](TourContext& c) {
             c.app->dialogHost().closeAllDialogs();
             JumpResultsTour& tour = jumpResultsTour();
             // The compare button's mode, then the first and the third jump chosen.
             tour.source->toggleComparisonMode();
             tour.source->toggleJumpForComparison(0);
             tour.source->toggleJumpForComparison(2);
             Tour::waitUntil([&] {
                 auto* dialog = c.app->window().findChild<JumpComparisonDialog*>();
                 return dialog != nullptr && dialog->isVisible();
             });
             Tour::waitUntil([] { return false; }, 300);
         },
         [](TourContext& c) -> QString {
             auto* dialog = c.app->window().findChild<JumpComparisonDialog*>();
             if (dialog == nullptr || !dialog->isVisible())
                 return QStringLiteral("choosing two jumps opened no comparison dialog");
             return QString();
         }},
        {"jump-results-closed",
         [](TourContext& c) {
             if (auto* dialog = c.app->window().findChild<JumpComparisonDialog*>())
                 dialog->reject();
             c.app->dialogHost().closeAllDialogs();
             JumpResultsTour& tour = jumpResultsTour();
             QTest::mouseClick(tour.page->header()->backButton(), Qt::LeftButton);
             tour.page = nullptr;
             Tour::waitUntil([&] { return c.app->window().pageStack()->count() == 1; });
             Tour::waitUntil([] { return false; }, 50);
             // The popped page goes before its source: processing events alone leaves a
             // deleteLater pending, and the page would go on observing a freed source.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             tour.source.reset();
         },
         [](TourContext& c) -> QString {
             return c.app->window().pageStack()->count() == 1
                        ? QString()
                        : QStringLiteral("the results page is still shown");
         }},
    };
}

}  // namespace vg::tour
