#pragma once

#include <span>
#include <vector>

#include "analysis/golf/golf_series.h"

namespace vg {

// An estimate of the horizontal (front–back) force of a swing from the acceleration of the
// combined centre of pressure along the plates' y axis: mass × acceleration, with the mass
// taken from the total force.
class HorizontalForceCalculator {
  public:
    explicit HorizontalForceCalculator(double sampleRate) : sampleRate_(sampleRate) {}

    // One force per window sample, N; all 0 without both plates' y positions. Samples whose
    // total force is 50 N or less give 0.
    std::vector<double> calculateHorizontalForceX(MaybeCoordinates plate1Y,
                                                  std::span<const double> plate1Force,
                                                  MaybeCoordinates plate2Y,
                                                  std::span<const double> plate2Force,
                                                  std::span<const double> totalForce) const;

  private:
    // A centred five-point moving average, over fewer points at both ends.
    static std::vector<double> smoothSignal(std::span<const double> values);

    double sampleRate_;
};

}  // namespace vg
