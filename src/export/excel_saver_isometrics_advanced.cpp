/*
 * Writes the advanced isometric layout: the metadata, the heading of the unit column, then one
 * label and value block per trial. All blocks go through a single MetricBlockWriter that holds the
 * chosen units and formula. Each block reports where it ended, so that its labels can be styled.
 */
#include "export/excel_saver_isometrics_advanced.h"

#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"
#include "export/metric_block_writer.h"

namespace vg {
namespace {

constexpr int kIsometricFirstMappingRow = 8;

// Returns the row below the last mapping row.
int writeTrial(const IsometricTrial& trial, int labelColumn, MetricBlockWriter& block) {
    const IsometricMetricTable& table = trial.chosenMetrics();
    block.writeTextCell("stance", labelColumn, 2, toJson(trial.stance));
    block.writeTextCell("device type", labelColumn, 3, name(trial.deviceType));
    block.writeTextCell("exercise", labelColumn, 4, trial.exercise());
    block.writeTextCell("force is negative", labelColumn, 5,
                        table.forceIsNegative ? "true" : "false");

    // Rows 6 and 7 stay empty between the trial's setting and its metrics.
    int row = kIsometricFirstMappingRow;
    for (const ExcelMetricMapping& mapping : table.getExcelMappings()) {
        // Some mappings ask for a gap above them: if the last one was in row 9, such a mapping
        // skips row 10 and goes to row 11.
        if (mapping.blankRowBefore())
            ++row;
        block.writeCellMetric(mapping.label(), labelColumn, row, mapping.metric());
        ++row;
    }
    return row;
}

}  // namespace

void ExcelSaverIsometricsAdvanced::writeAdvancedIsometrics(
    const std::vector<const IsometricTrial*>& trials, Sheet& sheet, ForceUnit forceUnit,
    DistanceUnit distanceUnit, const Recording& recording, AsymmetryFormula asymmetryFormula) {
    ExcelMetadataWriter::writeIsometricsAdvancedMetaData(recording, sheet, forceUnit,
                                                         asymmetryFormula, distanceUnit);
    sheet.setText("G1", "Unit", ExcelSaver::boldStyle());

    MetricBlockWriter block(sheet, forceUnit, distanceUnit, asymmetryFormula);
    int i = 0;
    for (const IsometricTrial* trial : trials) {
        // The number comes from the position in the list passed in, so trials the caller left out
        // are not counted.
        const int labelColumn = 8 + 3 * i;
        sheet.setText(CellIndex::at(labelColumn, 1), "Trial " + std::to_string(i + 1),
                      ExcelSaver::boldStyle());
        const int end = writeTrial(*trial, labelColumn, block);
        // The last row is meant inclusively, while writeTrial returns the row after it, hence the
        // minus 1.
        block.styleLabels(labelColumn, 2, end - 1);
        // Widths use 0-based columns and cells 1-based ones: for label column 8 (H), index 7 is
        // the label and index 8 the value column I.
        sheet.setColumnWidth(labelColumn - 1, 20);
        sheet.setColumnWidth(labelColumn, 12);
        ++i;
    }
    sheet.setColumnWidth(6, 10);
}

}  // namespace vg
