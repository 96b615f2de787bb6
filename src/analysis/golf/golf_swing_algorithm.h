#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/golf/cop_calculator.h"
#include "analysis/golf/detected_swing.h"
#include "analysis/golf/golf_series.h"
#include "analysis/golf/horizontal_force_calculator.h"
#include "analysis/golf/sample_index.h"

namespace vg {

// Finds the golf swings of a recording made with one foot on each plate (plate 1 left, plate
// 2 right): every force peak above 1.1 × body weight is a candidate impact, analysed on the
// window of 300 samples before it and 120 after it (whatever the sample rate). A candidate
// that fails a check is dropped without a message. Built for one analysis; keeps nothing
// between calls.
class GolfSwingAlgorithm {
  public:
    static constexpr std::size_t minimumSamples = 420;
    static constexpr double bodyWeightWindowSeconds = 0.3;
    static constexpr double peakThresholdShare = 0.1;  // above body weight
    static constexpr std::ptrdiff_t samplesBeforePeak = 300;
    static constexpr std::ptrdiff_t samplesAfterPeak = 120;
    static constexpr double shortestSwing = 0.5;  // s from swing start to impact, inclusive
    static constexpr double longestSwing = 3.0;

    // Throws ArgumentError unless the sample rate is a positive number.
    explicit GolfSwingAlgorithm(double sampleRate);

    // The accepted swings in the order of their force peaks; empty for fewer than 420 samples
    // or without peaks. Swings of neighbouring peaks may overlap. Throws ArgumentError when
    // the series differ in length.
    std::vector<DetectedSwing> analyzeSwings(const GolfRecordingSeries& series) const;

    // The body weight the peak threshold builds on: the mean of the first quiet 0.3 s above
    // 294.3 N, else the 60th percentile of the total force.
    double bodyWeight(const std::vector<double>& totalForce) const;

  private:
    std::optional<DetectedSwing> analyzeSwing(const GolfRecordingSeries& series,
                                              golf::RecordingIndex peak) const;

    double sampleRate_;
    CopCalculator copCalculator_;
    HorizontalForceCalculator horizontalForceCalculator_;
};

}  // namespace vg
