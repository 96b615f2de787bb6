/*
 * Smooths the two plates' centres of pressure exponentially and independently, each with its own
 * trace and last point, so a pause on one plate leaves the other's smoothing alone.
 */
#include "live/cop_position_filter.h"

#include "core/loaded_plate_cop.h"

namespace vg {

bool CopPositionFilter::updatePositions(const std::optional<ForceSample>& sample, bool leftActive,
                                        bool rightActive) {
    if (!sample)
        return false;
    // A plate stepped off (or never stood on) adds nothing: its position is a stand-in.
    if (const auto cop = loadedPlateCop(*sample, true); leftActive && cop)
        add(*cop, left_, lastLeft_);
    if (const auto cop = loadedPlateCop(*sample, false); rightActive && cop)
        add(*cop, right_, lastRight_);
    return true;
}

void CopPositionFilter::add(OffsetOrv raw, std::vector<OffsetOrv>& trace,
                            std::optional<OffsetOrv>& last) {
    // The first point is taken raw, having nothing to be smoothed with. The weights add up to 1:
    // from 0, a raw 10 gives 1.295 and a second one about 2.422.
    const OffsetOrv next = last ? raw * newWeight + *last * previousWeight : raw;
    trace.push_back(next);
    last = next;
}

void CopPositionFilter::clear() {
    left_.clear();
    right_.clear();
    // Without this the next trace would start by drifting away from the old one's last point.
    lastLeft_.reset();
    lastRight_.reset();
}

}  // namespace vg
