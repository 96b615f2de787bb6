#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/pogo_metric_table.h"
#include "core/pogo_single_jump_result.h"

namespace vg {

// The summary of a pogo test: metric by metric, the mean of the best hops rather than of
// all of them (the highest values, and the shortest contact times).
class PogoAveragingCalculator {
  public:
    // Absent for no hops. Otherwise k = count clamped to 1 … number of hops, and for each
    // ranked metric the mean over the first k hops of a stable ordering by that metric
    // (absent values count as 0; NaN ranks above every number and −0 below +0; ties keep
    // the order of `hops`, which itself is not reordered). The plate contributions are
    // averaged over the jump-height selection; the body weight is the first hop's; "power
    // per body weight" gets no value. The used-hop lists take the selections' hop numbers.
    static std::optional<PogoMetricTable> calculateAverages(
        std::int64_t count, std::span<const PogoSingleJumpResult> hops);
};

}  // namespace vg
