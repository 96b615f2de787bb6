// The live jump steps of the tour: the simulated dual plate connected, the example recording
// "3 CMJ's" picked and played, and the jump live page with its three jumps.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "device/old_dataset_service.h"
#include "live/live_jump_analysis_provider.h"
#include "live_views/jumps_live_widget.h"
#include "live_views/live_jump_graph_widget.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_jump_results_header.h"
#include "live_views/live_plot_column.h"
#include "platform/asset_locator.h"
#include "platform/run_detached.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "widgets/charts/chart_panel.h"

namespace vg::tour {

namespace {

constexpr const char* kPlayedLabel = "3 CMJ's";

LiveJumpAnalysisProvider& liveJump(TourContext& context) {
    return context.app->root()->liveJumpAnalysis();
}

JumpsLiveWidget* jumpPage(TourContext& context) {
    return livePage<JumpsLiveWidget>(context);
}

// The jump heights (m) the generator put into the played recording.
std::vector<double> truthHeights(TourContext& context) {
    QString key =
        QString::fromStdString(OldDatasetService::datasets()[exampleRow(kPlayedLabel)].assetPath);
    key.replace(QStringLiteral(".csv"), QStringLiteral(".truth.json"));
    const QByteArray text = context.app->assets().read(key);
    std::vector<double> heights;
    for (const QJsonValue jump : QJsonDocument::fromJson(text)["jumps"].toArray())
        heights.push_back(jump["jump_height"].toDouble());
    return heights;
}

// The full analysis of the stopped recording has replaced the live jumps.
bool fullAnalysisDone(TourContext& context) {
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    const JumpList& jumps = liveJump(context).jumpResults();
    return !container.isLogging() && !container.loggedSamples().empty() &&
           !liveJump(context).isAnalysingFullDataset() && !jumps.empty() &&
           jumps.back()->jumpIndex == static_cast<std::int64_t>(jumps.size()) - 1;
}

void connectPlate(TourContext& context) {
    connectSimulatedDevice(context, "Stadex");
}

QString checkConnected(TourContext& context) {
    if (!Tour::waitUntil([&] { return tourDevices(context).isConnected(); }))
        return QStringLiteral("the simulated plate did not connect");
    if (jumpPage(context) == nullptr)
        return QStringLiteral("the plot column does not show the jump page");
    return {};
}

// Starts the recording as its button would and picks the example on the way.
void playThreeJumps(TourContext& context) {
    runDetached(tourDevices(context).startLogging(), "vg-tour", "Starting the recording");
    pickExampleRecording(context, kPlayedLabel);
}

QString checkThreeJumps(TourContext& context) {
    if (!Tour::waitUntil([&] { return fullAnalysisDone(context); }, 60'000))
        return QStringLiteral("the recording was not analysed; %1 jumps listed")
            .arg(liveJump(context).jumpResults().size());
    Tour::waitUntil([] { return false; }, 300);  // the page settles (cards, scroll)
    const JumpList& jumps = liveJump(context).jumpResults();
    const std::vector<double> truth = truthHeights(context);
    if (jumps.size() != 3 || truth.size() != 3)
        return QStringLiteral("%1 jumps found, %2 recorded").arg(jumps.size()).arg(truth.size());
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        if (jumps[i]->plotAnnotations.jumpType() != JumpType::cmj)
            return QStringLiteral("jump %1 is not a countermovement jump").arg(i + 1);
        const double height =
            jumps[i]->metricTable.field("jump_height_ft").rawValue.value_or(0.0) / 100.0;
        if (std::abs(height - truth[i]) > 0.01)
            return QStringLiteral("jump %1 is %2 m high by flight time, recorded %3 m")
                .arg(i + 1)
                .arg(height)
                .arg(truth[i]);
    }
    JumpsLiveWidget* page = jumpPage(context);
    if (page == nullptr)
        return QStringLiteral("the jump page is gone");
    if (page->content()->resultsHeader()->cardCount() != 3)
        return QStringLiteral("the page shows %1 cards")
            .arg(page->content()->resultsHeader()->cardCount());
    const std::size_t bands = page->content()->plot()->graph()->chart()->bands().size();
    if (bands != 3)
        return QStringLiteral("the chart shows %1 bands").arg(bands);
    if (!context.openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.openDialogs();
    return {};
}

}  // namespace

std::vector<TourStep> liveJumpSteps() {
    return {
        {"connect-simulated-plate", connectPlate, checkConnected},
        {"three-cmjs-live-page", playThreeJumps, checkThreeJumps},
    };
}

}  // namespace vg::tour
