/*
 * Builds the sheet with the results of a pogo jump recording. Below the metadata in columns A to C
 * come the stance, the plate setup, the averages and finally the units; to the right, from H on,
 * stands a table with one column per hop. The averages writer returns the next free row, which
 * decides where the units go. Both tables scale stored values to the chosen units as they write
 * them.
 */
#include "export/excel_saver_pogos.h"

#include <array>

#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"
#include "export/export_error.h"

namespace vg {
namespace {

constexpr int kHopLabelColumn = 8;  // H
// The order is fixed by the hop table: entry i labels row i + 1, so "Peak Force", the eleventh,
// belongs to the value put in row 11. A change here needs the same change in
// writePogoSingleJumpResults.
constexpr std::array<const char*, 11> kHopLabels{
    "Jump #",       "Height",      "RSI",    "mRSI",    "Power",      "Power/BW",
    "Contact time", "Flight time", "Left %", "Right %", "Peak Force",
};

}  // namespace

Workbook ExcelSaverPogos::create(const Recording& recording, ForceUnit forceUnit,
                                 DistanceUnit distanceUnit) {
    Workbook workbook;
    Sheet& sheet = workbook.sheet();
    sheet.rename("Pogo jump results");
    // No units are passed here because they are added below the averages further on.
    ExcelMetadataWriter::writeJumpsMetaData(recording, sheet, {});
    const auto& results = recording.pogoJumpAnalysis;
    // Guards everything below: the averages are dereferenced next, and writePogoSingleJumpResults
    // reads the results without a test of its own.
    if (!results || !results->avgMetrics)
        throw ExportError("No pogo jump results found");

    writeStance(sheet, results->legStance);
    writeSinglePlate(results->singlePlate, sheet);
    const int row = writePogoAvgMetrics(*results->avgMetrics, sheet, forceUnit, distanceUnit);
    writePogoSingleJumpResults(recording, sheet, forceUnit, distanceUnit);
    // The averages fill rows 18 to 26 and return 27, so the units are placed from row 28 and row
    // 27 stays empty.
    ExcelMetadataWriter::appendUnitMetadata(sheet, row + 1,
                                            {.forceUnit = forceUnit, .distanceUnit = distanceUnit});

    sheet.setColumnWidth(0, 16);
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 5);
    return workbook;
}

// The cell addresses here and in writeSinglePlate are fixed, so the metadata block has to end
// above row 14.
void ExcelSaverPogos::writeStance(Sheet& sheet, Stance stance) {
    sheet.setText("A14", "Leg stance", ExcelSaver::regularStyle());
    sheet.setText("B14", toString(stance));
}

void ExcelSaverPogos::writeSinglePlate(bool singlePlate, Sheet& sheet) {
    sheet.setText("A15", "Single/dual plate", ExcelSaver::regularStyle());
    sheet.setText("B15", singlePlate ? "Single" : "Dual");
}

// Each call of set returns the row for the next one, so a line can be added or removed without
// renumbering the rest. The result is the first free row.
int ExcelSaverPogos::writePogoAvgMetrics(const PogoMetricTable& averages, Sheet& sheet,
                                         ForceUnit forceUnit, DistanceUnit distanceUnit) {
    const double force = displayFactor(forceUnit);
    const double distance = factorFromMeters(distanceUnit);
    const auto value = [&](PogoMetricKey key) { return averages.valueOrZero(key); };

    sheet.setText("A17", "Average results", ExcelSaver::boldStyle());
    int row = 18;
    row = set(sheet, row, "Bodyweight", ExcelSaver::decimals1Style(),
              value(PogoMetricKey::bodyweight) * force, toString(forceUnit));
    row = set(sheet, row, "Jump height", ExcelSaver::decimals3Style(),
              value(PogoMetricKey::jumpHeight) * distance, toString(distanceUnit));
    row = set(sheet, row, "RSI", ExcelSaver::decimals3Style(), value(PogoMetricKey::rsi));
    row = set(sheet, row, "mRSI", ExcelSaver::decimals3Style(), value(PogoMetricKey::modifiedRsi));
    row = set(sheet, row, "Power", ExcelSaver::decimals0Style(), value(PogoMetricKey::power), "W");
    row = set(sheet, row, "Contact time", ExcelSaver::decimals3Style(),
              value(PogoMetricKey::contactTime), "s");
    row = set(sheet, row, "Flight time", ExcelSaver::decimals3Style(),
              value(PogoMetricKey::flightTime), "s");
    // Contributions are scaled from fractions to percent: 0.48 is written as 48.0.
    row = set(sheet, row, "Left avg force", ExcelSaver::decimals1Style(),
              value(PogoMetricKey::fp1Contribution) * 100, "%");
    row = set(sheet, row, "Right avg force", ExcelSaver::decimals1Style(),
              value(PogoMetricKey::fp2Contribution) * 100, "%");
    return row;
}

