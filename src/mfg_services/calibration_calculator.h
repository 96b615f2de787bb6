#pragma once

namespace vg {

// The gain rule of calibration: the gain that makes a known load read as its true value.
class CalibrationCalculator {
  public:
    static constexpr int minimumGain = 1000;
    static constexpr int maximumGain = 65534;

    // currentGain: the gain now in the device; currentReading: the channel's tared reading
    // with the known load on it (raw ADC counts, sign free); targetAdc: the reading the load
    // should give. Result: round(currentGain × (targetAdc / |currentReading|)), halves away
    // from zero, clamped to 1000..65534. Throws ArgumentError "Current gain must be positive:
    // …", "Target weight must be positive: …" or "Current reading too close to zero: ….
    // Please ensure weight is on sensor." (checked in that order; numbers and NaN included).
    static int calculateNewGain(double currentGain, double currentReading, double targetAdc);
};

}  // namespace vg
