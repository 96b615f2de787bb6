/*
 * Drives the Excel saving tab and its custom-fields column through a rig that stands in for the
 * services around them. A test usually sets the results in the rig, builds a tab from the rig's
 * services, queues the answer to the save-file dialog and then saves; the outcome is read from the
 * recorded dialogs, the stored settings and the written file. The answer has to be queued before
 * the save starts, because the helper requires the save to have ended when the call returns. Tests
 * of the replace question swap the scripted dialog host for one that opens real dialogs over a
 * window. Time passes only when the rig's clock is advanced, and settle() follows where work is
 * still pending.
 */
#include "saving/excel_saving_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <map>

#include "export/xlsx_reader.h"
#include "l10n/app_localizations.h"
#include "live/cop_conditions_manager.h"
#include "platform/asset_locator.h"
#include "platform/recording_dialog_names.h"
#include "saving/custom_info_fields_column.h"
#include "saving/saving_flow.h"
#include "saving/saving_rig.h"
#include "support/native_save_dialog_host.h"
#include "support/running_task.h"
#include "support/save_file_dialog_driver.h"
#include "widgets/circular_progress.h"
#include "widgets/combined_unit_picker.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so counters, preferences and the folder of the
// rig start fresh; within one test they add up across tabs.
class ExcelSavingTabTest : public testing::Test {
  protected:
    // Logs 20 plate samples so that every fixture test has a recording to save. Without them a
    // save stops with "Not connected", as the device test near the end shows.
    ExcelSavingTabTest() { test::logPlateSamples(rig.container, test::savingPlate(), 20, false); }

    // Runs a whole save in one call. A failed ASSERT leaves only this helper, not the calling
    // test, so callers still check the result themselves.
    void save(ExcelSavingTab& tab) {
        test::TaskResult<void> run(tab.saveBtnClicked());
        ASSERT_TRUE(run.isDone());
    }

    // Being a member, the rig is complete before the constructor body logs samples into it, and it
    // outlives the tabs that tests create as locals.
    test::SavingRig rig;
};

// Covers the defaults, the stored spelling of each choice and its return in a second tab.
TEST_F(ExcelSavingTabTest, FirstUseShowsNewtonCentimetresAndTheSignedIndex) {
    ExcelSavingTab tab(rig.services());
    EXPECT_EQ(tab.forceUnit(), ForceUnit::newton);
    EXPECT_EQ(tab.distanceUnit(), DistanceUnit::cm);
    EXPECT_EQ(tab.asymmetryFormula(), AsymmetryFormula::signedSymmetryIndex);
    EXPECT_EQ(tab.unitPicker()->summaryText(),
              CombinedUnitPicker::summary(ForceUnit::newton, DistanceUnit::cm,
                                          AsymmetryFormula::signedSymmetryIndex));

    // Remembered so the test can show that the workbook's units are a separate choice from the
    // unit used on screen: kilogram is picked for Excel below and this one must not move.
    const ForceUnit displayUnit = rig.settings->selectedUnit();
    tab.saveExcelForceUnit(ForceUnit::kilogram);
    tab.saveExcelDistanceUnit(DistanceUnit::inches);
    tab.saveExcelAsymmetryFormula(AsymmetryFormula::limbSymmetryIndex);
    // These exact texts are what the preferences hold. A stored text that isn't recognised falls
    // back to the default, so changing a spelling would drop the choices users already stored.
    EXPECT_EQ(rig.prefs.store().getString(ExcelSavingTab::forceUnitKey), "Kg");
    EXPECT_EQ(rig.prefs.store().getString(ExcelSavingTab::distanceUnitKey), "in");
    EXPECT_EQ(rig.prefs.store().getString(ExcelSavingTab::asymmetryFormulaKey),
              "limbSymmetryIndex");
    EXPECT_EQ(rig.settings->selectedUnit(), displayUnit);

    // A second tab on the same preferences has nothing but the stored texts to go by, so this
    // checks the reading side of the round trip.
    ExcelSavingTab again(rig.services());
    EXPECT_EQ(again.forceUnit(), ForceUnit::kilogram);
    EXPECT_EQ(again.distanceUnit(), DistanceUnit::inches);
    EXPECT_EQ(again.asymmetryFormula(), AsymmetryFormula::limbSymmetryIndex);
}

// Each unreadable setting falls back on its own default, the same three as on first use. The texts
// are stored before the tab is built because the tab picks them up as it is constructed.
TEST_F(ExcelSavingTabTest, RefusedStoredUnitsKeepTheDefaults) {
    rig.prefs.store().setString(ExcelSavingTab::forceUnitKey, "stone");
    rig.prefs.store().setString(ExcelSavingTab::distanceUnitKey, "furlong");
    rig.prefs.store().setString(ExcelSavingTab::asymmetryFormulaKey, "whatever");
    ExcelSavingTab tab(rig.services());
    EXPECT_EQ(tab.forceUnit(), ForceUnit::newton);
    EXPECT_EQ(tab.distanceUnit(), DistanceUnit::cm);
    EXPECT_EQ(tab.asymmetryFormula(), AsymmetryFormula::signedSymmetryIndex);
}

