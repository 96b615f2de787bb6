// Writes one workbook per sheet kind from the fixture recordings, through the whole save
// (sheet writer, encoding, dialog, file write), into the folder that the read-back check
// (check_workbooks.py) compares with the expected sheets.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "export/excel_saver.h"
#include "export_fixtures.h"
#include "fake_save_file_chooser.h"

namespace vg {
namespace {

// One table drives one test: each row pairs a file name with a function that builds a recording,
// and names the units and the asymmetry formula to save it with. For a row the test deletes the
// old file, gives a fake chooser the target path and starts the save coroutine, which builds the
// recording and hands back the written path or an error text through references. The test then
// checks both and looks for the file on disk. The English definitions are loaded once, before the
// first row; chooser and saver are made anew for each row.
struct WorkbookFile {
    const char* fileName;
    std::function<Recording()> recording;
    ForceUnit forceUnit;
    DistanceUnit distanceUnit;
    AsymmetryFormula formula;
};

Recording withResults(DeviceType deviceType, bool infoSheetEntries,
                      const std::function<void(Recording&)>& addResults) {
    Recording recording = test::bareRecording(deviceType);
    if (infoSheetEntries)
        test::addInfoSheetEntries(recording);
    // Runs last, so a row can overwrite what the fixtures put in, not just add its results; the
    // pogo row sets its own sampleRate this way.
    addResults(recording);
    return recording;
}

const std::vector<WorkbookFile>& workbookFiles() {
    static const std::vector<WorkbookFile> files{
        {"jumps.xlsx",
         [] {
             return withResults(DeviceType::plate, true,
                                [](Recording& r) { r.jumpAnalysis = test::jumpResults(); });
         },
         ForceUnit::kilogram, DistanceUnit::cm, AsymmetryFormula::asymmetryIndex},
        {"pogo.xlsx",
         [] {
             return withResults(DeviceType::plate, false, [](Recording& r) {
                 r.sampleRate = 988.4;
                 r.pogoJumpAnalysis = test::pogoResults();
             });
         },
         ForceUnit::lbs, DistanceUnit::cm, AsymmetryFormula::signedSymmetryIndex},
        {"isometric_advanced.xlsx",
         [] {
             return withResults(DeviceType::plate, false, [](Recording& r) {
                 r.isometricAnalysis = test::advancedIsometricResults();
             });
         },
         ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::limbSymmetryIndex},
        {"isometric_basic.xlsx",
         [] {
             return withResults(DeviceType::groin, true, [](Recording& r) {
                 r.isometricAnalysis = test::basicIsometricResults(DeviceType::groin);
             });
         },
         ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::signedSymmetryIndex},
        {"cop.xlsx",
         [] {
             return withResults(DeviceType::plate, false,
                                [](Recording& r) { r.copAnalysis = test::copResults(); });
         },
         ForceUnit::newton, DistanceUnit::meters, AsymmetryFormula::limbSymmetryIndex},
        {"golf.xlsx",
         [] {
             return withResults(DeviceType::plate, false,
                                [](Recording& r) { r.golfAnalysis = test::golfResults(); });
         },
         ForceUnit::lbs, DistanceUnit::inches, AsymmetryFormula::signedSymmetryIndex},
    };
    return files;
}

// The parameters are references, so the caller's objects must outlive the task. An exception
// becomes text in `error` and leaves `written` empty, so a failed save shows up in both checks of
// the test.
QCoro::Task<> save(ExcelSaver& saver, const WorkbookFile& file, QString& written,
                   std::string& error) {
    try {
        // Built inside the try block, so a throwing fixture is reported like a failing save. The
        // local lives in the coroutine's frame and stays valid across the co_await.
        const Recording recording = file.recording();
        std::optional<QString> noStartingFolder;
        ExcelSaver::FolderCallback noFolderCallback;
        written =
            co_await saver.saveRecording(recording, file.forceUnit, file.distanceUnit, file.formula,
                                         std::move(noStartingFolder), std::move(noFolderCallback));
    } catch (const std::exception& e) {
        error = e.what();
    }
}

TEST(WorkbookFiles, WritesOneWorkbookPerSheetKind) {
    test::loadEnglishDefinitionsOfAllKinds();
    const QDir folder(QString::fromUtf8(VG_EXPORT_WORKBOOK_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const WorkbookFile& file : workbookFiles()) {
        SCOPED_TRACE(file.fileName);
        const QString path = folder.filePath(QString::fromUtf8(file.fileName));
        // Without this, a workbook left by an earlier run would satisfy the exists check below.
        // The result is ignored because on a first run there is nothing to remove.
        QFile::remove(path);
        test::FakeSaveFileChooser chooser;
        chooser.answerWith(path);
        ExcelSaver saver(chooser);
        QString written;
        std::string error;
        // A QCoro task starts at once, and no event loop runs here: the checks below hold only if
        // the save finishes before this call returns.
        const QCoro::Task<> run = save(saver, file, written, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(written, path);
        EXPECT_TRUE(QFile::exists(path));
    }
}

}  // namespace
}  // namespace vg
