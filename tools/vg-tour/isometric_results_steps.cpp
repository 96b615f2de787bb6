// The isometric results steps of the tour: the simulated dual plate plays "3 IMTP with
// bodyweight" for the isometric analysis (unless an earlier step has), view results opens the
// results page with its three trial cards, and trials #1 and #2 chosen in compare mode open the
// comparison dialog; closing it leaves compare mode with nothing selected.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "account/organisation_provider.h"
#include "account/user_settings_provider.h"
#include "app/app_root.h"
#include "app/main_window.h"
#include "app/service_registry.h"
#include "core/gravity.h"
#include "device/device_connection_provider.h"
#include "device/force_data_container.h"
#include "export/xlsx_reader.h"
#include "live/choice_provider.h"
#include "live/live_isometric_analysis_provider.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/results_navigation.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "results/isometric_comparison_dialog.h"
#include "results/isometric_results_page.h"
#include "results/isometric_trial_card_advanced.h"
#include "saving/cloud_saving_tab.h"
#include "saving/excel_saving_tab.h"
#include "saving/saving_dialog.h"
#include "tour_context.h"
#include "tour_step_support.h"
#include "vg-cloud/recording_table.h"
#include "vg-cloud/server.h"
#include "widgets/tags_for_all.h"
#include "widgets/widget_dialog_host.h"

