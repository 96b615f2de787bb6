// The pogo steps of the tour: the simulated dual plate plays "10x pogo jumps" in the pogo
// analysis, the live page shows the ten hops, the results page opens from View results, hop 1
// is left out of the averages, and the results are saved to vg-cloud and to a workbook that is
// read back.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "core/pogo_analysis_results.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "export/xlsx_reader.h"
#include "live/choice_provider.h"
#include "live/live_pogo_jump_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/live_jump_plot.h"
#include "live_views/live_plot_column.h"
#include "live_views/live_pogo_graph_widget.h"
#include "live_views/live_pogo_results_row.h"
#include "live_views/pogo_jump_results_page.h"
#include "live_views/pogos_live_widget.h"
#include "live_views/recording_btns_row.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "results/pogo_avg_jump_metrics_box.h"
#include "results/pogo_jump_analysis_view.h"
#include "results/pogo_result_summary_box.h"
#include "results/pogo_single_jump_metrics_box.h"
#include "saving/cloud_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_dialog.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "vg-cloud/recording_table.h"
#include "widgets/charts/chart_panel.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

constexpr const char* kPogoLabel = "10x pogo jumps";
// One expected count for three places: the jumps of the analysis, the cards of the row and the
// bands of the chart must all come to it.
constexpr std::size_t kPogoHops = 10;

LivePogoJumpAnalysisProvider& pogoProvider(TourContext& context) {
    return context.app->root()->livePogoAnalysis();
}

PogosLiveWidget* pogoPage(TourContext& context) {
    return livePage<PogosLiveWidget>(context);
}

PogoJumpResultsPage* pogoResultsPage(TourContext& context) {
    return shownPage<PogoJumpResultsPage>(context);
}

QString pogoWorkbookPath(TourContext& context) {
    return context.folder.filePath(QStringLiteral("tour_pogo.xlsx"));
}

// A plate left connected by earlier steps is let go first, so that the pogo steps start from a
// connection of their own. leavePogo undoes both the connection and the picked analysis type.
void connectDualPlateForPogo(TourContext& context) {
    DeviceConnectionProvider& devices = tourDevices(context);
    if (devices.isConnected())
        devices.disconnect();
    connectSimulatedDevice(context, "Stadex");
    tourChoice(context).setPickedAnalysisType(AnalysisType::pogo);
}

// Two waits rather than one, so that the message tells a plate that never connected from a column
// that shows another page. An empty string means the check passed, as in the other checks.
QString checkPogoPage(TourContext& context) {
    if (!Tour::waitUntil([&] { return tourDevices(context).isConnected(); }))
        return QStringLiteral("the simulated plate did not connect");
    if (!Tour::waitUntil([&] { return pogoPage(context) != nullptr; }))
        return QStringLiteral("the plot column does not show the pogo page");
    return {};
}

// Starts the recording as its button would and picks the example on the way.
void playPogoHops(TourContext& context) {
    // The start is not waited for here: it runs on while the next line picks the example that it
    // plays.
    runDetached(tourDevices(context).startLogging(), "vg-tour", "Starting the pogo recording");
    pickExampleRecording(context, kPogoLabel);
}

// Before the start the container is not logging either, so the logged samples are what tell a
// finished recording from one that has not begun. In the same way the results must exist besides
// the analysis being idle.
bool pogoRecordingAnalysed(TourContext& context) {
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    const LivePogoJumpAnalysisProvider& pogo = pogoProvider(context);
    return !container.isLogging() && !container.loggedSamples().empty() && !pogo.analysing() &&
           pogo.pogoResults() != nullptr;
}

