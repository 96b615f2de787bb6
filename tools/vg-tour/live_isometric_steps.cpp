// The live isometric steps of the tour: the simulated dual plate with bodyweight detection
// plays "3 IMTP with bodyweight", the simulated groin device "2 abductions & 2 adductions" and
// the simulated cable "3 Pulls"; the isometric live page shows their trials.
#include <cmath>

#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live_views/isometric_live_widget.h"
#include "live_views/live_isometric_results_row.h"
#include "live_views/live_isometrics_graph_widget.h"
#include "live_views/live_isometrics_plot.h"
#include "live_views/live_plot_column.h"
#include "platform/run_detached.h"
#include "results/isometric_trial_card_advanced.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "widgets/charts/chart_panel.h"

namespace vg::tour {

namespace {

// Taken from the registry on each call and returned by reference, so the steps read the same
// provider the application works with and hold no state of their own between them.
LiveIsometricAnalysisProvider& isoAnalysis(TourContext& context) {
    return context.app->registry().get<LiveIsometricAnalysisProvider>();
}

// Null while the plot column shows another page. waitForTrials tests for that, so the checks that
// run after it has passed use the pointer directly.
IsometricLiveWidget* isoPage(TourContext& context) {
    return livePage<IsometricLiveWidget>(context);
}

// Connects the named simulated device in place of the one connected now.
void connectSimulated(TourContext& context, const std::string& name, DeviceType type) {
    DeviceConnectionProvider& devices = tourDevices(context);
    const auto connected = devices.connectedDevice();
    // Only the device type is compared, not the name: a device of the right type that is already
    // connected is kept, and the step goes straight on to its recording.
    if (connected && connected->deviceType == type)
        return;
    if (devices.isConnected()) {
        devices.disconnect();
        Tour::waitUntil([&] { return !devices.isConnected(); });
    }
    connectSimulatedDevice(context, name);
    // The connected device is read afresh on each poll and must have the wanted type, so a device
    // of another type never counts as success. Running out of time throws, which keeps the step
    // from recording on the wrong device.
    if (!Tour::waitUntil([&] {
            const auto device = devices.connectedDevice();
            return device && device->deviceType == type;
        }))
        throw std::runtime_error("the simulated " + name + " did not connect");
}

// Starts a recording as its button would and picks the example of the device kind `type`.
void playExample(TourContext& context, const std::string& label, DeviceType type) {
    // Started detached because the example is picked while the start is still under way; waiting
    // here for it to finish would keep the next line from running.
    runDetached(tourDevices(context).startLogging(), "vg-tour", "Starting the recording");
    pickExampleRecording(context, label, type);
}

// The recording was played to its end and analysed once more; the page shows `trials` cards.
QString waitForTrials(TourContext& context, std::size_t trials) {
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    LiveIsometricAnalysisProvider& analysis = isoAnalysis(context);
    // Ended logging and held samples could also describe the previous recording, so the trial
    // count has to match as well. The steps here expect 3, 4 and 3 trials in turn, so the results
    // of the step before cannot pass for the new ones.
    const auto done = [&] {
        return !container.isLogging() && !container.loggedSamples().empty() &&
               analysis.isometricResults() && analysis.isometricResults()->trials.size() == trials;
    };
    if (!Tour::waitUntil(done, 60'000))
        return QStringLiteral("the recording was not analysed into %1 trials; %2 found")
            .arg(trials)
            .arg(analysis.isometricResults() ? analysis.isometricResults()->trials.size() : 0);
    // The condition is never true, so this wait always runs its full length and its result is of
    // no interest.
    Tour::waitUntil([] { return false; }, 300);  // the page settles
    IsometricLiveWidget* page = isoPage(context);
    if (page == nullptr)
        return QStringLiteral("the plot column does not show the isometric page");
    if (page->results()->cards().size() != trials)
        return QStringLiteral("the page shows %1 cards").arg(page->results()->cards().size());
    // The card for the trial still to come is numbered one past the finished ones: after 3 trials
    // it reads "Trial #4".
    if (page->results()->nextCard()->text() != QStringLiteral("Trial #%1").arg(trials + 1))
        return QStringLiteral("the next card reads ") + page->results()->nextCard()->text();
    const std::size_t bands = page->plot()->graph()->chart()->bands().size();
    if (bands != trials)
        return QStringLiteral("the chart shows %1 bands").arg(bands);
    if (!context.openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.openDialogs();
    // An empty string means the check passed; the callers hand on anything else as their own
    // failure.
    return {};
}

void playImtp(TourContext& context) {
    auto& settings = context.app->registry().get<UserSettingsProvider>();
    // Bodyweight detection is switched on before the recording starts, since checkImtp expects a
    // detected bodyweight and a reference line drawn from it.
    settings.setIsometricSettingsForDevice(
        DeviceType::plate, {.findBw = true, .isometricMode = IsometricMode::advanced});
    // The groin and cable steps do not pick the analysis type themselves; they rely on this choice
    // lasting until isometricBackToJumps.
    tourChoice(context).setPickedAnalysisType(AnalysisType::isometric);
    connectSimulated(context, "Stadex", DeviceType::plate);
    playExample(context, "3 IMTP with bodyweight", DeviceType::plate);
}

QString checkImtp(TourContext& context) {
    if (QString failed = waitForTrials(context, 3); !failed.isEmpty())
        return failed;
    // The example's 90.3 kg, as the playback hands it on.
    const double bodyweight = 90.3 * 9.81;
    // 90.3 * 9.81 gives 885.843 N. A missing bodyweight fails too and is reported as 0 N.
    const auto used = isoAnalysis(context).currentBodyweightN();
    if (!used || std::abs(*used - bodyweight) > 1e-6)
        return QStringLiteral("the bodyweight is %1 N").arg(used.value_or(0));
    // The dashed line in the display unit.
    const ForceUnit unit = context.app->registry().get<UserSettingsProvider>().selectedUnit();
    // The reference series must have exactly two points, and the height of the first is compared.
    // The 885.843 N are multiplied by the display factor of the selected unit, so the check holds
    // whichever unit the user settings carry.
    const auto line = isoPage(context)->plot()->graph()->currentSeries().reference;
    if (line.size() != 2 || std::abs(line[0].y() - 885.843 * displayFactor(unit)) > 1e-3)
        return QStringLiteral("the dashed line is not at 885.843 N");
    return {};
}

void playGroin(TourContext& context) {
    connectSimulated(context, "Adlox", DeviceType::groin);
    playExample(context, "2 abductions & 2 adductions", DeviceType::groin);
}

QString checkGroin(TourContext& context) {
    if (QString failed = waitForTrials(context, 4); !failed.isEmpty())
        return failed;
    // waitForTrials has already made sure that there are exactly 4 cards, which keeps the indexing
    // below in range.
    const auto& cards = isoPage(context)->results()->cards();
    const GroinExerciseType expected[] = {
        GroinExerciseType::abduction, GroinExerciseType::abduction, GroinExerciseType::adduction,
        GroinExerciseType::adduction};
    for (std::size_t i = 0; i < 4; ++i) {
        if (cards[i]->groinExercise() != expected[i])
            return QStringLiteral("card %1 does not show %2").arg(i + 1).arg(toString(expected[i]));
    }
    return {};
}

void playPulls(TourContext& context) {
    connectSimulated(context, "Tenvo", DeviceType::cable);
    playExample(context, "3 Pulls", DeviceType::cable);
}

QString checkPulls(TourContext& context) {
    if (QString failed = waitForTrials(context, 3); !failed.isEmpty())
        return failed;
    for (const IsometricTrialCardAdvanced* card : isoPage(context)->results()->cards()) {
        // With a single channel there are no sides to compare, so a card that carries a left-right
        // text at all fails the step.
        if (card->leftRightText())
            return QStringLiteral("a one-channel card shows ") + *card->leftRightText();
    }
    return {};
}

// The steps that follow record jumps on the plate.
void isometricBackToJumps(TourContext& context) {
    tourChoice(context).setPickedAnalysisType(AnalysisType::jump);
}

QString checkIsometricBackToJumps(TourContext& context) {
    LivePlotColumn* column = context.app->root()->livePlotColumn();
    if (column == nullptr || column->pageType() != AnalysisType::jump)
        return QStringLiteral("the plot column does not show the jump page");
    return {};
}

}  // namespace

// The order matters: the first step picks the isometric analysis for the next two, and the last
// gives the jump page back to the jump steps that follow. The main program finds the first step by
// its exact name to insert the isometric results steps after it; renaming it only here would
// silently leave those out.
std::vector<TourStep> liveIsometricSteps() {
    return {
        {"isometric-three-imtp-with-bodyweight", playImtp, checkImtp},
        {"isometric-groin-abductions-adductions", playGroin, checkGroin},
        {"isometric-cable-three-pulls", playPulls, checkPulls},
        {"isometric-back-to-jumps", isometricBackToJumps, checkIsometricBackToJumps},
    };
}

}  // namespace vg::tour
