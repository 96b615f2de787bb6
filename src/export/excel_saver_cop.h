#pragma once

#include <optional>
#include <string>

#include "core/recording.h"
#include "core/shared_enums.h"
#include "export/cell_style.h"
#include "export/workbook.h"

namespace vg {

// The "CoP results" sheet of a balance recording: the metadata block with the test rows, and
// one block of columns per kept trial (H and I, K and L, …) with its stance, duration,
// comment and sway measures as stored (mm/s, mm, mm²), and the symmetry in the chosen
// formula.
class ExcelSaverCoP {
  public:
    static Workbook create(const Recording& recording, AsymmetryFormula asymmetryFormula);

    // The trial blocks; nothing when the recording has no balance trials.
    static void saveCoPResults(AsymmetryFormula asymmetryFormula, const Recording& recording,
                               Sheet& sheet);

  private:
    // The label without style at the 0-based (column, row); the value right of it with the
    // style, or the text "-" without style when there is none.
    static void writeMetric(int labelColumnIndex, const std::string& label, int rowIndex,
                            Sheet& sheet, const CellStyle& valueStyle, std::optional<double> value);
};

}  // namespace vg