TEST_F(ExcelSavingTabTest, AJumpSaveHidesTheExerciseFieldAnIsometricOneShowsIt) {
    rig.results.peaks = 2;
    ExcelSavingTab tab(rig.services());
    EXPECT_TRUE(tab.exerciseField());
    // The two peaks stay set, so the field's disappearance also shows that jumps take precedence
    // over peaks. announce() tells the open tab that the results changed.
    rig.results.jumps = test::twoJumpsToSave();
    rig.results.announce();
    // The getter yields null while the field isn't there, so callers have to test it before use.
    EXPECT_FALSE(tab.exerciseField());
    EXPECT_TRUE(tab.nameField());
    EXPECT_TRUE(tab.teamField());
}

TEST_F(ExcelSavingTabTest, AJumpWorkbookIsWrittenAndTheDialogCloses) {
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    tab.nameField()->setText("Ann Example");
    tab.teamField()->setText("Squad A");
    tab.commentField()->setPlainText("After warm-up");
    tab.resize(700, 480);
    test::SavingRig::saveScreenshot(tab, "excel_saving_tab");
    const QString path = rig.folder.filePath("ann.xlsx");
    // Queued before the save, which then runs through without waiting for anyone.
    rig.host.respondToSaveFile(path);
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // "Ann Example" gives "Ann_Example_": the space becomes an underscore and another one ends the
    // name, 12 characters in all. What follows is not compared.
    EXPECT_EQ(rig.host.saveFileRequests().back().suggestedName.left(12), "Ann_Example_");
    // The folder is remembered, not the full path of the workbook.
    EXPECT_EQ(rig.settings->lastUsedExcelSaveLocation(), rig.folder.path());
    EXPECT_TRUE(rig.choices->lastSaveWasExcel());
    EXPECT_TRUE(rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName))
        << rig.host.history().join("|").toStdString();
    EXPECT_EQ(rig.returnedToFirstPage, 1);
    // The success dialog follows 300 ms later.
    const auto opened = rig.host.dialogs().size();
    // One millisecond short of the delay: 299 ms must leave the dialog count as it was, and the
    // next 1 ms makes 300. settle() after each step lets due work run before the count is read.
    rig.clock.advance(299ms);
    test::SavingRig::settle();
    EXPECT_EQ(rig.host.dialogs().size(), opened);
    rig.clock.advance(1ms);
    test::SavingRig::settle();
    ASSERT_EQ(rig.host.dialogs().size(), opened + 1);
    EXPECT_EQ(rig.host.dialogs().back().name, recording_dialogs::saveSuccess);
    // The success dialog is handed the path that was written, under the key "filePath".
    EXPECT_EQ(rig.host.dialogs().back().arguments.value("filePath").toString(), path);
}

// Four ways for a save to end without a workbook. Each has to show one message and leave the
// dialog open, the last-used format unchanged and the tab ready for another try.
TEST_F(ExcelSavingTabTest, FailuresAreShownAndChangeNothing) {
    // One failing save: the answer to the save-file dialog (nullopt for a cancel), whether there
    // are jumps to write, the picked analysis type and the message expected.
    struct Case {
        const char* what;
        std::optional<QString> path;
        bool jumps;
        AnalysisType type;
        QString shown;
    };
    const QString missingFolder = rig.folder.filePath("no/such/folder/x.xlsx");
    // All cases share one rig, so the error count is compared with its value before the save,
    // while the checks for "unchanged" would also catch a side effect left by an earlier case.
    for (const Case& c : std::vector<Case>{
             Case{"cancelled", std::nullopt, true, AnalysisType::jump,
                  "Failed to save (Path not found)"},
             Case{"missing folder", missingFolder, true, AnalysisType::jump,
                  "The folder " + QDir::toNativeSeparators(rig.folder.filePath("no/such/folder")) +
                      " does not exist"},
             Case{"nothing to save", rig.folder.filePath("x.xlsx"), false, AnalysisType::jump,
                  "Nothing to save"},
             Case{"movement", rig.folder.filePath("x.xlsx"), true, AnalysisType::movement,
                  "Unknown analysis type"}}) {
        // decltype names the member's own type, so both branches of the conditional agree and the
        // second one gives an empty value that clears the jumps of the case before.
        rig.results.jumps = c.jumps ? test::twoJumpsToSave() : decltype(rig.results.jumps){};
        rig.choices->setPickedAnalysisType(c.type);
        ExcelSavingTab tab(rig.services());
        rig.host.respondToSaveFile(c.path);
        const auto before = rig.host.errorDialogs().size();
        save(tab);
        // One more message than before, no matter how many earlier cases added. It is an ASSERT
        // because the next line reads the last entry.
        ASSERT_EQ(rig.host.errorDialogs().size(), before + 1) << c.what;
        EXPECT_EQ(rig.host.errorDialogs().back(), c.shown) << c.what;
        EXPECT_FALSE(rig.choices->lastSaveWasExcel()) << c.what;
        // The saving state has to end on failure too, or the tab would stay busy after the first
        // failed try.
        EXPECT_FALSE(tab.isSaving()) << c.what;
        EXPECT_EQ(rig.returnedToFirstPage, 0) << c.what;
        EXPECT_FALSE(
            rig.host.history().contains(QStringLiteral("close ") + SavingFlow::dialogName));
    }
}

