/*
 * Turns a jump's force recording into the points of a force loop by integrating over time.
 * jumpLoop() runs the whole chain: body mass, velocity, displacement if wanted, the cut indices,
 * then the split into phases. The steps are free functions without shared state and pass lists in
 * which position i is sample i, so each must keep that order. An empty list means that no loop can
 * be computed.
 */
#include "results/jump_loop_series.h"

#include <cmath>

#include "core/gravity.h"
#include "core/single_jump_result.h"

namespace vg {

namespace {

// A body weight of 75 kg, of the rounded g, for jumps that carry none.
constexpr double kDefaultBodyWeight = 735.75;

// Non-finite times are refused since std::llround has no defined result for them. Negative indices
// are kept for the caller to handle. At 250 Hz, 0.25 s is 62.5 samples and gives 63.
std::optional<long long> sampleIndex(std::optional<double> seconds, double sampleRate) {
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    // std::llround rounds halves away from zero.
    return std::llround(*seconds * sampleRate);
}

}  // namespace

// A recorded mass wins over one derived from the weight. It is returned unchecked;
// integrateVelocity() rejects a value that is not positive and finite.
double loopBodyMass(const SingleJumpResult& jump) {
    if (const std::optional<double> mass = jump.metricTable.field("body_mass").rawValue)
        return *mass;
    const double weight = jump.plotAnnotations.bodyWeight.rawValue.value_or(kDefaultBodyWeight);
    return weight / gravity::kStandard;
}

std::vector<double> integrateVelocity(const std::vector<double>& totalForce, double bodyMass,
                                      double sampleRate) {
    std::vector<double> velocity;
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!(bodyMass > 0) || !std::isfinite(bodyMass) || !(sampleRate > 0) ||
        !std::isfinite(sampleRate))
        return velocity;
    velocity.reserve(totalForce.size());
    double v = 0;
    for (const double force : totalForce) {
        // Net acceleration times the sample interval, summed from a standing start. At 75 kg, 1500
        // N gives 20 m/s² less gravity, about 10.2, or 0.0102 m/s per sample at 1000 Hz. An error
        // in the mass adds up over all later samples.
        v += (force / bodyMass - gravity::kForceLoop) / sampleRate;
        velocity.push_back(v);
    }
    return velocity;
}

std::vector<double> integrateDisplacementCm(const std::vector<double>& velocity,
                                            double sampleRate) {
    std::vector<double> displacement;
    if (!(sampleRate > 0))
        return displacement;
    displacement.reserve(velocity.size());
    double s = 0;
    for (const double v : velocity) {
        s += v / sampleRate;
        // The sum stays in metres and only the output is scaled: 0.5 m/s at 100 Hz adds 0.005 m,
        // shown as 0.5 cm.
        displacement.push_back(100 * s);
    }
    return displacement;
}

LoopCut loopCut(const JumpPlotAnnotations& annotations, double sampleRate,
                std::size_t sampleCount) {
    LoopCut cut{sampleCount, std::nullopt, std::nullopt};
    // Without a takeoff time the cut stays at the sample count. A negative index becomes 0, giving
    // an empty loop, because converting it to an unsigned type would give a huge one.
    if (const auto takeoff = sampleIndex(annotations.takeoffTime(), sampleRate))
        cut.takeoffIndex = *takeoff <= 0 ? 0 : static_cast<std::size_t>(*takeoff);
    cut.unweightingEndIndex = sampleIndex(annotations.unweightEndTime(), sampleRate);
    // This time is read directly from the annotation, so the plot's start is subtracted: 3.2 s
    // with a start at 2.0 s is 1.2 s, sample 1200 at 1000 Hz.
    if (const PlotAnnotation* brakingEnd = annotations.annotation("braking_end_time");
        brakingEnd != nullptr && brakingEnd->time && std::isfinite(*brakingEnd->time))
        cut.brakingEndIndex =
            sampleIndex(*brakingEnd->time - annotations.plotStartTime, sampleRate);
    return cut;
}

std::vector<LoopSegment> splitLoop(const std::vector<double>& x,
                                   const std::vector<double>& totalForce, const LoopCut& cut,
                                   double forceFactor) {
    // The phase value is used as the index into this list, so its order must match LoopPhase.
    std::vector<LoopSegment> groups{
        {LoopPhase::unweighting, {}}, {LoopPhase::braking, {}}, {LoopPhase::propulsive, {}}};
    for (std::size_t i = 0; i < cut.takeoffIndex && i < totalForce.size() && i < x.size(); ++i) {
        // Signed, because the phase ends can be negative and would wrap in an unsigned comparison.
        // Ends are inclusive: with 300 and 500, samples 0 to 300 are unweighting, 301 to 500
        // braking, the rest propulsive. A missing end skips its phase.
        const long long index = static_cast<long long>(i);
        LoopPhase phase = LoopPhase::propulsive;
        if (cut.unweightingEndIndex && index <= *cut.unweightingEndIndex)
            phase = LoopPhase::unweighting;
        else if (cut.brakingEndIndex && index <= *cut.brakingEndIndex)
            phase = LoopPhase::braking;
        groups[static_cast<std::size_t>(phase)].points.push_back(
            {x[i], totalForce[i] * forceFactor});
    }
    std::vector<LoopSegment> segments;
    for (LoopSegment& group : groups) {
        if (!group.points.empty())
            segments.push_back(std::move(group));
    }
    return segments;
}

std::vector<LoopSegment> jumpLoop(const SingleJumpResult& jump, LoopKind kind, ForceUnit unit) {
    const std::shared_ptr<const RawData> raw = jump.rawData();
    if (!raw || raw->sampleCount() == 0)
        return {};
    const double rate = jump.sampleRate;
    const std::vector<double>& force = raw->totalForce();
    std::vector<double> x = integrateVelocity(force, loopBodyMass(jump), rate);
    if (x.empty())
        return {};
    if (kind == LoopKind::forceDisplacement)
        x = integrateDisplacementCm(x, rate);
    return splitLoop(x, force, loopCut(jump.plotAnnotations, rate, raw->sampleCount()),
                     displayFactor(unit));
}

}  // namespace vg
