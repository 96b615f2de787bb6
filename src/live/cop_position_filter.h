#pragma once

#include <optional>
#include <vector>

#include "core/force_sample.h"
#include "core/offset_orv.h"

namespace vg {

// Smooths each plate's live centre of pressure for drawing: every container notification
// moves the smoothed point 0.1295 of the way to the newest raw point and appends it to that
// plate's trace.
class CopPositionFilter {
  public:
    static constexpr double newWeight = 0.1295;
    static constexpr double previousWeight = 0.8705;

    // Adds the sample's points of the active plates that bear load; false only without a
    // sample (a sample always counts as news, even when neither plate moved).
    bool updatePositions(const std::optional<ForceSample>& sample, bool leftActive,
                         bool rightActive);

    std::vector<OffsetOrv> leftPlatePositions() const { return left_; }
    std::vector<OffsetOrv> rightPlatePositions() const { return right_; }
    void clear();

  private:
    static void add(OffsetOrv raw, std::vector<OffsetOrv>& trace, std::optional<OffsetOrv>& last);

    std::vector<OffsetOrv> left_;
    std::vector<OffsetOrv> right_;
    std::optional<OffsetOrv> lastLeft_;
    std::optional<OffsetOrv> lastRight_;
};

}  // namespace vg
