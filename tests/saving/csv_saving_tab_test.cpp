/*
 * Drives the CSV saving tab as a user would: log plate samples, build the tab on them, export,
 * then check the file, the messages and the widget state. In most export tests a scripted host
 * stands in for the save dialog, so its answer is set up before the export starts and the task
 * finishes without user input. One test goes through the real file dialog instead, to cover the
 * question about replacing a file. Samples, settings and choices sit in a shared rig and are
 * generally put in place before the tab is built, because the tab's first look depends on them.
 */
#include "saving/csv_saving_tab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/recording_dialog_names.h"
#include "saving/saving_rig.h"
#include "support/save_file_dialog_driver.h"
#include "widgets/circular_progress.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class CsvSavingTabTest : public testing::Test {
  protected:
    // Returns the bytes on disk after one full export. The path is handed to the host first, since
    // the export asks for it while running and must be finished by the next check. The checks are
    // EXPECT because gtest's ASSERT macros return without a value and can't be used in a function
    // that returns one; after a failed open the caller gets an empty array.
    QByteArray exportTo(CsvSavingTab& tab, const QString& name) {
        const QString path = rig.folder.filePath(name);
        rig.host.respondToSaveFile(path);
        test::TaskResult<void> run(tab.exportRawCsv());
        EXPECT_TRUE(run.isDone());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // gtest builds a new fixture for each test, so requests, snackbars and settings start fresh;
    // within one test they add up across exports.
    test::SavingRig rig;
};

TEST_F(CsvSavingTabTest, WithoutCornersNoFormatPanelAndTheForceFile) {
    test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
    CsvSavingTab tab(rig.services());
    EXPECT_FALSE(tab.findChild<QWidget*>("csv_channel_panel"));
    EXPECT_FALSE(tab.eightChannels());
    // The rate the plate recorded at, not the nearest round figure.
    auto* rate = tab.findChild<QLabel*>("csv_sample_rate");
    // A missing label would be a null pointer, so the test has to stop here before text() is
    // called on it.
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->text(), "Sample rate: 960 Hz");
    // The prefix is exactly 29 characters long, so the wording after "as" stays free to change.
    EXPECT_EQ(tab.findChild<QLabel*>("csv_explanation")->text().left(29),
              "Export your raw force data as");
    // The user's format (none at first) is the selected tile.
    EXPECT_TRUE(tab.findChild<QRadioButton*>("csv_timestamp_none")->isChecked());
    test::SavingRig::saveScreenshot(tab, "csv_saving_tab_forces");

    const QByteArray bytes = exportTo(tab, "forces.csv");
    // With no timestamp format chosen there is no seconds column: the header goes straight to fp1,
    // and forces have four decimals.
    EXPECT_TRUE(bytes.startsWith("fp1,fp2\n400.0000,390.0000\n")) << bytes.left(60).toStdString();
    ASSERT_EQ(rig.host.saveFileRequests().size(), 1u);
    const SaveFileRequest& request = rig.host.saveFileRequests()[0];
    EXPECT_EQ(request.suggestedName, "force_data_export.csv");
    EXPECT_EQ(request.title, "Save CSV file");
    EXPECT_EQ(request.extensions, QStringList{"csv"});
    // The folder is remembered, not the full path of forces.csv.
    EXPECT_EQ(rig.settings->lastUsedCsvSaveLocation(), rig.folder.path());
    // The success dialog with the path; the choice of the last save stays.
    test::SavingRig::settle();
    // Calling back() on an empty list is undefined, so this check has to be fatal.
    ASSERT_FALSE(rig.host.dialogs().empty());
    EXPECT_EQ(rig.host.dialogs().back().name, recording_dialogs::saveSuccess);
    EXPECT_EQ(rig.host.dialogs().back().arguments.value("filePath").toString(),
              rig.folder.filePath("forces.csv"));
    EXPECT_FALSE(rig.choices->lastSaveWasExcel());
}

