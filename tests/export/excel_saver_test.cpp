/*
 * Runs ExcelSaver against a fake file chooser and a temporary folder, then checks the returned
 * path, the folder callback and the files on disk. The coroutine runSave turns a result or an
 * exception into a SaveOutcome that plain test code can read. The fixture's save() expects the
 * coroutine to finish within the call, so the chooser's answer has to be set first; one test holds
 * the answer back to look at the state in between. The tests without the fixture call the static
 * functions directly, with no dialog.
 */
#include "export/excel_saver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "export/export_error.h"
#include "export/file_write_error.h"
#include "export_fixtures.h"
#include "fake_save_file_chooser.h"

namespace vg {
namespace {

// What one save ended with: the path, or the failure's text.
struct SaveOutcome {
    bool done = false;
    std::optional<QString> path;
    std::string error;
};

// The saver, recording and outcome are held by reference across the suspension, so the caller must
// keep them alive until done is true. The folder and callback are taken by value and moved on. The
// task starts running when called, not when awaited, which is why callers can read the outcome
// without an event loop.
QCoro::Task<> runSave(ExcelSaver& saver, const Recording& recording,
                      std::optional<QString> startingFolder, ExcelSaver::FolderCallback callback,
                      SaveOutcome& outcome) {
    try {
        outcome.path = co_await saver.saveRecording(
            recording, ForceUnit::newton, DistanceUnit::meters,
            AsymmetryFormula::signedSymmetryIndex, std::move(startingFolder), std::move(callback));
    } catch (const std::exception& e) {
        // Keeps the text and drops the exception's type; tests that need the type call writeFile
        // themselves.
        outcome.error = e.what();
    }
    // Set after success and failure alike, so false means the save is still waiting for the
    // dialog.
    outcome.done = true;
}

class ExcelSaverTest : public testing::Test {
  protected:
    void SetUp() override {
        test::loadEnglishDefinitionsOfAllKinds();
        // A fatal failure here keeps the test body from running without a usable folder.
        ASSERT_TRUE(folder_.isValid());
        // Gives the recording one analysis to export; tests of other cases reset it.
        recording_.jumpAnalysis = test::jumpResults();
    }

    // Saves recording_ with the chooser's answer; the folder callback appends to `folders`.
    SaveOutcome save(std::optional<QString> startingFolder = std::nullopt) {
        SaveOutcome outcome;
        ExcelSaver saver(chooser_);
        const QCoro::Task<> task = runSave(
            saver, recording_, std::move(startingFolder),
            [this](const QString& folder) { folders_.push_back(folder); }, outcome);
        // The saver and the outcome are locals the coroutine refers to, so it has to be finished
        // before they go out of scope.
        EXPECT_TRUE(outcome.done);
        return outcome;
    }

    QString pathInFolder(const QString& name) const { return folder_.filePath(name); }

