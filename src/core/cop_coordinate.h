#pragma once

#include "core/offset_orv.h"

namespace vg {

// The centre of pressure of one force plate, in millimetres in the plate's own frame: the
// load cells sit at (30, 40), (320, 40), (320, 460) and (30, 460); the centre is (175, 250).
class CopCoordinate {
  public:
    static constexpr OffsetOrv plateCentre{175.0, 250.0};
    // Below this total load the position is meaningless and the centre is reported.
    static constexpr double minimumLoadNewtons = 20.0;

    constexpr explicit CopCoordinate(OffsetOrv position) : position_(position) {}

    constexpr OffsetOrv position() const { return position_; }

    // Force-weighted mean of the four cell positions, cell forces in newtons in cell order.
    // Negative forces count as they are; a NaN total gives a NaN position.
    static OffsetOrv calculatePlateCOPMm(double f0, double f1, double f2, double f3);

  private:
    OffsetOrv position_;
};

}  // namespace vg
