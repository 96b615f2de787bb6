/*
 * Writes the basic isometric layout, a table with one row per trial. The metadata goes in first,
 * then a header that depends on the device type, then for each trial the peak force in the chosen
 * unit, split by the side shares.
 */
#include "export/excel_saver_isometrics_basic.h"

#include "export/excel_metadata_writer.h"
#include "export/excel_saver.h"

namespace vg {
namespace {

constexpr int kFirstTrialRow = 9;

// The share of the peak force on one side; a side without a share takes the whole peak.
double sideForce(double peak, std::optional<double> sharePercent, bool negative) {
    const double force = peak * sharePercent.value_or(100) / 100;
    return negative ? -force : force;
}

}  // namespace

void ExcelSaverIsometricsBasic::writeBasicIsometrics(
    const std::vector<const IsometricTrial*>& trials, Sheet& sheet, ForceUnit forceUnit,
    DeviceType deviceType, const Recording& recording, AsymmetryFormula asymmetryFormula,
    DistanceUnit distanceUnit) {
    ExcelMetadataWriter::writeIsometricsBasicMetaData(recording, sheet, forceUnit, asymmetryFormula,
                                                      distanceUnit);
    // Appended: GCC 12 takes a literal + a temporary string for an overflow (a false
    // -Wstringop-overflow in the insert it inlines).
    const std::string unit = std::string("[").append(toString(forceUnit)).append("]");
    // A cable device gets a single force heading with the unit beside it; other devices get one
    // heading per side, which moves the unit to D.
    if (deviceType == DeviceType::cable) {
        sheet.setText("B8", "Force", ExcelSaver::boldStyle());
        sheet.setText("C8", unit, ExcelSaver::boldStyle());
    } else {
        sheet.setText("B8", "Left", ExcelSaver::boldStyle());
        sheet.setText("C8", "Right", ExcelSaver::boldStyle());
        sheet.setText("D8", unit, ExcelSaver::regularStyle());
    }

    int row = kFirstTrialRow;
    for (const IsometricTrial* trial : trials) {
        // The number follows from the row: row 9 is "Trial 1", row 10 "Trial 2".
        sheet.setText(CellIndex::at(1, row), "Trial " + std::to_string(row - kFirstTrialRow + 1),
                      ExcelSaver::regularStyle());
        const IsometricMetricTable& table = trial->chosenMetrics();
        // A trial without a peak force is written as zero, so its row still holds numbers.
        const double peak =
            table.metric("force_peak").convertedValueForForceUnit(forceUnit).value_or(0);
        const bool negative = table.forceIsNegative;
        // A left stance fills only column B and a right stance only column C; any other stance
        // fills both.
        if (trial->stance != Stance::RIGHT) {
            sheet.setNumber(CellIndex::at(2, row),
                            sideForce(peak, trial->symmetryPercentageLeft(), negative),
                            ExcelSaver::decimals1Style());
        }
        if (trial->stance != Stance::LEFT) {
            sheet.setNumber(CellIndex::at(3, row),
                            sideForce(peak, trial->symmetryPercentageRight(), negative),
                            ExcelSaver::decimals1Style());
        }
        ++row;
    }
}

}  // namespace vg