// The missing folder's message as the window's error dialog shows it, with a long path, in the
// languages of long words and tall glyphs.
TEST_F(ExcelSavingTabTest, PicturesOfTheMissingFolderMessage) {
    // Makes pictures to look at and asserts nothing about the layout.
    QWidget window;
    window.resize(900, 600);
    window.show();
    WidgetDialogHost host(&window, rig.clock);
    const std::string folder =
        "/home/coach/Documents/Vigrant exports/North Valley Athletics/2026/December/Jumpers";
    for (const char* language : {"en", "de", "th"}) {
        // The locale is loaded before the message is built, since AppLocalizations::of() gives the
        // texts of the language loaded at that moment.
        rig.scope.load(Locale(language));
        test::TaskResult<void> shown(host.showErrorDialog(
            QString::fromStdString(AppLocalizations::of()->folderDoesNotExist(folder))));
        // The host was built on the rig's clock, so whatever it times moves on only through this
        // call.
        rig.clock.advance(200ms);
        test::SavingRig::settle();
        test::SavingRig::saveScreenshot(window, QStringLiteral("excel_missing_folder_") + language);
        // Closed before the next language, so each picture holds a single dialog.
        host.closeAllDialogs();
        test::SavingRig::settle();
    }
}

// Through the window's own save-file dialog: "squad" typed in a folder that holds squad.xlsx
// is asked about once, before anything is written. "No" leaves the old workbook byte for byte (and
// the cancel after it writes nothing); "Yes" replaces it with the new workbook.
TEST_F(ExcelSavingTabTest, AnExistingWorkbookIsReplacedOnlyWhenTheUserSaysSo) {
    rig.results.jumps = test::twoJumpsToSave();
    QWidget window;
    window.resize(900, 600);
    window.show();
    WidgetDialogHost dialogs(&window, rig.clock);
    // The saver works through the window's dialog host, and both are passed to the services in
    // place of the rig's own. Declared after the window and before the tab, they are destroyed
    // after the tab that uses them.
    ExcelSaver workbooks(dialogs);
    // The remembered folder is where the dialog starts, so the bare name "squad" typed below lands
    // beside the existing squad.xlsx.
    rig.settings->updateLastUsedExcelSaveLocation(rig.folder.path());
    ExcelSavingTab tab(rig.services(dialogs, workbooks));
    const QString existing = rig.folder.filePath("squad.xlsx");
    // Starts with the four bytes that open a ZIP archive, as an .xlsx file does. The start alone
    // therefore can't tell old from new, and the test also compares the whole content.
    const QByteArray old("PK\x03\x04 the squad workbook of last season");
    ASSERT_TRUE(test::writeFileBytes(existing, old));

    test::TaskResult<void> refused(tab.saveBtnClicked());
    QFileDialog* dialog = test::shownSaveFileDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"*.xlsx"});
    // saveAs returns the questions that were asked, so a list of one entry shows both the wording
    // and that it was asked once. The typed name has no extension, yet the question names the
    // completed file.
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::No),
              QStringList{"squad.xlsx already exists.\nDo you want to replace it?"});
    EXPECT_EQ(test::fileBytes(existing), old);
    // "No" doesn't end the save: the same task is still waiting and the tab stays busy until the
    // dialog is answered again.
    EXPECT_FALSE(refused.isDone());
    EXPECT_TRUE(tab.isSaving());
    dialog = test::shownSaveFileDialog(window);  // back, for another name
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_EQ(dialogs.openDialogs(), QStringList{"error_dialog"});  // "Path not found"
    // Leaves no dialog open, so the check after the second save that none is open speaks for that
    // save alone.
    dialogs.closeAllDialogs();
    ASSERT_TRUE(refused.isDone());
    EXPECT_EQ(test::fileBytes(existing), old);
    // Listing the folder shows that neither a file called plain "squad" nor any other leftover was
    // created.
    EXPECT_EQ(QDir(rig.folder.path()).entryList(QDir::Files), QStringList{"squad.xlsx"});
    EXPECT_EQ(rig.returnedToFirstPage, 0);

    test::TaskResult<void> replaced(tab.saveBtnClicked());
    dialog = test::shownSaveFileDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::saveAs(*dialog, "squad", QMessageBox::Yes).size(), 1);
    ASSERT_TRUE(replaced.isDone());
    // The difference proves the replacement; the ZIP start on the next line shows that what
    // replaced it looks like a workbook and not an empty or broken file.
    EXPECT_NE(test::fileBytes(existing), old);
    EXPECT_TRUE(test::fileBytes(existing).startsWith("PK\x03\x04"));
    EXPECT_TRUE(dialogs.openDialogs().isEmpty());
    EXPECT_EQ(QDir(rig.folder.path()).entryList(QDir::Files), QStringList{"squad.xlsx"});
    EXPECT_EQ(rig.settings->lastUsedExcelSaveLocation(), rig.folder.path());
    EXPECT_EQ(rig.returnedToFirstPage, 1);
}

