/*
 * Scales a device's gain by the ratio of wanted to measured reading, after refusing inputs that
 * would make the division meaningless.
 */
#include "mfg_services/calibration_calculator.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/number_format.h"

namespace vg {

int CalibrationCalculator::calculateNewGain(double currentGain, double currentReading,
                                            double targetAdc) {
    // Written as "not greater" so that NaN is refused with the same words.
    if (!(currentGain > 0))
        throw ArgumentError("Current gain must be positive: " + formatShortest(currentGain));
    if (!(targetAdc > 0))
        throw ArgumentError("Target weight must be positive: " + formatShortest(targetAdc));
    if (!(std::fabs(currentReading) >= 0.1))
        throw ArgumentError("Current reading too close to zero: " + formatShortest(currentReading) +
                            ". Please ensure weight is on sensor.");
    const double ratio = targetAdc / std::fabs(currentReading);
    const double rounded = std::round(currentGain * ratio);
    // With gain 32768, reading -500 and target 1000, the ratio is 2 and the product 65536, so the
    // result is 65534. Clamping comes before the cast because converting an out-of-range double to
    // int is undefined.
    return int(std::clamp(rounded, double(minimumGain), double(maximumGain)));
}

}  // namespace vg
