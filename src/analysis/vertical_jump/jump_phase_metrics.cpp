// The metric stages of jumps that start from standing: whole-jump metrics, the phases of a
// countermovement and of a squat jump, and the split of the propulsive phase.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/vertical_jump/displacement_metrics.h"
#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/jump_metrics_processor.h"
#include "analysis/vertical_jump/landing_metrics_processor.h"
#include "analysis/vertical_jump/sided_metrics.h"
#include "core/errors.h"
#include "core/gravity.h"

namespace vg {

using jump_detail::firstIndexOfMax;
using jump_detail::firstIndexOfMin;
using jump_detail::hasPlate2;
using jump_detail::meanOf;
using jump_detail::plate2At;
using jump_detail::writeSided;
using nlohmann::ordered_json;

namespace {

constexpr double kSquatPushMargin = 20;  // N above body weight where a squat push starts
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The first `rows` entries of a derived column, which must hold at least that many.
std::span<const double> derivedColumn(const std::optional<FrameColumn>& column, std::size_t rows,
                                      const char* missing) {
    // A column longer than `rows` is accepted and cut, so its indices match the frame's samples. A
    // missing or shorter one throws before any element is read.
    if (!column || column->size() < rows)
        throw StateError(missing);
    return column->values().first(rows);
}

// Velocity for each sample of the frame. Throws StateError when the column is absent or shorter
// than the frame, so callers may index it up to `length() - 1`.
std::span<const double> velocityOf(const DataFrame& frame) {
    return derivedColumn(frame.velocity(), frame.length(), "Velocity data not available");
}

// The last entry of a derived column; 0 without the column or with an empty one.
double lastOf(const std::optional<FrameColumn>& column) {
    return column && !column->empty() ? column->data()[column->size() - 1] : 0.0;
}

// Product sample by sample. The length of `a` alone bounds the loop, so `b` must be at least as
// long.
std::vector<double> productOf(std::span<const double> a, std::span<const double> b) {
    std::vector<double> product(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        product[i] = a[i] * b[i];
    return product;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool isSymmetryIndex(std::string_view key) {
    return key.ends_with("_symmetry_index");
}

// Magnitudes in place of negative values for the keys naming one of `quantities`. Symmetry
// indices keep their sign: it tells which side is larger.
void makeMagnitudes(ordered_json& map, std::initializer_list<std::string_view> quantities) {
    for (auto& [key, value] : map.items()) {
        // The number test has to come before `get<double>`, which throws on a null or a string.
        // Written as a negated comparison, the last test skips NaN along with zero and positive
        // values.
        if (isSymmetryIndex(key) || !value.is_number() || !(value.get<double>() < 0))
            continue;
        for (const std::string_view quantity : quantities) {
            // Matches any part of the key, so "power" reaches both "peak_eccentric_power" and
            // "avg_eccentric_power".
            if (contains(key, quantity)) {
                value = std::abs(value.get<double>());
                break;
            }
        }
    }
}

// The braking-phase map of the whole eccentric phase under its own names.
ordered_json asEccentric(const ordered_json& braking) {
    ordered_json eccentric = ordered_json::object();
    for (const auto& [key, value] : braking.items()) {
        std::string renamed = key;
        constexpr std::string_view from = "braking";
        constexpr std::string_view to = "eccentric";
        // Replaces each occurrence in the key and resumes the search behind the inserted word, so
        // "peak_braking_force" becomes "peak_eccentric_force" and no replaced text is scanned
        // again.
        for (std::size_t at = renamed.find(from); at != std::string::npos;
             at = renamed.find(from, at + to.size())) {
            renamed.replace(at, from.size(), to);
        }
        eccentric[renamed] = value;
    }
    // Power, work and impulse lose their minus sign here. Velocity is not listed, so
    // "min_eccentric_velocity" stays negative for a downward movement.
    makeMagnitudes(eccentric, {"power", "work", "impulse"});
    return eccentric;
}

// Writes every entry of `from` into `into`; an existing key keeps its place.
void merge(ordered_json& into, const ordered_json& from) {
    for (const auto& [key, value] : from.items())
        into[key] = value;
}

// The samples of one phase, with the figures derived from them.
struct PhaseSamples {
    // The four vectors run in parallel: index i means the same sample in each of them.
    std::vector<double> force;
    std::vector<double> velocity;
    std::vector<double> time;
    // Force times velocity of the same sample, hence negative while the body moves down.
    std::vector<double> power;
};

// Copies the samples whose time lies in [phaseStart, phaseEnd]. Both ends count, so two phases
// that meet at a sample, such as braking and propulsion, both contain it.
PhaseSamples phaseSamples(const DataFrame& frame, double phaseStart, double phaseEnd) {
    PhaseSamples phase;
    const double* time = frame.time().data();
    const double* force = frame.totalForce().data();
    std::span<const double> velocity;
    for (std::size_t i = 0; i < frame.length(); ++i) {
        if (!(phaseStart <= time[i] && time[i] <= phaseEnd))
            continue;
        // Fetched at the first matching sample, so a phase without samples comes back empty
        // instead of throwing over a missing velocity column.
        if (velocity.empty())
            velocity = velocityOf(frame);
        phase.force.push_back(force[i]);
        phase.velocity.push_back(velocity[i]);
        phase.time.push_back(time[i]);
        phase.power.push_back(force[i] * velocity[i]);
    }
    return phase;
}

// Sum of the trapezoids of the net force over neighbouring samples, with the running sums
// (0 at the first sample).
std::vector<double> runningNetImpulse(const PhaseSamples& phase, double bodyWeight) {
    std::vector<double> running(phase.time.size(), 0.0);
    for (std::size_t i = 1; i < running.size(); ++i) {
        // Uses the real time step between the two samples, so uneven spacing is handled. With body
        // weight 700 and forces 700, 900, 800 at times 0, 0.01, 0.02, the terms are 1 and 1.5 and
        // the running sums 0, 1, 2.5.
        const double term = ((phase.force[i - 1] - bodyWeight) + (phase.force[i] - bodyWeight)) /
                            2 * (phase.time[i] - phase.time[i - 1]);
        running[i] = running[i - 1] + term;
    }
    return running;
}

// Peak and mean of one series over the samples [from, to].
struct HalfFigures {
    double peak;
    double mean;
    std::size_t peakAt;  // counted from `from`
};

// `to` is included, hence the + 1 in the length. Needs from <= to and `to` below the size of
// `values`, because the subtraction is unsigned and the span is not checked.
HalfFigures halfFigures(const std::vector<double>& values, std::size_t from, std::size_t to) {
    const std::span<const double> half(values.data() + from, to - from + 1);
    const std::size_t peakAt = firstIndexOfMax(half);
    return {half[peakAt], meanOf(half), peakAt};
}

// The figures of one propulsive half under its prefix ("p1_", "p2_"), in table order.
void writeHalf(ordered_json& metrics, const std::string& prefix, double duration,
               const HalfFigures& force, const HalfFigures& velocity, const HalfFigures& power,
               double impulse) {
    metrics[prefix + "duration"] = duration;
    metrics[prefix + "peak_force"] = force.peak;
    metrics[prefix + "avg_force"] = force.mean;
    metrics[prefix + "peak_velocity"] = velocity.peak;
    metrics[prefix + "avg_velocity"] = velocity.mean;
    metrics[prefix + "peak_power"] = power.peak;
    metrics[prefix + "avg_power"] = power.mean;
    metrics[prefix + "impulse"] = impulse;
}

// A zero, negative or NaN divisor is replaced by 1, which returns the plain numerator: ratio(600,
// 0) is 600.
double ratio(double numerator, double divisor) {
    return numerator / (divisor > 0 ? divisor : 1.0);
}

// The first and second half of a propulsive phase with a positive impulse.
void splitPropulsion(const DataFrame& frame, const PhaseSamples& phase,
                     const std::vector<double>& runningImpulse, ordered_json& metrics,
                     ordered_json* annotations) {
    const std::vector<double>& tp = phase.time;
    const std::size_t n = tp.size();
    // The phase is split by time, not by sample count: the boundary k is the first sample at or
    // after the middle of the time span. For times 0, 1, 2, 3 the middle is 1.5 and k is 2.
    const double middle = (tp[0] + tp[n - 1]) / 2;
    std::size_t k = 0;
    while (k < n && !(tp[k] >= middle))
        ++k;
    // Falls back to the middle index when the search by time gives no boundary inside the phase.
    if (k < 1 || k >= n)
        k = n / 2;
    // Rules out an index outside the phase before `tp[k]` and `runningImpulse[k]` are read. With
    // one sample n / 2 is 0, and no half is written.
    if (!(0 < k && k < n))
        return;

    const double midTime = tp[k];
    // Sample k closes the first half and opens the second. The two durations therefore add up to
    // the whole phase, and no trapezoid is lost between the halves.
    const HalfFigures force1 = halfFigures(phase.force, 0, k);
    const HalfFigures velocity1 = halfFigures(phase.velocity, 0, k);
    const HalfFigures power1 = halfFigures(phase.power, 0, k);
    const HalfFigures force2 = halfFigures(phase.force, k, n - 1);
    const HalfFigures velocity2 = halfFigures(phase.velocity, k, n - 1);
    const HalfFigures power2 = halfFigures(phase.power, k, n - 1);
    const double duration1 = midTime - tp[0];
    const double duration2 = tp[n - 1] - midTime;
    const double impulse1 = runningImpulse[k];

    // The remainder of the whole phase, so the two halves add up to `propulsive_impulse`.
    // calculatePhaseMetrics must have stored that key before it calls this function.
    const double impulse2 = metrics["propulsive_impulse"].get<double>() - impulse1;
    writeHalf(metrics, "p1_", duration1, force1, velocity1, power1, impulse1);
    writeHalf(metrics, "p2_", duration2, force2, velocity2, power2, impulse2);
    metrics["p1_p2_force_ratio"] = ratio(force1.mean, force2.mean);
    metrics["p1_p2_velocity_ratio"] = ratio(velocity1.mean, velocity2.mean);
    metrics["p1_p2_power_ratio"] = ratio(power1.mean, power2.mean);
    metrics["p1_p2_duration_ratio"] = ratio(duration1, duration2);
    // The times are passed latest first: end, middle, start.
    if (hasPlate2(frame))
        merge(metrics, JumpMetricsProcessor::calculateP1P2BilateralMetrics(frame, tp[n - 1],
                                                                           midTime, tp[0]));

    if (annotations) {
        ordered_json& marks = *annotations;
        marks["propulsive_mid_time"] = midTime;
        marks["p1_peak_force_time"] = tp[force1.peakAt];
        marks["p1_peak_velocity_time"] = tp[velocity1.peakAt];
        marks["p1_peak_power_time"] = tp[power1.peakAt];
        // Positions in the second half are counted from k and need the offset: position 3 with k =
        // 40 is sample 43.
        marks["p2_peak_force_time"] = tp[k + force2.peakAt];
        marks["p2_peak_velocity_time"] = tp[k + velocity2.peakAt];
        marks["p2_peak_power_time"] = tp[k + power2.peakAt];
    }
}

// Time of the running best of a scan: a later sample takes over only on a strict improvement.
struct RunningBest {
    // Start it at the infinity that loses each comparison, so that the first finite candidate
    // takes over. If no candidate does, `time` keeps the value it was built with and serves as the
    // default.
    double value;
    double time;

    void offerHigher(double candidate, double at) {
        if (candidate > value) {
            value = candidate;
            time = at;
        }
    }
    void offerLower(double candidate, double at) {
        if (candidate < value) {
            value = candidate;
            time = at;
        }
    }
};

}  // namespace

// The values are sample indices, not times. From identifyJumpPhases, a braking end and propulsive
// start of -1 mean that no negative impulse was found.
ordered_json JumpPhaseBoundaries::toJson() const {
    return {{"unweight_start", unweightStart},
            {"unweight_end", unweightEnd},
            {"braking_start", brakingStart},
            {"braking_end", brakingEnd},
            {"propulsive_start", propulsiveStart}};
}

std::vector<double> JumpMetricsProcessor::cumulativeTrapezoid(std::span<const double> values,
                                                              double dx) {
    // Holds at least one element, so empty input gives a single 0. The values 1, 3, 5 with dx 0.5
    // give 0, 1, 3.
    std::vector<double> integral(std::max<std::size_t>(values.size(), 1), 0.0);
    for (std::size_t i = 1; i < values.size(); ++i)
        integral[i] = integral[i - 1] + (values[i - 1] + values[i]) * dx / 2;
    return integral;
}

// Reads the take-off state from the last sample, so `frame` has to end at take-off; the landing
// figures are taken from `trialFrame` instead. Velocity and power columns are required, while a
// missing impulse column counts as 0.
void JumpMetricsProcessor::processNonDropJump(const DataFrame& frame, ordered_json& metrics,
                                              ordered_json& annotations, int plateCount,
                                              const DataFrame& trialFrame, double takeoffTime,
                                              double landingTime, double bodyMass,
                                              double bodyWeight, double bodyWeightSd) {
    const std::size_t n = frame.length();
    // Has to precede the reads of the first and last sample: with no samples, `n - 1` would wrap
    // around to a huge index.
    if (n == 0)
        throw StateError("No element");
    const std::span<const double> t = frame.time().values();
    const std::span<const double> force = frame.totalForce().values();
    const std::span<const double> velocity = velocityOf(frame);
    const std::span<const double> power =
        derivedColumn(frame.power(), n, "Power data not available");

    // The last entry of the impulse column stands for the whole frame. The absolute value drops
    // its direction.
    const double netImpulse = std::abs(lastOf(frame.impulse()));
    const double flightTime = landingTime - takeoffTime;
    // Assumes that rise and fall take equally long, so the body falls for half the flight time. A
    // flight of 0.5 s means 0.25 s of falling, which is about 0.31 m.
    const double heightByFlight = gravity::kJumpHalf * (flightTime / 2) * (flightTime / 2);
    const double takeoffVelocity = velocity[n - 1];
    // Height from take-off speed, v² / 2g: 2.5 m/s gives about 0.32 m. Squaring drops the sign, so
    // a negative velocity would also yield a positive height.
    const double heightByImpulse = takeoffVelocity * takeoffVelocity / gravity::kJumpTwice;

    const std::size_t peakForceAt = firstIndexOfMax(force);
    const std::size_t peakVelocityAt = firstIndexOfMax(velocity);
    const std::size_t peakPowerAt = firstIndexOfMax(power);
    const double peakForce = force[peakForceAt];
    const double timeToPeakForce = t[peakForceAt] - t[0];
    const double contactTime = t[n - 1] - t[0];

    if (plateCount == 2) {
        writeSided(metrics, "net_impulse", std::abs(lastOf(frame.fp1Impulse())),
                   std::abs(lastOf(frame.fp2Impulse())));
        const std::span<const double> plate1 = frame.fp1().values();
        std::vector<double> plate2(n);
        for (std::size_t i = 0; i < n; ++i)
            plate2[i] = plate2At(frame, i);
        const std::size_t peak1 = firstIndexOfMax(plate1);
        const std::size_t peak2 = firstIndexOfMax(plate2);
        writeSided(metrics, "peak_force", plate1[peak1], plate2[peak2]);
        const double ttpf1 = t[peak1] - t[0];
        const double ttpf2 = t[peak2] - t[0];
        writeSided(metrics, "ttpf", ttpf1, ttpf2);
        // A plate whose peak is its first sample has no rise time; 0 is written for it instead of
        // dividing by zero.
        writeSided(metrics, "avg_rfd", ttpf1 == 0 ? 0.0 : (plate1[peak1] - plate1[0]) / ttpf1,
                   ttpf2 == 0 ? 0.0 : (plate2[peak2] - plate2[0]) / ttpf2);
        // There is one velocity for the whole body, so the power of a plate is its own force times
        // that shared velocity.
        const std::size_t peakPower1 = firstIndexOfMax(productOf(plate1, velocity));
        const std::size_t peakPower2 = firstIndexOfMax(productOf(plate2, velocity));
        writeSided(metrics, "time_to_peak_power", t[peakPower1] - t[0], t[peakPower2] - t[0]);
        metrics["jump_momentum"] = takeoffVelocity * bodyMass;
    }

    // Runs before the assignments below, which therefore win wherever both use the same key.
    LandingMetricsProcessor::process(bodyWeight, trialFrame, metrics, plateCount, landingTime);

    metrics["body_mass"] = bodyMass;
    metrics["flight_time"] = flightTime;
    metrics["net_impulse"] = netImpulse;
    metrics["jump_height_ft"] = heightByFlight;
    metrics["jump_height_ni"] = heightByImpulse;
    metrics["takeoff_velocity"] = takeoffVelocity;
    metrics["peak_force"] = peakForce;
    metrics["peak_velocity"] = velocity[peakVelocityAt];
    metrics["peak_power"] = power[peakPowerAt];
    metrics["relative_peak_power"] = power[peakPowerAt] / bodyMass;
    metrics["relative_peak_force"] = peakForce / (bodyMass * gravity::kJump);
    metrics["force_peak_power"] = force[peakPowerAt];
    metrics["velocity_peak_power"] = velocity[peakPowerAt];
    metrics["time_to_peak_power"] = t[peakPowerAt] - t[0];
    metrics["time_to_peak_force"] = timeToPeakForce;
    // A peak at the first sample divides by 0; the metric table leaves the value out.
    metrics["avg_rfd"] = (peakForce - force[0]) / timeToPeakForce;
    metrics["contact_time"] = contactTime;
    // A flight of 0.5 s after 0.8 s of contact gives 0.625. The modified index puts the height
    // from take-off velocity in place of the flight time. sjAdjustment overwrites both, and the
    // contact time, with figures counted from the start of the push.
    metrics["rsi"] = flightTime / contactTime;
    metrics["rsi_modified"] = heightByImpulse / contactTime;

    annotations["body_mass"] = bodyMass;
    annotations["body_weight"] = bodyWeight;
    annotations["body_weight_sd"] = bodyWeightSd;
    annotations["peak_power_time"] = t[peakPowerAt];
    annotations["peak_velocity_time"] = t[peakVelocityAt];
}

// Finds two boundaries and derives the rest: unweighting starts at sample 0, braking starts where
// unweighting ends, and propulsion starts where braking ends. Throws when the impulse column is
// absent, or when there is no velocity column and the force gives no end of unweighting.
JumpPhaseBoundaries JumpMetricsProcessor::identifyJumpPhases(const DataFrame& frame,
                                                             double minimumForceTime,
                                                             double peakForceTime) {
    const std::size_t n = frame.length();
    const double* t = frame.time().data();
    const double* force = frame.totalForce().data();

    std::ptrdiff_t unweightEnd = -1;
    if (frame.velocity()) {
        // The fastest downward movement up to the lowest force: on a normal jump the instant of
        // lowest force itself, since the descent keeps speeding up until the force is back at
        // body weight.
        const std::span<const double> velocity = velocityOf(frame);
        std::optional<std::size_t> lowest;
        for (std::size_t i = 0; i < n; ++i) {
            // The strict comparison keeps the first of equally low velocities.
            if (t[i] <= minimumForceTime && (!lowest || velocity[i] < velocity[*lowest]))
                lowest = i;
        }
        // Sample 0 stands in when no sample lies at or before `minimumForceTime`.
        unweightEnd = static_cast<std::ptrdiff_t>(lowest.value_or(0));
    } else {
        // Without velocity, takes the last sample between the lowest and the peak force that is
        // still no higher than the first sample, which serves as the standing level. For forces
        // 700, 300, 600, 900 that is the 600. Testing `i-- > 0` lets the unsigned index reach 0
        // without wrapping.
        for (std::size_t i = n; i-- > 0;) {
            if (minimumForceTime <= t[i] && t[i] <= peakForceTime && force[i] <= force[0]) {
                unweightEnd = static_cast<std::ptrdiff_t>(i);
                break;
            }
        }
        if (unweightEnd < 0)
            throw StateError("Could not identify unweighting end");
    }

    if (!frame.impulse())
        throw StateError("No braking end time found in jump");
    const std::span<const double> impulse = frame.impulse()->values();
    std::ptrdiff_t brakingEnd = -1;
    // Starting from rest, net impulse is mass times velocity, so its last negative sample marks
    // the end of the downward movement. The scan is limited to the shorter of column and frame, so
    // the index is valid for both. If nothing is negative the result stays -1, which the caller
    // must check.
    for (std::size_t i = std::min(impulse.size(), n); i-- > 0;) {
        if (impulse[i] < 0) {
            brakingEnd = static_cast<std::ptrdiff_t>(i);
            break;
        }
    }
    return {0, unweightEnd, unweightEnd, brakingEnd, brakingEnd};
}

// Cuts the jump at the end of unweighting (tU) and the end of braking (tB), and computes each
// phase with the shared phase functions. `metrics` is written after all calculations are done, so
// an exception leaves it unchanged; `annotations` may already hold the marks of the propulsive
// split by then.
ordered_json& JumpMetricsProcessor::cmjAdjustment(ordered_json& metrics, ordered_json& annotations,
                                                  const DataFrame& frame, int plateCount,
                                                  double minimumForceTime, double peakForceTime,
                                                  double bodyWeight) {
    const JumpPhaseBoundaries phases = identifyJumpPhases(frame, minimumForceTime, peakForceTime);
    // Must come before the casts below, where -1 would turn into a huge index. Passing it also
    // proves that the frame has a sample, so `t[0]` and `t[n - 1]` exist.
    if (phases.brakingEnd < 0)
        throw StateError("The net impulse never turns negative before take-off");
    const std::size_t n = frame.length();
    const std::span<const double> t = frame.time().values();
    const std::span<const double> force = frame.totalForce().values();
    const std::span<const double> velocity = velocityOf(frame);
    const auto unweightEnd = static_cast<std::size_t>(phases.unweightEnd);
    const auto brakingEnd = static_cast<std::size_t>(phases.brakingEnd);
    const double t0 = t[0];
    const double tU = t[unweightEnd];
    const double tB = t[brakingEnd];
    const double tT = t[n - 1];

    RunningBest minUnweightForce{kInfinity, t0};
    for (std::size_t i = 0; i < n; ++i) {
        if (t[i] <= tU)
            minUnweightForce.offerLower(force[i], t[i]);
    }

    // Downward movement makes velocity and power negative, so their extremes are the lowest
    // values, while force is sought at its highest. Just the times of these bests are used below,
    // so an infinity left in `value` does not reach the output.
    RunningBest eccentricVelocity{kInfinity, t0};
    RunningBest eccentricForce{-kInfinity, t0};
    RunningBest eccentricPower{kInfinity, t0};
    RunningBest brakingForce{-kInfinity, tU};
    RunningBest brakingPower{kInfinity, tU};
    for (std::size_t i = 0; i < n && !(t[i] > tB); ++i) {
        const double power = force[i] * velocity[i];
        eccentricVelocity.offerLower(velocity[i], t[i]);
        eccentricForce.offerHigher(force[i], t[i]);
        eccentricPower.offerLower(power, t[i]);
        // Braking is the part of the eccentric phase from tU on, so one pass serves both. If no
        // sample qualifies, the braking marks stay at tU.
        if (t[i] >= tU) {
            brakingForce.offerHigher(force[i], t[i]);
            brakingPower.offerLower(power, t[i]);
        }
    }
    RunningBest propulsiveForce{-kInfinity, tB};
    RunningBest propulsivePower{-kInfinity, tB};
    for (std::size_t i = 0; i < n; ++i) {
        // The sample at tB counts for propulsion too, as it does in phaseSamples.
        if (t[i] >= tB) {
            propulsiveForce.offerHigher(force[i], t[i]);
            propulsivePower.offerHigher(force[i] * velocity[i], t[i]);
        }
    }

    // These calls take the end of the phase before its start: braking runs from tU to tB,
    // eccentric from t0 to tB.
    const ordered_json braking = calculatePhaseMetrics(frame, true, bodyWeight, tB, tU);
    const ordered_json eccentric =
        asEccentric(calculatePhaseMetrics(frame, true, bodyWeight, tB, t0));
    // `annotations` is passed for this phase alone, because calculatePhaseMetrics writes marks
    // just when it splits a propulsive phase.
    const ordered_json propulsive =
        calculatePhaseMetrics(frame, false, bodyWeight, tT, tB, &annotations);
    // With one plate these stay empty objects, and the merge below adds nothing for them.
    ordered_json bilateralBraking = ordered_json::object();
    ordered_json bilateralEccentric = ordered_json::object();
    ordered_json bilateralPropulsive = ordered_json::object();
    if (plateCount == 2) {
        bilateralBraking = calculateBilateralPhaseMetrics(frame, true, "braking", tB, tU);
        bilateralEccentric = calculateBilateralPhaseMetrics(frame, true, "eccentric", tB, t0);
        makeMagnitudes(bilateralEccentric, {"power", "work"});
        bilateralPropulsive = calculateBilateralPhaseMetrics(frame, false, "propulsive", tT, tB);
    }
    const ordered_json rfd = calculateRFDMetrics(frame, plateCount, minimumForceTime, tB);
    const ordered_json depth =
        DisplacementMetrics::calculateDisplacementDepthMetrics(frame, brakingEnd, bodyWeight);

    // The relative values are fractions of body weight: a lowest force of 210 N at a body weight
    // of 700 N gives 0.3.
    ordered_json gathered = {
        {"unweight_duration", tU - t0},
        {"min_unweight_force", minUnweightForce.value},
        {"relative_min_unweight_force", minUnweightForce.value / bodyWeight},
        {"braking_duration", tB - tU},
        {"propulsive_duration", tT - tB},
        {"displacement_depth", depth.at("displacement_depth")},
        {"force_at_min_displacement", depth.at("force_at_min_displacement")},
        {"relative_force_at_min_displacement", depth.at("relative_force_at_min_displacement")},
    };
    // Where parts share a key, the later one in this list wins. The reference wrappers keep the
    // maps from being copied into the list.
    for (const ordered_json& part :
         {std::cref(braking), std::cref(eccentric), std::cref(propulsive), std::cref(rfd),
          std::cref(bilateralBraking), std::cref(bilateralEccentric),
          std::cref(bilateralPropulsive)}) {
        merge(gathered, part);
    }
    merge(metrics, gathered);

    annotations["braking_end_time"] = tB;
    annotations["unweight_end_time"] = tU;
    annotations["propulsive_end_time"] = tT;
    annotations["time_at_min_displacement"] = depth.at("time_at_min_displacement");
    annotations["min_unweight_force_time"] = minUnweightForce.time;
    annotations["eccentric_peak_velocity_time"] = eccentricVelocity.time;
    annotations["peak_eccentric_force_time"] = eccentricForce.time;
    annotations["peak_eccentric_power_time"] = eccentricPower.time;
    annotations["peak_braking_force_time"] = brakingForce.time;
    annotations["peak_braking_power_time"] = brakingPower.time;
    annotations["peak_propulsive_force_time"] = propulsiveForce.time;
    annotations["peak_propulsive_power_time"] = propulsivePower.time;
    return metrics;
}

// Measures the jump from the start of the push instead of the first sample of the frame, and
// overwrites the contact, index and peak time entries accordingly. `metrics` should already hold
// `flight_time` and `jump_height_ni`; a missing one counts as 0 and makes its index 0.
ordered_json& JumpMetricsProcessor::sjAdjustment(ordered_json& metrics, ordered_json& annotations,
                                                 const DataFrame& frame, int plateCount,
                                                 double takeoffTime, double bodyWeight) {
    const std::size_t n = frame.length();
    const double* force = frame.totalForce().data();
    std::size_t start = 0;
    // With a body weight of 700 N the push starts at the first sample of 720 N or more.
    while (start < n && !(force[start] >= bodyWeight + kSquatPushMargin))
        ++start;
    // If the force never gets that high, the whole frame counts as the push.
    if (start == n)
        start = 0;
    const double startTime = frame.time()[start];
    const double duration = takeoffTime - startTime;

    const ordered_json propulsive =
        calculatePhaseMetrics(frame, false, bodyWeight, takeoffTime, startTime, &annotations);
    ordered_json bilateral = ordered_json::object();
    if (plateCount == 2)
        bilateral =
            calculateBilateralPhaseMetrics(frame, false, "propulsive", takeoffTime, startTime);

    // A push from 0.9 s to a take-off at 1.2 s lasts 0.3 s; with a flight of 0.45 s the index
    // below is 1.5.
    metrics["contact_time"] = duration;
    metrics["rsi"] = metrics.value("flight_time", 0.0) / duration;
    metrics["rsi_modified"] = metrics.value("jump_height_ni", 0.0) / duration;

    std::optional<std::pair<double, double>> peakTimes;
    // Without a power column the peak entries already in the map are left alone and no peak marks
    // are added.
    if (frame.power()) {
        const std::span<const double> power =
            derivedColumn(frame.power(), n, "Power data not available");
        const std::span<const double> t = frame.time().values();
        // The search skips the samples before the push, so a higher value there cannot win. The
        // result is counted from `start` and has to be shifted back to a frame index.
        const std::size_t peakPowerAt = start + firstIndexOfMax(power.subspan(start));
        const std::size_t peakForceAt =
            start + firstIndexOfMax(frame.totalForce().values().subspan(start));
        const double timeToPeakForce = t[peakForceAt] - startTime;
        metrics["time_to_peak_power"] = t[peakPowerAt] - startTime;
        metrics["time_to_peak_force"] = timeToPeakForce;
        // When the peak is the first sample of the push there is nothing to divide by, and an
        // `avg_rfd` already in the map stays.
        if (timeToPeakForce > 0)
            metrics["avg_rfd"] = (force[peakForceAt] - force[start]) / timeToPeakForce;
        peakTimes = {t[peakForceAt], t[peakPowerAt]};
    }

    metrics["propulsive_start_time"] = startTime;
    metrics["propulsive_duration"] = duration;
    merge(metrics, propulsive);
    merge(metrics, bilateral);

    annotations["propulsive_start_time"] = startTime;
    annotations["propulsive_end_time"] = takeoffTime;
    if (peakTimes) {
        annotations["peak_propulsive_force_time"] = peakTimes->first;
        annotations["peak_propulsive_power_time"] = peakTimes->second;
    }
    return metrics;
}

// Cuts the samples of the phase out of the frame, derives power and running impulse, and stores
// the figures under keys built from the phase name. A phase without samples gives an empty object,
// so its keys are absent rather than 0.
ordered_json JumpMetricsProcessor::calculatePhaseMetrics(const DataFrame& frame, bool isBraking,
                                                         double bodyWeight, double phaseEnd,
                                                         double phaseStart,
                                                         ordered_json* annotations) {
    ordered_json metrics = ordered_json::object();
    const PhaseSamples phase = phaseSamples(frame, phaseStart, phaseEnd);
    if (phase.time.empty())
        return metrics;
    const std::string name = isBraking ? "braking" : "propulsive";

    const std::size_t peakForceAt = firstIndexOfMax(phase.force);
    // Power is negative while the body moves down, so the strongest braking power is the lowest
    // value.
    const std::size_t peakPowerAt =
        isBraking ? firstIndexOfMin(phase.power) : firstIndexOfMax(phase.power);
    const double velocityPeak = isBraking ? phase.velocity[firstIndexOfMin(phase.velocity)]
                                          : phase.velocity[firstIndexOfMax(phase.velocity)];
    const double meanPower = meanOf(phase.power);
    const std::vector<double> runningImpulse = runningNetImpulse(phase, bodyWeight);
    const double timeToPeakForce = phase.time[peakForceAt] - phase.time[0];

    metrics["peak_" + name + "_force"] = phase.force[peakForceAt];
    metrics["avg_" + name + "_force"] = meanOf(phase.force);
    // Gives "min_braking_velocity" or "peak_propulsive_velocity", because the velocity extreme of
    // braking is its lowest value.
    metrics[(isBraking ? "min_" : "peak_") + name + "_velocity"] = velocityPeak;
    metrics["avg_" + name + "_velocity"] = meanOf(phase.velocity);
    metrics["peak_" + name + "_power"] = phase.power[peakPowerAt];
    metrics["avg_" + name + "_power"] = meanPower;
    // Mean power times the duration between the given boundaries, not between the first and last
    // sample found: -500 W over 0.2 s is -100 J.
    metrics[name + "_work"] = (phaseEnd - phaseStart) * meanPower;
    // The last running sum covers the whole phase; it is 0 when the phase has a single sample.
    metrics[name + "_impulse"] = runningImpulse.back();
    metrics["time_to_peak_" + name + "_force"] = timeToPeakForce;
    metrics["time_to_peak_" + name + "_power"] = phase.time[peakPowerAt] - phase.time[0];
    // Average slope from the first sample to the peak: a rise from 700 N to 1500 N in 0.2 s is
    // 4000 N/s. It is 0 when the phase starts at its peak.
    metrics[name + "_rfd"] =
        timeToPeakForce > 0 ? (phase.force[peakForceAt] - phase.force[0]) / timeToPeakForce : 0.0;

    if (hasPlate2(frame))
        merge(metrics, calculateBilateralImpulse(frame, name, phaseEnd, phaseStart));
    // Has to follow the impulse entry above, which splitPropulsion reads back. A positive impulse
    // also implies at least two samples, since a single one sums to 0.
    if (!isBraking && runningImpulse.back() > 0)
        splitPropulsion(frame, phase, runningImpulse, metrics, annotations);
    return metrics;
}

}  // namespace vg