// Through the desktop's own save dialog (GTK's), which asks nothing about "squad" and whose
// answer Qt completes to squad.xlsx after it closed: the question still comes, once, before
// the workbook is written. "No" leaves the old workbook byte for byte; "Yes" replaces it.
TEST_F(ExcelSavingTabTest, AnExistingWorkbookIsReplacedOnlyWhenTheUserSaysSoInTheDesktopsDialog) {
    rig.results.jumps = test::twoJumpsToSave();
    QWidget window;
    window.resize(900, 600);
    window.show();
    // This host plays the desktop's dialog: it takes its answers from typeNext and keeps count of
    // the dialogs shown and the questions the desktop itself asked.
    test::NativeSaveDialogHost dialogs(&window, rig.clock);
    ExcelSaver workbooks(dialogs);
    rig.settings->updateLastUsedExcelSaveLocation(rig.folder.path());
    ExcelSavingTab tab(rig.services(dialogs, workbooks));
    const QString existing = rig.folder.filePath("squad.xlsx");
    const QByteArray old("PK\x03\x04 the squad workbook of last season");
    ASSERT_TRUE(test::writeFileBytes(existing, old));
    // Looks the question up afresh on each call, because it is gone once answered; null means that
    // none is shown.
    const auto question = [&window] { return test::shownReplaceQuestion(window); };

    // "No" has to come first: it leaves the old bytes in place for the second turn, while "Yes"
    // overwrites them and doesn't use up its queued cancel.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        dialogs.typeNext("squad");
        dialogs.typeNext(std::nullopt);  // after a "No", the user cancels
        test::TaskResult<void> saved(tab.saveBtnClicked());
        test::SavingRig::settle();
        ASSERT_NE(question(), nullptr);
        EXPECT_EQ(question()->text(), "squad.xlsx already exists.\nDo you want to replace it?");
        // Checked while the question is still open, so nothing may be written ahead of the answer.
        EXPECT_EQ(test::fileBytes(existing), old);
        question()->button(answer)->click();
        test::SavingRig::settle();
        EXPECT_EQ(question(), nullptr);
        if (answer == QMessageBox::No) {
            EXPECT_EQ(test::fileBytes(existing), old);
            EXPECT_EQ(dialogs.openDialogs(), QStringList{"error_dialog"});  // "Path not found"
            dialogs.closeAllDialogs();
        } else {
            EXPECT_NE(test::fileBytes(existing), old);
            EXPECT_TRUE(test::fileBytes(existing).startsWith("PK\x03\x04"));
            EXPECT_TRUE(dialogs.openDialogs().isEmpty());
        }
        ASSERT_TRUE(saved.isDone());
        EXPECT_EQ(QDir(rig.folder.path()).entryList(QDir::Files), QStringList{"squad.xlsx"});
    }
    // The desktop's dialog asked nothing itself, so the question answered above was the only one.
    EXPECT_TRUE(dialogs.desktopQuestions().isEmpty());
    // "No" takes two dialogs, the typed name and then the cancel; "Yes" takes one: 2 + 1 = 3.
    EXPECT_EQ(dialogs.dialogsShown(), 3);
    EXPECT_EQ(rig.returnedToFirstPage, 1);
}

// While the save dialog is open the save button shows the turning ring instead of its icon;
// afterwards the icon is back.
TEST_F(ExcelSavingTabTest, WhileSavingTheButtonShowsTheRing) {
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    tab.resize(700, 480);
    tab.show();
    QPushButton* button = tab.saveButton();
    // The helper's result is asserted in the idle state as well, before the ring is expected to
    // show.
    ASSERT_TRUE(test::expectSaveRing(*button, false));

    // Keeps the save-file dialog unanswered until answerHeldSaveFile, which leaves the save in
    // progress long enough to look at. It has to be set before the click.
    rig.host.holdSaveFile();
    button->click();
    test::SavingRig::settle();
    ASSERT_TRUE(tab.isSaving());
    CircularProgress* ring = test::expectSaveRing(*button, true);
    // fromRgba keeps the alpha part of the constant, which the plain QColor constructor would
    // ignore.
    EXPECT_EQ(ring->color(), QColor::fromRgba(ExcelSavingTab::saveColor));
    test::SavingRig::saveScreenshot(tab, "excel_saving_tab_saving");

    // A cancelled dialog ends the save too.
    rig.host.answerHeldSaveFile(std::nullopt);
    test::SavingRig::settle();
    EXPECT_FALSE(tab.isSaving());
    test::expectSaveRing(*button, false);
    // The button carries only an icon, so no text may be left behind by the change to the ring and
    // back.
    EXPECT_EQ(button->text(), "");
}

// The texts typed for a recording stay with it when the dialog closes after a save that wrote
// nothing: the dialog opened again shows them and the next save writes them. Once a workbook of
// the recording is written, its dialog and the next recording's open empty.
TEST_F(ExcelSavingTabTest, TheTypedTextsStayWithTheRecordingUntilAWorkbookIsWritten) {
    rig.results.jumps = test::twoJumpsToSave();
    {
        // The inner scope destroys the tab, as closing the dialog would. The texts can reach the
        // next tab only through what the services share.
        ExcelSavingTab tab(rig.services());
        // Real key events, since QLineEdit reports them as an edit by the user, which setText
        // doesn't do.
        QTest::keyClicks(tab.nameField(), "Ann Example");
        QTest::keyClicks(tab.teamField(), "Squad A");
        QTest::keyClicks(tab.commentField(), "Felt heavy after travel");
        rig.host.respondToSaveFile(rig.folder.filePath("no/such/folder/ann.xlsx"));
        save(tab);
        ASSERT_EQ(rig.host.errorDialogs().size(), 1u);
    }
    {
        ExcelSavingTab tab(rig.services());
        EXPECT_EQ(tab.nameField()->text(), "Ann Example");
        EXPECT_EQ(tab.teamField()->text(), "Squad A");
        EXPECT_EQ(tab.commentField()->toPlainText(), "Felt heavy after travel");
        const QString path = rig.folder.filePath("ann.xlsx");
        rig.host.respondToSaveFile(path);
        save(tab);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(rig.host.saveFileRequests().back().suggestedName.left(12), "Ann_Example_");
    }
    // Turn 0 opens a tab on the recording whose workbook was just written; turn 1 clears the data
    // and logs new samples, which makes the next recording. Both must start empty.
    for (int recording = 0; recording < 2; ++recording) {
        if (recording == 1) {
            rig.container.clearLoggedData();
            test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
        }
        ExcelSavingTab tab(rig.services());
        EXPECT_TRUE(tab.nameField()->text().isEmpty()) << recording;
        EXPECT_TRUE(tab.teamField()->text().isEmpty()) << recording;
        EXPECT_TRUE(tab.commentField()->toPlainText().isEmpty()) << recording;
    }
}

