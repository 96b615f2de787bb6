#include "export/excel_saver_cop.h"

#include <cmath>

#include "core/metric_laterality.h"
#include "export/asymmetry_texts.h"
#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"

namespace vg {
namespace {

std::optional<double> storedValue(const CopMetricTable& table, std::string_view key) {
    const Metric* metric = table.metricByKey(key);
    return metric ? metric->rawValue : std::nullopt;
}

// "Mean Velocity SI (%)" with the signed formula, "Mean Velocity LSI (%)" with the limb
// symmetry index, "Mean Velocity AI (%)" with the asymmetry index.
std::string symmetryLabel(const std::string& name, AsymmetryFormula formula) {
    return name + " " + shortName(formula) + " (%)";
}

}  // namespace

Workbook ExcelSaverCoP::create(const Recording& recording, AsymmetryFormula asymmetryFormula) {
    Workbook workbook;
    Sheet& sheet = workbook.sheet();
    sheet.rename("CoP results");
    ExcelMetadataWriter::writeCoPMetaData(recording, sheet, asymmetryFormula);
    saveCoPResults(asymmetryFormula, recording, sheet);
    return workbook;
}

void ExcelSaverCoP::saveCoPResults(AsymmetryFormula asymmetryFormula, const Recording& recording,
                                   Sheet& sheet) {
    if (!recording.copAnalysis)
        return;
    const CellStyle& decimals0 = ExcelSaver::decimals0Style();
    const CellStyle& decimals1 = ExcelSaver::decimals1Style();
    int k = 0;
    for (const CopTrial& trial : recording.copAnalysis->copTrials) {
        if (trial.isArchived)
            continue;
        const int label = 7 + 3 * k;  // 0-based
        const CopMetricTable& table = trial.metricTable;
        const Stance stance = table.stance();
        const auto value = [&](std::string_view key) { return storedValue(table, key); };
        const auto symmetry = [&](std::string_view key) {
            return convertSymmetryIndex(value(key), asymmetryFormula);
        };

        sheet.setText({label, 1}, "Trial " + std::to_string(k + 1), ExcelSaver::boldStyle());
        sheet.setText({label, 2}, "Foot stance", ExcelSaver::regularStyle());
        sheet.setText({label + 1, 2}, toString(stance), ExcelSaver::regularStyle());
        sheet.setText({label, 3}, "Duration (s)", ExcelSaver::regularStyle());
        sheet.setNumber({label + 1, 3}, trial.durationSeconds, decimals1);
        int row = 5;  // 0-based: sheet row 6, one empty row below the trial rows
        if (trial.comment && !trial.comment->empty()) {
            sheet.setText({label, 4}, "Comment", ExcelSaver::regularStyle());
            sheet.setText({label + 1, 4}, *trial.comment, ExcelSaver::regularStyle());
            row = 6;
        }

        if (stance == Stance::LEFT || stance == Stance::DUAL) {
            writeMetric(label, "Left Mean Velocity (mm/s)", row++, sheet, decimals1,
                        value("left_mean_velocity"));
            writeMetric(label, "Left Total Excursion (mm)", row++, sheet, decimals1,
                        value("left_total_excursion"));
            writeMetric(label, "Left Area of CoP Ellipse (mm²)", row++, sheet, decimals0,
                        value("left_area_of_cop_ellipse"));
        }
        if (stance == Stance::RIGHT || stance == Stance::DUAL) {
            writeMetric(label, "Right Mean Velocity (mm/s)", row++, sheet, decimals1,
                        value("right_mean_velocity"));
            writeMetric(label, "Right Total Excursion (mm)", row++, sheet, decimals1,
                        value("right_total_excursion"));
            writeMetric(label, "Right Area of CoP Ellipse (mm²)", row++, sheet, decimals0,
                        value("right_area_of_cop_ellipse"));
        }
        if (stance == Stance::DUAL) {
            writeMetric(label, "Mean Velocity (mm/s)", row++, sheet, decimals1,
                        value("mean_velocity"));
            writeMetric(label, "Total Excursion (mm)", row++, sheet, decimals1,
                        value("total_excursion"));
            writeMetric(label, "Area of CoP Ellipse (mm²)", row++, sheet, decimals0,
                        value("area_of_cop_ellipse"));
            writeMetric(label, symmetryLabel("Mean Velocity", asymmetryFormula), row++, sheet,
                        decimals1, symmetry("mean_velocity_symmetry_index"));
            writeMetric(label, symmetryLabel("Total Excursion", asymmetryFormula), row++, sheet,
                        decimals1, symmetry("total_excursion_symmetry_index"));
            writeMetric(label, symmetryLabel("Area of CoP Ellipse", asymmetryFormula), row++, sheet,
                        decimals1, symmetry("area_of_cop_ellipse_symmetry_index"));
        }
        sheet.setColumnWidth(label, 30);
        sheet.setColumnWidth(label + 1, 12);
        ++k;
    }
}

void ExcelSaverCoP::writeMetric(int labelColumnIndex, const std::string& label, int rowIndex,
                                Sheet& sheet, const CellStyle& valueStyle,
                                std::optional<double> value) {
    sheet.setText({labelColumnIndex, rowIndex}, label);
    // A value that is not a finite number is as good as none.
    if (!value || !std::isfinite(*value)) {
        sheet.setText({labelColumnIndex + 1, rowIndex}, "-");
        return;
    }
    sheet.setNumber({labelColumnIndex + 1, rowIndex}, *value, valueStyle);
}

}  // namespace vg
