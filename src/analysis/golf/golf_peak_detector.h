#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/golf/sample_index.h"

namespace vg {

// Finds the force peaks that may be swings' impacts in a recording's total force.
class GolfPeakDetector {
  public:
    // Peaks at least this many samples apart count as separate swings.
    static constexpr std::ptrdiff_t minimumDistance = 360;

    // Local maxima strictly above `threshold` (strictly above the previous value, at least the
    // next one), ascending. A maximum closer than minimumDistance to the last peak kept takes
    // its place only when strictly higher; so of two equal peaks the earlier stays.
    static std::vector<golf::RecordingIndex> findPeaks(std::span<const double> values,
                                                       double threshold);
};

}  // namespace vg
