#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/force_unit.h"

namespace vg {

class JumpPlotAnnotations;
class SingleJumpResult;

// The force of a jump against the velocity or the displacement of the body's centre of mass,
// from standstill up to takeoff, split by phase: the points of the force–velocity and
// force–displacement loops of one jump and of the overlays of two.
//
// Velocity is integrated from the first raw sample as v += (F / m − 9.81) / fs, displacement
// as s += v / fs (after v's update); m is the jump's body mass.
enum class LoopPhase { unweighting, braking, propulsive };
enum class LoopKind { forceVelocity, forceDisplacement };

struct LoopPoint {
    double x;  // velocity in m/s, or displacement in cm
    double y;  // total force in the display unit

    friend bool operator==(const LoopPoint&, const LoopPoint&) = default;
};

struct LoopSegment {
    LoopPhase phase;
    std::vector<LoopPoint> points;
};

// Sample indices of a jump's phase ends, rounded to the nearest sample (halves away from zero).
struct LoopCut {
    std::size_t takeoffIndex;  // first sample not plotted
    std::optional<long long> unweightingEndIndex;
    std::optional<long long> brakingEndIndex;
};

// The "body_mass" metric in kg when it has a value; otherwise the "body_weight" annotation in
// newtons (735.75 N when it has none) divided by 9.80665.
double loopBodyMass(const SingleJumpResult& jump);

// One velocity per sample, m/s; empty for a mass or a rate that is not positive and finite.
std::vector<double> integrateVelocity(const std::vector<double>& totalForce, double bodyMass,
                                      double sampleRate);
// One displacement per velocity, in centimetres.
std::vector<double> integrateDisplacementCm(const std::vector<double>& velocity, double sampleRate);

// Takeoff (the sample count when unknown), unweighting end and braking end (the
// "braking_end_time" annotation less the plot start) as sample indices.
LoopCut loopCut(const JumpPlotAnnotations& annotations, double sampleRate, std::size_t sampleCount);

// The points of samples 0 up to the takeoff, grouped unweighting (up to and with the
// unweighting end), braking (up to and with the braking end), propulsive; empty groups are
// left out and the others come in that order. `x` holds the velocities or displacements,
// `totalForce` the newtons, converted by `forceFactor`.
std::vector<LoopSegment> splitLoop(const std::vector<double>& x,
                                   const std::vector<double>& totalForce, const LoopCut& cut,
                                   double forceFactor);

// The loop of a jump in a force unit; empty when the jump has no raw data or no samples, or
// its body mass is 0 (or not a positive finite number).
std::vector<LoopSegment> jumpLoop(const SingleJumpResult& jump, LoopKind kind, ForceUnit unit);

}  // namespace vg
