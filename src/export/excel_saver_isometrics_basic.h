#pragma once

#include <vector>

#include "core/device_type.h"
#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/isometric_trial.h"
#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/sheet.h"

namespace vg {

// The basic isometric layout: the fixed metadata block, a header in row 8 and one row per
// trial from row 9 with the left and right shares of its peak force.
class ExcelSaverIsometricsBasic {
  public:
    static void writeBasicIsometrics(const std::vector<const IsometricTrial*>& trials, Sheet& sheet,
                                     ForceUnit forceUnit, DeviceType deviceType,
                                     const Recording& recording, AsymmetryFormula asymmetryFormula,
                                     DistanceUnit distanceUnit);
};

}  // namespace vg
