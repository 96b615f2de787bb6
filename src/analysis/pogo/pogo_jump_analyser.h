#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "analysis/pogo/internal_pogo_jump_metrics.h"
#include "analysis/signal/data_frame.h"

namespace vg {

// The force series of the trimmed window, one entry per sample.
struct PogoTrimmedForces {
    std::span<const double> fp1;
    std::span<const double> fp2;
    std::span<const double> total;
};

// The pogo test on a dual plate: a countermovement jump followed by a series of short stiff
// hops. Finds the countermovement jump on the total force, detects the hops after it by
// thresholds (take-off below 20 N, landing at 30 N), keeps those with a plausible flight
// (at least 0.1 s) and ground contact (at least 0.05 s), measures each and trims the data to
// 1.3 s before the first and 1 s after the last hop.
//
// Returns the result map: "body_weight", "individual_jumps" (hop maps), "leg_stance",
// "trim_start_index" and "trimmed_raw_data" ({"time" from the first trimmed sample, "fp1",
// "fp2", "total"}); or, when the recording holds no usable hops, a map holding only "error"
// with the reason. `bodyWeight` is in newtons and compared with the forces directly. Throws
// ArgumentError only for a sample rate that is not a positive finite number. A plate-2
// column shorter than the frame counts as 0 N past its end, as in the frame's total.
nlohmann::ordered_json analysePogoJumps(const DataFrame& frame, double bodyWeight,
                                        double sampleRate);

// The metrics of one hop whose flight runs from takeoffIndex to landingIndex of the trimmed
// window, after `contactTime` seconds on the ground. The contact window is the
// round(fs × contact time) samples before the take-off.
InternalPogoJumpMetrics calculateJumpMetrics(const PogoTrimmedForces& forces,
                                             std::int64_t landingIndex,
                                             std::int64_t numberInSequence,
                                             std::int64_t takeoffIndex, double bodyWeight,
                                             double contactTime, double sampleRate);

// "dual_leg" when both plates carried more than 1 % of some hop's contact force,
// "left_leg" or "right_leg" when only one did, "unknown" otherwise.
std::string findStance(std::span<const InternalPogoJumpMetrics> hops);

}  // namespace vg
