/*
 * Turns one detected jump into its JSON result map. processJump weighs the first half second of
 * the trial, decides the jump type, finds where the movement starts, integrates the force from
 * there to take-off and lets JumpMetricsProcessor fill the shared metrics and annotations. Each
 * step feeds the next, so their order is fixed, and the plate entries are pruned only after the
 * metrics have been written. Two body weights are in play: one decides the type, while the
 * quiet-standing mean gives the thresholds, the mass and the integration. A step that finds no
 * usable sample throws StateError, which ends the jump without a result.
 */
#include "analysis/vertical_jump/jump_processor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/jump_metrics_processor.h"
#include "analysis/vertical_jump/sided_metrics.h"
#include "core/errors.h"
#include "core/gravity.h"

namespace vg {

using nlohmann::ordered_json;

namespace {

constexpr double kJumpProcessorWeighingSeconds =
    0.5;                                    // s at the start of a trial that weigh the athlete
constexpr double kNobodyOnPlate = 10;       // N
constexpr double kStartMargin = 20;         // N from body weight that starts a movement
constexpr double kDropLead = 0.5;           // s before a drop-jump contact where integration starts
constexpr double kEarliestDropStart = 0.1;  // s
constexpr double kLightestMass = 1;         // kg, at or below this nothing is integrated
constexpr const char* kUnloadedWeighing =
    "the plate was unloaded during the 0.5 s that weigh the athlete (the recording starts too "
    "close to the jump, without a quiet stance before it), so the body weight cannot be "
    "measured";

// First time of a row for which the predicate holds.
template <class Predicate>
std::optional<double> firstTimeWhere(const DataFrame& frame, Predicate predicate) {
    // Predicates get only the time and the total force; the per-plate values are dropped here.
    const std::optional<std::size_t> row = frame.indexWhere(
        [&](std::size_t, double t, double total, double, double) { return predicate(t, total); });
    if (!row)
        return std::nullopt;
    return frame.time().data()[*row];
}

// Taking the standing weight off leaves the net force. Without this the impulse would keep growing
// while the athlete merely stands still.
std::vector<double> lowered(std::span<const double> values, double by) {
    std::vector<double> result(values.begin(), values.end());
    for (double& value : result)
        value -= by;
    return result;
}

// The frame the jump graph draws: on one plate, plate 1 carries whatever plate 2 measured.
DataFrame plotFrameOf(const DataFrame& trial, int plateCount) {
    // Only a one-plate analysis of a trial that still has a second column needs the merge below.
    if (plateCount == 2 || !trial.fp2())
        return trial;
    std::vector<double> plate1 = trial.fp1().toVector();
    for (std::size_t i = 0; i < plate1.size(); ++i)
        plate1[i] += jump_detail::plate2At(trial, i);
    return trial.copyWith({.fp1 = FrameColumn(std::move(plate1))});
}

// The fifteen entries every jump's annotations start with.
ordered_json startAnnotations(const JumpResult& jump, const std::string& jumpType, bool singlePlate,
                              const JumpStart& start, double depthPercent, double sjThreshold) {
    // ordered_json keeps insertion order, so the order of this list is the order in the output.
    return {{"jump_type", jumpType},
            {"leg_stance", jump.legStance},
            {"single_plate_used", singlePlate ? 1 : 0},
            {"flight_threshold", jump.flightThreshold},
            {"flight_zero_offset", jump.flightZeroOffset},
            {"peak_force_time", jump.peakForceTime},
            {"initiation_threshold", start.initiationThreshold},
            {"takeoff_time", jump.takeoffTime},
            {"landing_time", jump.landingTime},
            {"landing_peak_force_time", jump.landingPeakForceTime},
            {"jump_threshold_time", start.jumpThresholdTime},
            {"jump_start_time", start.jumpStartTime},
            {"minimum_force_time", jump.minimumForceTime},
            {"countermovement_depth_percent", depthPercent},
            {"sj_threshold_used", sjThreshold}};
}

}  // namespace

ordered_json JumpStart::toJson() const {
    return {{"initiation_threshold", initiationThreshold},
            {"jump_threshold_time", jumpThresholdTime},
            {"jump_start_time", jumpStartTime}};
}

JumpWeights calculateWeights(const DataFrame& frame) {
    // One row is enough: row 0 lies inside its own window, so count is at least 1 at the division
    // below.
    if (frame.length() == 0)
        throw StateError("No element");
    const double* time = frame.time().data();
    const double* total = frame.totalForce().data();
    // The window is counted from the first row's time because a trial need not begin at 0: one
    // that begins at 12.0 s is weighed up to and including 12.5 s.
    const double until = time[0] + kJumpProcessorWeighingSeconds;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < frame.length(); ++i) {
        if (time[i] <= until) {
            sum += total[i];
            ++count;
        }
    }
    const double mean = sum / static_cast<double>(count);
    // A small plate offset becomes exactly 0: a mean of 3 N gives 0, while a mean of 10 N is kept.
    return {mean < kNobodyOnPlate ? 0.0 : mean};
}

