#pragma once

#include <span>
#include <utility>
#include <vector>

#include "core/offset_orv.h"

namespace vg {

// The settings of one zero-phase low-pass run; the balance test passes its own sample rate.
struct ZeroPhaseFilterSettings {
    double sampleRate = 120;      // Hz
    double cutoffFrequency = 13;  // Hz
    int order = 3;
};

// Smooths centre-of-pressure paths without shifting them in time: a third-order Butterworth
// low-pass at 13 Hz run forward and then backward over each coordinate, with the series
// extended at both ends by point reflection so that the filter's start-up settles outside
// the data.
class CopFilter {
  public:
    // The filtered positions, same length and order; an empty input gives an empty output.
    // Throws ArgumentError for a sample rate at which 13 Hz is not below half the rate.
    static std::vector<OffsetOrv> filterTimeSeries(std::span<const OffsetOrv> positions,
                                                   double sampleRate);

    // The filtered x series and y series. Throws ArgumentError "Coordinate list cannot be
    // empty" for no positions.
    static std::pair<std::vector<double>, std::vector<double>> filterCoordinates(
        std::span<const OffsetOrv> positions, double sampleRate);

    // One series through the zero-phase low-pass; series of fewer than three samples come back
    // unchanged. Throws ArgumentError for settings without a stable low-pass (an order below
    // 1, a cut-off not strictly between 0 and half the sample rate).
    static std::vector<double> applyZeroPhaseFilter(std::span<const double> series,
                                                    ZeroPhaseFilterSettings settings = {});

    // The series extended by `length` samples at each end, the point reflections of the
    // first and last samples (a sample without a mirror partner repeats the end value).
    static std::vector<double> extendByReflection(std::span<const double> series,
                                                  std::size_t length);
};

}  // namespace vg
