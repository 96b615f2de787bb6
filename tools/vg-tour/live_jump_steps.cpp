// The live jump steps of the tour: the simulated dual plate connected, the example recording
// "3 CMJ's" picked and played, and the jump live page with its three jumps; then the simulated
// Bluetooth hub, whose plate carries a person standing and jumping in real time: the live
// page filling as the force arrives, and the jump the stopped recording holds.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/ble/ble_scanner.h"
#include "device/ble/simulated_jump_scene.h"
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
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/widget_dialog_host.h"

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

// --- the simulated Bluetooth hub ---

constexpr const char* kHubName = "VG BLE";

// The first flight of the hub's recording: from the take-off (the plate empty after the person
// stood on it) to the landing, in sample time (s).
struct Flight {
    double takeOff = 0;
    double landing = 0;
};

std::optional<Flight> firstFlight(const std::vector<ForceSample>& samples) {
    const double weight = SimulatedJumpScene().round().bodyWeight;
    const auto total = [](const ForceSample& s) { return s.total(ForceUnit::newton); };
    const auto on =
        std::ranges::find_if(samples, [&](const ForceSample& s) { return total(s) > weight / 2; });
    const auto off = std::find_if(on, samples.end(),
                                  [&](const ForceSample& s) { return std::abs(total(s)) < 5.0; });
    const auto landing = std::find_if(off, samples.end(),
                                      [&](const ForceSample& s) { return total(s) > weight / 2; });
    if (landing == samples.end())
        return std::nullopt;
    return Flight{off->sampleTimeSec().value_or(0.0), landing->sampleTimeSec().value_or(0.0)};
}

// The jump page's chart holds a band over the recording's first flight.
bool bandOverFirstFlight(TourContext& context) {
    const JumpsLiveWidget* page = jumpPage(context);
    const std::optional<Flight> flight =
        firstFlight(context.app->registry().get<ForceDataContainer>().loggedSamples());
    if (page == nullptr || !flight)
        return false;
    return std::ranges::any_of(
        page->content()->plot()->graph()->chart()->bands(), [&](const ChartBand& band) {
            return band.start <= flight->takeOff && band.end && *band.end >= flight->landing;
        });
}

// Connects the hub found by a scan (the simulated plate before it goes) and starts a jump
// recording on it, confirming the restart warning when earlier samples are held.
void recordOnTheHub(TourContext& context) {
    DeviceConnectionProvider& devices = tourDevices(context);
    devices.disconnect();
    if (!Tour::waitUntil([&] { return !devices.isConnected(); }))
        throw std::runtime_error("the simulated plate did not disconnect");
    BleScanner& scanner = devices.bleScanner();
    const auto hub = [&] {
        return std::ranges::find_if(scanner.scanResults(), [](const BleScanResult& result) {
            return result.advertisedName == kHubName;
        });
    };
    runDetached(scanner.startScan(), "vg-tour", "Scanning for the hub");
    if (!Tour::waitUntil([&] { return hub() != scanner.scanResults().end(); }))
        throw std::runtime_error("the scan did not find the hub");
    devices.connectToBle(hub()->peripheral);
    // Connected once the plate behind the hub has told its metadata.
    if (!Tour::waitUntil([&] { return devices.isConnected() && !devices.isConnecting(); }, 30'000))
        throw std::runtime_error("the hub did not connect");

    WidgetDialogHost& dialogs = context.app->dialogHost();
    const bool warned = context.app->registry().get<ForceDataContainer>().hasAnySample();
    runDetached(devices.startLogging(), "vg-tour", "Starting the recording on the hub");
    if (warned) {
        const QString restart = QString::fromLatin1(recording_dialogs::restartRecordingWarning);
        if (!Tour::waitUntil([&] { return dialogs.openDialogs() == QStringList{restart}; }))
            throw std::runtime_error("open dialogs: " + context.openDialogs().toStdString());
        auto* warning = qobject_cast<ConfirmationDialog*>(dialogs.topDialog());
        if (warning == nullptr)
            throw std::runtime_error("the restart warning has no buttons");
        QTest::mouseClick(warning->confirmButton(), Qt::LeftButton);
    }
    if (!Tour::waitUntil([&] { return devices.isLogging(); }, 30'000))
        throw std::runtime_error("the hub's recording did not start; open dialogs: " +
                                 context.openDialogs().toStdString());
}

// The plate's person steps on two seconds into the stream and jumps a few seconds later. The
// picture waits for the stream itself: the chart draws the recording past the first landing,
// with the flight still in its ten seconds.
QString checkHubForceArriving(TourContext& context) {
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    const auto drawnFlight = [&] {
        const JumpsLiveWidget* page = jumpPage(context);
        const std::optional<Flight> flight = firstFlight(container.loggedSamples());
        if (page == nullptr || !flight)
            return false;
        const QList<QPointF> total = page->content()->plot()->graph()->currentSeries().total;
        return !total.isEmpty() && total.first().x() < flight->takeOff &&
               total.last().x() > flight->landing + 1.0;
    };
    if (!Tour::waitUntil(drawnFlight, 60'000))
        return QStringLiteral("the chart shows no jump from the hub; %1 samples logged")
            .arg(container.loggedSamples().size());
    if (!Tour::waitUntil([&] { return bandOverFirstFlight(context); }, 60'000))
        return QStringLiteral("the live analysis puts no band over the flight");
    if (!tourDevices(context).isLogging())
        return QStringLiteral("the recording stopped");
    if (!context.openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.openDialogs();
    return {};
}

// Stopped as its button does: the full analysis of what the hub sent finds the scene's jump.
void stopTheHubRecording(TourContext& context) {
    runDetached(tourDevices(context).stopLogging(), "vg-tour", "Stopping the hub's recording");
}

QString checkHubJump(TourContext& context) {
    if (!Tour::waitUntil([&] { return fullAnalysisDone(context); }, 60'000))
        return QStringLiteral("the hub's recording was not analysed");
    const double truth = SimulatedJumpScene().round().jumps.at(0).jumpHeight;
    for (const auto& jump : liveJump(context).jumpResults()) {
        const double height =
            jump->metricTable.field("jump_height_ft").rawValue.value_or(0.0) / 100.0;
        if (jump->plotAnnotations.jumpType() != JumpType::cmj || std::abs(height - truth) > 0.01)
            return QStringLiteral("jump %1 is %2 m high by flight time, the scene's %3 m")
                .arg(jump->jumpIndex + 1)
                .arg(height)
                .arg(truth);
    }
    const JumpsLiveWidget* page = jumpPage(context);
    if (page == nullptr)
        return QStringLiteral("the jump page is gone");
    if (!Tour::waitUntil([&] { return bandOverFirstFlight(context); }))
        return QStringLiteral("the full analysis puts no band over the flight");
    const std::size_t jumps = liveJump(context).jumpResults().size();
    if (page->content()->resultsHeader()->cardCount() != static_cast<int>(jumps))
        return QStringLiteral("%1 jumps, %2 cards")
            .arg(jumps)
            .arg(page->content()->resultsHeader()->cardCount());
    return {};
}

}  // namespace

std::vector<TourStep> liveJumpSteps() {
    return {
        {"connect-simulated-plate", connectPlate, checkConnected},
        {"three-cmjs-live-page", playThreeJumps, checkThreeJumps},
    };
}

std::vector<TourStep> bluetoothHubSteps() {
    return {
        {"bluetooth-hub-force-arriving", recordOnTheHub, checkHubForceArriving},
        {"bluetooth-hub-jump-found", stopTheHubRecording, checkHubJump},
    };
}

}  // namespace vg::tour
