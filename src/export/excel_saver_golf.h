#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/recording.h"
#include "export/workbook.h"

namespace vg {

// The "Golf results" sheet: the metadata block with the force and distance unit, and one
// block of columns per kept swing (H and I, K and L, …) with its handedness, its marker times
// and every row of the golf table's workbook mapping, in the metrics' stored units.
class ExcelSaverGolf {
  public:
    // Throws ExportError "No golf analysis results found" when the recording has no golf
    // results.
    static Workbook create(const Recording& recording, ForceUnit forceUnit,
                           DistanceUnit distanceUnit);

  private:
    static void writeAllGolfSwings(const Recording& recording, Sheet& sheet);
    // The label without style; then, when there is a value, the number in the style of its
    // decimals: 0 "0", 1 "0.0", any other "0.000".
    static void writeCell(const std::string& label, int labelColumn, int row,
                          std::optional<double> value, Sheet& sheet, std::int64_t decimals);
};

}  // namespace vg