// The empty-plate check comes first, which also keeps a weight of 0 from calculateWeights out of
// the division by bodyWeight.
JumpTypeResult determineJumpType(std::optional<JumpType> override, double bodyWeight,
                                 double forceAtMinimum, double sjThreshold) {
    // Nobody stood on the plate before the jump: the athlete dropped onto it from a box.
    if (bodyWeight < kNobodyOnPlate)
        return {JumpType::dj, 0};
    // For 800 N of body weight and a lowest force of 560 N the depth is 240 / 800 * 100 = 30 %. It
    // turns negative when the force never falls below body weight.
    const double depth = (bodyWeight - forceAtMinimum) / bodyWeight * 100;
    // The depth must exceed the threshold: 30 % against a threshold of 30 is still sj.
    if (!override)
        return {depth > sjThreshold ? JumpType::cmj : JumpType::sj, depth};
    return {*override, *override == JumpType::dj ? 0.0 : depth};
}

// Each case returns the threshold, the time it was crossed and the time integration starts. The
// last two are equal for sj and cmj and differ only for dj, where the start is moved ahead of the
// contact.
JumpStart detectJumpStart(const DataFrame& frame, JumpType jumpType, double bodyWeight,
                          double peakForceTime, double minimumForceTime) {
    switch (jumpType) {
        case JumpType::sj: {
            const double threshold = bodyWeight + kStartMargin;
            const std::optional<double> time = firstTimeWhere(frame, [&](double t, double force) {
                // The limit at the push-off peak keeps the landing, which also exceeds the
                // threshold, from being taken as the start. At 800 N the first sample above 820 N
                // counts.
                return t <= peakForceTime && force > threshold;
            });
            if (!time)
                throw StateError("No jump start found (force never exceeded bodyweight + 20N)");
            return {threshold, *time, *time};
        }
        case JumpType::cmj: {
            const double threshold = bodyWeight - kStartMargin;
            const std::optional<double> time = firstTimeWhere(frame, [&](double t, double force) {
                // Samples after the minimum are shut out because the unloaded plate in flight
                // would also pass this test. At 800 N the first sample below 780 N counts.
                return t <= minimumForceTime && force < threshold;
            });
            if (!time)
                throw StateError(
                    "No jump start found (force never dropped below bodyweight - 20N)");
            return {threshold, *time, *time};
        }
        case JumpType::dj: {
            // Over an empty plate the weight is only residual offset, so a fixed 10 N marks the
            // contact. A dj chosen by override for an athlete weighing 700 N on the plate uses 720
            // N instead.
            const double threshold =
                bodyWeight > kNobodyOnPlate ? bodyWeight + kStartMargin : kNobodyOnPlate;
            const std::optional<double> time =
                firstTimeWhere(frame, [&](double, double force) { return force >= threshold; });
            if (!time)
                throw StateError("No jump threshold found in jump");
            const double start = *time - kDropLead;
            // A contact at 2.0 s starts integration at 1.5 s. A contact at 0.55 s would give 0.05
            // s, which is under the 0.1 s limit and becomes 0.
            return {threshold, *time, start < kEarliestDropStart ? 0.0 : start};
        }
        // determineJumpType returns this type only when the override asks for it. No start is
        // searched for, and the zeros below are returned.
        case JumpType::cmrj:
            break;
    }
    return {0, 0, 0};
}