namespace vg::tour {

namespace {

// The exact text handed to pickExampleRecording, so it has to match the entry of the example
// recording letter for letter.
constexpr const char* kIsoResultsImtpLabel = "3 IMTP with bodyweight";
// In kilograms, while the provider takes newtons: playImtpForResults multiplies it by
// gravity::kRounded before handing it over.
constexpr double kIsoResultsBodyweightKg = 90.3;

// Turns the root's nullable pointer into a reference, so the steps below can chain calls on it
// without a null check; a missing provider ends the step with an exception instead.
LiveIsometricAnalysisProvider& isoResultsLiveIsometric(TourContext& context) {
    LiveIsometricAnalysisProvider* provider = context.app->root()->liveIsometricAnalysis();
    if (provider == nullptr)
        throw std::runtime_error("the application has no live isometric analysis");
    return *provider;
}

// Whether these steps played the recording themselves (no live isometric steps before them).
bool isoResultsPlayedHere = false;

// No results yet counts as 0 trials, the same as an empty trial list. The polling waits can
// therefore call this before the analysis has produced anything.
int isoResultsIsometricTrialCount(TourContext& context) {
    const auto& results = isoResultsLiveIsometric(context).isometricResults();
    return results ? static_cast<int>(results->trials.size()) : 0;
}

// Null while the window shows another page. The page is looked up anew on each call, so every step
// must test the result before using it.
IsometricResultsPage* isoResultsIsometricPage(TourContext& context) {
    return shownPage<IsometricResultsPage>(context);
}

// The comparison dialog on screen (a closed one may wait for its deletion).
IsometricComparisonDialog* isoResultsComparisonDialog(TourContext& context) {
    return shownDialog<IsometricComparisonDialog>(context);
}

// A plate that is already connected is kept, so calling this after earlier steps does not connect
// a second time.
void connectResultsPlate(TourContext& context) {
    if (!tourDevices(context).isConnected())
        connectSimulatedPlate(context);
}

// Sets up the isometric analysis, starts a recording on the simulated plate, and waits until the
// played example has been analysed into trials. A timeout in the waits does not throw;
// checkImtpForResults then reports the trial count it finds. With even one trial present nothing
// is played, so a leftover count of 2 would fail that check rather than be topped up to 3.
void playImtpForResults(TourContext& context) {
    if (isoResultsIsometricTrialCount(context) > 0)
        return;  // the live isometric steps have played it
    // Read again by isoResultsLeaveResults, which disconnects the plate and resets the analysis
    // type when this is true. After the early return above it stays false, and the plate is left
    // as the earlier steps had it.
    isoResultsPlayedHere = true;
    // Pages that earlier steps closed go now, before the settings change reaches them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const AppRoot::Providers& providers = context.app->root()->providers();
    // The settings and the analysis type are in place before logging starts, so the recording runs
    // under them from its first sample.
    providers.userSettings.setIsometricSettingsForDevice(DeviceType::plate,
                                                         IsometricSettingsUpdate{.findBw = true});
    providers.choice.setPickedAnalysisType(AnalysisType::isometric);
    connectResultsPlate(context);
    // The start runs detached and this step goes on at once; the first wait below is what notices
    // that logging has begun.
    runDetached(tourDevices(context).startLogging(), "vg-tour", "Starting the recording");
    pickExampleRecording(context, kIsoResultsImtpLabel);
    // The playback hands the recording's bodyweight to the live analyses; until that hand-over
    // reaches this provider, the tour gives it the same value.
    if (!isoResultsLiveIsometric(context).bodyweightN())
        isoResultsLiveIsometric(context).setCurrentBodyweightN(kIsoResultsBodyweightKg *
                                                               gravity::kRounded);
    const ForceDataContainer& container = context.app->registry().get<ForceDataContainer>();
    // Before logging starts, "not logging" is true as well. Seeing the start first keeps the next
    // wait from taking that idle state for the end of the recording.
    Tour::waitUntil([&] { return container.isLogging(); }, 5'000);
    // The end needs all three: logging has stopped, samples are there, and the analysis has
    // delivered a trial. One trial is enough here; the exact count of 3 is left to the check.
    Tour::waitUntil(
        [&] {
            return !container.isLogging() && !container.loggedSamples().empty() &&
                   isoResultsIsometricTrialCount(context) > 0;
        },
        90'000);
    // A condition that is never true makes waitUntil run to its timeout, which serves as a fixed
    // pause. The other steps use the same idiom.
    Tour::waitUntil([] { return false; }, 300);
}

// Like the other checks, it returns an empty string for success and otherwise the text of the
// failure.
QString checkImtpForResults(TourContext& context) {
    if (isoResultsIsometricTrialCount(context) != 3)
        return QStringLiteral("%1 isometric trials, not 3")
            .arg(isoResultsIsometricTrialCount(context));
    return {};
}

// View results as the analyse-now button does it; the button itself when a live page shows it.
void isoResultsViewResults(TourContext& context) {
    bool pressed = false;
    // The search covers the whole window, so buttons on hidden pages turn up too. The first one
    // that is visible and enabled is clicked, and the loop stops there so that a second button
    // cannot open the results again.
    for (AnalyseNowBtn* button : context.app->window().findChildren<AnalyseNowBtn*>()) {
        if (button->isVisible() && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            pressed = true;
            break;
        }
    }
    // The short circuit matters: runAction is called when no button was pressed and skipped
    // otherwise. Running both could open the page twice, and the check insists on exactly 2 pages
    // in the stack.
    if (!pressed && !context.app->root()->resultsNavigation().runAction(AnalysisType::isometric))
        throw std::runtime_error("no isometric results action");
    // The parts are tested from the outside in, page first and then details and picker, because
    // each may still be null while the page is being filled.
    Tour::waitUntil([&] {
        IsometricResultsPage* page = isoResultsIsometricPage(context);
        return page != nullptr && page->details() != nullptr && page->picker() != nullptr &&
               page->picker()->cards().size() == 3;
    });
    Tour::waitUntil([] { return false; }, 500);  // the graph and the cards settle
}

QString isoResultsCheckResultsPage(TourContext& context) {
    IsometricResultsPage* page = isoResultsIsometricPage(context);
    if (page == nullptr)
        return QStringLiteral("the isometric results page is not shown");
    // One press, one page.
    if (context.app->window().pageStack()->count() != 2)
        return QStringLiteral("%1 pages in the stack, not 2")
            .arg(context.app->window().pageStack()->count());
    // Has to come before the next test, which reads cards()[0] and needs a picker that is not
    // empty.
    if (page->picker() == nullptr || page->picker()->cards().size() != 3)
        return QStringLiteral("the page does not show three trial cards");
    // Indexes start at 0, so trial #1 is index 0. The provider's index and the card's own flag are
    // both compared, which catches a card strip that has fallen out of step with the provider.
    if (isoResultsLiveIsometric(context).chosenTrialIndex() != 0 ||
        !page->picker()->cards()[0]->options().isChosen)
        return QStringLiteral("trial #1 is not chosen");
    if (page->details() == nullptr || page->details()->metricsTable() == nullptr)
        return QStringLiteral("trial #1 shows no metrics table");
    if (!page->buttonRow()->compareButton()->isVisible())
        return QStringLiteral("no Compare button");
    return {};
}

void isoResultsCompareFirstTwo(TourContext& context) {
    IsometricResultsPage* page = isoResultsIsometricPage(context);
    if (page == nullptr)
        throw std::runtime_error("no isometric results page");
    QTest::mouseClick(page->buttonRow()->compareButton(), Qt::LeftButton);
    // The card clicks below are meant as comparison choices, so they wait until the provider
    // reports compare mode.
    Tour::waitUntil([&] { return isoResultsLiveIsometric(context).isComparisonMode(); });
    // i runs over 0 and 1, which are trials #1 and #2. The cards are fetched from the picker again
    // in each pass, so no card pointer is held across a click that may rebuild the strip.
    for (int i = 0; i < 2; ++i) {
        Tour::waitUntil([&] { return page->picker()->cards().size() == 3; });
        QTest::mouseClick(page->picker()->cards()[static_cast<std::size_t>(i)], Qt::LeftButton);
        Tour::waitUntil([] { return false; }, 100);
    }
    // A visible dialog is not enough: the raw data of the trials is loaded separately, and the
    // check looks for the graph and the card once that is done.
    Tour::waitUntil([&] {
        IsometricComparisonDialog* dialog = isoResultsComparisonDialog(context);
        return dialog != nullptr && dialog->isVisible() && !dialog->isLoadingRawData();
    });
    Tour::waitUntil([] { return false; }, 500);
}

QString isoResultsCheckComparison(TourContext& context) {
    IsometricComparisonDialog* dialog = isoResultsComparisonDialog(context);
    if (dialog == nullptr || !dialog->isVisible())
        return QStringLiteral("choosing #1 and #2 opened no comparison dialog");
    // Found by object name, so renaming the label in the dialog breaks this check even when the
    // text on screen is right.
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("comparison_title"));
    if (title == nullptr || title->text() != QStringLiteral("Isometric Comparison"))
        return QStringLiteral("the dialog's title is not \"Isometric Comparison\"");
    if (dialog->leftRightCard() == nullptr)
        return QStringLiteral("the left/right card is missing");
    if (dialog->totalForceGraph() == nullptr)
        return QStringLiteral("the total-force overlay is missing");
    return {};
}

void isoResultsCloseComparison(TourContext& context) {
    IsometricComparisonDialog* dialog = isoResultsComparisonDialog(context);
    if (dialog == nullptr)
        throw std::runtime_error("no comparison dialog to close");
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("comparison_close"));
    QTest::mouseClick(close, Qt::LeftButton);
    // Waits on a new lookup rather than on the old pointer, which may be dangling once the dialog
    // has been closed and deleted.
    Tour::waitUntil([&] { return isoResultsComparisonDialog(context) == nullptr; });
    Tour::waitUntil([] { return false; }, 200);
}

QString isoResultsCheckClosed(TourContext& context) {
    if (isoResultsComparisonDialog(context) != nullptr)
        return QStringLiteral("the comparison dialog is still open");
    LiveIsometricAnalysisProvider& provider = isoResultsLiveIsometric(context);
    // Both halves count: the mode may be off while trials are still selected, and that selection
    // would carry over into the next comparison.
    if (provider.isComparisonMode() || !provider.comparisonSelection().empty())
        return QStringLiteral("still in compare mode after closing the dialog");
    return {};
}

// Written by isoResultsSaveToCloud just before it saves and read by the check after it, so the two
// must run as a pair.
int isoResultsSavedRecordingsBefore = 0;

// Save data on the results page, an athlete of the organisation, the cloud tab's save.
void isoResultsSaveToCloud(TourContext& context) {
    IsometricResultsPage* page = isoResultsIsometricPage(context);
    if (page == nullptr)
        throw std::runtime_error("no isometric results page");
    // Taken before the save is pressed; counted later, the new recording could already be included
    // and the check would expect one too many.
    isoResultsSavedRecordingsBefore = context.cloud->recordings().recordingCount();
    const AppRoot::Providers& providers = context.app->root()->providers();
    // Guards the front() below, which is undefined on an empty list.
    if (providers.organisation.athletes().empty())
        throw std::runtime_error("the organisation has no athlete to save for");
    providers.choice.setChosenAthlete(providers.organisation.athletes().front().id);
    SavingDialog* dialog = openCloudTab(context, page->buttonRow()->saveButton());
    if (dialog == nullptr)
        throw std::runtime_error("Save data opened no saving dialog");
    Tour::waitUntil([] { return false; }, 200);
    if (dialog->cloudTab()->saveButton() == nullptr)
        throw std::runtime_error("the cloud tab offers no save (signed out?)");
    QTest::mouseClick(dialog->cloudTab()->saveButton(), Qt::LeftButton);
    // A timeout is not reported here. It shows up in the check, whose message lists the dialogs
    // that were open instead of the success dialog.
    Tour::waitUntil(
        [&] {
            return context.app->dialogHost().openDialogs().contains(
                QString::fromLatin1(CloudSavingTab::successDialogName));
        },
        30'000);
    Tour::waitUntil([] { return false; }, 300);
}

QString isoResultsCheckCloudSave(TourContext& context) {
    cloud::RecordingTable& table = context.cloud->recordings();
    // Exactly one more is required: with 4 recordings before, 5 passes, while 4 (nothing saved)
    // and 6 (saved twice) both fail.
    if (table.recordingCount() != isoResultsSavedRecordingsBefore + 1)
        return QStringLiteral("vg-cloud holds %1 recordings, %2 before; open dialogs: %3")
            .arg(table.recordingCount())
            .arg(isoResultsSavedRecordingsBefore)
            .arg(context.openDialogs());
    // The last id is taken as the recording just saved. The count test above has already ruled out
    // an empty table.
    const auto stored = table.recording(table.recordingIds().last());
    const QJsonObject recording = QJsonDocument::fromJson(stored->recording).object();
    // Qt's JSON classes give empty values for missing keys or unreadable text, so a malformed
    // recording ends up as 0 trials and fails the size test below.
    const QJsonArray trials = recording["isometric_analysis"].toObject()["trials"].toArray();
    if (trials.size() != 3)
        return QStringLiteral("the stored recording holds %1 isometric trials").arg(trials.size());
    // Each trial must name a raw CSV, and the table must hold an object under that path; a
    // recording that points to a file that was not uploaded fails.
    for (const QJsonValue trial : trials) {
        const QString path = trial.toObject()["path_to_raw_csv"].toString();
        if (path.isEmpty() || !table.object(path))
            return QStringLiteral("a trial's raw CSV is not stored: \"%1\"").arg(path);
    }
    return {};
}

// The export step and its check both build the path here, so they cannot drift apart.
QString isometricWorkbookPath(TourContext& context) {
    return context.folder.filePath(QStringLiteral("tour_isometrics.xlsx"));
}

// The workbook tab of the saving dialog writes the same results to a file.
void isoResultsExportWorkbook(TourContext& context) {
    SavingDialog* dialog = reopenSavingDialog(context);
    if (dialog == nullptr)
        throw std::runtime_error("the saving dialog did not open");
    // Tab index 1 is the workbook tab, so the order of the dialog's tabs matters to this step.
    dialog->tabBar()->setCurrentIndex(1);
    Tour::waitUntil([] { return false; }, 200);
    // The name is filled in when the tab has such a field; without one the export goes ahead as it
    // is.
    if (QLineEdit* name = dialog->excelTab()->nameField())
        name->setText(QStringLiteral("Tour Athlete"));
    QTest::mouseClick(dialog->excelTab()->saveButton(), Qt::LeftButton);
    if (!answerSaveFileDialog(context, isometricWorkbookPath(context)))
        throw std::runtime_error("no save-file dialog; open dialogs: " +
                                 context.openDialogs().toStdString());
    // A file can exist before its content is complete, so a short pause follows before the check
    // reads it.
    Tour::waitUntil([&] { return QFileInfo::exists(isometricWorkbookPath(context)); }, 20'000);
    Tour::waitUntil([] { return false; }, 300);
}

QString isoResultsCheckWorkbook(TourContext& context) {
    QFile file(isometricWorkbookPath(context));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no workbook at ") + file.fileName();
    const std::vector<XlsxSheet> sheets = XlsxReader::read(file.readAll());
    for (const XlsxSheet& sheet : sheets) {
        if (sheet.name != QStringLiteral("Isometric results"))
            continue;
        QStringList trials;
        // Collects the texts starting with "Trial " from the cells whose key has 1 as its first
        // part, in the order the sheet's cells are iterated.
        for (const auto& [place, text] : sheet.cells)
            if (place.first == 1 && text.startsWith(QStringLiteral("Trial ")))
                trials << text;
        // The whole list is compared, so a missing, extra or reordered trial fails, and the
        // message shows what was found.
        if (trials != QStringList{"Trial 1", "Trial 2", "Trial 3"})
            return QStringLiteral("the isometric sheet's trials: ") + trials.join(", ");
        return {};
    }
    return QStringLiteral("the workbook has no isometric sheet");
}

void isoResultsLeaveResults(TourContext& context) {
    context.app->dialogHost().closeAllDialogs();
    // A save shows the first page but keeps the results page in the stack: its Back button
    // leaves it for good.
    QStackedWidget* stack = context.app->window().pageStack();
    // Goes from the top of the stack down to index 1; index 0, the first page, is not touched. The
    // loop ends after the click because going back changes the stack it is walking.
    for (int i = stack->count() - 1; i > 0; --i) {
        if (auto* page = AppBarPage::pageIn<IsometricResultsPage>(stack->widget(i))) {
            // The page may lie hidden below the first page, so it is brought to the front before
            // its Back button is clicked.
            stack->setCurrentIndex(i);
            QTest::mouseClick(page->buttonRow()->backButton(), Qt::LeftButton);
            break;
        }
    }
    Tour::waitUntil([&] { return stack->count() == 1; });
    if (isoResultsPlayedHere) {
        // The next steps record jumps on a plate they connect themselves.
        context.app->root()->providers().choice.setPickedAnalysisType(AnalysisType::jump);
        tourDevices(context).disconnect();
        // Waits for the provider to report the disconnection, so that the next steps find no plate
        // and connect their own.
        Tour::waitUntil([&] { return !tourDevices(context).isConnected(); });
    }
    Tour::waitUntil([] { return false; }, 100);
}

QString isoResultsCheckLeft(TourContext& context) {
    return context.app->window().pageStack()->count() == 1
               ? QString()
               : QStringLiteral("the isometric results page is still shown");
}

}  // namespace

// Each entry is a name, an action and a check, and the order is binding. The comparison needs the
// results page, closing needs the open dialog, and the export reopens the saving dialog after the
// cloud save. The last step clears dialogs and page away for the steps that follow.
std::vector<TourStep> isometricResultsSteps() {
    return {
        {"isometric-imtp-recorded", playImtpForResults, checkImtpForResults},
        {"isometric-results-page", isoResultsViewResults, isoResultsCheckResultsPage},
        {"isometric-comparison-dialog", isoResultsCompareFirstTwo, isoResultsCheckComparison},
        {"isometric-comparison-closed", isoResultsCloseComparison, isoResultsCheckClosed},
        {"isometric-saved-to-cloud", isoResultsSaveToCloud, isoResultsCheckCloudSave},
        {"isometric-workbook-exported", isoResultsExportWorkbook, isoResultsCheckWorkbook},
        {"isometric-results-left", isoResultsLeaveResults, isoResultsCheckLeft},
    };
}

}  // namespace vg::tour
