#include "live/cop_position_filter.h"

namespace vg {

bool CopPositionFilter::updatePositions(const std::optional<ForceSample>& sample, bool leftActive,
                                        bool rightActive) {
    if (!sample)
        return false;
    if (const auto cop = sample->cha1Cop(); leftActive && cop)
        add(cop->position(), left_, lastLeft_);
    if (const auto cop = sample->cha2Cop(); rightActive && cop)
        add(cop->position(), right_, lastRight_);
    return true;
}

void CopPositionFilter::add(OffsetOrv raw, std::vector<OffsetOrv>& trace,
                            std::optional<OffsetOrv>& last) {
    const OffsetOrv next = last ? raw * newWeight + *last * previousWeight : raw;
    trace.push_back(next);
    last = next;
}

void CopPositionFilter::clear() {
    left_.clear();
    right_.clear();
    lastLeft_.reset();
    lastRight_.reset();
}

}  // namespace vg