// While a workbook of the recording is written (here its save-file dialog is still open), the
// typed texts show what it is written with and take no input, in the tab that pressed and in one
// opened again; a write that fails gives them back as typed, one that succeeds gives them back
// empty. A tab left open while the next recording starts shows that recording's texts, and what
// is typed there is that recording's.
TEST_F(ExcelSavingTabTest, TheTypedTextsAreHeldWhileTheirWorkbookIsWritten) {
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    QTest::keyClicks(tab.nameField(), "Ann Example");
    QTest::keyClicks(tab.teamField(), "Squad A");
    QTest::keyClicks(tab.commentField(), "Felt heavy");
    const auto fields = [](ExcelSavingTab& shown) {
        return std::vector<QWidget*>{shown.nameField(), shown.teamField(), shown.commentField()};
    };
    const auto texts = [](ExcelSavingTab& shown) {
        return QStringList{shown.nameField()->text(), shown.teamField()->text(),
                           shown.commentField()->toPlainText()};
    };
    const QStringList typed{"Ann Example", "Squad A", "Felt heavy"};
    // The failed write goes first because it gives the texts back as typed, ready for the second
    // turn; the successful one empties them.
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written);
        rig.host.holdSaveFile();
        // This save can't end before the dialog is answered, so it is started as a running task
        // instead of with the save() helper, which demands an immediate end.
        test::RunningTask<void> run(tab.saveBtnClicked());
        test::SavingRig::settle();
        ASSERT_TRUE(tab.isSaving());
        {
            ExcelSavingTab again(rig.services());
            if (!written) {
                again.resize(700, 480);
                test::SavingRig::saveScreenshot(again, "excel_saving_tab_held_while_saving");
            }
            for (ExcelSavingTab* shown : {&tab, &again}) {
                EXPECT_EQ(texts(*shown), typed);
                for (QWidget* field : fields(*shown)) {
                    // The fields carry their state in a dynamic property named "held". An unset
                    // property reads as false, the value expected again after the write.
                    EXPECT_TRUE(field->property("held").toBool())
                        << field->objectName().toStdString();
                    field->setFocus();
                    // The keys go straight to the field, and the texts compared afterwards must be
                    // the same as before, without " more".
                    QTest::keyClicks(field, " more");
                }
                EXPECT_EQ(texts(*shown), typed);
            }
        }
        // The first turn answers with a folder that doesn't exist and the second with one that
        // does, so a single loop covers both endings.
        rig.host.answerHeldSaveFile(written ? rig.folder.filePath("ann.xlsx")
                                            : rig.folder.filePath("no/such/folder/ann.xlsx"));
        ASSERT_TRUE(run.waitUntilDone());
        test::SavingRig::settle();
        EXPECT_EQ(QFile::exists(rig.folder.filePath("ann.xlsx")), written);
        // Opened after the write, so the result is checked in the tab that saved and in one that
        // reads the kept texts afresh.
        ExcelSavingTab again(rig.services());
        for (ExcelSavingTab* shown : {&tab, &again}) {
            EXPECT_EQ(texts(*shown), written ? QStringList({"", "", ""}) : typed);
            for (QWidget* field : fields(*shown))
                EXPECT_FALSE(field->property("held").toBool());
        }
    }

    // The next recording: the open tab shows its empty texts and takes what is typed for it.
    QTest::keyClicks(tab.commentField(), "left on the first");
    // The open tab still shows text typed after the first recording's workbook was written.
    // Clearing and logging anew starts another recording, and that text must not move over to it.
    rig.container.clearLoggedData();
    test::logPlateSamples(rig.container, test::savingPlate(), 20, false);
    test::SavingRig::settle();
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(texts(tab), (QStringList{"", "", ""}));
    QTest::keyClicks(tab.commentField(), "second recording");
    ExcelSavingTab again(rig.services());
    EXPECT_EQ(again.commentField()->toPlainText(), "second recording");
}

