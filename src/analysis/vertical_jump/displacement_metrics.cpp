/*
 * Reports depth, force and time at one sample that the caller has already chosen; it does not
 * search for the lowest point itself.
 */
#include "analysis/vertical_jump/displacement_metrics.h"

#include <cmath>

#include "core/errors.h"

namespace vg {

nlohmann::ordered_json DisplacementMetrics::calculateDisplacementDepthMetrics(
    const DataFrame& frame, std::size_t index, double bodyWeight) {
    const std::optional<FrameColumn>& displacement = frame.displacement();
    if (!displacement || displacement->empty())
        throw StateError("Displacement data not available");
    // Bounds-checked reads: the index comes from another column of the same frame.
    const double force = frame.totalForce()[index];
    // The depth is a magnitude, so -0.32 is reported as 0.32. A force of 1600 N at a body weight
    // of 800 N gives a relative force of 2.
    return {{"displacement_depth", std::abs((*displacement)[index])},
            {"force_at_min_displacement", force},
            {"relative_force_at_min_displacement", force / bodyWeight},
            {"time_at_min_displacement", frame.time()[index]}};
}

}  // namespace vg
