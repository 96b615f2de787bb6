#pragma once

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/workbook.h"

namespace vg {

// The "Jump results" sheet: the metadata block in A and B, the unit column G, and one block
// of columns per kept jump (H and I, K and L, …) with its markers and every row of the jump
// table's workbook mapping.
class ExcelSaverJumps {
  public:
    // Throws ExportError "No jump analysis results found" when the recording has no jump
    // results.
    static Workbook create(const Recording& recording, ForceUnit forceUnit,
                           DistanceUnit distanceUnit, AsymmetryFormula asymmetryFormula);

  private:
    static void writeAllSingleJumps(const Recording& recording, Sheet& sheet, ForceUnit forceUnit,
                                    DistanceUnit distanceUnit, AsymmetryFormula asymmetryFormula);
};

}  // namespace vg
