#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"

namespace vg {

// Sample indices of the integrated frame at which the phases of a countermovement end. The
// braking end is −1 when the net impulse never turns negative.
struct JumpPhaseBoundaries {
    std::ptrdiff_t unweightStart = 0;
    std::ptrdiff_t unweightEnd = 0;
    std::ptrdiff_t brakingStart = 0;  // the unweighting end
    std::ptrdiff_t brakingEnd = -1;
    std::ptrdiff_t propulsiveStart = -1;  // the braking end

    // {"unweight_start", "unweight_end", "braking_start", "braking_end", "propulsive_start"}.
    nlohmann::ordered_json toJson() const;
};

// The metric stages of one vertical jump. Metric and annotation maps are JSON objects that
// keep their insertion order: writing an existing key replaces its value in place, and an
// entry "without a value" is null. Plate 1 is the left plate, plate 2 the right one; times are
// on the recording's clock; ties in maxima and minima go to the earliest sample.
class JumpMetricsProcessor {
  public:
    // Whole-jump metrics of a countermovement, squat or rebound jump from the integrated frame
    // (jump start to take-off with impulse, velocity, power and displacement): flight, heights
    // by flight time and by take-off velocity, peaks and their times, contact time, reactive
    // strength; per plate on two plates; then the landing metrics of the trial frame. Writes
    // "body_mass", "body_weight", "body_weight_sd", "peak_power_time" and
    // "peak_velocity_time" into the annotations. Throws StateError for an empty frame or one
    // without velocity or power.
    static void processNonDropJump(const DataFrame& frame, nlohmann::ordered_json& metrics,
                                   nlohmann::ordered_json& annotations, int plateCount,
                                   const DataFrame& trialFrame, double takeoffTime,
                                   double landingTime, double bodyMass, double bodyWeight,
                                   double bodyWeightSd);

    // Unweighting, braking and propulsion of a countermovement jump: their durations and
    // phase metrics, the eccentric phase (unweighting and braking together, with power, work
    // and impulse as magnitudes), the rates of force development, the depth at the lowest
    // point and, on two plates, the left/right phase metrics; the phase boundaries and peak
    // times go into the annotations. Entries replace those of the whole-jump stage. Throws
    // when the phases cannot be found (see identifyJumpPhases) or the net impulse never
    // turns negative. Returns `metrics`.
    static nlohmann::ordered_json& cmjAdjustment(nlohmann::ordered_json& metrics,
                                                 nlohmann::ordered_json& annotations,
                                                 const DataFrame& frame, int plateCount,
                                                 double minimumForceTime, double peakForceTime,
                                                 double bodyWeight);

    // Propulsion of a squat jump, from the first sample 20 N above body weight to take-off:
    // its phase metrics, and contact time, reactive strength and the times to peak measured
    // from that start in place of the whole-jump values. Returns `metrics`.
    static nlohmann::ordered_json& sjAdjustment(nlohmann::ordered_json& metrics,
                                                nlohmann::ordered_json& annotations,
                                                const DataFrame& frame, int plateCount,
                                                double takeoffTime, double bodyWeight);

    // The unweighting end (lowest velocity up to the minimum force time; without velocity the
    // last sample from the minimum force time to the peak force time at or below the first
    // sample's force) and the braking end (last sample of negative net impulse). Throws
    // StateError "Could not identify unweighting end" or "No braking end time found in jump"
    // (no impulse column).
    static JumpPhaseBoundaries identifyJumpPhases(const DataFrame& frame, double minimumForceTime,
                                                  double peakForceTime);

    // Metrics of the samples with phaseStart ≤ t ≤ phaseEnd: peak and mean force, velocity
    // and power (the braking phase's peak power is the most negative), work, net impulse by
    // trapezoids, times to peak and rate of force development, plate impulses on two plates;
    // for a propulsive phase with a positive impulse also its two halves (P1, P2), whose
    // split and peak times go into `annotations` when given. Empty when no sample lies in the
    // phase. Throws StateError when the phase has samples but the frame has no velocity.
    static nlohmann::ordered_json calculatePhaseMetrics(
        const DataFrame& frame, bool isBraking, double bodyWeight, double phaseEnd,
        double phaseStart, nlohmann::ordered_json* annotations = nullptr);

    // Running trapezoid integral of equally spaced values: 0, then each step adds
    // (values[i−1] + values[i]) × dx / 2. As long as the input, except that an empty input
    // gives the single entry 0.
    static std::vector<double> cumulativeTrapezoid(std::span<const double> values, double dx);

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
