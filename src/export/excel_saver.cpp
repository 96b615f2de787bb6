/*
 * Turns a recording into an Excel file on disk. The kind of analysis it holds selects the
 * workbook, which is encoded to bytes; then the user picks a place and the bytes are written
 * there. A step that cannot go on throws, so a returned path means the write reported no failure.
 * The cell styles and number formats used by the sheets are also made here, the common ones once
 * for the whole process.
 */
#include "export/excel_saver.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "export/cell_index.h"
#include "export/excel_saver_cop.h"
#include "export/excel_saver_golf.h"
#include "export/excel_saver_isometrics.h"
#include "export/excel_saver_jumps.h"
#include "export/excel_saver_pogos.h"
#include "export/export_error.h"
#include "export/file_write_error.h"
#include "export/xlsx_encoder.h"
#include "platform/whole_file.h"

namespace vg {
namespace {

const QString kDialogTitle = QStringLiteral("Save Excel file");

// A character that must not reach a suggested file name: path separators, what file systems
// refuse and control characters.
bool isUnsafeFileNameCharacter(QChar c) {
    static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
    return kUnsafe.contains(c) || c.category() == QChar::Other_Control;
}

// Characters are swapped one for one, so "A/B test" becomes "A_B_test". A leading dot is replaced
// as well, because it would hide the file on Unix-like systems; an empty name stays empty and
// never reaches the index access.
QString safeNamePart(const std::string& name) {
    QString part = QString::fromStdString(name);
    for (QChar& c : part) {
        if (c == QLatin1Char(' ') || isUnsafeFileNameCharacter(c))
            c = QLatin1Char('_');
    }
    if (part.startsWith(QLatin1Char('.')))
        part[0] = QLatin1Char('_');
    return part;
}

// "ddMMyy-hh_mm_ss" with the hour on the 12-hour clock and no AM/PM: 00:30 and 12:30 both
// give "12".
QString fileDateText(Date date) {
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(date), Qt::LocalTime);
    // Computed by hand because Qt's "hh" counts from 00 to 23 unless the format also prints AM/PM.
    // Hour 15 gives 3, padded to "03" below, and a remainder of 0 becomes 12.
    const int hour = local.time().hour() % 12 == 0 ? 12 : local.time().hour() % 12;
    return local.toString(QStringLiteral("ddMMyy-")) +
           QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) +
           local.toString(QStringLiteral("_mm_ss"));
}

// The three texts go into a single arg() call, which fills all places in one pass; with chained
// calls, a "%2" inside the path would be taken for a placeholder.
[[noreturn]] void failWrite(const QString& path, const QString& operation,
                            const QString& systemText) {
    throw FileWriteError(QStringLiteral("FileSystemException: %1, path = '%2' (OS Error: %3)")
                             .arg(operation, path, systemText)
                             .toStdString());
}

CellStyle regularWithFormat(std::string format) {
    CellStyle style;
    style.numberFormat = std::move(format);
    return style;
}

}  // namespace

MissingFolderError::MissingFolderError(const QString& path, QString folder)
    : FileWriteError(QStringLiteral("PathNotFoundException: Cannot open file, path = '%1' (OS "
                                    "Error: No such file or directory, errno = 2)")
                         .arg(path)
                         .toStdString()),
      folder_(std::move(folder)) {}

QCoro::Task<QString> ExcelSaver::saveRecording(const Recording& recording, ForceUnit forceUnit,
                                               DistanceUnit distanceUnit,
                                               AsymmetryFormula asymmetryFormula,
                                               std::optional<QString> startingFolder,
                                               FolderCallback folderCallback) {
    std::optional<Workbook> workbook =
        createWorkbook(recording, forceUnit, distanceUnit, asymmetryFormula);
    std::string name = recording.name.value_or("");
    // The workbook, name and date are passed by value, and this function does not read the
    // recording again after the call, so the wait for the dialog does not lean on the reference.
    co_return co_await saveToFile(std::move(workbook), std::move(name), recording.date,
                                  std::move(startingFolder), std::move(folderCallback));
}

