#pragma once

#include <string_view>
#include <vector>

#include "mfg_services/reference_gain_result.h"

namespace vg {

// The arithmetic of the reference-plate calibration: new DUT gains from the DUT's readings
// and the reference plate's forces. Plain functions without state.
class ReferencePlateCalibrationCalculator {
  public:
    static constexpr std::size_t channelCount = 4;

    // One result per channel, in channel order: the target is the paired reference force as
    // raw counts of a plate, the new gain CalibrationCalculator's rule. Throws ArgumentError
    // for a list of another length ("dutReadingAdc must have length 4, got 3") and the gain
    // rule's refusals (a DUT reading too close to zero).
    static std::vector<ReferenceGainResult> computeNewGains(
        const std::vector<double>& currentGains, const std::vector<double>& dutReadingAdc,
        const std::vector<double>& referenceForceNewtons);

    // The reference plate lies upside down on the DUT: DUT channel 1 is loaded through
    // reference channel 4, 2 through 3, 3 through 2 and 4 through 1. Takes the readings in
    // reference channel order and gives them in DUT channel order.
    static std::vector<double> remapReferenceReadings(
        const std::vector<double>& referenceReadingsByRefChannel);

    static void requireLength(const std::vector<double>& values, std::string_view name);
};

}  // namespace vg
