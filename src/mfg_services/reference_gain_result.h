#pragma once

#include <cmath>
#include <limits>

namespace vg {

// One channel of a reference-plate calibration preview.
struct ReferenceGainResult {
    int channel = 0;           // 0 to 3
    double currentGain = 0.0;  // the DUT gain before calibration
    int newGain = 0;
    double dutDeltaAdc = 0.0;       // the DUT's averaged reading under load minus its tare
    double referenceNewtons = 0.0;  // the force of the paired reference channel
    double targetAdc = 0.0;         // what the DUT channel should read for that force

    // About 1 when the DUT already reads like the reference; NaN without a DUT reading.
    double ratio() const {
        return dutDeltaAdc == 0.0 ? std::numeric_limits<double>::quiet_NaN()
                                  : targetAdc / std::fabs(dutDeltaAdc);
    }

    friend bool operator==(const ReferenceGainResult&, const ReferenceGainResult&) = default;
};

}  // namespace vg
