/*
 * Builds the sheet with the sway results of a balance recording. The metadata goes in first; then
 * every trial that is not archived becomes a two-column block with the stance, the duration and,
 * if there is one, the comment on top. Below that, a fixed table of row descriptions is walked in
 * order: rows that do not fit the trial's stance are skipped, and the others are looked up by key
 * and written as label and value. Cell positions here are 0-based for column and row.
 */
#include "export/excel_saver_cop.h"

#include <cmath>

#include "core/metric_laterality.h"
#include "export/asymmetry_texts.h"
#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"

namespace vg {
namespace {

// None stands for both an absent metric and a metric without a value, so the two cases end as the
// same "-" cell in writeMetric.
std::optional<double> storedValue(const CopMetricTable& table, std::string_view key) {
    const Metric* metric = table.metricByKey(key);
    return metric ? metric->rawValue : std::nullopt;
}

// Which stances a metric row of a trial block is written for.
enum class CopRowGroup { left, right, total, symmetry };

// A dual stance gets all four groups, a one-sided stance just its own side. With kMetricRows, a
// dual trial fills 12 rows and a left trial the three left ones.
bool writtenFor(CopRowGroup group, Stance stance) {
    switch (group) {
        case CopRowGroup::left:
            return stance != Stance::RIGHT;
        case CopRowGroup::right:
            return stance != Stance::LEFT;
        case CopRowGroup::total:
        case CopRowGroup::symmetry:
            break;
    }
    return stance == Stance::DUAL;
}

struct CopSheetRow {
    CopRowGroup group;
    const char* label;  // of a symmetry row: the measure, which the formula's name follows
    std::string_view key;
    bool wholeNumber;  // "0"; the others "0.0"
};

// The metric rows of a trial block, in sheet order.
constexpr CopSheetRow kMetricRows[]{
    {CopRowGroup::left, "Left Mean Velocity (mm/s)", "left_mean_velocity", false},
    {CopRowGroup::left, "Left Total Excursion (mm)", "left_total_excursion", false},
    {CopRowGroup::left, "Left Area of CoP Ellipse (mm²)", "left_area_of_cop_ellipse", true},
    {CopRowGroup::right, "Right Mean Velocity (mm/s)", "right_mean_velocity", false},
    {CopRowGroup::right, "Right Total Excursion (mm)", "right_total_excursion", false},
    {CopRowGroup::right, "Right Area of CoP Ellipse (mm²)", "right_area_of_cop_ellipse", true},
    {CopRowGroup::total, "Mean Velocity (mm/s)", "mean_velocity", false},
    {CopRowGroup::total, "Total Excursion (mm)", "total_excursion", false},
    {CopRowGroup::total, "Area of CoP Ellipse (mm²)", "area_of_cop_ellipse", true},
    {CopRowGroup::symmetry, "Mean Velocity", "mean_velocity_symmetry_index", false},
    {CopRowGroup::symmetry, "Total Excursion", "total_excursion_symmetry_index", false},
    {CopRowGroup::symmetry, "Area of CoP Ellipse", "area_of_cop_ellipse_symmetry_index", false},
};

// "Mean Velocity SI (%)" with the signed formula, "Mean Velocity LSI (%)" with the limb
// symmetry index, "Mean Velocity AI (%)" with the asymmetry index.
std::string symmetryLabel(const std::string& name, AsymmetryFormula formula) {
    return name + " " + shortName(formula) + " (%)";
}

}  // namespace

// A recording without balance trials still gives a workbook, with the metadata alone, because
// saveCoPResults then returns early instead of throwing.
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
    const CellStyle& decimals1 = ExcelSaver::decimals1Style();
    // Counts the trials written, not those read, so archived ones leave no gap in columns or
    // numbering: with the second of three archived, the third becomes "Trial 2" in K and L.
    int k = 0;
    for (const CopTrial& trial : recording.copAnalysis->copTrials) {
        if (trial.isArchived)
            continue;
        // Label, value and one empty column make the step of 3: k = 0 gives columns 7 and 8 (H and
        // I), k = 1 gives 10 and 11 (K and L).
        const int label = 7 + 3 * k;  // 0-based
        const CopMetricTable& table = trial.metricTable;
        const Stance stance = table.stance();
        const auto value = [&](std::string_view key) { return storedValue(table, key); };

        sheet.setText({label, 1}, "Trial " + std::to_string(k + 1), ExcelSaver::boldStyle());
        sheet.setText({label, 2}, "Foot stance", ExcelSaver::regularStyle());
        sheet.setText({label + 1, 2}, toString(stance), ExcelSaver::regularStyle());
        sheet.setText({label, 3}, "Duration (s)", ExcelSaver::regularStyle());
        sheet.setNumber({label + 1, 3}, trial.durationSeconds, decimals1);
        int row = 5;  // 0-based: sheet row 6, one empty row below the trial rows
        // An empty comment counts as none. A real one takes the row that otherwise stays empty, so
        // the metrics start one row lower, at sheet row 7, and the gap above them is kept.
        if (trial.comment && !trial.comment->empty()) {
            sheet.setText({label, 4}, "Comment", ExcelSaver::regularStyle());
            sheet.setText({label + 1, 4}, *trial.comment, ExcelSaver::regularStyle());
            row = 6;
        }

        for (const CopSheetRow& metricRow : kMetricRows) {
            if (!writtenFor(metricRow.group, stance))
                continue;
            std::optional<double> shown = value(metricRow.key);
            std::string text = metricRow.label;
            // The value is converted and the label built with the same formula, so the number and
            // its name agree.
            if (metricRow.group == CopRowGroup::symmetry) {
                shown = convertSymmetryIndex(shown, asymmetryFormula);
                text = symmetryLabel(text, asymmetryFormula);
            }
            // The row moves on only when something is written, so the first row that fits the
            // stance lands directly at the start row, whichever group it belongs to.
            writeMetric(label, text, row++, sheet,
                        metricRow.wholeNumber ? ExcelSaver::decimals0Style() : decimals1, shown);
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
        // A text cell keeps a missing value distinct from a measured zero.
        sheet.setText({labelColumnIndex + 1, rowIndex}, "-");
        return;
    }
    sheet.setNumber({labelColumnIndex + 1, rowIndex}, *value, valueStyle);
}

}  // namespace vg
