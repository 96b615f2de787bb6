#pragma once

#include <span>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/quiet_standing_weights.h"

// Finding the quiet standing before a jump and the body weight it shows.
namespace vg {

// Population variance of `values` (squared deviations from their mean over their count); NaN
// for no values.
double calculateVariance(std::span<const double> values);

// Time at which the quiet standing before the push-off peak at `peakForceTime` starts: the
// start of the latest stretch of 0.5 s worth of samples, lying wholly before the sample just
// ahead of the peak, whose force variance is at most 50 N². The first time when there is no
// such stretch or no sample at the peak time. Throws StateError "No element" for no times.
double findQuietStanding(std::span<const double> totalForce, std::span<const double> time,
                         double fs, double peakForceTime);

// The means of the total force and of each plate (plate 2 only with two channels, else 0) and
// the total force's population standard deviation, over the whole frame; all 0 when empty.
QuietStandingWeights determineQuietStandingWeights(const DataFrame& frame);

}  // namespace vg
