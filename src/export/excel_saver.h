#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/date.h"
#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/cell_style.h"
#include "export/workbook.h"
#include "platform/save_file_chooser.h"

namespace vg {

// Exports one recording as a one-sheet xlsx workbook: picks the sheet writer of the
// recording's analysis, asks where to save it and writes the file. Also the home of what every
// sheet writer shares: the five cell styles and the column letters.
//
// Failures are ExportError ("Exception: " + message) or, for the file write itself,
// FileWriteError with the file system's text. UI thread only.
class ExcelSaver {
  public:
    using FolderCallback = std::function<void(const QString& folder)>;

    explicit ExcelSaver(SaveFileChooser& chooser) : chooser_(chooser) {}

    // Builds and encodes the workbook of the first analysis the recording holds (jumps, pogo
    // hops, isometric trials, balance trials, golf swings), then asks for a path with the
    // save-file dialog, starting in `startingFolder` and offering "xlsx" (the dialog adds
    // ".xlsx" to a name without it and asks before it names an existing file), and writes the
    // bytes there, replacing a file the user agreed to replace. Completes with the written
    // path after calling `folderCallback` with its folder. The recording is read only before
    // the dialog opens. Fails with "Failed to create excel file" (no analysis to export),
    // "Failed to encode excel file", "Path not found" (the dialog was cancelled; nothing is
    // written), a sheet writer's failure, a MissingFolderError or another FileWriteError.
    QCoro::Task<QString> saveRecording(const Recording& recording, ForceUnit forceUnit,
                                       DistanceUnit distanceUnit, AsymmetryFormula asymmetryFormula,
                                       std::optional<QString> startingFolder,
                                       FolderCallback folderCallback);

    // The workbook of the first analysis the recording holds, or none when it holds none of
    // the five.
    static std::optional<Workbook> createWorkbook(const Recording& recording, ForceUnit forceUnit,
                                                  DistanceUnit distanceUnit,
                                                  AsymmetryFormula asymmetryFormula);

    // The suggested file name: the name with every blank as "_", then "_", the date as
    // "ddMMyy-hh_mm_ss" (local time, hours 01 to 12 without AM/PM) and ".xlsx". Characters
    // that would lead into another folder or are not allowed in file names ("/", "\", ":",
    // "*", "?", '"', "<", ">", "|", control characters) and a leading "." become "_" too.
    static QString suggestedFileName(const std::string& name, Date date);

    // Writes the bytes to the path, creating or replacing the file; the old file stays as it
    // was when the write fails. Throws MissingFolderError when the folder does not exist, else
    // FileWriteError.
    static void writeFile(const QString& path, const QByteArray& bytes);

    // The shared cell styles: Calibri 12, regular or bold, and the number formats "0", "0.0"
    // and "0.000" on the regular style.
    static const CellStyle& regularStyle();
    static const CellStyle& boldStyle();
    static const CellStyle& decimals0Style();
    static const CellStyle& decimals1Style();
    static const CellStyle& decimals3Style();
    // The regular style with the number format of `decimals` places: "0" below 1, else "0."
    // followed by that many zeros.
    static CellStyle decimalsStyle(std::int64_t decimals);

    // The column letters of a 1-based column number; "" below 1.
    static std::string columnNumberToLetter(std::int64_t columnNumber);

  private:
    QCoro::Task<QString> saveToFile(std::optional<Workbook> workbook, std::string name, Date date,
                                    std::optional<QString> startingFolder,
                                    FolderCallback folderCallback);
    QCoro::Task<std::optional<QString>> pickSaveLocation(QString suggestedName,
                                                         std::optional<QString> startingFolder);

    SaveFileChooser& chooser_;
};

}  // namespace vg
