/*
 * Builds the sheet with the swing results of a golf recording. After the metadata, each swing that
 * is not archived gets a label column and a value column: its handedness and marker times at fixed
 * rows, then the rows its metric table supplies. Labels go in without a style and are styled
 * together once the last row is known.
 */
#include "export/excel_saver_golf.h"

#include <cmath>

#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"
#include "export/export_error.h"

namespace vg {
namespace {

constexpr int kGolfFirstMappingRow = 9;

// There is no style for two decimals, so such a metric gets three: 1.25 shows as "1.250".
const CellStyle& styleForDecimals(std::int64_t decimals) {
    if (decimals == 0)
        return ExcelSaver::decimals0Style();
    if (decimals == 1)
        return ExcelSaver::decimals1Style();
    return ExcelSaver::decimals3Style();
}

}  // namespace

Workbook ExcelSaverGolf::create(const Recording& recording, ForceUnit forceUnit,
                                DistanceUnit distanceUnit) {
    Workbook workbook;
    Sheet& sheet = workbook.sheet();
    sheet.rename("Golf results");
    ExcelMetadataWriter::writeJumpsMetaData(recording, sheet,
                                            {.forceUnit = forceUnit, .distanceUnit = distanceUnit});
    writeAllGolfSwings(recording, sheet);
    return workbook;
}

void ExcelSaverGolf::writeAllGolfSwings(const Recording& recording, Sheet& sheet) {
    // The metadata is already in the sheet at this point, but the workbook is local to create, so
    // the exception discards it.
    if (!recording.golfAnalysis)
        throw ExportError("No golf analysis results found");
    int k = 0;
    for (const GolfSwingResult& swing : recording.golfAnalysis->swings) {
        if (swing.isArchived)
            continue;
        // CellIndex::at counts from 1, so 8 is H and the next swing starts at 11, which is K.
        const int label = 8 + 3 * k;
        const GolfAnnotations& markers = swing.plotAnnotations;
        sheet.setText(CellIndex::at(label, 1), "Swing " + std::to_string(k + 1),
                      ExcelSaver::boldStyle());
        writeCell("is right handed", label, 2, markers.isRightHanded ? 1.0 : 0.0, sheet, 0);
        writeCell("swing start time", label, 3, markers.swingStartTime.convertedValue(), sheet, 3);
        writeCell("backswing peak time", label, 4, markers.backswingPeakTime.convertedValue(),
                  sheet, 3);
        writeCell("transition time", label, 5, markers.transitionTime.convertedValue(), sheet, 3);
        writeCell("impact time", label, 6, markers.impactTime.convertedValue(), sheet, 3);
        writeCell("swing end time", label, 7, markers.swingEndTime.convertedValue(), sheet, 3);

        // The markers end at row 7; starting at 9 leaves row 8 empty between the two groups.
        int row = kGolfFirstMappingRow;
        for (const GolfExcelMetricMapping& mapping : swing.metricTable.getExcelMappings()) {
            const Metric& metric = mapping.metric();
            writeCell(mapping.label(), label, row++, metric.rawValue, sheet, metric.decimals);
        }
        // Runs after the mappings because row is now one past the last label. The empty row 8 gets
        // the style as well.
        for (int styled = 2; styled < row; ++styled)
            sheet.setStyle(CellIndex::at(label, styled), ExcelSaver::regularStyle());
        ++k;
    }
}

void ExcelSaverGolf::writeCell(const std::string& label, int labelColumn, int row,
                               std::optional<double> value, Sheet& sheet, std::int64_t decimals) {
    // The label is written even when the value is missing, so the row stays in place with an empty
    // value cell.
    sheet.setText(CellIndex::at(labelColumn, row), label);
    // A value that is not a finite number is as good as none.
    if (!value || !std::isfinite(*value))
        return;
    sheet.setNumber(CellIndex::at(labelColumn + 1, row), *value, styleForDecimals(decimals));
}

}  // namespace vg