    // New for each test and deleted with the fixture, so checks on the number of files start from
    // an empty folder.
    QTemporaryDir folder_;
    Recording recording_ = test::bareRecording(DeviceType::plate);
    test::FakeSaveFileChooser chooser_;
    // One entry per callback, so its size also shows how often the callback ran.
    std::vector<QString> folders_;
};

TEST_F(ExcelSaverTest, WritesTheWorkbookWhereTheDialogSaysAndReportsItsFolder) {
    const QString path = pathInFolder("my jumps.xlsx");
    chooser_.answerWith(path);
    const SaveOutcome outcome = save(QStringLiteral("/last/folder"));

    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.path, path);
    ASSERT_EQ(chooser_.requests().size(), 1u);
    EXPECT_EQ(chooser_.requests()[0].title, "Save Excel file");
    EXPECT_EQ(chooser_.requests()[0].startingFolder, "/last/folder");
    // Built from the recording's name and its default date, 13 May 2024 at 15:07:09: the space
    // becomes an underscore and 15 hours becomes 03.
    EXPECT_EQ(chooser_.requests()[0].suggestedName, "Ann_Example_130524-03_07_09.xlsx");
    EXPECT_EQ(chooser_.requests()[0].extensions, QStringList{"xlsx"});
    EXPECT_EQ(folders_, std::vector<QString>{folder_.path()});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An xlsx file is a ZIP package, and these four bytes open a ZIP file's first entry.
    EXPECT_TRUE(file.readAll().startsWith("PK\x03\x04"));
}

// The dialog, offered "xlsx", gives the path to write: the extension is added there, before
// the dialog asks about an existing file, and nowhere else. The saver writes where it says.
TEST_F(ExcelSaverTest, WritesThePathAsTheDialogGaveIt) {
    for (const char* given : {"Upper.XLSX", "as given"}) {
        chooser_.answerWith(pathInFolder(QString::fromLatin1(given)));
        // Both rounds share one fixture, so the folder from the first has to go before the second
        // is compared.
        folders_.clear();
        const SaveOutcome outcome = save();
        EXPECT_EQ(outcome.error, "") << given;
        EXPECT_EQ(outcome.path, pathInFolder(QString::fromLatin1(given))) << given;
        EXPECT_TRUE(QFile::exists(pathInFolder(QString::fromLatin1(given)))) << given;
        EXPECT_EQ(folders_, std::vector<QString>{folder_.path()}) << given;
    }
    // Two saves, two files: a further copy with ".xlsx" appended would make the count larger.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ExcelSaverTest, ReplacesAnExistingFile) {
    const QString path = pathInFolder("jumps.xlsx");
    {
        // The inner scope closes the file, so the old contents are on disk before the saver opens
        // the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    chooser_.answerWith(path);
    EXPECT_EQ(save().error, "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("PK\x03\x04"));
}

TEST_F(ExcelSaverTest, CancellingWritesNothingAndCallsNoCallback) {
    chooser_.answerWith(std::nullopt);
    const SaveOutcome outcome = save();
    // Cancelling surfaces as an exception with this text, not as a save that succeeds with an
    // empty path.
    EXPECT_EQ(outcome.error, "Exception: Path not found");
    EXPECT_FALSE(outcome.path);
    EXPECT_TRUE(folders_.empty());
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
}

TEST_F(ExcelSaverTest, NothingIsWrittenWhileTheDialogIsOpen) {
    chooser_.holdBack();
    SaveOutcome outcome;
    ExcelSaver saver(chooser_);
    const QCoro::Task<> task = runSave(
        saver, recording_, std::nullopt,
        [this](const QString& folder) { folders_.push_back(folder); }, outcome);
    // runSave has returned at its first suspension, with the saver waiting for the chooser.
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());

    // Answering resumes the coroutine inside this call, so the file and the outcome can be checked
    // on the next lines.
    chooser_.answer(pathInFolder("later.xlsx"));
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.error, "");
    EXPECT_TRUE(QFile::exists(pathInFolder("later.xlsx")));
    EXPECT_EQ(folders_.size(), 1u);
}

// The saving tab names the missing folder.
TEST_F(ExcelSaverTest, AMissingFolderFailsAsPathNotFound) {
    const QString path = pathInFolder("gone/jumps.xlsx");
    chooser_.answerWith(path);
    const SaveOutcome outcome = save();
    EXPECT_NE(outcome.error.find("PathNotFound"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find(path.toStdString()), std::string::npos);
    EXPECT_TRUE(folders_.empty());
    try {
        // Called directly because runSave would reduce the exception to its text, and here the
        // type and its folder are checked.
        ExcelSaver::writeFile(path, "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const MissingFolderError& e) {
        EXPECT_EQ(e.folder(), QDir::toNativeSeparators(pathInFolder("gone")));
    }
}

TEST_F(ExcelSaverTest, OtherWriteFailuresKeepTheSystemsText) {
    // The parent folder exists but the target name is taken by a folder, so the write fails for a
    // reason other than a missing path.
    ASSERT_TRUE(QDir(folder_.path()).mkdir("taken.xlsx"));
    chooser_.answerWith(pathInFolder("taken.xlsx"));  // a folder, not a file
    const SaveOutcome outcome = save();
    // rfind with position 0 tests for a prefix: it can match at the very start or not at all.
    EXPECT_EQ(outcome.error.rfind("FileSystemException: ", 0), 0u) << outcome.error;
    EXPECT_EQ(outcome.error.find("PathNotFound"), std::string::npos);
    EXPECT_TRUE(folders_.empty());
    EXPECT_THROW(ExcelSaver::writeFile(pathInFolder("taken.xlsx"), "x"), FileWriteError);
}

TEST_F(ExcelSaverTest, ARecordingWithoutResultsHasNoWorkbook) {
    recording_.jumpAnalysis = nullptr;
    chooser_.answerWith(pathInFolder("x.xlsx"));
    EXPECT_EQ(save().error, "Exception: Failed to create excel file");
    EXPECT_TRUE(chooser_.requests().empty());  // the dialog never opened
}

TEST_F(ExcelSaverTest, ASheetWritersFailureComesBeforeTheDialog) {
    recording_.jumpAnalysis = nullptr;
    // With the jump results gone, the pogo sheet is the one chosen, and its writer throws while
    // the workbook is being built, before a path is asked for.
    recording_.pogoJumpAnalysis = std::make_shared<PogoAnalysisResults>(false);  // no averages
    chooser_.answerWith(pathInFolder("x.xlsx"));
    EXPECT_EQ(save().error, "Exception: No pogo jump results found");
    EXPECT_TRUE(chooser_.requests().empty());
}

// Analyses are added from lowest to highest precedence, and each addition takes over the sheet
// while the earlier ones stay set. The order is jump, pogo, isometric, CoP, golf.
TEST(ExcelSaver, ExportsTheFirstAnalysisOfTheRecordingOnly) {
    test::loadEnglishDefinitionsOfAllKinds();
    Recording recording = test::bareRecording(DeviceType::plate);
    recording.golfAnalysis = test::golfResults();
    recording.copAnalysis = test::copResults();
    // Captures the recording by reference, so each call builds a workbook from its current state.
    const auto sheetName = [&] {
        return ExcelSaver::createWorkbook(recording, ForceUnit::newton, DistanceUnit::meters,
                                          AsymmetryFormula::signedSymmetryIndex)
            ->sheet()
            .name();
    };
    EXPECT_EQ(sheetName(), "CoP results");
    recording.isometricAnalysis = test::advancedIsometricResults();
    EXPECT_EQ(sheetName(), "Isometric results");
    recording.pogoJumpAnalysis = test::pogoResults();
    EXPECT_EQ(sheetName(), "Pogo jump results");
    recording.jumpAnalysis = test::jumpResults();
    EXPECT_EQ(sheetName(), "Jump results");
    recording.jumpAnalysis = nullptr;
    recording.pogoJumpAnalysis = nullptr;
    recording.isometricAnalysis = nullptr;
    recording.copAnalysis = nullptr;
    EXPECT_EQ(sheetName(), "Golf results");
}

TEST(ExcelSaver, ColumnNumberToLetter) {
    // Letters count from A = 1 with no zero digit: 26 is Z, 27 is AA, 53 = 2 * 26 + 1 is BA, and
    // 702 = 26 * 26 + 26 is ZZ, the last two-letter name. Zero and negative numbers give an empty
    // string.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, ""},    {-1, ""},   {1, "A"},   {8, "H"},    {26, "Z"},
        {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [number, letters] : cases)
        EXPECT_EQ(ExcelSaver::columnNumberToLetter(number), letters) << number;
}

TEST(ExcelSaver, SuggestedFileNames) {
    const Date afternoon = test::may13th2024(15, 7, 9);
    const std::vector<std::pair<std::string, QString>> cases{
        {"Squad A test", "Squad_A_test_130524-03_07_09.xlsx"},
        {"", "_130524-03_07_09.xlsx"},
        {"Ann  Lee", "Ann__Lee_130524-03_07_09.xlsx"},
        {"a/../b", "a_.._b_130524-03_07_09.xlsx"},
        {"..\\up", "_._up_130524-03_07_09.xlsx"},
        {"C:*?\"<>|", "C________130524-03_07_09.xlsx"},
        {"tab\there\nnew", "tab_here_new_130524-03_07_09.xlsx"},
        {".hidden", "_hidden_130524-03_07_09.xlsx"},
        {"Zoë Ærø", "Zoë_Ærø_130524-03_07_09.xlsx"},
    };
    for (const auto& [name, fileName] : cases)
        EXPECT_EQ(ExcelSaver::suggestedFileName(name, afternoon), fileName) << name;
    // The hour is on the 12-hour clock without AM/PM: half past midnight and half past noon
    // share it.
    EXPECT_EQ(ExcelSaver::suggestedFileName("x", test::may13th2024(0, 30, 0)),
              "x_130524-12_30_00.xlsx");
    EXPECT_EQ(ExcelSaver::suggestedFileName("x", test::may13th2024(12, 30, 0)),
              "x_130524-12_30_00.xlsx");
}

}  // namespace
}  // namespace vg
