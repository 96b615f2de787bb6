#pragma once

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/workbook.h"

namespace vg {

// The "Isometric results" sheet in one of two layouts: the advanced layout when at least one
// kept trial was analysed in advanced mode (those trials only), else the basic table of the
// kept basic trials; a recording whose trials are all archived gets an empty sheet.
class ExcelSaverIsometrics {
  public:
    // Throws ExportError "No isometrics results found" when the recording has no isometric
    // results.
    static Workbook create(const Recording& recording, ForceUnit forceUnit,
                           DistanceUnit distanceUnit, AsymmetryFormula asymmetryFormula);

  private:
    static void writeIsometricResults(const Recording& recording, Sheet& sheet, ForceUnit forceUnit,
                                      DistanceUnit distanceUnit, AsymmetryFormula asymmetryFormula);
};

}  // namespace vg
