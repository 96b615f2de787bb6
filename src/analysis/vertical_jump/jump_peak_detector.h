#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vg {

// Finds the force peaks from which jump trials are cut.
class JumpPeakDetector {
  public:
    // Indices, increasing, of the local peaks above `threshold` that are at least `distance`
    // samples apart. A local peak is strictly above its left neighbour and at least its right
    // one (so a plateau counts at its first sample); the first and last value never are. Of
    // peaks closer than `distance` to the last accepted one, the first of the highest stays.
    static std::vector<std::size_t> findPeaks(std::span<const double> values, std::int64_t distance,
                                              double threshold);
};

}  // namespace vg