// Integrates twice: net force to impulse, impulse over mass to velocity, velocity to displacement.
// Both begin at zero on the window's first row, so an error in the start time or the body weight
// carries through to all later values.
DataFrame integrateJumpData(const DataFrame& frame, double jumpStartTime, double bodyMass,
                            double takeoffTime, double bodyWeight, double plate1Weight,
                            double plate2Weight, double samplingRate) {
    // Both ends are inclusive, so the take-off row is the last one integrated.
    const DataFrame window = frame.where([&](std::size_t, double t, double, double, double) {
        return jumpStartTime <= t && t <= takeoffTime;
    });
    // A drop onto an empty plate gives a mass near 0, which would blow up the velocity. The
    // negated comparison sends a NaN mass this way too.
    if (!(bodyMass > kLightestMass))
        return window;

    // The step comes from the sampling rate and not from the time column, so the rows must be
    // evenly spaced and the rate above 0.
    const double dt = 1 / samplingRate;
    const auto integral = [dt](const std::vector<double>& values) {
        return JumpMetricsProcessor::cumulativeTrapezoid(values, dt);
    };
    std::vector<double> impulse = integral(lowered(window.totalForce().values(), bodyWeight));
    // Each plate is lowered by its own standing weight, not by half the body weight, so an uneven
    // but still stance adds no plate impulse.
    std::vector<double> plate1Impulse = integral(lowered(window.fp1().values(), plate1Weight));
    FrameColumn plate2Impulse;
    if (window.fp2())
        plate2Impulse = integral(lowered(window.fp2()->values(), plate2Weight));

    std::vector<double> velocity(impulse.size());
    // A net impulse of 200 N·s on 80 kg gives 2.5 m/s.
    for (std::size_t i = 0; i < impulse.size(); ++i)
        velocity[i] = impulse[i] / bodyMass;
    const double* total = window.totalForce().data();
    std::vector<double> power(std::min(window.length(), velocity.size()));
    // Power takes the full force, not the net force: 1600 N at 2.5 m/s is 4000 W.
    for (std::size_t i = 0; i < power.size(); ++i)
        power[i] = total[i] * velocity[i];
    // This must come before the copy below, which moves velocity away.
    std::vector<double> displacement = integral(velocity);

    return window.copyWith({.impulse = FrameColumn(std::move(impulse)),
                            .fp1Impulse = FrameColumn(std::move(plate1Impulse)),
                            .fp2Impulse = std::move(plate2Impulse),
                            .velocity = FrameColumn(std::move(velocity)),
                            .power = FrameColumn(std::move(power)),
                            .displacement = FrameColumn(std::move(displacement))});
}

void removeAllSymmetryMetricsIfSinglePlate(ordered_json& metrics, std::string_view legStance,
                                           bool singlePlate) {
    // The stance is matched by substring: "dual_leg" keeps its entries, while "left_leg",
    // "right_leg" and "unknown" lose them even on two plates.
    if (!singlePlate && legStance.find("dual") != std::string_view::npos)
        return;
    const auto isLateral = [](const std::string& key) {
        // The parts match anywhere in a key, so a new metric with one of them in its name is
        // dropped as well.
        for (const char* part : {"symmetry", "fp1_", "fp2_"}) {
            if (key.find(part) != std::string::npos)
                return true;
        }
        return false;
    };
    // Copying the survivors into a new object keeps their order and avoids erasing during the
    // loop. The values are moved out, so metrics is usable again only after the final assignment.
    ordered_json kept = ordered_json::object();
    for (auto& [key, value] : metrics.items()) {
        if (!isLateral(key))
            kept[key] = std::move(value);
    }
    metrics = std::move(kept);
}

