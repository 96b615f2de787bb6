#pragma once

#include <optional>
#include <string>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/pogo_metric_table.h"
#include "core/recording.h"
#include "export/cell_style.h"
#include "export/workbook.h"

namespace vg {

// The "Pogo jump results" sheet: the metadata block, stance and plate setting, the averages
// with their units (rows 17 to 26), the workbook units (rows 28 and 29), and a table with one
// column per hop from I on, excluded hops included.
class ExcelSaverPogos {
  public:
    // Throws ExportError "No pogo jump results found" when the recording has no pogo results
    // or they have no averages.
    static Workbook create(const Recording& recording, ForceUnit forceUnit,
                           DistanceUnit distanceUnit);

  private:
    static void writeStance(Sheet& sheet, Stance stance);
    static void writeSinglePlate(bool singlePlate, Sheet& sheet);
    // Returns the row below the last average row.
    static int writePogoAvgMetrics(const PogoMetricTable& averages, Sheet& sheet,
                                   ForceUnit forceUnit, DistanceUnit distanceUnit);
    static void writePogoSingleJumpResults(const Recording& recording, Sheet& sheet,
                                           ForceUnit forceUnit, DistanceUnit distanceUnit);
    // One average row: label, number and unit. Returns row + 1.
    static int set(Sheet& sheet, int row, const std::string& label, const CellStyle& style,
                   double value, std::optional<std::string> unit = std::nullopt);
};

}  // namespace vg