std::optional<Workbook> ExcelSaver::createWorkbook(const Recording& recording, ForceUnit forceUnit,
                                                   DistanceUnit distanceUnit,
                                                   AsymmetryFormula asymmetryFormula) {
    // The first analysis present decides: a recording with both a jump and a pogo analysis gets
    // the jump workbook. Without any of the five the result is empty, which saveToFile reports as
    // an error.
    if (recording.jumpAnalysis)
        return ExcelSaverJumps::create(recording, forceUnit, distanceUnit, asymmetryFormula);
    if (recording.pogoJumpAnalysis)
        return ExcelSaverPogos::create(recording, forceUnit, distanceUnit);
    if (recording.isometricAnalysis)
        return ExcelSaverIsometrics::create(recording, forceUnit, distanceUnit, asymmetryFormula);
    if (recording.copAnalysis)
        return ExcelSaverCoP::create(recording, asymmetryFormula);
    if (recording.golfAnalysis)
        return ExcelSaverGolf::create(recording, forceUnit, distanceUnit);
    return std::nullopt;
}

QCoro::Task<QString> ExcelSaver::saveToFile(std::optional<Workbook> workbook, std::string name,
                                            Date date, std::optional<QString> startingFolder,
                                            FolderCallback folderCallback) {
    // Checked first, so that the user is not asked for a place when there is nothing to save.
    if (!workbook)
        throw ExportError("Failed to create excel file");
    const QString fileName = suggestedFileName(name, date);
    // Encoded before the dialog opens, so the bytes are ready when the user confirms.
    const QByteArray bytes = XlsxEncoder::encode(*workbook);

    const std::optional<QString> path =
        co_await pickSaveLocation(fileName, std::move(startingFolder));
    // Ending the dialog without a path counts as a failed save, so callers must expect this error
    // when the user merely cancels.
    if (!path)
        throw ExportError("Path not found");

    // The dialog added ".xlsx" where the name lacked it and asked before naming an existing file.
    writeFile(*path, bytes);
    // Runs only after a successful write and gets the folder without the file name, "/a" for
    // "/a/b.xlsx". The test is needed because calling an empty std::function throws.
    if (folderCallback)
        folderCallback(QFileInfo(*path).path());
    co_return *path;
}

// The texts are taken by value because a coroutine does not keep the targets of reference
// parameters alive while it waits.
QCoro::Task<std::optional<QString>> ExcelSaver::pickSaveLocation(
    QString suggestedName, std::optional<QString> startingFolder) {
    SaveFileRequest request;
    request.title = kDialogTitle;
    request.startFolder = startingFolder.value_or(QString());
    request.suggestedName = std::move(suggestedName);
    request.extensions = QStringList{QStringLiteral("xlsx")};
    co_return co_await chooser_.chooseSaveFile(std::move(request));
}

QString ExcelSaver::suggestedFileName(const std::string& name, Date date) {
    // A recording named "Squat test" made at 15:04:09 gives a name that starts with "Squat_test_"
    // and ends with "-03_04_09.xlsx". An empty name leaves the underscore in front.
    return safeNamePart(name) + QLatin1Char('_') + fileDateText(date) + QStringLiteral(".xlsx");
}

void ExcelSaver::writeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    // Tested before writing so that a missing folder gets its own error type. That type is also a
    // FileWriteError, so a caller that tells them apart must catch MissingFolderError first.
    if (!target.absoluteDir().exists())
        throw MissingFolderError(path, QDir::toNativeSeparators(target.absolutePath()));
    // A value here is the system's error text; an empty result means success.
    if (const std::optional<QString> failure = writeWholeFile(path, bytes))
        failWrite(path, QStringLiteral("Cannot write file"), *failure);
}

const CellStyle& ExcelSaver::regularStyle() {
    // Built on first use and kept until the program ends, so callers may hold on to the reference.
    static const CellStyle style;
    return style;
}

const CellStyle& ExcelSaver::boldStyle() {
    static const CellStyle style = [] {
        CellStyle bold;
        bold.bold = true;
        return bold;
    }();
    return style;
}

const CellStyle& ExcelSaver::decimals0Style() {
    static const CellStyle style = decimalsStyle(0);
    return style;
}

const CellStyle& ExcelSaver::decimals1Style() {
    static const CellStyle style = decimalsStyle(1);
    return style;
}

const CellStyle& ExcelSaver::decimals3Style() {
    static const CellStyle style = decimalsStyle(3);
    return style;
}

CellStyle ExcelSaver::decimalsStyle(std::int64_t decimals) {
    // Zero and negative counts both give whole numbers. This also keeps a negative count from the
    // cast below, where it would turn into a huge length; 3 gives "0.000".
    if (decimals < 1)
        return regularWithFormat("0");
    return regularWithFormat("0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

std::string ExcelSaver::columnNumberToLetter(std::int64_t columnNumber) {
    return columnLetters(columnNumber);
}

}  // namespace vg
