#pragma once

#include <optional>
#include <span>

#include "analysis/golf/sample_index.h"

namespace vg {

// The golfer's handedness as the torque before impact shows it.
struct TorqueHandedness {
    bool isRightHanded = true;       // the largest torque before impact is negative
    double peakTorqueMagnitude = 0;  // N·m
};

// The signed torque of largest magnitude from the swing start on.
struct PeakTorque {
    double peakTorque = 0;        // N·m
    double peakTorqueTiming = 0;  // s after the swing start
};

// Finds a swing's events on its window's torque and weight distribution. Every index here is
// counted from the window's first sample.
class SwingEventDetector {
  public:
    // The force peak moves to the first sample of least |torque| within 25 samples of it when
    // that torque is below 10 N·m and the sample lies fewer than 20 samples from the peak.
    static golf::WindowIndex refineImpactTiming(golf::WindowIndex peak,
                                                std::span<const double> torque);

    // From the largest |torque| before impact (the first of equals); right-handed with
    // magnitude 0 when all of it is zero.
    static TorqueHandedness detectHandednessFromTorque(golf::WindowIndex impact,
                                                       std::span<const double> torque);

    // The start of the backswing from the torque's significant sign changes before impact
    // (both sides beyond max(2 % of the peak magnitude, 1 N·m)): the second-last one before
    // impact; without it, the onset of the torque's rise towards the golfer's side before the
    // last one; at latest impact − 5 and never before the window's first sample.
    static golf::WindowIndex findSwingStartFromTorque(golf::WindowIndex impact,
                                                      bool rightHandedByTorque,
                                                      std::span<const double> torque,
                                                      double peakTorqueMagnitude);

    // The first sample of most uneven weight distribution from the swing start to impact − 10
    // (excluded); absent when it is less than 20 points from 50 %.
    static std::optional<golf::WindowIndex> findBackswingPeak(
        golf::WindowIndex impact, golf::WindowIndex swingStart,
        std::span<const double> weightDistribution);

    // The first torque reversal (beyond 1 N·m) after the backswing peak and before impact;
    // else the first change of the distribution by 3 points; else the backswing peak itself.
    static golf::WindowIndex findTransition(golf::WindowIndex backswingPeak,
                                            golf::WindowIndex impact,
                                            std::span<const double> torque,
                                            std::span<const double> weightDistribution);

    static PeakTorque calculatePeakTorque(golf::WindowIndex swingStart,
                                          std::span<const double> time,
                                          std::span<const double> torque);
};

}  // namespace vg
