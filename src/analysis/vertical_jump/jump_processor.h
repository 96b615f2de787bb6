#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_result.h"
#include "core/shared_enums.h"

namespace vg {

// Body weight read from the first half second of a trial, for deciding the jump type.
struct JumpWeights {
    double bodyWeight = 0;  // N; 0 when below 10 N (nobody on the plate)
};

// The decided type of a jump and how deep its countermovement went.
struct JumpTypeResult {
    JumpType jumpType = JumpType::cmj;
    double countermovementDepthPercent = 0;  // % of body weight lost at the lowest force
};

// Where the movement of a jump starts, on the recording's clock.
struct JumpStart {
    double initiationThreshold = 0;  // N, the force that marks the start
    double jumpThresholdTime = 0;    // s, the first sample past that force
    double jumpStartTime = 0;        // s, where integration starts (the athlete at rest)

    // {"initiation_threshold", "jump_threshold_time", "jump_start_time"}.
    nlohmann::ordered_json toJson() const;
};

// Turns one detected jump into its result map: type, plot window, annotations, metrics and
// the force tables of its graphs.
class JumpProcessor {
  public:
    // The result map {"jump_type", "sampling_rate", "plot_start_index", "plot_last_index",
    // "plot_annotations", "metric_table", "plot_data", "subplot_data"} of `jump`. The
    // override, when given, decides the type unless nobody stood on the plate at the start
    // (then it is a drop jump). Throws when the jump cannot be measured (no start found, no
    // velocity, phases not found, …); the jump then has no result. That includes a jump
    // whose first 0.5 s weigh at least 10 N (someone stood on the plate: not a drop jump) while
    // the plate was unloaded for part of them (JumpResult::plateUnloadedWhileWeighing): its
    // body weight would be taken partly from an empty plate.
    // Without `withSeries` the map leaves out "plot_data" and "subplot_data" (for a caller
    // that reads only the metrics); everything else is the same.
    static nlohmann::ordered_json processJump(std::optional<JumpType> override, int plateCount,
                                              bool singlePlate, const JumpResult& jump,
                                              double samplingRate, double sjThreshold,
                                              bool withSeries = true);
};

// The mean total force of the samples within 0.5 s of the frame's first time, 0 when it is
// below 10 N. Throws StateError "No element" for an empty frame.
JumpWeights calculateWeights(const DataFrame& frame);

// Drop jump with depth 0 when the starting body weight is below 10 N, whatever the override;
// else the override, or cmj when the depth (bodyWeight − forceAtMinimum) / bodyWeight × 100
// is above the sj threshold and sj otherwise. An override of dj has depth 0.
JumpTypeResult determineJumpType(std::optional<JumpType> override, double bodyWeight,
                                 double forceAtMinimum, double sjThreshold);

// The start of the movement by jump type: sj, the first sample up to the peak force time
// above bodyWeight + 20 N; cmj, the first sample up to the minimum force time below
// bodyWeight − 20 N; dj, 0.5 s before the first sample at or above bodyWeight + 20 N (10 N
// for a weight of 10 N or less), 0 when that is before 0.1 s; cmrj, all 0. Throws StateError
// with the reason when there is no such sample.
JumpStart detectJumpStart(const DataFrame& frame, JumpType jumpType, double bodyWeight,
                          double peakForceTime, double minimumForceTime);

// The samples from the jump start to take-off with the net impulses (total and per plate),
// velocity, power and displacement integrated by trapezoids from rest at the first sample.
// Only the four force columns when the body mass is 1 kg or less.
DataFrame integrateJumpData(const DataFrame& frame, double jumpStartTime, double bodyMass,
                            double takeoffTime, double bodyWeight, double plate1Weight,
                            double plate2Weight, double samplingRate);

// Removes the plate and symmetry entries ("fp1_", "fp2_", "symmetry") of a one-plate
// recording, and of a jump whose stance is not on both legs.
void removeAllSymmetryMetricsIfSinglePlate(nlohmann::ordered_json& metrics,
                                           std::string_view legStance, bool singlePlate);

}  // namespace vg
