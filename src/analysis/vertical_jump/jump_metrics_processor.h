#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"

namespace vg {

// The metric stages of one vertical jump. Metric and annotation maps are JSON objects that
// keep their insertion order: writing an existing key replaces its value in place, and an
// entry "without a value" is null. Plate 1 is the left plate, plate 2 the right one; times are
// on the recording's clock; ties in maxima and minima go to the earliest sample.
class JumpMetricsProcessor {
  public:
    // Drop jump: contact starts at the first sample of the integrated frame above 50 N; writes
    // "jump_height_ft", "contact_time", "flight_time", "rsi", "rsi_modified" and
    // "rsi_exponential" (the last three null for a contact time of exactly 0), the annotation
    // "drop_landing_time", then the landing metrics without a body weight. Throws StateError
    // "No drop landing detected" when no sample is above 50 N.
    static void processDropJump(nlohmann::ordered_json& annotations, const DataFrame& trialFrame,
                                const DataFrame& integratedFrame, nlohmann::ordered_json& metrics,
                                double landingTime, double takeoffTime);

    // Rates of force development of the braking phase, from the minimum force time to the
    // braking end, and of the deceleration from the fastest downward velocity to the braking
    // end, with plate values and symmetry indices on two plates. Never throws: a failure is
    // written to the debug log and the entries computed until then are returned.
    static nlohmann::ordered_json calculateRFDMetrics(const DataFrame& frame, int plateCount,
                                                      double minimumForceTime,
                                                      double brakingEndTime);

    // Row of the lowest velocity with startTime ≤ t ≤ endTime, the earliest on ties; −1 when
    // the frame has no velocity or no row in that window.
    static std::ptrdiff_t findMinimumVelocityIndex(const DataFrame& frame, double startTime,
                                                   double endTime);

    // The 24 left/right entries of one phase ("fp1_peak_braking_force" …, with `phaseName` in
    // place of "braking"); empty without a plate-2 column or without samples in the phase.
    // Peak power is the lowest plate power for a braking phase, else the highest. Throws
    // StateError when the phase has samples but the frame has no velocity for them.
    static nlohmann::ordered_json calculateBilateralPhaseMetrics(const DataFrame& frame,
                                                                 bool isBraking,
                                                                 std::string_view phaseName,
                                                                 double phaseEnd,
                                                                 double phaseStart);

    // Gross plate impulses (trapezoids over neighbouring samples with start ≤ t[i] < end) and
    // their symmetry index; empty without a plate-2 column.
    static nlohmann::ordered_json calculateBilateralImpulse(const DataFrame& frame,
                                                            std::string_view phaseName,
                                                            double phaseEnd, double phaseStart);

    // Gross plate impulses of the two halves of the propulsive phase: P1 over the samples with
    // firstTime ≤ t[i] < midTime, P2 over midTime ≤ t[i] ≤ lastTime; empty without plate 2.
    static nlohmann::ordered_json calculateP1P2BilateralMetrics(const DataFrame& frame,
                                                                double lastTime, double midTime,
                                                                double firstTime);

    // (a − b) / (a + b) × 100; exactly 0 when a + b is exactly 0, NaN when it is NaN.
    static double calculateSymmetryIndex(double a, double b);
};

}  // namespace vg