QString checkTenHopsLive(TourContext& context) {
    if (!Tour::waitUntil([&] { return pogoRecordingAnalysed(context); }, 90'000))
        return QStringLiteral("the pogo recording was not analysed");
    // A condition that is never true turns waitUntil into a pause of the given length.
    Tour::waitUntil([] { return false; }, 400);  // the cards are laid out and scrolled
    // Can be dereferenced without a test, since pogoRecordingAnalysed only holds once the results
    // are there.
    const auto& results = pogoProvider(context).pogoResults();
    if (results->jumps.size() != kPogoHops)
        return QStringLiteral("%1 hops found").arg(results->jumps.size());
    PogosLiveWidget* page = pogoPage(context);
    if (page == nullptr)
        return QStringLiteral("the pogo page is gone");
    // The analysis is checked before the row and the chart, so a wrong count in the provider is
    // reported as such and not as a display that shows too few cards or bands.
    if (page->content()->results()->cards().size() != static_cast<qsizetype>(kPogoHops))
        return QStringLiteral("the row shows %1 cards")
            .arg(page->content()->results()->cards().size());
    const std::size_t bands = page->content()->graph()->chart()->bands().size();
    if (bands != kPogoHops)
        return QStringLiteral("the chart shows %1 bands").arg(bands);
    if (!context.openDialogs().isEmpty())
        return QStringLiteral("still open: ") + context.openDialogs();
    return {};
}

void viewPogoResults(TourContext& context) {
    PogosLiveWidget* page = pogoPage(context);
    // An action returns nothing, so it reports a failure by throwing, whereas a check returns its
    // message.
    if (page == nullptr)
        throw std::runtime_error("no pogo page");
    QTest::mouseClick(page->content()->buttons()->analyseButton(), Qt::LeftButton);
}

QString checkPogoResultsPage(TourContext& context) {
    if (!Tour::waitUntil([&] {
            // Looked up again at each try, because the page may not exist at the first one and its
            // view may come later than the page.
            PogoJumpResultsPage* page = pogoResultsPage(context);
            return page != nullptr && page->resultView() != nullptr;
        }))
        return QStringLiteral("the pogo results page did not open with results");
    Tour::waitUntil([] { return false; }, 300);
    PogoJumpResultsPage* page = pogoResultsPage(context);
    PogoJumpAnalysisView* view = page->resultView();
    if (view->summary()->cellText(0) != QStringLiteral("10"))
        return QStringLiteral("jumps found: ") + view->summary()->cellText(0);
    // Ten hops are found but the averages run over five of them. The count label is read only when
    // the averages are not empty, here and in the message below.
    if (view->averages()->isEmpty() || view->averages()->countLabel()->text() != "5") {
        const auto& results = pogoProvider(context).pogoResults();
        QStringList excluded;
        for (const std::int64_t hop : results->excludedJumpIndices)
            excluded << QString::number(hop);
        return QStringLiteral("the averages are not over 5 hops (count %1; hops left out: %2)")
            .arg(view->averages()->isEmpty() ? QStringLiteral("none")
                                             : view->averages()->countLabel()->text(),
                 excluded.isEmpty() ? QStringLiteral("none") : excluded.join(QStringLiteral(", ")));
    }
    // Later steps click this button to open the saving dialog, so a disabled one is reported here
    // already.
    if (!page->saveButton()->isEnabled())
        return QStringLiteral("Save is disabled");
    if (view->graph() == nullptr)
        return QStringLiteral("no pogo graph");
    return {};
}

// Carries what excludeFirstHop saw over to checkFirstHopExcluded, as the two functions of a step
// share no locals.
struct PogoAverages {
    QStringList before;
    bool firstHopAveraged = false;
};

// One instance for the whole run, created at the first call. excludeFirstHop fills it before the
// check reads it.
PogoAverages& pogoAverages() {
    static PogoAverages averages;
    return averages;
}

// Whether the hop is one of those a ranked average was taken over.
bool pogoHopAveraged(const PogoAnalysisResults& results, std::int64_t number) {
    if (!results.avgMetrics)
        return false;
    const PogoMetricTable& table = *results.avgMetrics;
    for (const auto* used : {&table.usedJumpIndicesForJumpHeight, &table.usedJumpIndicesForRsi,
                             &table.usedJumpIndicesForModifiedRsi, &table.usedJumpIndicesForPower,
                             &table.usedJumpIndicesForContactTime})
        if (std::find(used->begin(), used->end(), number) != used->end())
            return true;
    return false;
}

// Hop 1 is left out; when it was not among the best five, the highest hop goes too, so that
// the averages have to change.
void excludeFirstHop(TourContext& context) {
    PogoJumpAnalysisView* view = pogoResultsPage(context)->resultView();
    const auto& results = pogoProvider(context).pogoResults();
    // Both values have to be taken before the click, which changes the exclusions and with them
    // the averages.
    pogoAverages().before = view->averages()->cellTexts();
    pogoAverages().firstHopAveraged =
        pogoHopAveraged(*results, results->jumps.front().numberInSequence);
    // The box starts ticked, so one click takes hop 1 out; the check expects it unticked
    // afterwards.
    QTest::mouseClick(view->hops()->checkBox(0), Qt::LeftButton);
    Tour::waitUntil([] { return false; }, 300);
    // An average used hop 1, so leaving it out is enough to change the figures and no second hop
    // has to go.
    if (pogoAverages().firstHopAveraged)
        return;
    // Fetched again after the pause instead of keeping the earlier pointer, in case the page has
    // set up a new view.
    view = pogoResultsPage(context)->resultView();
    // A hop that no average used must leave them as they were, so a difference here is an error
    // and not the wanted change.
    if (view->averages()->cellTexts() != pogoAverages().before)
        throw std::runtime_error("leaving out hop 1, which no average used, changed them");
    // The list holds hop numbers while the check boxes go by position, so the loop translates one
    // into the other: if the best hop has number 7 and stands at jumps[6], box 6 is clicked.
    const std::int64_t best = results->avgMetrics->usedJumpIndicesForJumpHeight.front();
    for (std::size_t i = 0; i < results->jumps.size(); ++i)
        if (results->jumps[i].numberInSequence == best)
            QTest::mouseClick(view->hops()->checkBox(static_cast<int>(i)), Qt::LeftButton);
    Tour::waitUntil([] { return false; }, 300);
}

QString checkFirstHopExcluded(TourContext& context) {
    const auto& results = pogoProvider(context).pogoResults();
    // The exclusion is checked in the results and then at the check box, so that a click that
    // reached only one of them is noticed.
    if (!results->excludedJumpIndices.contains(results->jumps.front().numberInSequence))
        return QStringLiteral("hop 1 is not excluded");
    PogoJumpAnalysisView* view = pogoResultsPage(context)->resultView();
    if (view->hops()->checkBox(0)->isChecked())
        return QStringLiteral("hop 1 is still ticked");
    if (view->averages()->cellTexts() == pogoAverages().before)
        return QStringLiteral("the averages did not change: ") +
               view->averages()->cellTexts().join(QStringLiteral(", "));
    // The count stays at 5 although hops were left out: 10 less one or two leaves 9 or 8, still
    // enough for five, and other hops move up into the averages.
    if (view->averages()->countLabel()->text() != QStringLiteral("5"))
        return QStringLiteral("the average count moved to ") +
               view->averages()->countLabel()->text();
    if (!pogoResultsPage(context)->saveButton()->isEnabled())
        return QStringLiteral("Save is disabled");
    return {};
}

// The number of recordings in vg-cloud before the save, kept for checkSavedToCloud.
struct PogoCloudCount {
    int before = 0;
};

PogoCloudCount& pogoCloudCount() {
    static PogoCloudCount count;
    return count;
}

void saveToCloud(TourContext& context) {
    // Counted before the dialog opens, so that the save of this step is what raises it: with 3
    // recordings before, the check waits for a fourth.
    pogoCloudCount().before = context.cloud->recordings().recordingCount();
    SavingDialog* dialog = openCloudTab(context, pogoResultsPage(context)->saveButton());
    if (dialog == nullptr)
        throw std::runtime_error("the saving dialog did not open");
    // The button may appear before it can be pressed, so the wait asks for both. Its result is not
    // used; the test below tells whether there is a button at all.
    Tour::waitUntil([&] {
        return dialog->cloudTab()->saveButton() != nullptr &&
               dialog->cloudTab()->saveButton()->isEnabled();
    });
    if (dialog->cloudTab()->saveButton() == nullptr)
        throw std::runtime_error("the cloud tab offers no save (not signed in?)");
    QTest::mouseClick(dialog->cloudTab()->saveButton(), Qt::LeftButton);
}

QString checkSavedToCloud(TourContext& context) {
    cloud::RecordingTable& recordings = context.cloud->recordings();
    if (!Tour::waitUntil([&] { return recordings.recordingCount() > pogoCloudCount().before; },
                         30'000))
        return QStringLiteral("vg-cloud holds no new recording; open: ") + context.openDialogs();
    // Takes the last id as the one just saved, which relies on the table listing new recordings at
    // the end.
    const QString id = recordings.recordingIds().last();
    const auto stored = recordings.recording(id);
    // A plain text search in the stored recording. The quotes belong to the search text, so a
    // longer key that merely contains these words does not match.
    if (!stored || !stored->recording.contains("\"pogo_jump_analysis\""))
        return QStringLiteral("the saved recording holds no pogo results");
    if (!stored->recording.contains("_pogo.csv"))
        return QStringLiteral("the saved pogo results name no raw-force file");
    // The dialog closes and the page returns to the recording page; the success dialog
    // follows.
    const QString success = QString::fromLatin1(CloudSavingTab::successDialogName);
    // openDialogs names the open dialogs in one text; only its end is compared, so others may
    // still be listed before the success dialog.
    if (!Tour::waitUntil([&] { return context.openDialogs().endsWith(success); }))
        return QStringLiteral("open dialogs: ") + context.openDialogs();
    return {};
}

void exportWorkbook(TourContext& context) {
    SavingDialog* dialog = reopenSavingDialog(context);
    if (dialog == nullptr)
        throw std::runtime_error("the saving dialog did not open");
    // Index 1 is the Excel tab; it is brought to the front before its button is clicked.
    dialog->tabBar()->setCurrentIndex(1);
    QTest::mouseClick(dialog->excelTab()->saveButton(), Qt::LeftButton);
    // The click asks for a file name, which is answered only now, so this has to follow the click.
    if (!answerSaveFileDialog(context, pogoWorkbookPath(context)))
        throw std::runtime_error("no save-file dialog");
}

QString checkWorkbook(TourContext& context) {
    const QString wanted = QString::fromLatin1(recording_dialogs::saveSuccess);
    // The success dialog is awaited before the file is opened, so that a workbook still being
    // written is not read.
    if (!Tour::waitUntil([&] { return context.openDialogs().endsWith(wanted); }))
        return QStringLiteral("open dialogs: ") + context.openDialogs();
    QFile file(pogoWorkbookPath(context));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no workbook at ") + pogoWorkbookPath(context);
    const std::vector<XlsxSheet> sheets = XlsxReader::read(file.readAll());
    // The size is tested first, so sheets[0] is not touched when the list is empty; the message
    // guards against that case as well.
    if (sheets.size() != 1 || sheets[0].name != QStringLiteral("Pogo jump results"))
        return QStringLiteral("the workbook holds %1 sheets, the first \"%2\"")
            .arg(sheets.size())
            .arg(sheets.empty() ? QString() : sheets[0].name);
    // One row per hop: the hop numbers 1 to 10 stand in the sheet.
    int hopNumbers = 0;
    for (const auto& [cell, text] : sheets[0].cells)
        if (text == QStringLiteral("10"))
            ++hopNumbers;
    if (hopNumbers == 0)
        return QStringLiteral("the pogo sheet does not list ten hops");
    return {};
}

void leavePogo(TourContext& context) {
    context.app->dialogHost().closeAllDialogs();
    Tour::waitUntil([&] { return context.openDialogs().isEmpty(); });
    QStackedWidget* pages = context.app->window().pageStack();
    // Removes pages from the top until only the first, the recording page, is left. removeWidget
    // does not delete the page, hence deleteLater, which waits for the event loop and so lets
    // pending events of the page finish first.
    while (pages->count() > 1) {
        QWidget* top = pages->widget(pages->count() - 1);
        pages->removeWidget(top);
        top->deleteLater();
    }
    // Back to the jump analysis, so that later steps do not start on the pogo page.
    tourChoice(context).setPickedAnalysisType(AnalysisType::jump);
    tourDevices(context).disconnect();
}

QString checkLeftPogo(TourContext& context) {
    if (!Tour::waitUntil([&] { return !tourDevices(context).isConnected(); }))
        return QStringLiteral("the plate is still connected");
    if (context.app->window().pageStack()->currentWidget()->objectName() != "recording_page")
        return QStringLiteral("not back on the recording page");
    return {};
}

}  // namespace

// The order matters, since each step works on what the one before left behind: the recording needs
// the plate, the results page the analysed hops, and both saves the page with hop 1 left out. The
// workbook step reopens the saving dialog after the cloud save.
std::vector<TourStep> pogoSteps() {
    return {
        {"pogo-connect-plate", connectDualPlateForPogo, checkPogoPage},
        {"pogo-ten-hops-live-page", playPogoHops, checkTenHopsLive},
        {"pogo-results-page", viewPogoResults, checkPogoResultsPage},
        {"pogo-exclude-hop-1", excludeFirstHop, checkFirstHopExcluded},
        {"pogo-saved-to-cloud", saveToCloud, checkSavedToCloud},
        {"pogo-workbook", exportWorkbook, checkWorkbook},
        {"pogo-done", leavePogo, checkLeftPogo},
    };
}

}  // namespace vg::tour
