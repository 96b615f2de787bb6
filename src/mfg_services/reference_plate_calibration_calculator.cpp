/*
 * Computes four gain results from three lists of four values, paired strictly by index. Since
 * computeNewGains does no reordering, a caller first passes the reference forces through
 * remapReferenceReadings. Each force then becomes the plate count the DUT should show, and the
 * gain rule works from that target and the DUT's reading. Nothing is kept between calls.
 */
#include "mfg_services/reference_plate_calibration_calculator.h"

#include <array>
#include <string>

#include "core/device_type.h"
#include "core/errors.h"
#include "device/force_conversions.h"
#include "mfg_services/calibration_calculator.h"

namespace vg {
namespace {

// The reference channel that loads each DUT channel.
constexpr std::array<std::size_t, 4> kPairedReferenceChannel = {3, 2, 1, 0};

}  // namespace

void ReferencePlateCalibrationCalculator::requireLength(const std::vector<double>& values,
                                                        std::string_view name) {
    if (values.size() != channelCount)
        throw ArgumentError(std::string(name) + " must have length " +
                            std::to_string(channelCount) + ", got " +
                            std::to_string(values.size()));
}

std::vector<ReferenceGainResult> ReferencePlateCalibrationCalculator::computeNewGains(
    const std::vector<double>& currentGains, const std::vector<double>& dutReadingAdc,
    const std::vector<double>& referenceForceNewtons) {
    // All three lengths are checked before the loop, which indexes the lists without a bounds
    // check.
    requireLength(dutReadingAdc, "dutReadingAdc");
    requireLength(referenceForceNewtons, "referenceForceNewtons");
    requireLength(currentGains, "currentGains");
    std::vector<ReferenceGainResult> results;
    for (std::size_t i = 0; i < channelCount; ++i) {
        const double target =
            ForceConversions::newtonToRawAdc(DeviceType::plate, referenceForceNewtons[i]);
        // A refusal for one channel ends the whole call, so a caller never gets a partly filled
        // list.
        const int newGain =
            CalibrationCalculator::calculateNewGain(currentGains[i], dutReadingAdc[i], target);
        results.push_back({static_cast<int>(i), currentGains[i], newGain, dutReadingAdc[i],
                           referenceForceNewtons[i], target});
    }
    return results;
}

std::vector<double> ReferencePlateCalibrationCalculator::remapReferenceReadings(
    const std::vector<double>& referenceReadingsByRefChannel) {
    requireLength(referenceReadingsByRefChannel, "referenceReadingsByRefChannel");
    std::vector<double> byDutChannel;
    // Forces of 10, 20, 30 and 40 in reference order come out as 40, 30, 20 and 10.
    for (std::size_t refChannel : kPairedReferenceChannel)
        byDutChannel.push_back(referenceReadingsByRefChannel[refChannel]);
    return byDutChannel;
}

}  // namespace vg
