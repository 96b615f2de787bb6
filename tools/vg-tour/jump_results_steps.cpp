// The jump results page over the example recording "3 CMJ's", reached as a coach reaches it:
// the recording played on the jump page, then its "View results". The analysed jumps, the
// second one chosen, its fullscreen dialog and the comparison of two jumps.
#include <QCoreApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/app_root.h"
#include "app/main_window.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/jumps_live_widget.h"
#include "platform/run_detached.h"
#include "results/jump_analysis_result_view.h"
#include "results/jump_comparison_dialog.h"
#include "results/jump_fullscreen_dialog.h"
#include "results/jump_result_details.h"
#include "results/jump_results_page.h"
#include "results/single_jump_graph.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

// Passed to pickExampleRecording as it stands, so the spelling, apostrophe included, must match
// the example's entry.
constexpr const char* kJumpResultsLabel = "3 CMJ's";

// The jump analysis comes from the root as a reference, so there is no null case to handle here.
LiveJumpAnalysisProvider& jumpResultsLive(TourContext& context) {
    return context.app->root()->liveJumpAnalysis();
}

// The application's own jump results page, when the window shows it.
JumpResultsPage* resultsPage(TourContext& context) {
    return shownPage<JumpResultsPage>(context);
}

// The full analysis of the stopped recording has replaced the live jumps.
bool jumpResultsAnalysed(TourContext& context) {
    // The live jumps may already number 3 while the recording is still playing or the full
    // analysis is still running. The count is therefore accepted together with stopped logging,
    // samples present and no full analysis under way.
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    const JumpList& jumps = jumpResultsLive(context).jumpResults();
    return !container.isLogging() && !container.loggedSamples().empty() &&
           !jumpResultsLive(context).isAnalysingFullDataset() && jumps.size() == 3;
}

