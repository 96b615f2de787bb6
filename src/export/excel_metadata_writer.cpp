/*
 * Writes a recording's metadata into a sheet as pairs of label and value. Most layouts start with
 * one common block whose optional rows push the later ones down; it returns the next free row, and
 * the test and unit rows continue from there. The basic isometric layout instead puts each value
 * at a fixed row. Nothing is kept between calls, so the row number handed from step to step is the
 * only link between them.
 */
#include "export/excel_metadata_writer.h"

#include <QDateTime>
#include <cmath>
#include <string>

#include "core/number_format.h"
#include "export/excel_saver.h"

namespace vg {
namespace {

using Entries = std::optional<OrderedTextMap>;

// A pair takes the given column and the one to its right, so blocks placed side by side must start
// at least two columns apart.
void writeRow(Sheet& sheet, int column, int row, std::string label, std::string value) {
    sheet.setText(CellIndex::at(column, row), std::move(label), ExcelSaver::regularStyle());
    sheet.setText(CellIndex::at(column + 1, row), std::move(value), ExcelSaver::regularStyle());
}

// A titled list of entries: the bold title in the key column of `titleRow`, then one entry
// per row below it, key and value side by side. Nothing for an absent or empty list.
void writeEntries(Sheet& sheet, int keyColumn, int titleRow, const char* title,
                  const Entries& entries) {
    if (!entries || entries->empty())
        return;
    sheet.setText(CellIndex::at(keyColumn, titleRow), title, ExcelSaver::boldStyle());
    int row = titleRow + 1;
    for (const auto& [key, value] : *entries)
        writeRow(sheet, keyColumn, row++, key, value);
}

// "dd.MM.yyyy HH:mm:ss" on the 24-hour clock, local time.
std::string dateText(Date date) {
    // The text depends on the time zone of the computer that exports, so one recording can show
    // different times on two machines.
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(date), Qt::LocalTime)
        .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
        .toStdString();
}

// Rounded to a whole number: 988.4 Hz gives "988".
std::string sampleRateText(double sampleRate) {
    // NaN and the infinities have no whole-number form, so they skip the rounding.
    if (!std::isfinite(sampleRate))
        return formatShortest(sampleRate);
    return formatFixed(sampleRate, 0);
}

}  // namespace

int ExcelMetadataWriter::appendUnitMetadata(Sheet& sheet, int startRow, UnitRows units) {
    // The row moves on only for a unit that is given, so no gaps appear: from row 12 with just a
    // distance unit and a formula, rows 12 and 13 are filled and 14 is returned. With no units the
    // start row comes back unchanged.
    int row = startRow;
    if (units.forceUnit)
        writeRow(sheet, 1, row++, "Force Unit", toString(*units.forceUnit));
    if (units.distanceUnit)
        writeRow(sheet, 1, row++, "Distance Unit", toString(*units.distanceUnit));
    if (units.asymmetryFormula)
        writeRow(sheet, 1, row++, "Symmetry", name(*units.asymmetryFormula));
    return row;
}

void ExcelMetadataWriter::writeJumpsMetaData(const Recording& recording, Sheet& sheet,
                                             UnitRows units) {
    // With empty options the block ends in row 11, so the unit rows start in row 12. The force
    // unit is left to the "Force Unit" row below; passing it here too would show it twice.
    const int row = writeCommonMetadata(recording, sheet, {});
    appendUnitMetadata(sheet, row, units);
}

void ExcelMetadataWriter::writeCoPMetaData(const Recording& recording, Sheet& sheet,
                                           AsymmetryFormula asymmetryFormula) {
    // This row stays variable because the number of test rows differs: "Symmetry" lands in row 16
    // after the four condition rows, in row 13 after the single duration row, and in row 12
    // without a trial.
    int row = writeCommonMetadata(recording, sheet, {});
    // The test rows come from the first trial, archived or not.
    if (recording.copAnalysis && !recording.copAnalysis->copTrials.empty()) {
        const CopTrial& first = recording.copAnalysis->copTrials.front();
        if (const auto& conditions = first.testConditions) {
            writeRow(sheet, 1, row++, "Test Duration",
                     std::to_string(conditions->durationSeconds()) + " seconds");
            writeRow(sheet, 1, row++, "Eyes Closed", conditions->eyesClosed() ? "Yes" : "No");
            writeRow(sheet, 1, row++, "Unstable Surface",
                     conditions->unstableSurface() ? "Yes" : "No");
            writeRow(sheet, 1, row++, "Secondary Task",
                     conditions->hasSecondaryTask() ? "Yes" : "No");
        } else {
            // A trial without test conditions still has its own duration, which is shown with one
            // decimal in place of the four condition rows.
            writeRow(sheet, 1, row++, "Duration (s)", formatFixed(first.durationSeconds, 1));
        }
    }
    appendUnitMetadata(sheet, row, {.asymmetryFormula = asymmetryFormula});
}

