// The movement steps of the tour: the simulated dual plate connected, the movement analysis
// picked, "5 Squats" played through the movement page's own start button with the force chart
// and the symmetry plot after it; then the golf-swing mode with "8 Golf swings", its swing row
// and bands, and the golf swing results page on its torque, CoP Path and Force graphs.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "export/xlsx_reader.h"
#include "live/choice_provider.h"
#include "live/live_golf_swing_provider.h"
#include "live_views/golf_swing_results_page.h"
#include "live_views/live_golf_results_row.h"
#include "live_views/live_plot_column.h"
#include "live_views/movement_monitor_page.h"
#include "live_views/save_movement_data_btn.h"
#include "live_views/start_recording_btn.h"
#include "platform/recording_dialog_names.h"
#include "results/golf_swing_graph_widget.h"
#include "results/golf_swing_result_card.h"
#include "results/symmetry_plot.h"
#include "saving/cloud_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_dialog.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/server.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/cop_plate/dual_plate_cop_visualisation.h"
#include "widgets/cop_plate/force_plate_painter.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

MovementMonitorMainWidget* movementPage(TourContext& context) {
    return livePage<MovementMonitorMainWidget>(context);
}

GolfSwingResultsPage* golfResultsPage(TourContext& context) {
    return shownPage<GolfSwingResultsPage>(context);
}

// The mode is set to none before the movement analysis is picked, so that a golf-swing mode left
// from before does not carry over; checkMovementPage() fails if the page is in that mode.
void connectAndPickMovement(TourContext& context) {
    connectSimulatedPlate(context);
    tourChoice(context).setMovementAnalysisMode(MovementAnalysisMode::none);
    tourChoice(context).setPickedAnalysisType(AnalysisType::movement);
}

QString checkMovementPage(TourContext& context) {
    // Once this wait succeeds the page exists, which is why the next test can use the pointer
    // directly.
    if (!Tour::waitUntil([&] { return movementPage(context) != nullptr; }))
        return QStringLiteral("the plot column does not show the movement page");
    if (movementPage(context)->content()->isGolfMode())
        return QStringLiteral("the movement page is in the golf-swing mode");
    return {};
}