void ExcelSaverPogos::writePogoSingleJumpResults(const Recording& recording, Sheet& sheet,
                                                 ForceUnit forceUnit, DistanceUnit distanceUnit) {
    sheet.setColumnWidth(kHopLabelColumn - 1, 14);
    for (std::size_t i = 0; i < kHopLabels.size(); ++i) {
        sheet.setText(CellIndex::at(kHopLabelColumn, static_cast<int>(i) + 1), kHopLabels[i],
                      ExcelSaver::regularStyle());
    }
    // Has to follow the loop, which gave this cell the regular style.
    sheet.setStyle("H1", ExcelSaver::boldStyle());

    const double force = displayFactor(forceUnit);
    const double distance = factorFromMeters(distanceUnit);
    int column = kHopLabelColumn + 1;
    for (const PogoSingleJumpResult& hop : recording.pogoJumpAnalysis->jumps) {
        const auto value = [&](PogoMetricKey key) { return hop.metricTable.valueOrZero(key); };
        const auto put = [&](int row, double number, const CellStyle& style) {
            sheet.setNumber(CellIndex::at(column, row), number, style);
        };
        // The number shown is the hop's own sequence number, not one derived from its column.
        sheet.setInteger(CellIndex::at(column, 1), hop.numberInSequence,
                         ExcelSaver::decimals0Style());
        put(2, value(PogoMetricKey::jumpHeight) * distance, ExcelSaver::decimals3Style());
        put(3, value(PogoMetricKey::rsi), ExcelSaver::decimals3Style());
        put(4, value(PogoMetricKey::modifiedRsi), ExcelSaver::decimals3Style());
        put(5, value(PogoMetricKey::power), ExcelSaver::decimals0Style());
        // Calculated by the hop itself rather than read from its metric table.
        put(6, hop.powerRelativeToBodyweight(), ExcelSaver::decimals1Style());
        put(7, value(PogoMetricKey::contactTime), ExcelSaver::decimals3Style());
        put(8, value(PogoMetricKey::flightTime), ExcelSaver::decimals3Style());
        put(9, value(PogoMetricKey::fp1Contribution) * 100, ExcelSaver::decimals1Style());
        put(10, value(PogoMetricKey::fp2Contribution) * 100, ExcelSaver::decimals1Style());
        put(11, value(PogoMetricKey::peakForce) * force, ExcelSaver::decimals0Style());
        ++column;
    }
}

// Writes one line in columns A to C. Without a unit, as for RSI, column C is left untouched.
int ExcelSaverPogos::set(Sheet& sheet, int row, const std::string& label, const CellStyle& style,
                         double value, std::optional<std::string> unit) {
    sheet.setText(CellIndex::at(1, row), label, ExcelSaver::regularStyle());
    sheet.setNumber(CellIndex::at(2, row), value, style);
    if (unit)
        sheet.setText(CellIndex::at(3, row), std::move(*unit), ExcelSaver::regularStyle());
    return row + 1;
}

}  // namespace vg
