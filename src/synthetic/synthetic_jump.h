#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/gravity.h"

// Physically consistent synthetic force–time recordings of vertical jumps, for tests,
// benchmarks and the example-recording generator. Forces are piecewise linear with every
// corner on a sample time, so trapezoidal integration of the noise-free curve is exact and
// the ground truth (take-off velocity, jump height, event times) can be worked out by hand.
namespace vg::synthetic {

constexpr double kGravity = gravity::kJump;

// `hop`: a rebound straight out of the previous flight (pogo hops), with no standing between.
enum class JumpKind { countermovement, squat, drop, hop };

struct JumpShape {
    JumpKind kind = JumpKind::countermovement;
    double flightTime = 0.5;         // s; sets the take-off velocity g·t/2
    double unweightingDepth = 0.5;   // fraction of body weight lost at the lowest force (cmj)
    double unweightingFall = 0.20;   // s from body weight down to the lowest force (cmj)
    double unweightingRise = 0.15;   // s from the lowest force back to body weight (cmj)
    double brakingRise = 0.15;       // s from body weight up to the peak force
    double propulsionFall = 0.20;    // s from the peak force down to zero at take-off
    double squatHold = 1.0;          // s of still squat before a squat jump's push (at weight)
    double boxTime = 1.0;            // s off the plate on the box before a drop jump
    double dropHeight = 0.30;        // m fallen from the box onto the plate (drop jump)
    double landingRise = 0.04;       // s from touch-down to the landing peak
    double landingPeakFactor = 4.0;  // landing peak in body weights
    double landingFall = 0.16;       // s from the landing peak back to body weight
    double leftShare = 0.5;          // share of every force on plate 1 (left)
    bool absorbLanding = false;      // landing peak set so that the landing stops the fall
                                     // exactly (landingPeakFactor is then not used)
};

// One ground contact of a pogo series: it lands with the velocity of the previous flight and
// takes off again; the force rises from 0 to its peak and falls back to 0 at take-off.
struct HopShape {
    double contactTime = 0.20;  // s on the ground
    double flightTime = 0.40;   // s in the air after this contact
    double peakAt = 0.5;        // fraction of the contact at which the force peaks
};

// What the generator put into a jump, on the recording's clock.
struct JumpTruth {
    JumpKind kind;
    double movementStart = 0;  // first sample that leaves body weight (or box contact, dj)
    double takeoffTime = 0;    // the force reaches 0
    double landingTime = 0;    // the force leaves 0 again
    double flightTime = 0;
    double takeoffVelocity = 0;   // m/s, g · flightTime / 2
    double jumpHeight = 0;        // m, v² / 2g
    double peakForce = 0;         // N, the propulsive peak (total)
    double landingPeakForce = 0;  // N
    double lowestForce = 0;       // N, the deepest unweighting (cmj), else body weight
};

struct SyntheticRecording {
    double sampleRate = 1000;
    double bodyMassKg = 0;
    double bodyWeight = 0;  // N
    std::vector<double> time;
    std::vector<double> fp1;
    std::vector<double> fp2;  // empty for one plate
    std::vector<double> total;
    std::vector<JumpTruth> jumps;

    std::size_t size() const { return time.size(); }
    // "time,fp1,fp2,total" (or "time,fp1,total") with one line per sample.
    std::string toCsv() const;
};

// Builds a recording sample by sample: quiet standing and jumps, then noise.
class RecordingBuilder {
  public:
    RecordingBuilder(double bodyMassKg, double sampleRate, int plates = 2);

    RecordingBuilder& stand(double seconds);
    RecordingBuilder& jump(const JumpShape& shape);
    // Standing still while the share on plate 1 moves to `leftShare` (0: all weight on the
    // right plate, as when the left foot is lifted before a single-leg jump).
    RecordingBuilder& shift(double leftShare, double seconds);
    // A jump (`first`, usually a countermovement jump) followed straight by one hop per entry
    // of `hops`, then the landing of `first`. Each hop's truth has kind `hop`; its movement
    // start is the touch-down that begins its contact.
    RecordingBuilder& pogo(const JumpShape& first, const std::vector<HopShape>& hops);
    // Gaussian sensor noise (standard deviation in newtons per plate), fixed seed.
    RecordingBuilder& noise(double standardDeviation, std::uint64_t seed = 1);
    // A constant offset on every reading of each plate, as a plate shows that was not zeroed:
    // the flight then reads `plates × newtonsPerPlate` instead of 0. The truth stays the true
    // force (bodyWeight, peak forces), without the offset.
    RecordingBuilder& zeroDrift(double newtonsPerPlate);

    SyntheticRecording build() const;

  private:
    // A straight segment from the current force to `to` over `seconds` (rounded to samples).
    void ramp(double to, double seconds);
    void hold(double force, double seconds);
    double now() const;
    // `seconds` rounded to whole samples.
    double snap(double seconds) const;
    // The movement of a jump up to its landing instant (take-off and flight).
    JumpTruth takeOff(const JumpShape& shape);
    // One pogo contact arriving with `arrivalVelocity` (m/s, downwards), and its flight.
    JumpTruth rebound(const HopShape& hop, double arrivalVelocity);
    // Touch-down to standing after a flight ending at `velocity`; returns the landing peak.
    double land(const JumpShape& shape, double velocity);

    double sampleRate_;
    double bodyMassKg_;
    int plates_;
    double noiseSd_ = 0;
    double drift_ = 0;
    std::uint64_t seed_ = 1;
    std::vector<double> force_;  // total force per sample, noise-free
    std::vector<double> share_;  // plate-1 share per sample
    double currentShare_ = 0.5;
    std::vector<JumpTruth> jumps_;
};

// One countermovement jump with 1 s of standing before and after, on two plates, no noise.
SyntheticRecording singleJump(const JumpShape& shape = {}, double bodyMassKg = 75,
                              double sampleRate = 1000, int plates = 2, double noiseSd = 0);

}  // namespace vg::synthetic