void ExcelMetadataWriter::writeIsometricsAdvancedMetaData(const Recording& recording, Sheet& sheet,
                                                          ForceUnit forceUnit,
                                                          AsymmetryFormula asymmetryFormula,
                                                          DistanceUnit distanceUnit) {
    // The three options add one row each, so the block ends in row 14 and the units follow in rows
    // 15 and 16. The force unit appears inside the block as "Unit" and is therefore left out of
    // the call below.
    const int row = writeCommonMetadata(
        recording, sheet,
        {.forceUnit = forceUnit, .includeDeviceType = true, .includeExercise = true});
    appendUnitMetadata(sheet, row,
                       {.distanceUnit = distanceUnit, .asymmetryFormula = asymmetryFormula});
}

void ExcelMetadataWriter::writeIsometricsBasicMetaData(const Recording& recording, Sheet& sheet,
                                                       ForceUnit forceUnit,
                                                       AsymmetryFormula asymmetryFormula,
                                                       DistanceUnit distanceUnit) {
    // This layout has no title in A1; the device type stands there. Since the row numbers are
    // written out, inserting a row means renumbering those below it.
    writeRow(sheet, 1, 1, "Device Type", displayName(recording.deviceType));
    writeRow(sheet, 1, 2, "Date", dateText(recording.date));
    writeRow(sheet, 1, 3, "Device", recording.deviceSerialNumber);
    writeRow(sheet, 1, 4, "Exercise", recording.exerciseName.value_or(""));
    writeRow(sheet, 1, 5, "Team", recording.teamName.value_or(""));
    writeRow(sheet, 1, 6, "Name", recording.name.value_or(""));
    writeRow(sheet, 1, 7, "Comment", recording.comment);

    // The text converts to a cell by itself and names column K, the same column as the number 11
    // in the rows below; the two must be changed together.
    sheet.setText("K2", "Metadata", ExcelSaver::boldStyle());
    writeRow(sheet, 11, 3, "OS", toString(recording.operatingSystem));
    writeRow(sheet, 11, 4, "Vigrant v.", recording.appVersion);
    writeRow(sheet, 11, 5, "Firmware v.", recording.firmwareVersion);
    writeRow(sheet, 11, 6, "Unit", toString(forceUnit));
    writeRow(sheet, 11, 7, "Hz", sampleRateText(recording.sampleRate));
    // A fixed text that does not depend on the recording. This layout says "False" where the
    // common block says "No".
    writeRow(sheet, 11, 8, "Injured", "False");
    writeRow(sheet, 11, 9, "Distance Unit", toString(distanceUnit));
    writeRow(sheet, 11, 10, "Symmetry", name(asymmetryFormula));

    // The lists take columns E to F and H to I, between the two fixed parts, so they can grow
    // downwards to any length without overwriting either.
    writeEntries(sheet, 5, 2, "Player attributes", recording.athleteAttributesExcel);
    writeEntries(sheet, 8, 2, "Custom fields", recording.customInfoFieldsExcel);
}

int ExcelMetadataWriter::writeCommonMetadata(const Recording& recording, Sheet& sheet,
                                             CommonOptions options) {
    sheet.setText("A1", "Metadata", ExcelSaver::boldStyle());
    // Row 1 holds the title. From here on, the order of the statements is the order of the rows,
    // and a new row moves everything below it, including the rows the callers append.
    int row = 2;
    if (options.includeDeviceType)
        writeRow(sheet, 1, row++, "Device Type", displayName(recording.deviceType));
    writeRow(sheet, 1, row++, "Date", dateText(recording.date));
    writeRow(sheet, 1, row++, "Device", recording.deviceSerialNumber);
    if (options.includeExercise)
        writeRow(sheet, 1, row++, "Exercise", recording.exerciseName.value_or(""));
    // A missing team or name still gets its row with an empty value, so the positions depend on
    // the options alone and not on what the recording contains.
    writeRow(sheet, 1, row++, "Team", recording.teamName.value_or(""));
    writeRow(sheet, 1, row++, "Name", recording.name.value_or(""));
    writeRow(sheet, 1, row++, "Comment", recording.comment);
    writeRow(sheet, 1, row++, "OS", toString(recording.operatingSystem));
    writeRow(sheet, 1, row++, "Vigrant v.", recording.appVersion);
    writeRow(sheet, 1, row++, "Firmware v.", recording.firmwareVersion);
    if (options.forceUnit)
        writeRow(sheet, 1, row++, "Unit", toString(*options.forceUnit));
    writeRow(sheet, 1, row++, "Hz", sampleRateText(recording.sampleRate));
    writeRow(sheet, 1, row++, "Injured", "No");

    // The lists start in row 1 beside the block, in columns C and E. Their length does not count
    // towards the returned row, which only follows the block in A and B.
    writeEntries(sheet, 3, 1, "Player attributes", recording.athleteAttributesExcel);
    writeEntries(sheet, 5, 1, "Custom fields", recording.customInfoFieldsExcel);
    return row;
}

}  // namespace vg
