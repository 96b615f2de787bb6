// The live jump steps of the tour: the simulated dual plate connected, the example recording
// "3 CMJ's" picked and played, and the jump live page with its three jumps.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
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
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "tour_context.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/grey_button.h"
#include "widgets/pick_old_dataset_dialog.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

constexpr const char* kPlayedLabel = "3 CMJ's";

DeviceConnectionProvider& devices(TourContext& context) {
    return context.app->registry().get<DeviceConnectionProvider>();
}

LiveJumpAnalysisProvider& liveJump(TourContext& context) {
    return context.app->root()->liveJumpAnalysis();
}

JumpsLiveWidget* jumpPage(TourContext& context) {
    LivePlotColumn* column = context.app->root()->livePlotColumn();
    return column != nullptr ? qobject_cast<JumpsLiveWidget*>(column->page()) : nullptr;
}

QString openDialogs(TourContext& context) {
    return context.app->dialogHost().openDialogs().join(QStringLiteral(", "));
}

std::size_t playedRow() {
    const auto& datasets = OldDatasetService::datasets();
    for (std::size_t row = 0; row < datasets.size(); ++row) {
        if (datasets[row].label == kPlayedLabel)
            return row;
    }
    throw std::runtime_error("no example recording \"3 CMJ's\"");
}

// The jump heights (m) the generator put into the played recording.
std::vector<double> truthHeights(TourContext& context) {
    QString key = QString::fromStdString(OldDatasetService::datasets()[playedRow()].assetPath);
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
    for (const AvailableSimulatedDevice& entry : SimulatedDeviceProvider::availableDevices()) {
        if (entry.name() == "Stadex")
            devices(context).connectToSimDevice(entry);
    }
}

QString checkConnected(TourContext& context) {
    if (!Tour::waitUntil([&] { return devices(context).isConnected(); }))
        return QStringLiteral("the simulated plate did not connect");
    if (jumpPage(context) == nullptr)
        return QStringLiteral("the plot column does not show the jump page");
    return {};
}

// Starts the recording as its button would and answers the dialogs on the way: the restart
// warning (data of the earlier steps are held) and the example picker, by their buttons.
void playThreeJumps(TourContext& context) {
    runDetached(devices(context).startLogging(), "vg-tour", "Starting the recording");
    WidgetDialogHost& dialogs = context.app->dialogHost();
    const QString restart = QString::fromLatin1(recording_dialogs::restartRecordingWarning);
    const QString picker = QString::fromLatin1(recording_dialogs::pickOldDataset);
    if (!Tour::waitUntil([&] { return !dialogs.openDialogs().isEmpty(); }))
        throw std::runtime_error("no dialog opened");
    if (dialogs.openDialogs().last() == restart) {
        auto* warning = qobject_cast<ConfirmationDialog*>(dialogs.topDialog());
        if (warning == nullptr)
            throw std::runtime_error("the restart warning has no buttons");
        QTest::mouseClick(warning->confirmButton(), Qt::LeftButton);
        Tour::waitUntil([&] { return dialogs.openDialogs() == QStringList{picker}; });
    }
    auto* pick = qobject_cast<PickOldDatasetDialog*>(dialogs.topDialog());
    if (pick == nullptr)
        throw std::runtime_error("open dialogs: " + openDialogs(context).toStdString());
    for (GreyButton* button : pick->buttons()) {
        if (button->row() == playedRow()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    throw std::runtime_error("the picker does not offer \"3 CMJ's\"");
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
    if (!openDialogs(context).isEmpty())
        return QStringLiteral("still open: ") + openDialogs(context);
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
