#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace vg {

// The first quiet stretch of a recording: `bodyWeight` is the mean force of the window that
// starts at `startIndex` and ends before `stopIndex` (recording indexes).
struct StableBodyWeight {
    double bodyWeight;    // N
    double bodyWeightSd;  // N, sample standard deviation
    std::size_t startIndex;
    std::size_t stopIndex;
};

class BodyweightDetector {
  public:
    // The first window of `windowSize` values, sliding one sample at a time while its start is
    // below size − windowSize, whose mean is strictly above `minimumMean` and whose standard
    // deviation is strictly below 3 N; absent when there is none.
    static std::optional<StableBodyWeight> detectStableBodyWeight(std::span<const double> values,
                                                                  std::size_t windowSize,
                                                                  double minimumMean);

    // The largest standard deviation a window may have to count as quiet standing, N.
    static constexpr double maximumStableSd = 3.0;

  private:
    // Square root of Σ (x − mean)² / (count − 1).
    static double standardDeviation(std::span<const double> values, double mean);
};

}  // namespace vg