// Plays "3 CMJ's" on the jump page and presses its "View results".
void recordAndViewResults(TourContext& c) {
    // Chosen before the recording starts; the live page looked up further down has to be the jump
    // page.
    tourChoice(c).setPickedAnalysisType(AnalysisType::jump);
    // A plate connected by earlier steps is reused. After a new connection the dialogs are closed,
    // so that none is left over the page when the recording begins.
    if (!tourDevices(c).isConnected()) {
        connectSimulatedPlate(c);
        c.app->dialogHost().closeAllDialogs();
    }
    runDetached(tourDevices(c).startLogging(), "vg-tour", "Starting the recording");
    pickExampleRecording(c, kJumpResultsLabel);
    // Unlike the shorter waits, this one throws on a timeout, since every later step of this tour
    // needs the 3 analysed jumps.
    if (!Tour::waitUntil([&] { return jumpResultsAnalysed(c); }, 60'000))
        throw std::runtime_error("the example recording was not analysed");
    c.app->dialogHost().closeAllDialogs();
    auto* page = livePage<JumpsLiveWidget>(c);
    if (page == nullptr)
        throw std::runtime_error("the plot column does not show the jump page");
    // The button can exist before it may be used, so the wait asks for one that is both visible
    // and enabled.
    Tour::waitUntil([&] {
        for (AnalyseNowBtn* button : page->findChildren<AnalyseNowBtn*>())
            if (button->isVisible() && button->isEnabled())
                return true;
        return false;
    });
    // The button is searched for again because the wait may have timed out; the null test below
    // turns that case into a clear error. If several buttons qualify, the last one found is
    // pressed.
    AnalyseNowBtn* viewResults = nullptr;
    for (AnalyseNowBtn* button : page->findChildren<AnalyseNowBtn*>())
        if (button->isVisible() && button->isEnabled())
            viewResults = button;
    if (viewResults == nullptr)
        throw std::runtime_error("the jump page offers no View results");
    QTest::mouseClick(viewResults, Qt::LeftButton);
    Tour::waitUntil([&] { return resultsPage(c) != nullptr; });
}

}  // namespace

// The steps build on one another: the page opened by the first stays open for the second and
// third, and the last one leaves it. A check returns an empty string when all is well.
std::vector<TourStep> jumpResultsSteps() {
    return {
        {"jump-results-page", recordAndViewResults,
         [](TourContext& c) -> QString {
             JumpResultsPage* page = resultsPage(c);
             if (page == nullptr)
                 return QStringLiteral("View results showed no jump results page");
             // The page can be on screen before its result view has been built, so the check gives
             // it time before it reports a failure.
             Tour::waitUntil([&] { return page->resultView() != nullptr; });
             if (page->resultView() == nullptr)
                 return QStringLiteral("the page shows no results");
             if (jumpResultsLive(c).jumpResults().size() != 3)
                 return QStringLiteral("%1 jumps, not 3")
                     .arg(jumpResultsLive(c).jumpResults().size());
             // Indexes start at 0, so this expects the first jump to be the initial choice.
             if (jumpResultsLive(c).chosenJumpIndex() != 0)
                 return QStringLiteral("the first jump is not chosen");
             return QString();
         }},
        {"jump-results-second-jump-fullscreen",
         [](TourContext& c) {
             JumpResultsPage* page = resultsPage(c);
             if (page == nullptr)
                 throw std::runtime_error("the jump results page is not shown");
             // Reads the view from the page on each call, so the wait copes with a view that is
             // still missing and does not hold on to an old one.
             auto strip = [&]() -> JumpPickerToggler* {
                 JumpAnalysisResultView* view = page->resultView();
                 return view != nullptr ? view->picker() : nullptr;
             };
             Tour::waitUntil([&] { return strip() != nullptr && strip()->cards().size() >= 2; });
             JumpPickerToggler* picker = strip();
             // Tested again after the wait, which may have ended by timeout; cards()[1] below
             // needs at least two cards.
             if (picker == nullptr || picker->cards().size() < 2)
                 throw std::runtime_error("no picker with two cards");
             QTest::mouseClick(picker->cards()[1], Qt::LeftButton);
             // Waits for the index to reach 1 and for a graph to be there, since the details may
             // be rebuilt for the newly chosen jump.
             Tour::waitUntil([&] {
                 JumpResultDetails* details = page->resultView()->details();
                 return jumpResultsLive(c).chosenJumpIndex() == 1 && details != nullptr &&
                        details->graph() != nullptr;
             });
             SingleJumpGraph* graph = page->resultView()->details()->graph();
             if (graph == nullptr)
                 throw std::runtime_error("the second jump has no graph");
             // A click in the middle of the graph is what opens the fullscreen dialog.
             QTest::mouseClick(graph, Qt::LeftButton, {}, graph->rect().center());
             // The dialog is recognised by its name in the host's list of open dialogs, and the
             // check below uses the same test.
             Tour::waitUntil([&] {
                 return c.app->dialogHost().openDialogs().contains(
                     QString::fromLatin1(JumpFullscreenDialog::dialogName));
             });
             Tour::waitUntil([] { return false; }, 300);
         },
         [](TourContext& c) -> QString {
             if (jumpResultsLive(c).jumpResults().size() != 3 ||
                 jumpResultsLive(c).chosenJumpIndex() != 1)
                 return QStringLiteral("jump 2 of 3 is not chosen");
             if (!c.app->dialogHost().openDialogs().contains(
                     QString::fromLatin1(JumpFullscreenDialog::dialogName)))
                 return QStringLiteral("the fullscreen dialog did not open");
             return QString();
         }},
        {"jump-results-comparison",
         [](TourContext& c) {
             // The fullscreen dialog of the previous step is still open and has to go before the
             // comparison.
             c.app->dialogHost().closeAllDialogs();
             // The compare button's mode, then the first and the third jump chosen.
             jumpResultsLive(c).toggleComparisonMode();
             jumpResultsLive(c).toggleJumpForComparison(0);
             // Index 2 is the third jump, so the pair compared is #1 and #3.
             jumpResultsLive(c).toggleJumpForComparison(2);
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
             // A visible widget alone does not pass: the dialog must also be registered with the
             // host under its name, which is how closeAllDialogs in the next step can reach it.
             if (!c.app->dialogHost().openDialogs().contains(
                     QString::fromLatin1(JumpComparisonDialog::dialogName)))
                 return QStringLiteral("the comparison dialog is not shown by the dialog host");
             return QString();
         }},
        {"jump-results-closed",
         [](TourContext& c) {
             // Closes the comparison first, so that the click on the Back button goes to the page
             // and not to a dialog above it.
             c.app->dialogHost().closeAllDialogs();
             JumpResultsPage* page = resultsPage(c);
             if (page == nullptr)
                 throw std::runtime_error("the jump results page is not shown");
             QTest::mouseClick(page->header()->backButton(), Qt::LeftButton);
             // A stack of 1 means that the results page has been removed and not just hidden
             // behind the first page; the check asks for the same.
             Tour::waitUntil([&] { return c.app->window().pageStack()->count() == 1; });
             Tour::waitUntil([] { return false; }, 50);
         },
         [](TourContext& c) -> QString {
             return c.app->window().pageStack()->count() == 1
                        ? QString()
                        : QStringLiteral("the results page is still shown");
         }},
    };
}

}  // namespace vg::tour