ordered_json JumpProcessor::processJump(std::optional<JumpType> override, int plateCount,
                                        bool singlePlate, const JumpResult& jump,
                                        double samplingRate, double sjThreshold, bool withSeries) {
    const DataFrame& trial = jump.trialData;
    const QuietStandingWeights& weights = jump.quietStandingWeights;

    const JumpWeights start = calculateWeights(trial);
    // Someone stood on the plate (not a drop jump, which is weighed over the empty plate on
    // purpose), yet the plate was unloaded during the weighing: the mean would take zeros for
    // part of the body weight, and every velocity, height and power after it would be wrong.
    if (start.bodyWeight >= kNobodyOnPlate && jump.plateUnloadedWhileWeighing)
        throw StateError(kUnloadedWeighing);
    const double minimumForceTime = jump.minimumForceTime;
    // Exact comparison of doubles works because the minimum force time was taken from a row of
    // this trial. A recomputed or rounded time could miss its row.
    const std::optional<std::size_t> minimumRow = trial.indexWhere(
        [&](std::size_t, double t, double, double, double) { return t == minimumForceTime; });
    if (!minimumRow)
        throw StateError("No sample at the minimum force time");
    const double forceAtMinimum = trial.totalForce().data()[*minimumRow];
    const JumpTypeResult type =
        determineJumpType(override, start.bodyWeight, forceAtMinimum, sjThreshold);

    // From here on the quiet-standing mean is used; start.bodyWeight, which is cut to 0 below 10
    // N, served only the check and the type decision above.
    const double bodyWeight = weights.meanTotalForce;
    const JumpStart jumpStart =
        detectJumpStart(trial, type.jumpType, bodyWeight, jump.peakForceTime, minimumForceTime);
    const double bodyMass = bodyWeight / gravity::kJump;
    const DataFrame integrated =
        integrateJumpData(trial, jumpStart.jumpStartTime, bodyMass, jump.takeoffTime, bodyWeight,
                          weights.meanFp1, weights.meanFp2, samplingRate);

    const std::string jumpType = toJson(type.jumpType);
    ordered_json metrics = ordered_json::object();
    ordered_json annotations = startAnnotations(jump, jumpType, singlePlate, jumpStart,
                                                type.countermovementDepthPercent, sjThreshold);
    if (type.jumpType == JumpType::dj) {
        // This call takes annotations before metrics and landing before take-off, the reverse of
        // processNonDropJump. Both pairs share a type, so the compiler would not notice a swap.
        JumpMetricsProcessor::processDropJump(annotations, trial, integrated, metrics,
                                              jump.landingTime, jump.takeoffTime);
    } else {
        JumpMetricsProcessor::processNonDropJump(integrated, metrics, annotations, plateCount,
                                                 trial, jump.takeoffTime, jump.landingTime,
                                                 bodyMass, bodyWeight, weights.sdTotalForce);
        // A cmrj matches neither branch and keeps just the entries written by processNonDropJump.
        if (type.jumpType == JumpType::cmj) {
            JumpMetricsProcessor::cmjAdjustment(metrics, annotations, integrated, plateCount,
                                                minimumForceTime, jump.peakForceTime, bodyWeight);
        } else if (type.jumpType == JumpType::sj) {
            JumpMetricsProcessor::sjAdjustment(metrics, annotations, integrated, plateCount,
                                               jump.takeoffTime, bodyWeight);
        }
    }
    metrics["time_to_takeoff"] = jump.takeoffTime - jumpStart.jumpStartTime;
    // This has to follow every call that writes metrics, or plate entries added later would stay
    // in a one-plate result.
    removeAllSymmetryMetricsIfSinglePlate(metrics, jump.legStance, singlePlate);

    // The plot covers the whole trial, landing included, while integrated ends at take-off.
    const DataFrame plot = plotFrameOf(trial, plateCount);
    const std::int64_t plotStart =
        plot.length() == 0 ? 0 : roundToSampleCount(plot.time().data()[0] * samplingRate);
    ordered_json result = ordered_json::object();
    result["jump_type"] = jumpType;
    result["sampling_rate"] = samplingRate;
    result["plot_start_index"] = plotStart;
    // The last index is inclusive: a trial that starts at 12 s, sampled at 1000 Hz with 3000 rows,
    // runs from 12000 to 14999.
    result["plot_last_index"] = plotStart + static_cast<std::int64_t>(plot.length()) - 1;
    result["plot_annotations"] = std::move(annotations);
    result["metric_table"] = std::move(metrics);
    if (withSeries) {
        result["plot_data"] = plot.toJson();
        result["subplot_data"] = integrated.toJson();
    }
    return result;
}

}  // namespace vg
