#pragma once

#include <span>
#include <vector>

#include "analysis/golf/golf_series.h"
#include "analysis/golf/sample_index.h"

namespace vg {

// How fast the torque builds in the downswing, N·m/s.
struct TorqueRates {
    double peakTorqueRateOfDevelopment = 0;  // largest rate from the transition to impact
    double torqueRtd100ms = 0;               // mean rate over the 100 ms after the transition
    double torqueRtd200ms = 0;               // the same over 200 ms
};

// The torque about the midpoint between the plates that the two feet's vertical forces make,
// N·m: each plate's force times the lateral distance of its centre of pressure from that
// midpoint. The plates' centres lie 255 mm to either side of it (plate 1 to the left, so a
// load on the left foot gives a negative torque).
class TorqueCalculator {
  public:
    // From the midpoint between the plates to each plate's centre, m.
    static constexpr double plateCentreOffset = 0.255;

    // One torque per window sample. A plate's lever arm is its x position measured from the
    // plate's own centre (175 mm), offset by −255 mm for plate 1 and +255 mm for plate 2. A
    // sample without both positions takes the centred feet's (F2 − F1) × 0.255; so does every
    // sample when a position series is absent or not as long as its force series.
    static std::vector<double> calculateTorque(MaybeCoordinates plate1X,
                                               std::span<const double> plate1Force,
                                               MaybeCoordinates plate2X,
                                               std::span<const double> plate2Force);

    // The rates from the transition on, with window time and torque; all 0 when the transition
    // or the impact lies beyond the torque series.
    static TorqueRates calculateTorqueRTD(golf::WindowIndex transition, golf::WindowIndex impact,
                                          std::span<const double> time,
                                          std::span<const double> torque);

  private:
    // |Δτ / Δt| from the transition to the sample nearest `seconds` later, searching on until
    // the first sample more than 10 ms beyond that time.
    static double rateOver(double seconds, std::size_t transition, std::span<const double> time,
                           std::span<const double> torque);
};

}  // namespace vg
