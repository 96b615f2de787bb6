// The balance steps of the tour: the simulated dual plate connected, the centre-of-pressure
// analysis picked, the example recordings "Dual stance" and "Left stance only" played through
// the page's own start button, and the page with its finished trial after each.
#include <QPushButton>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/cop_provider.h"
#include "live_views/cop_overall_page.h"
#include "live_views/cop_page_content.h"
#include "live_views/live_plot_column.h"
#include "live_views/recording_btns_row.h"
#include "live_views/start_recording_btn.h"
#include "tour_context.h"
#include "tour_step_support.h"

namespace vg::tour {

namespace {

CopProvider& copProvider(TourContext& context) {
    return context.app->registry().get<CopProvider>();
}

CopOverallPage* balancePage(TourContext& context) {
    return livePage<CopOverallPage>(context);
}

void connectAndPickBalance(TourContext& context) {
    connectSimulatedPlate(context);
    tourChoice(context).setPickedAnalysisType(AnalysisType::centerOfPressure);
}

QString checkBalancePage(TourContext& context) {
    if (!Tour::waitUntil([&] {
            const CopOverallPage* page = balancePage(context);
            return page != nullptr && page->shown() == CopOverallPage::Shown::ready &&
                   page->content()->buttons()->startButton()->state() ==
                       StartRecordingBtn::State::ready;
        }))
        return QStringLiteral("the plot column does not show the ready balance page");
    return {};
}

// Presses the page's start button and answers the dialogs on the way: the restart warning
// (data of the earlier steps are held) and the example picker, with the recording `label`.
void playBalanceRecording(TourContext& context, const std::string& label) {
    CopOverallPage* page = balancePage(context);
    if (page == nullptr)
        throw std::runtime_error("no balance page");
    StartRecordingBtn* start = page->content()->buttons()->startButton();
    if (!start->copMode())
        throw std::runtime_error("the start button does not start balance tests");
    // A press without pointer events: the dialog barrier that opens under the pointer would
    // take the release of a synthesised click as a click outside.
    start->click();
    pickExampleRecording(context, label);
}

// The finished trial of the played recording: analysed after the stop, with the filtered
// paths and ellipses of the plates in the test.
QString checkTrial(TourContext& context, Stance stance, bool bothEllipses) {
    const CopProvider& cop = copProvider(context);
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    if (!Tour::waitUntil(
            [&] {
                return !container.isLogging() && cop.currentTrial().has_value() &&
                       cop.currentTrial()->leftPlatePositionsFiltered.has_value();
            },
            30'000))
        return QStringLiteral("no trial after the recording");
    Tour::waitUntil([] { return false; }, 300);  // the page settles
    const CopTrial& trial = *cop.currentTrial();
    if (trial.stance() != stance)
        return QStringLiteral("the trial's stance is %1")
            .arg(QString::fromStdString(toString(trial.stance())));
    if (!trial.leftPlateEllipseParameters)
        return QStringLiteral("the left plate has no ellipse");
    if (bothEllipses && !trial.rightPlateEllipseParameters)
        return QStringLiteral("the right plate has no ellipse");
    const CopOverallPage* page = balancePage(context);
    if (page == nullptr)
        return QStringLiteral("the balance page is gone");
    const QWidget* save = page->content()->buttons()->saveButton();
    if (save == nullptr || !save->isEnabled())
        return QStringLiteral("\"Save data\" is not enabled");
    if (!context.openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.openDialogs();
    return {};
}

void balanceBackToJumps(TourContext& context) {
    tourDevices(context).disconnect();
    Tour::waitUntil([&] { return !tourDevices(context).isConnected(); });
    tourChoice(context).setPickedAnalysisType(AnalysisType::jump);
}

QString checkBalanceBackToJumps(TourContext& context) {
    if (tourDevices(context).isConnected())
        return QStringLiteral("the plate is still connected");
    if (tourChoice(context).pickedAnalysisType() != AnalysisType::jump)
        return QStringLiteral("the jump analysis is not picked");
    return {};
}

}  // namespace

std::vector<TourStep> balanceSteps() {
    return {
        {"balance-page", connectAndPickBalance, checkBalancePage},
        {"balance-dual-stance", [](TourContext& c) { playBalanceRecording(c, "Dual stance"); },
         [](TourContext& c) { return checkTrial(c, Stance::DUAL, true); }},
        {"balance-left-stance-only",
         [](TourContext& c) { playBalanceRecording(c, "Left stance only"); },
         [](TourContext& c) { return checkTrial(c, Stance::LEFT, false); }},
        {"balance-back-to-jumps", balanceBackToJumps, checkBalanceBackToJumps},
    };
}

}  // namespace vg::tour
