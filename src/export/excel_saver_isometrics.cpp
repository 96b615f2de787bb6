/*
 * Chooses the layout for an isometric recording and hands the trials on to its writer. The trials
 * that are not archived are sorted into basic and advanced ones, and one advanced trial is enough
 * to select the advanced layout. The column widths of A to C are set afterwards, whichever layout
 * was used.
 */
#include "export/excel_saver_isometrics.h"

#include <vector>

#include "export/excel_saver_isometrics_advanced.h"
#include "export/excel_saver_isometrics_basic.h"
#include "export/export_error.h"

namespace vg {

Workbook ExcelSaverIsometrics::create(const Recording& recording, ForceUnit forceUnit,
                                      DistanceUnit distanceUnit,
                                      AsymmetryFormula asymmetryFormula) {
    Workbook workbook;
    Sheet& sheet = workbook.sheet();
    sheet.rename("Isometric results");
    if (!recording.isometricAnalysis)
        throw ExportError("No isometrics results found");
    writeIsometricResults(recording, sheet, forceUnit, distanceUnit, asymmetryFormula);
    sheet.setColumnWidth(0, 16);
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 12);
    return workbook;
}

// The recording must have isometric results, which create has checked, because they are read here
// without a test.
void ExcelSaverIsometrics::writeIsometricResults(const Recording& recording, Sheet& sheet,
                                                 ForceUnit forceUnit, DistanceUnit distanceUnit,
                                                 AsymmetryFormula asymmetryFormula) {
    // The lists point into the recording and keep its trial order; nothing is copied.
    std::vector<const IsometricTrial*> advanced;
    std::vector<const IsometricTrial*> basic;
    for (const IsometricTrial& trial : recording.isometricAnalysis->trials) {
        if (trial.isArchived)
            continue;
        (trial.isBasic() ? basic : advanced).push_back(&trial);
    }
    // The two kinds never share a sheet: with two basic trials and one advanced trial, only the
    // advanced one is exported. With both lists empty, no writer runs and even the metadata is
    // left out.
    if (!advanced.empty()) {
        ExcelSaverIsometricsAdvanced::writeAdvancedIsometrics(
            advanced, sheet, forceUnit, distanceUnit, recording, asymmetryFormula);
    } else if (!basic.empty()) {
        ExcelSaverIsometricsBasic::writeBasicIsometrics(basic, sheet, forceUnit,
                                                        recording.deviceType, recording,
                                                        asymmetryFormula, distanceUnit);
    }
}

}  // namespace vg