// The athlete chosen on the cloud tab names the workbook until the user types another name.
TEST_F(ExcelSavingTabTest, TheAthleteChosenOnTheCloudTabFillsNameAndTeam) {
    // Two athletes in two teams, so a change of athlete has to change the team as well: a1 belongs
    // to t1, "Squad A", and a2 to t2, "Squad B".
    rig.organisation.teamList = {Team{"t1", "Squad A", std::nullopt},
                                 Team{"t2", "Squad B", std::nullopt}};
    rig.organisation.athleteList = {AthleteMetadata{"a1", "org", "t1", "Ann Example", {}},
                                    AthleteMetadata{"a2", "org", "t2", "Ben Other", {}}};
    rig.organisation.reload();
    rig.choices->setChosenAthlete("a1");
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    EXPECT_EQ(tab.nameField()->text(), "Ann Example");
    EXPECT_EQ(tab.teamField()->text(), "Squad A");

    // A choice made on the cloud tab while this one is open follows.
    rig.choices->setChosenAthlete("a2");
    test::SavingRig::settle();
    EXPECT_EQ(tab.nameField()->text(), "Ben Other");
    EXPECT_EQ(tab.teamField()->text(), "Squad B");
    rig.host.respondToSaveFile(rig.folder.filePath("ben.xlsx"));
    save(tab);
    // "Ben Other" becomes "Ben_Other_", 10 characters, so the name filled in by the choice is used
    // like a typed one.
    EXPECT_EQ(rig.host.saveFileRequests().back().suggestedName.left(10), "Ben_Other_");

    // What the user types stays, whatever the cloud tab chooses next.
    ExcelSavingTab typed(rig.services());
    // The new tab is filled from the chosen athlete again although a workbook was just written, so
    // the typed "x" is added to "Ben Other".
    QTest::keyClicks(typed.nameField(), "x");
    // Emptying the field by keys counts as typing too: the empty team must stay empty and not be
    // filled again by the next choice.
    typed.teamField()->selectAll();
    QTest::keyClick(typed.teamField(), Qt::Key_Backspace);
    rig.choices->setChosenAthlete("a1");
    test::SavingRig::settle();
    EXPECT_EQ(typed.nameField()->text(), "Ben Otherx");
    EXPECT_EQ(typed.teamField()->text(), "");
}

TEST_F(ExcelSavingTabTest, TheRosterFillsTheFieldsAndTheLaterCustomFieldGetsTheTypedValue) {
    // One peak makes this a save with an exercise field, which a jump save would hide along with
    // its drop-down.
    rig.results.peaks = 1;
    test::TaskResult<void> load(
        rig.roster->tryLoadingInfoSheet(QString::fromUtf8(VG_INFO_SHEET_DIR) + "/roster.xlsx"));
    ASSERT_TRUE(load.isDone());
    ExcelSavingTab tab(rig.services());
    ASSERT_TRUE(tab.teamDropdown());
    EXPECT_EQ(tab.teamDropdown()->count(), 2);
    // No team chosen: no athletes to pick.
    ASSERT_TRUE(tab.athleteDropdown());
    EXPECT_EQ(tab.athleteDropdown()->count(), 0);
    // Plate exercises of the roster.
    ASSERT_TRUE(tab.exerciseDropdown());
    EXPECT_EQ(tab.exerciseDropdown()->count(), 2);

    // Choosing a team gives the athlete list its entries: 0 before, 3 after. The drop-down is
    // asked for again instead of being kept from before the change.
    rig.roster->setChosenTeam(rig.roster->teams()[0]);
    ASSERT_TRUE(tab.athleteDropdown());
    EXPECT_EQ(tab.athleteDropdown()->count(), 3);

    // "Session" is the title of two custom fields; the one drop-down writes both.
    QComboBox* session = tab.customFieldsColumn()->fieldDropdown("Session");
    ASSERT_TRUE(session);
    // findText gives -1 for an unknown text, which would only clear the box, so a renamed
    // suggestion shows up in the value checks below.
    session->setCurrentIndex(session->findText("Evening"));
    // Fields 0 and 2 share the title "Session" and field 1 is "Notes", so one choice has to reach
    // both sides of it.
    EXPECT_EQ(rig.roster->customFields()[0].value, "Evening");
    EXPECT_EQ(rig.roster->customFields()[2].value, "Evening");
    QLineEdit* notes = tab.customFieldsColumn()->fieldInput("Notes");
    ASSERT_TRUE(notes);
    notes->setText("Felt strong");
    EXPECT_EQ(rig.roster->customFields()[1].value, "Felt strong");
    tab.resize(700, 520);
    test::SavingRig::saveScreenshot(tab, "excel_saving_tab_info_sheet");
}

