#pragma once

#include <vector>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/isometric_trial.h"
#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/sheet.h"

namespace vg {

// The advanced isometric layout: the metadata block with device type and exercise, the unit
// column G, and one block of columns per trial (H and I, K and L, …) with its setting and
// every row of the isometric table's workbook mapping.
class ExcelSaverIsometricsAdvanced {
  public:
    static void writeAdvancedIsometrics(const std::vector<const IsometricTrial*>& trials,
                                        Sheet& sheet, ForceUnit forceUnit,
                                        DistanceUnit distanceUnit, const Recording& recording,
                                        AsymmetryFormula asymmetryFormula);
};

}  // namespace vg
