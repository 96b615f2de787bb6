/*
 * Places result rows on a sheet: a label, the value right of it and the unit in G. writeCellMetric
 * converts a metric and hands it to writeCell, which does the placing; text values go straight to
 * the sheet without a unit. styleLabels works on a range of rows, whatever they hold.
 */
#include "export/metric_block_writer.h"

#include <cmath>

#include "core/metric_laterality.h"
#include "export/asymmetry_texts.h"
#include "export/excel_saver.h"

namespace vg {
namespace {

constexpr int kUnitColumn = 7;  // G

}  // namespace

void MetricBlockWriter::writeCellMetric(const std::string& label, int labelColumn, int row,
                                        const Metric& metric) {
    std::optional<double> value = metric.convertedValueForUnits(forceUnit_, distanceUnit_);
    std::string shownLabel = label;
    // With signedSymmetryIndex the value and label stay as they come; for other formulas both
    // change together so that they agree.
    if (isSymmetryIndexMetricKey(metric.key) &&
        asymmetryFormula_ != AsymmetryFormula::signedSymmetryIndex) {
        value = convertSymmetryIndex(value, asymmetryFormula_);
        shownLabel = labelForFormula(label, asymmetryFormula_);
    }
    writeCell(shownLabel, labelColumn, row, value,
              metric.decimalRepresentationForUnits(forceUnit_, distanceUnit_),
              metric.unitForUnits(forceUnit_, distanceUnit_));
}

// The label is written first, so a missing value still leaves its row named. Label column 2 and
// row 5 give the label in B5, the number in C5 and the unit in G5. Label column 6 would put the
// number in G, where the unit replaces it.
void MetricBlockWriter::writeCell(const std::string& label, int labelColumn, int row,
                                  std::optional<double> value, std::int64_t decimals,
                                  std::optional<std::string> unit) {
    sheet_.setText(CellIndex::at(labelColumn, row), label);
    // A value that is not a finite number counts as missing, like no value at all.
    if (!value || !std::isfinite(*value))
        return;
    sheet_.setNumber(CellIndex::at(labelColumn + 1, row), *value,
                     ExcelSaver::decimalsStyle(decimals));
    if (unit)
        sheet_.setText(CellIndex::at(kUnitColumn, row), std::move(*unit),
                       ExcelSaver::regularStyle());
}

void MetricBlockWriter::writeTextCell(const std::string& label, int labelColumn, int row,
                                      std::string text) {
    sheet_.setText(CellIndex::at(labelColumn, row), label);
    sheet_.setText(CellIndex::at(labelColumn + 1, row), std::move(text));
}

void MetricBlockWriter::styleLabels(int labelColumn, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row)
        sheet_.setStyle(CellIndex::at(labelColumn, row), ExcelSaver::regularStyle());
}

}  // namespace vg