// A field with suggestions offers only them: no typing, no choice until one is made, a
// cleared box changes nothing; a stored value they do not hold stays until another is chosen.
TEST_F(ExcelSavingTabTest, AFieldWithSuggestionsTakesOnlyThem) {
    test::TaskResult<void> load(
        rig.roster->tryLoadingInfoSheet(QString::fromUtf8(VG_INFO_SHEET_DIR) + "/roster.xlsx"));
    ASSERT_TRUE(load.isDone());
    // A reference to the roster's own fields: the values set here are what each new column opens
    // with, and the column's writes are seen through it.
    std::vector<CustomInfoField>& fields = rig.roster->customFields();
    ASSERT_EQ(fields.size(), 3u);
    // A value stored before the column opens, and how the box should present it.
    struct Case {
        const char* what;
        std::string stored;
        // The box's text and selected index as it opens.
        QString shown;
        int selected;
    };
    // With the suggestions Morning and Evening, "Evening" is entry 1. "Late" is not among them and
    // gets an entry of its own at 0, ahead of them, which is why the test finds entries by text
    // and not by a fixed index.
    for (const Case& c : {Case{"empty", "", "", -1}, Case{"a suggestion", "Evening", "Evening", 1},
                          Case{"an older value", "Late", "Late", 0}}) {
        SCOPED_TRACE(c.what);
        // Both "Session" fields get the same value before the column is built, since the column
        // reads them as it opens.
        fields[0].value = fields[2].value = c.stored;
        auto column = std::make_unique<CustomInfoFieldsColumn>(rig.services());
        QComboBox* session = column->fieldDropdown("Session");
        ASSERT_TRUE(session);
        // A title has either a drop-down or a text input; asking for the other kind gives null.
        EXPECT_EQ(column->fieldInput("Session"), nullptr);
        EXPECT_FALSE(session->isEditable());
        EXPECT_EQ(session->placeholderText(), "Select...");
        EXPECT_EQ(session->currentIndex(), c.selected);
        EXPECT_EQ(session->currentText(), c.shown);
        // The suggestions, in order, are all that can be chosen.
        QStringList offered;
        for (int i = 0; i < session->count(); ++i) {
            // The entry for an older value is disabled: it can be displayed but not picked.
            // Counting only enabled entries leaves the two suggestions in every case.
            if (session->model()->flags(session->model()->index(i, 0)) & Qt::ItemIsEnabled)
                offered << session->itemText(i);
        }
        EXPECT_EQ(offered, (QStringList{"Morning", "Evening"}));
        if (c.stored == "Late") {
            column->resize(300, 360);
            test::SavingRig::saveScreenshot(*column, "info_sheet_custom_fields_older_value");
        }
        // Keys typed into the box choose nothing new and write nothing.
        QTest::keyClicks(session, "Zzz");
        EXPECT_EQ(fields[0].value, c.stored);
        // A cleared box leaves the value.
        session->setCurrentIndex(-1);
        EXPECT_EQ(fields[0].value, c.stored);
        EXPECT_EQ(fields[2].value, c.stored);
        // Choosing a suggestion writes it into every field of the title.
        session->setCurrentIndex(session->findText("Morning"));
        EXPECT_EQ(fields[0].value, "Morning");
        EXPECT_EQ(fields[2].value, "Morning");
    }
}

TEST_F(ExcelSavingTabTest, WhileTheRosterLoadsTheRowShowsATurningRing) {
    CustomInfoFieldsColumn column(rig.services());
    ASSERT_TRUE(column.infoSheetSwitch());
    EXPECT_EQ(column.loadingRing(), nullptr);
    // The column reacts within the call: the ring and the switch trade places with no settle() in
    // between.
    rig.roster->setIsLoading(true);
    ASSERT_TRUE(column.loadingRing());
    EXPECT_EQ(column.infoSheetSwitch(), nullptr);
    EXPECT_EQ(column.loadingRing()->size(), QSize(20, 20));
    column.resize(300, 140);
    column.show();
    // Asked only once the column is shown, as a ring on a hidden widget needn't turn.
    EXPECT_TRUE(column.loadingRing()->isTurning());
    test::SavingRig::saveScreenshot(column, "info_sheet_row_loading");
    rig.roster->setIsLoading(false);
    EXPECT_EQ(column.loadingRing(), nullptr);
    ASSERT_TRUE(column.infoSheetSwitch());
}

// Saved with an info sheet in use, the workbook carries the roster's choices: the team, the
// athlete and the athlete's attributes, and custom fields holding only chosen suggestions
// (two fields of one title: the later one's value) or typed text.
TEST_F(ExcelSavingTabTest, AWorkbookSavedWithTheInfoSheetCarriesItsChoices) {
    test::TaskResult<void> load(
        rig.roster->tryLoadingInfoSheet(QString::fromUtf8(VG_INFO_SHEET_DIR) + "/roster.xlsx"));
    ASSERT_TRUE(load.isDone());
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    // The team comes before the athlete, because the athlete list is empty until a team is chosen.
    rig.roster->setChosenTeam(rig.roster->teams()[0]);
    ASSERT_TRUE(tab.athleteDropdown());
    ASSERT_EQ(tab.athleteDropdown()->count(), 3);
    rig.roster->setChosenAthlete(rig.roster->athletes()[0]);
    QComboBox* session = tab.customFieldsColumn()->fieldDropdown("Session");
    ASSERT_TRUE(session);
    session->setCurrentIndex(session->findText("Evening"));
    tab.customFieldsColumn()->fieldInput("Notes")->setText("Felt strong");

    const QString path = rig.folder.filePath("roster_save.xlsx");
    rig.host.respondToSaveFile(path);
    save(tab);
    ASSERT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every labelled value of the metadata sheet: the text right of its label.
    std::map<QString, QString> labelled;
    // Sheets are told apart by their first cell, so only those titled "Metadata" are taken in.
    for (const XlsxSheet& sheet : XlsxReader::read(file.readAll())) {
        if (sheet.cell(1, 1) != QStringLiteral("Metadata"))
            continue;
        // The key of a cell is its row and column, so adding 1 to the second part gives the
        // neighbour on the right. A value with a neighbour of its own becomes a label too, which
        // does no harm; for a repeated label emplace keeps the first.
        for (const auto& [at, text] : sheet.cells) {
            if (const auto value = sheet.cell(at.first, at.second + 1))
                labelled.emplace(text, *value);
        }
    }
    ASSERT_FALSE(labelled.empty());
    // operator[] adds an empty text for a label that isn't there, so a label lacking in the sheet
    // fails the comparison. "Position" is looked up with count because only its presence matters.
    EXPECT_EQ(labelled["Team"], "U18");
    EXPECT_EQ(labelled["Name"], "Ada Lovelace");
    EXPECT_EQ(labelled["Height"], "172");
    EXPECT_TRUE(labelled.count("Position"));
    EXPECT_EQ(labelled["Session"], "Evening");
    EXPECT_EQ(labelled["Notes"], "Felt strong");
}

