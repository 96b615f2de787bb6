/*
 * Builds the sheet with the results of a jump recording. The metadata and the unit heading come
 * first, then every jump that is present and not archived gets its own block, written through one
 * shared MetricBlockWriter. Within a block, the markers have fixed rows, the rows of the jump's
 * metric table follow, and one last time closes it.
 */
#include "export/excel_saver_jumps.h"

#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"
#include "export/export_error.h"
#include "export/metric_block_writer.h"

namespace vg {
namespace {

constexpr int kTimeDecimals = 3;
constexpr int kJumpFirstMappingRow = 16;

// Rows 3 to 14 are fixed, so a marker stands in the same row for every jump. What follows from row
// 16 depends on how many mappings the jump's table returns.
void writeJump(const SingleJumpResult& jump, int labelColumn, MetricBlockWriter& block) {
    const JumpPlotAnnotations& annotations = jump.plotAnnotations;
    // Looks an event up by its key and writes it in seconds with three decimals; the event times
    // below share it so that they look alike.
    const auto writeTime = [&](const char* label, int row, const char* eventKey) {
        block.writeCell(label, labelColumn, row, annotations.relativeTime(eventKey), kTimeDecimals,
                        "s");
    };
    block.writeCellMetric("body weight", labelColumn, 3, annotations.bodyWeight);
    block.writeCellMetric("body weight sd", labelColumn, 4, annotations.bodyWeightSd);
    block.writeCellMetric("flight threshold", labelColumn, 5, annotations.flightThreshold);
    block.writeCellMetric("initiation threshold", labelColumn, 6, annotations.initiationThreshold);
    writeTime("jump start time", 7, "jump_start_time");
    writeTime("jump threshold time", 8, "jump_threshold_time");
    block.writeTextCell("jump type", labelColumn, 9, toJson(annotations.jumpType()));
    block.writeTextCell("leg stance", labelColumn, 10, toJson(annotations.legStance()));
    writeTime("landing peak force time", 11, "landing_peak_force_time");
    writeTime("landing time", 12, "landing_time");
    writeTime("peak force time", 13, "peak_force_time");
    writeTime("takeoff time", 14, "takeoff_time");

    int row = kJumpFirstMappingRow;
    for (const JumpExcelMetricMapping& mapping : jump.metricTable.getExcelMappings())
        block.writeCellMetric(mapping.label, labelColumn, row++, mapping.metricGetter());
    // Goes directly below the last mapping: 20 mappings fill rows 16 to 35, which puts it in row
    // 36. The row is not advanced afterwards, so it also serves as the last row to style.
    block.writeCell("braking end time", labelColumn, row,
                    annotations.relativeTime("braking_end_time"), kTimeDecimals, std::nullopt);

    // Rows 2 and 15 hold nothing and become styled blanks.
    block.styleLabels(labelColumn, 2, row);
}

}  // namespace

Workbook ExcelSaverJumps::create(const Recording& recording, ForceUnit forceUnit,
                                 DistanceUnit distanceUnit, AsymmetryFormula asymmetryFormula) {
    Workbook workbook;
    Sheet& sheet = workbook.sheet();
    sheet.rename("Jump results");
    // Runs before the check for jump results in writeAllSingleJumps; if that throws, the
    // half-filled workbook is dropped with it.
    ExcelMetadataWriter::writeJumpsMetaData(recording, sheet,
                                            {.forceUnit = forceUnit,
                                             .distanceUnit = distanceUnit,
                                             .asymmetryFormula = asymmetryFormula});
    writeAllSingleJumps(recording, sheet, forceUnit, distanceUnit, asymmetryFormula);
    return workbook;
}

void ExcelSaverJumps::writeAllSingleJumps(const Recording& recording, Sheet& sheet,
                                          ForceUnit forceUnit, DistanceUnit distanceUnit,
                                          AsymmetryFormula asymmetryFormula) {
    if (!recording.jumpAnalysis)
        throw ExportError("No jump analysis results found");
    sheet.setText("G1", "Unit", ExcelSaver::boldStyle());

    MetricBlockWriter block(sheet, forceUnit, distanceUnit, asymmetryFormula);
    // Numbers and columns count only the jumps written, so skipped ones leave no hole.
    int k = 0;
    for (const auto& jump : recording.jumpAnalysis->jumps) {
        // An entry can be empty, so this has to be tested before the archived flag is read.
        if (!jump || jump->isArchived)
            continue;
        const int labelColumn = 8 + 3 * k;
        sheet.setText(CellIndex::at(labelColumn, 1), "Jump " + std::to_string(k + 1),
                      ExcelSaver::boldStyle());
        writeJump(*jump, labelColumn, block);
        sheet.setColumnWidth(labelColumn - 1, 20);
        sheet.setColumnWidth(labelColumn, 12);
        ++k;
    }
    // Index 6 is column G, the one headed "Unit".
    sheet.setColumnWidth(6, 10);
}

}  // namespace vg
