#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/metric.h"
#include "core/shared_enums.h"
#include "export/sheet.h"

namespace vg {

// The rows of one result block on the jump and the advanced isometric sheets: the label in
// the block's label column, the value right of it, and the value's unit in the shared unit
// column G. Values are converted to the workbook units; symmetry indexes to the chosen
// formula. Column numbers and rows are 1-based.
class MetricBlockWriter {
  public:
    MetricBlockWriter(Sheet& sheet, ForceUnit forceUnit, DistanceUnit distanceUnit,
                      AsymmetryFormula asymmetryFormula)
        : sheet_(sheet),
          forceUnit_(forceUnit),
          distanceUnit_(distanceUnit),
          asymmetryFormula_(asymmetryFormula) {}

    // The metric's value in the workbook units with its decimals and unit. A symmetry index
    // ("…_symmetry_index") is converted to the formula, and its label names the formula.
    void writeCellMetric(const std::string& label, int labelColumn, int row, const Metric& metric);
    // The label; then, when there is a value, the number with `decimals` places and, when
    // given, the unit in G.
    void writeCell(const std::string& label, int labelColumn, int row, std::optional<double> value,
                   std::int64_t decimals, std::optional<std::string> unit);
    // The label and a text value, both without style.
    void writeTextCell(const std::string& label, int labelColumn, int row, std::string text);
    // Gives the label cells of rows `firstRow` to `lastRow` the regular style, written or not.
    void styleLabels(int labelColumn, int firstRow, int lastRow);

  private:
    Sheet& sheet_;
    ForceUnit forceUnit_;
    DistanceUnit distanceUnit_;
    AsymmetryFormula asymmetryFormula_;
};

}  // namespace vg
