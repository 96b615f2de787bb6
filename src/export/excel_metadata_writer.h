#pragma once

#include <optional>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/sheet.h"

namespace vg {

// The block at the top left of every exported sheet: what was measured, when, with which
// device and for whom, the units of the numbers, and the athlete's attributes and custom
// fields from the info sheet. Every label and value is text in the regular style unless a
// layout says bold. Rows are 1-based.
class ExcelMetadataWriter {
  public:
    // The unit rows to write; each given unit gets one row.
    struct UnitRows {
        std::optional<ForceUnit> forceUnit{};
        std::optional<DistanceUnit> distanceUnit{};
        std::optional<AsymmetryFormula> asymmetryFormula{};
    };

    // "Force Unit", "Distance Unit" and "Symmetry" rows for the given units, in this order
    // from `startRow` down, label in A and value in B. Returns the row below the last one.
    static int appendUnitMetadata(Sheet& sheet, int startRow, UnitRows units);

    // The common block (A1 "Metadata" to "Injured" in row 11), then the unit rows below it.
    // The jump, pogo and golf sheets.
    static void writeJumpsMetaData(const Recording& recording, Sheet& sheet, UnitRows units);
    // The common block, the test rows of the first balance trial and "Symmetry".
    static void writeCoPMetaData(const Recording& recording, Sheet& sheet,
                                 AsymmetryFormula asymmetryFormula);
    // The common block with device type, exercise and force unit, then "Distance Unit" and
    // "Symmetry".
    static void writeIsometricsAdvancedMetaData(const Recording& recording, Sheet& sheet,
                                                ForceUnit forceUnit,
                                                AsymmetryFormula asymmetryFormula,
                                                DistanceUnit distanceUnit);
    // The fixed two-part block of the basic isometric sheet (A1 to B7 and K2 to L10), with
    // attributes from E2 and custom fields from H2.
    static void writeIsometricsBasicMetaData(const Recording& recording, Sheet& sheet,
                                             ForceUnit forceUnit, AsymmetryFormula asymmetryFormula,
                                             DistanceUnit distanceUnit);

  private:
    struct CommonOptions {
        std::optional<ForceUnit> forceUnit{};
        bool includeDeviceType = false;
        bool includeExercise = false;
    };

    // Returns the first row below the block.
    static int writeCommonMetadata(const Recording& recording, Sheet& sheet, CommonOptions options);
};

}  // namespace vg