TEST_F(CsvSavingTabTest, CornersDefaultToEightChannelsAndTwoChannelsGiveTheForces) {
    test::logPlateSamples(rig.container, test::savingPlate(), 12, true);
    // Set before the tab exists, so the matching tile must already be selected when the tab opens.
    rig.settings->updateTimestampFormat(RawDataTimestampFormat::milliseconds);
    CsvSavingTab tab(rig.services());
    ASSERT_TRUE(tab.findChild<QWidget*>("csv_channel_panel"));
    EXPECT_TRUE(tab.findChild<QRadioButton*>("csv_eight_channels")->isChecked());
    EXPECT_TRUE(tab.findChild<QRadioButton*>("csv_timestamp_milliseconds")->isChecked());
    test::SavingRig::saveScreenshot(tab, "csv_saving_tab_corners");
    // Corners run bl, br, fr, fl for each plate. The first row starts at time 0.00000, with five
    // decimals against four for forces, then 0 for fp1_bl and 2 for fp1_br.
    EXPECT_TRUE(exportTo(tab, "corners.csv")
                    .startsWith("seconds,fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n"
                                "0.00000,0.0000,2.0000,"));

    // Clicking the tile alone has to store the preference; the check below runs before another
    // export.
    tab.findChild<QRadioButton*>("csv_two_channels")->click();
    EXPECT_EQ(rig.prefs.store().getBool(CsvSavingTab::preferEightChannelKey), false);
    // Same samples, same tab: the eight corner columns give way to one total per plate, 400 and
    // 390 in the first row.
    EXPECT_TRUE(
        exportTo(tab, "two.csv").startsWith("seconds,fp1,fp2\n0.00000,400.0000,390.0000\n"));

    // The next opening remembers the choice.
    CsvSavingTab again(rig.services());
    EXPECT_EQ(again.eightChannels(), false);
    EXPECT_TRUE(again.findChild<QRadioButton*>("csv_two_channels")->isChecked());
}

TEST_F(CsvSavingTabTest, CentreOfPressureSuggestsItsNameAndCancellingSaysSo) {
    test::logPlateSamples(rig.container, test::savingPlate(), 5, true);
    rig.choices->setPickedAnalysisType(AnalysisType::centerOfPressure);
    CsvSavingTab tab(rig.services());
    // Fewer than ten samples: no rate line.
    EXPECT_FALSE(tab.findChild<QLabel*>("csv_sample_rate"));
    EXPECT_EQ(tab.findChild<QLabel*>("csv_explanation")->text(),
              "Export your Center of Pressure data as a CSV file.");
    // An empty optional is the host's way of saying the dialog was closed without a path. The task
    // still has to finish, with a snackbar as its outcome.
    rig.host.respondToSaveFile(std::nullopt);
    test::TaskResult<void> run(tab.exportRawCsv());
    ASSERT_TRUE(run.isDone());
    EXPECT_EQ(rig.host.saveFileRequests().back().suggestedName, "cop_data_export.csv");
    ASSERT_EQ(rig.host.snackbars().size(), 1u);
    const TitledSnackbar& snackbar = rig.host.snackbars()[0];
    EXPECT_EQ(snackbar.title, "Error");
    EXPECT_EQ(snackbar.message, "No save path selected");
    EXPECT_EQ(snackbar.duration, 2000ms);
    EXPECT_EQ(snackbar.color, 0xFFF44336u);
    // Nothing set this folder earlier in the test, so a value here could only come from the
    // cancelled export.
    EXPECT_FALSE(rig.settings->lastUsedCsvSaveLocation());
    EXPECT_FALSE(tab.isExporting());
    EXPECT_TRUE(tab.exportButton()->isEnabled());
}

TEST_F(CsvSavingTabTest, AFailedWriteAndNoDataAreShown) {
    test::logPlateSamples(rig.container, test::savingPlate(), 12, false);
    CsvSavingTab tab(rig.services());
    // Neither folder in this path is created, so choosing the path succeeds and the write is what
    // fails.
    rig.host.respondToSaveFile(rig.folder.filePath("missing/folder/x.csv"));
    test::TaskResult<void> run(tab.exportRawCsv());
    ASSERT_TRUE(run.isDone());
    ASSERT_EQ(rig.host.snackbars().size(), 1u);
    // filePath() joins with forward slashes while the message uses the platform's own, so the
    // expected text is converted too.
    EXPECT_EQ(rig.host.snackbars()[0].message,
              "Failed to export CSV: The folder " +
                  QDir::toNativeSeparators(rig.folder.filePath("missing/folder")) +
                  " does not exist");
    EXPECT_EQ(rig.host.snackbars()[0].duration, 3000ms);
    EXPECT_TRUE(tab.exportButton()->isEnabled());

    // The tab stays open while its data goes away; the events have to run before it is searched
    // for the empty-state label.
    rig.container.clearLoggedData();
    test::SavingRig::settle();
    auto* empty = tab.findChild<QLabel*>("csv_no_data");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "No data available to export");
}

