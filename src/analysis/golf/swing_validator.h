#pragma once

#include <span>
#include <vector>

namespace vg {

// The shares of the load on the trail and the lead foot at the top of the backswing and at
// impact, %.
struct TrailLeadWeights {
    double backswingWeightTrail = 0;
    double backswingWeightLead = 0;
    double impactWeightTrail = 0;
    double impactWeightLead = 0;
};

// The weight checks of a swing and the conversion of plate shares to lead and trail shares.
class SwingValidator {
  public:
    // The least body weight, and least mean force of a swing window, N.
    static constexpr double minimumWeight = 294.3;

    // The window's mean total force is at least minimumWeight.
    static bool hasMinimumWeight(std::span<const double> totalForce);

    // Plate 2's (the right foot's) share of the load per sample, %: 100 × F2 / (F1 + F2), or
    // exactly 50 where the plates carry no load.
    static std::vector<double> calculateWeightDistribution(std::span<const double> plate1Force,
                                                           std::span<const double> plate2Force);

    // A right-handed golfer's trail foot is on plate 2, so the trail share is the
    // distribution and the lead share the rest; a left-handed golfer's the other way round.
    static TrailLeadWeights convertToTrailLeadWeights(bool isRightHanded,
                                                      double distributionAtBackswingPeak,
                                                      double distributionAtImpact);
};

}  // namespace vg