// Uses TEST and a rig of its own instead of the fixture, whose constructor would log samples and
// so provide a device.
TEST(ExcelSavingTabDevice, WithoutARecordingDeviceNothingIsWritten) {
    test::SavingRig rig;
    rig.results.jumps = test::twoJumpsToSave();
    ExcelSavingTab tab(rig.services());
    rig.host.respondToSaveFile(rig.folder.filePath("x.xlsx"));
    test::TaskResult<void> run(tab.saveBtnClicked());
    ASSERT_TRUE(run.isDone());
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_EQ(rig.host.errorDialogs()[0], "Failed to save (Not connected)");
    // The answer queued above was never asked for: the device is checked before the save-file
    // dialog opens, so the user isn't made to choose a name in vain.
    EXPECT_TRUE(rig.host.saveFileRequests().empty());
}

TEST_F(ExcelSavingTabTest, TheInfoDialogShowsTheExampleSheet) {
    // A copy of the services, so the download page can be changed here without touching the rig's.
    SavingServices services = rig.services();
    services.downloadPage = QStringLiteral("https://maker.example");
    // The caller owns the returned dialog, hence the unique_ptr. Its parts are found by object
    // name, so renaming one in the dialog breaks these lookups.
    std::unique_ptr<QWidget> dialog(CustomInfoFieldsColumn::infoDialog(services));
    auto* picture = dialog->findChild<QLabel*>("info_sheet_screenshot");
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().width(), 400);
    dialog->resize(460, 480);
    test::SavingRig::saveScreenshot(*dialog, "info_sheet_dialog");
    dialog->findChild<QPushButton*>("info_sheet_download")->click();
    ASSERT_EQ(rig.launcher.urls.size(), 1);
    // The link is the configured page with "/downloads/" added.
    EXPECT_EQ(rig.launcher.urls[0], QUrl("https://maker.example/downloads/"));
    // Without a page to open: said so.
    services.downloadPage.clear();
    // A second dialog is built after the page was cleared, while the first stays alive for the
    // close button pressed at the end.
    std::unique_ptr<QWidget> without(CustomInfoFieldsColumn::infoDialog(services));
    without->findChild<QPushButton*>("info_sheet_download")->click();
    test::SavingRig::settle();
    ASSERT_EQ(rig.host.errorDialogs().size(), 1);
    EXPECT_EQ(rig.host.errorDialogs()[0], "Could not open the download link.");
    dialog->findChild<QPushButton*>("info_sheet_dialog_close")->click();
    // Only the last history entry is looked at, since the error dialog above has left entries of
    // its own.
    EXPECT_TRUE(rig.host.history().last().contains(CustomInfoFieldsColumn::infoDialogName))
        << rig.host.history().last().toStdString();
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// The unnamed namespace opened again in the same source file is the same one, so the fixture is
// still visible here.
TEST_F(ExcelSavingTabTest, ABalanceWorkbookHasTheCentreOfPressureSheetWithTheConditions) {
    rig.choices->setPickedAnalysisType(AnalysisType::centerOfPressure);
    rig.results.copTrial = test::balanceTrial();
    rig.results.copTrial->tags = {"kept"};
    CopConditionsManager conditions(rig.prefs.preferences());
    conditions.chosenDurationSecs(20);
    conditions.eyesClosed(true);
    conditions.unstableSurface(true);
    SavingServices services = rig.services();
    // The services hold a pointer to a local object. It is declared before the tab and so outlives
    // it.
    services.copConditions = &conditions;
    ExcelSavingTab tab(services);
    tab.nameField()->setText("Ann Example");
    const QString path = rig.folder.filePath("balance.xlsx");
    rig.host.respondToSaveFile(path);
    save(tab);
    EXPECT_TRUE(rig.host.errorDialogs().empty()) << rig.host.errorDialogs().join("|").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<XlsxSheet> sheets = XlsxReader::read(file.readAll());
    const auto cop = std::find_if(sheets.begin(), sheets.end(),
                                  [](const XlsxSheet& s) { return s.name == "CoP results"; });
    // Stops the test here if there is no such sheet, before the iterator is dereferenced.
    ASSERT_NE(cop, sheets.end());
    QStringList texts;
    for (const auto& [at, text] : cop->cells)
        texts << text;
    EXPECT_TRUE(texts.contains("Ann Example")) << texts.join("|").toStdString();
    // The trial was saved under the settings' conditions; its tags stay.
    ASSERT_TRUE(rig.results.copTrial->testConditions.has_value());
    // 20 seconds, eyes closed and unstable surface come from the setters above; the last condition
    // was never set and stays false.
    EXPECT_EQ(*rig.results.copTrial->testConditions, CopTestConditions(20, true, true, false));
    EXPECT_EQ(rig.results.copTrial->tags, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace vg
