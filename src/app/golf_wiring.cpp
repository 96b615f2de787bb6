/*
 * Registers the movement page with the plot column, and the golf results page and its action with
 * the results navigation. The factories run later, so the golf provider, settings, clock, page
 * stack and dialog host must outlive the registrations. The action asks the navigation for the
 * page registered here, and both use the same golf provider, which is how the analysis started by
 * the action reaches the page.
 */
#include "app/golf_wiring.h"
#include "app/page_stack.h"

#include <QStackedWidget>

#include "live/live_golf_swing_provider.h"
#include "live_views/golf_swing_results_page.h"
#include "live_views/live_plot_column.h"
#include "live_views/movement_monitor_page.h"
#include "live_views/results_navigation.h"
#include "platform/run_detached.h"
#include "saving/saving_flow.h"
#include "widgets/view_dialog_host.h"

namespace vg::golf_wiring {

namespace {

QCoro::Task<> openGolfSavingDialog(ViewDialogHost& host) {
    QString name = QString::fromLatin1(SavingFlow::dialogName);
    QVariantMap noArguments;
    co_await host.openDialog(std::move(name), std::move(noArguments));
}

}  // namespace

void registerMovementPage(LivePlotColumn& column, LiveGolfSwingProvider& golf) {
    const LiveViewServices services = column.services();
    column.registerPage(AnalysisType::movement, [services, &golf]() -> QWidget* {
        return new MovementMonitorMainWidget(services, golf);
    });
}

void registerGolfResults(ResultsNavigation& navigation, LiveGolfSwingProvider& golf,
                         UserSettingsProvider& settings, Clock& clock, QStackedWidget& pages,
                         ViewDialogHost& dialogs) {
    QStackedWidget* stack = &pages;
    ViewDialogHost* host = &dialogs;
    // Captures pointers rather than this function's reference parameters; the page factory below
    // copies the whole set, so each page it builds gets working callbacks.
    const GolfSwingResultsPage::Openers openers{
        .popToFirstRoute = [stack] { closePagesAboveFirst(*stack); },
        .openSaving =
            [host] {
                runDetached(openGolfSavingDialog(*host), "GolfSwingResultsPage", "saving dialog");
            },
    };
    navigation.registerResultsPage(AnalysisType::golf, [&golf, &settings, &clock, openers]() {
        return new GolfSwingResultsPage(golf, settings, clock, openers);
    });
    ResultsNavigation* nav = &navigation;
    navigation.registerAction(AnalysisType::golf, [nav, &golf] {
        // The page is scheduled first; the analysis starts before it is pushed.
        nav->openResultsPage(AnalysisType::golf);
        // Detached, so the action returns without waiting for the analysis to finish.
        runDetached(golf.triggerFullAnalysis(), "GolfSwingResultsPage", "full golf analysis");
    });
}

}  // namespace vg::golf_wiring