// Presses the page's start button, answers the restart warning when data are held, and picks
// the example recording `label`; then waits for the recording to end.
void playMovementRecording(TourContext& context, const std::string& label) {
    MovementMonitorMainWidget* page = movementPage(context);
    if (page == nullptr)
        throw std::runtime_error("no movement page");
    // Picking the movement analysis sets the plate's rate first; the button waits for it.
    StartRecordingBtn* start = page->content()->startButton();
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    // Waits up to ten seconds for all conditions at once: the rate is set, the button is enabled,
    // the plate is connected with no connection attempt under way, and nothing is being recorded.
    // On a timeout the exception carries the button's text and the states that still hold it up.
    if (!Tour::waitUntil(
            [&] {
                return !tourChoice(context).isSettingSampleRate() && start->isEnabled() &&
                       tourDevices(context).isConnected() && !tourDevices(context).isConnecting() &&
                       !container.isLogging();
            },
            10'000))
        throw std::runtime_error("the start button is not ready: " + start->text().toStdString() +
                                 (container.isLogging() ? " (recording)" : "") +
                                 (tourDevices(context).isConnecting() ? " (connecting)" : ""));
    QTest::mouseClick(start, Qt::LeftButton);
    pickExampleRecording(context, label);
    // The start has to be seen before the end is awaited. Samples of an earlier recording may
    // still be held, and then "not logging and samples present" would already be true before the
    // new recording begins. The result is not tested.
    Tour::waitUntil([&] { return container.isLogging(); }, 10'000);
    // Allows a minute for the recording to play through. The sample test keeps a recording that
    // stopped without data from passing as finished.
    if (!Tour::waitUntil(
            [&] { return !container.isLogging() && !container.loggedSamples().empty(); }, 60'000))
        throw std::runtime_error("the recording did not end");
    Tour::waitUntil([] { return false; }, 300);  // the page settles
}

// Checks that both plots were really filled: at least 100 points each, so a chart holding just a
// few points fails. The trackball is expected once the recording is over, and no dialog may be
// left open.
QString checkSquats(TourContext& context) {
    const MovementMonitorMainWidget* page = movementPage(context);
    if (page == nullptr)
        return QStringLiteral("the movement page is gone");
    const MovementMonitorLivePlot* plot = page->content()->plot();
    if (plot->graph()->total()->count() < 100)
        return QStringLiteral("the force chart shows %1 points")
            .arg(plot->graph()->total()->count());
    if (plot->symmetryPlot()->line()->count() < 100)
        return QStringLiteral("the symmetry plot shows %1 points")
            .arg(plot->symmetryPlot()->line()->count());
    if (!plot->graph()->chart()->trackball())
        return QStringLiteral("no trackball after the recording");
    if (!context.openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.openDialogs();
    return {};
}

void playGolfSwings(TourContext& context) {
    // The mode changes before the recording starts. playMovementRecording() then waits until the
    // start button is usable again, so any delay caused by the change is covered there.
    tourChoice(context).setMovementAnalysisMode(MovementAnalysisMode::golfSwing);
    playMovementRecording(context, "8 Golf swings");
}

QString checkGolfSwings(TourContext& context) {
    const LiveGolfSwingProvider& golf = context.app->root()->liveGolfSwing();
    // Both parts are needed: the count alone could be reached while the analysis is still working.
    // After ten seconds the message gives the number of swings found so far.
    if (!Tour::waitUntil([&] { return !golf.analysing() && golf.swings().size() == 8; }, 10'000))
        return QStringLiteral("%1 swings found").arg(golf.swings().size());
    const MovementMonitorMainWidget* page = movementPage(context);
    if (page == nullptr || !page->content()->isGolfMode())
        return QStringLiteral("the movement page is not in the golf-swing mode");
    // The same eight swings have to arrive in three places: the provider, the cards of the swing
    // row and the bands on the chart. Separate tests show which of them fell behind.
    if (page->content()->swingRow()->cardCount() != 8)
        return QStringLiteral("the swing row shows %1 cards")
            .arg(page->content()->swingRow()->cardCount());
    if (page->content()->plot()->graph()->chart()->bands().size() != 8)
        return QStringLiteral("the chart shows %1 bands")
            .arg(page->content()->plot()->graph()->chart()->bands().size());
    if (!page->content()->analyseButton()->isEnabled())
        return QStringLiteral("\"Analyse\" is not enabled");
    return {};
}

void openGolfResults(TourContext& context) {
    MovementMonitorMainWidget* page = movementPage(context);
    if (page == nullptr)
        throw std::runtime_error("no movement page");
    // Only clicks; the wait for the page to open and its analysis to finish is in
    // checkGolfResults().
    QTest::mouseClick(page->content()->analyseButton(), Qt::LeftButton);
}

QString checkGolfResults(TourContext& context) {
    if (!Tour::waitUntil([&] {
            // Looked up again on each poll, because the page may not exist yet when the wait
            // begins.
            const GolfSwingResultsPage* results = golfResultsPage(context);
            return results != nullptr && !results->showsAnalyzing() && results->graph();
        }))
        return QStringLiteral("the golf swing results page did not open");
    // The condition is never true, so this simply keeps waiting for the full 300 ms before the
    // page is examined.
    Tour::waitUntil([] { return false; }, 300);
    LiveGolfSwingProvider& golf = context.app->root()->liveGolfSwing();
    const GolfSwingResultsPage* results = golfResultsPage(context);
    if (results->cardCount() != 8)
        return QStringLiteral("%1 swing cards").arg(results->cardCount());
    // The chosen index is tested before the next check reads through chosenSwing().
    if (golf.chosenSwingIndex() != 0 || !results->card(0)->isSelected())
        return QStringLiteral("the first swing is not chosen");
    if (!golf.chosenSwing()->plotAnnotations.isRightHanded)
        return QStringLiteral("the first swing is not right-handed");
    // Torque has to be the graph shown on opening; the steps for the other two graphs switch away
    // from it by clicking their buttons.
    if (results->graph()->selectedGraph() != GraphType::torque)
        return QStringLiteral("the graphs do not open on torque");
    if (!results->saveButton()->isEnabled())
        return QStringLiteral("\"Save data\" is not enabled");
    return {};
}

// Shared by the CoP Path and Force steps. Throws when the page or its graph area is missing, so
// the step fails at the click and not later in its check.
void showGolfGraph(TourContext& context, GraphType type) {
    GolfSwingResultsPage* results = golfResultsPage(context);
    if (results == nullptr || results->graph() == nullptr)
        throw std::runtime_error("no golf swing graphs");
    QTest::mouseClick(results->graph()->button(type), Qt::LeftButton);
}

QString checkCopPaths(TourContext& context) {
    GolfSwingResultsPage* results = golfResultsPage(context);
    if (results == nullptr || results->graph() == nullptr)
        return QStringLiteral("no golf swing graphs");
    // The drawing serves as the sign that the CoP Path graph is showing; no separate test of the
    // selected graph is made here.
    const DualPlateCOPVisualisation* drawing = results->graph()->copDrawing();
    if (drawing == nullptr)
        return QStringLiteral("the CoP Path graph shows no plates");
    const CopPlateInputs& inputs = drawing->inputs();
    // Each path is tested for presence before its size is read. Both plates need at least 10
    // positions, so a path on one side only is not enough.
    if (!inputs.leftPositions || inputs.leftPositions->size() < 10 || !inputs.rightPositions ||
        inputs.rightPositions->size() < 10)
        return QStringLiteral("the CoP paths are not both drawn");
    return {};
}

QString checkForceGraph(TourContext& context) {
    GolfSwingResultsPage* results = golfResultsPage(context);
    if (results == nullptr || results->graph() == nullptr || !results->graph()->chart())
        return QStringLiteral("no force graph");
    if (results->graph()->selectedGraph() != GraphType::force)
        return QStringLiteral("the force graph is not selected");
    return {};
}

// Carries the count from saveGolfToCloud() to checkGolfInCloud(), since a step and its check share
// nothing but the context. It is valid only after the save step has run.
int golfRecordingsBefore = 0;

// Save data on the results page, then the cloud tab's save.
void saveGolfToCloud(TourContext& context) {
    // Taken before anything is clicked, so that the check can compare against the state without
    // the new recording.
    golfRecordingsBefore = context.cloud->recordings().recordingCount();
    GolfSwingResultsPage* results = golfResultsPage(context);
    if (results == nullptr)
        throw std::runtime_error("no golf swing results page");
    SavingDialog* dialog = openCloudTab(context, results->saveButton());
    if (dialog == nullptr)
        throw std::runtime_error("no saving dialog; open: " + context.openDialogs().toStdString());
    QTest::mouseClick(dialog->cloudTab()->saveButton(), Qt::LeftButton);
}

QString checkGolfInCloud(TourContext& context) {
    const QString success = QString::fromLatin1(CloudSavingTab::successDialogName);
    // The success dialog must be the last name in the list of open dialogs, and it gets twenty
    // seconds to appear. The table is read only afterwards, when the save has been reported as
    // done.
    if (!Tour::waitUntil([&] { return context.openDialogs().endsWith(success); }, 20'000))
        return QStringLiteral("open dialogs: ") + context.openDialogs();
    cloud::RecordingTable& recordings = context.cloud->recordings();
    // Compares the difference, not a fixed total, because earlier steps may have stored
    // recordings: with 3 before the save, exactly 4 are expected.
    if (recordings.recordingCount() != golfRecordingsBefore + 1)
        return QStringLiteral("%1 recordings in the cloud").arg(recordings.recordingCount());
    // The id of the new recording is not known here, so each stored one is searched for an
    // analysis with eight swings. Recordings without that key yield an empty array and are passed
    // over.
    for (const QString& id : recordings.recordingIds()) {
        const auto stored = recordings.recording(id);
        if (!stored)
            continue;
        const QJsonObject recording = QJsonDocument::fromJson(stored->recording).object();
        const QJsonArray swings = recording.value(QStringLiteral("golf_analysis")).toArray();
        if (swings.size() == 8)
            return {};
    }
    return QStringLiteral("no saved recording holds the eight swings");
}

// Used for both writing and checking, so the two cannot drift apart.
QString golfWorkbookPath(TourContext& context) {
    return context.folder.filePath(QStringLiteral("tour_golf.xlsx"));
}

// The saving dialog again (the cloud save went back to the home page), its workbook tab and
// the file name in the save-file dialog.
void saveGolfWorkbook(TourContext& context) {
    SavingDialog* dialog = reopenSavingDialog(context);
    if (dialog == nullptr)
        throw std::runtime_error("no saving dialog");
    // The tab has to be switched before its save button is clicked; the button belongs to the page
    // behind index 1.
    dialog->tabBar()->setCurrentIndex(1);
    QTest::mouseClick(dialog->excelTab()->saveButton(), Qt::LeftButton);
    // The path is entered once the click has asked for a file name. If no such dialog can be
    // answered, the exception lists what is open instead.
    if (!answerSaveFileDialog(context, golfWorkbookPath(context)))
        throw std::runtime_error("no save-file dialog; open: " +
                                 context.openDialogs().toStdString());
}

QString checkGolfWorkbook(TourContext& context) {
    const QString success = QString::fromLatin1(recording_dialogs::saveSuccess);
    // The file is opened only after the success dialog is up, so a workbook still being written is
    // not read.
    if (!Tour::waitUntil([&] { return context.openDialogs().endsWith(success); }, 20'000))
        return QStringLiteral("open dialogs: ") + context.openDialogs();
    QFile file(golfWorkbookPath(context));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no workbook at ") + golfWorkbookPath(context);
    const std::vector<XlsxSheet> sheets = XlsxReader::read(file.readAll());
    // The empty test comes first because front() needs at least one sheet.
    if (sheets.empty() || sheets.front().name != QStringLiteral("Golf results"))
        return QStringLiteral("the workbook has no golf sheet");
    int swings = 0;
    for (const auto& [cell, text] : sheets.front().cells) {
        // The trailing space is part of the match: "Swing 1" counts, a heading such as "Swings"
        // does not.
        if (text.startsWith(QStringLiteral("Swing ")))
            ++swings;
    }
    if (swings != 8)
        return QStringLiteral("the golf sheet holds %1 swings").arg(swings);
    // Reached only when all tests have passed; it clears the success dialog before the next step
    // clicks a button on a page.
    context.app->dialogHost().closeAllDialogs();
    return {};
}

void leaveGolf(TourContext& context) {
    // A save goes back to the home page and leaves the results page below it in the stack;
    // its Back leaves every page above the home page.
    QStackedWidget* pages = context.app->window().pageStack();
    // Searches from the top of the stack down to index 1; index 0 is the home page and is left
    // alone.
    for (int i = pages->count() - 1; i > 0; --i) {
        if (auto* results = AppBarPage::pageIn<GolfSwingResultsPage>(pages->widget(i))) {
            QTest::mouseClick(results->backButton(), Qt::LeftButton);
            // Back changes the stack, so the loop must not go on with its old index.
            break;
        }
    }
    Tour::waitUntil([&] { return pages->count() == 1; });
    // The plate is released first, and the wait lets that finish before mode and analysis are put
    // back to the plain jump setup.
    tourDevices(context).disconnect();
    Tour::waitUntil([&] { return !tourDevices(context).isConnected(); });
    tourChoice(context).setMovementAnalysisMode(MovementAnalysisMode::none);
    tourChoice(context).setPickedAnalysisType(AnalysisType::jump);
}

QString checkLeftGolf(TourContext& context) {
    if (context.app->window().pageStack()->count() != 1)
        return QStringLiteral("a page is still over the home page");
    if (tourDevices(context).isConnected())
        return QStringLiteral("the plate is still connected");
    if (tourChoice(context).pickedAnalysisType() != AnalysisType::jump)
        return QStringLiteral("the jump analysis is not picked");
    LivePlotColumn* column = context.app->root()->livePlotColumn();
    // The picked analysis can change before the column has rebuilt its page, so type, existence
    // and visibility are awaited together.
    if (!Tour::waitUntil([&] {
            return column != nullptr && column->pageType() == AnalysisType::jump &&
                   column->page() != nullptr && column->page()->isVisible();
        }))
        return QStringLiteral("the plot column does not show the jump page");
    return {};
}

}  // namespace

// The order is fixed: the first step connects the plate the recordings need, the results page
// opens from the recorded swings, and both saves use those results. The last step restores the
// disconnected jump setup.
std::vector<TourStep> golfSteps() {
    return {
        {"movement-page", connectAndPickMovement, checkMovementPage},
        {"movement-5-squats", [](TourContext& c) { playMovementRecording(c, "5 Squats"); },
         checkSquats},
        {"golf-8-swings", playGolfSwings, checkGolfSwings},
        {"golf-results-torque", openGolfResults, checkGolfResults},
        {"golf-results-cop-path", [](TourContext& c) { showGolfGraph(c, GraphType::copPath); },
         checkCopPaths},
        {"golf-results-force", [](TourContext& c) { showGolfGraph(c, GraphType::force); },
         checkForceGraph},
        {"golf-saved-to-cloud", saveGolfToCloud, checkGolfInCloud},
        {"golf-workbook", saveGolfWorkbook, checkGolfWorkbook},
        {"golf-back-to-jumps", leaveGolf, checkLeftGolf},
    };
}

}  // namespace vg::tour
