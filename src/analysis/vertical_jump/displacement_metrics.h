#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"

namespace vg {

// The lowest point of a countermovement.
class DisplacementMetrics {
  public:
    // At sample `index` of the integrated frame (the braking end, where the downward movement
    // stops): {"displacement_depth": |d|, "force_at_min_displacement": F,
    // "relative_force_at_min_displacement": F / bodyWeight, "time_at_min_displacement": t}.
    // Throws StateError "Displacement data not available" when the frame has no displacement,
    // and std::out_of_range for an index outside the frame.
    static nlohmann::ordered_json calculateDisplacementDepthMetrics(const DataFrame& frame,
                                                                    std::size_t index,
                                                                    double bodyWeight);
};

}  // namespace vg