// Through the window's own save-file dialog: "squad" typed in a folder that holds squad.csv
// is asked about once, before anything is written. "No" leaves the old file byte for byte (and the
// cancel after it writes nothing); "Yes" replaces it with the export.
TEST_F(CsvSavingTabTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    test::logPlateSamples(rig.container, test::savingPlate(), 12, false);
    // Locals are destroyed in reverse order, so the tab goes before the workbooks and dialogs it
    // was given, and the window, which the dialog host points to, goes last.
    QWidget window;
    window.resize(900, 600);
    window.show();
    WidgetDialogHost dialogs(&window, rig.clock);
    ExcelSaver workbooks(dialogs);
    // Only a bare name is typed later, so the dialog has to start in the folder that holds
    // squad.csv.
    rig.settings->updateLastUsedCsvSaveLocation(rig.folder.path());
    CsvSavingTab tab(rig.services(dialogs, workbooks));
    const QString existing = rig.folder.filePath("squad.csv");
    const QByteArray old("kept,squad\n1,2\n");
    ASSERT_TRUE(test::writeFileBytes(existing, old));

    test::TaskResult<void> refused(tab.exportRawCsv());
    QFileDialog* dialog = test::shownSaveFileDialog(window);
    ASSERT_NE(dialog, nullptr);
    // saveAs returns the questions that were asked; a list of exactly one shows both the wording
    // and that it was asked once.
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::No),
              QStringList{"squad.csv already exists.\nDo you want to replace it?"});
    EXPECT_EQ(test::fileBytes(existing), old);
    // "No" refuses the name, not the export: the task is still waiting until the dialog is
    // rejected.
    EXPECT_FALSE(refused.isDone());
    dialog = test::shownSaveFileDialog(window);  // back, for another name
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(refused.isDone());
    EXPECT_EQ(test::fileBytes(existing), old);
    // A list of exactly one file also rules out a stray "squad" without its extension or a
    // leftover partial file.
    EXPECT_EQ(QDir(rig.folder.path()).entryList(QDir::Files), QStringList{"squad.csv"});

    test::TaskResult<void> replaced(tab.exportRawCsv());
    dialog = test::shownSaveFileDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::Yes).size(), 1);
    ASSERT_TRUE(replaced.isDone());
    EXPECT_TRUE(test::fileBytes(existing).startsWith("fp1,fp2\n400.0000,390.0000\n"))
        << test::fileBytes(existing).left(40).toStdString();
    EXPECT_EQ(QDir(rig.folder.path()).entryList(QDir::Files), QStringList{"squad.csv"});
    EXPECT_FALSE(tab.isExporting());
}

// While the save dialog is open the button shows the turning ring in place of its icon and
// text, and cannot be pressed; afterwards it is as it was.
TEST_F(CsvSavingTabTest, WhileExportingTheButtonShowsTheRing) {
    test::logPlateSamples(rig.container, test::savingPlate(), 12, false);
    CsvSavingTab tab(rig.services());
    // Shown first so the layout gives the button its real size, which is compared again during the
    // export.
    tab.show();
    QPushButton* button = tab.exportButton();
    const QSize idleSize = button->size();
    ASSERT_TRUE(test::expectSaveRing(*button, false));

    // Without the hold the host would answer at once and the exporting state would be over before
    // it could be checked.
    rig.host.holdSaveFile();
    // Goes through the button, not exportRawCsv(), so its connection is covered too; no task is
    // returned, hence the settle() calls.
    button->click();
    test::SavingRig::settle();
    ASSERT_TRUE(tab.isExporting());
    CircularProgress* ring = test::expectSaveRing(*button, true);
    EXPECT_EQ(ring->size(), QSize(20, 20));
    EXPECT_EQ(ring->stroke(), 2.0);
    EXPECT_EQ(ring->color(), QColor::fromRgba(CsvSavingTab::activeColor));
    EXPECT_FALSE(button->isEnabled());
    // Swapping text for ring must not resize the button, or the layout around it would jump.
    EXPECT_EQ(button->size(), idleSize);
    test::SavingRig::saveScreenshot(tab, "csv_saving_tab_exporting");

    rig.host.answerHeldSaveFile(rig.folder.filePath("held.csv"));
    test::SavingRig::settle();
    EXPECT_FALSE(tab.isExporting());
    test::expectSaveRing(*button, false);
    EXPECT_EQ(button->text(), "Export CSV");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(QFile::exists(rig.folder.filePath("held.csv")));
}

// Needs no rig, as the text depends on the rate alone: 960.0 loses its decimal, 988.4 keeps it,
// and no rate gives no text.
TEST(CsvSavingTabRate, WholeRatesWithoutDecimals) {
    EXPECT_EQ(CsvSavingTab::sampleRateText(960.0), "Sample rate: 960 Hz");
    EXPECT_EQ(CsvSavingTab::sampleRateText(988.4), "Sample rate: 988.4 Hz");
    EXPECT_EQ(CsvSavingTab::sampleRateText(1000.0), "Sample rate: 1000 Hz");
    EXPECT_EQ(CsvSavingTab::sampleRateText(333.3), "Sample rate: 333.3 Hz");
    EXPECT_EQ(CsvSavingTab::sampleRateText(88.8), "Sample rate: 88.8 Hz");
    EXPECT_FALSE(CsvSavingTab::sampleRateText(std::nullopt));
}

}  // namespace
}  // namespace vg
