#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Synthetic golf recordings: a golfer stands with the left foot on plate 1 and the right foot
// on plate 2 and swings. Each swing is drawn from two profiles given at its key samples: the
// share of the load on the trail foot and the torque about the midpoint between the plates.
// The plate forces follow from the share and the total force; the feet's lateral centre-of-
// pressure positions are then placed so that the plate forces produce exactly the wanted
// torque (or stay centred, when the torque is to come from the weight shift alone). Every
// event falls on a known sample, so tests can compare the analysis with the truth.
//
// Torque convention: each plate's force times the lateral distance of its centre of pressure
// from the midpoint between the plates, in metres; the plates' centres lie 255 mm to either
// side of it and each plate's own x axis has its centre at 175 mm. Load on the left foot
// gives negative torque. A right-handed golfer's trail foot is the right one (plate 2).
namespace vg::synthetic {

// One swing. Times in seconds, shares in % of the load on the trail foot, torques in N·m
// measured towards the trail side (positive while the weight moves to the trail foot).
struct GolfSwingShape {
    double impact = 5.0;         // s: the force peak of impact
    double backswing = 0.9;      // s from the swing start to the top of the backswing
    double transition = 0.1;     // s from the top to the torque reversal
    double downswing = 0.25;     // s from the reversal to impact
    double forwardPress = 0.3;   // s of a press towards the lead foot before the start
    double followThrough = 0.8;  // s after impact until the golfer is back at rest

    double pressShare = 50;         // trail share at the end of the press
    double startShare = 50;         // trail share at the swing start
    double trailShareAtTop = 72;    // at the top of the backswing (the largest of the swing)
    double reversalShare = 70;      // at the torque reversal
    double leadShareAtImpact = 78;  // the lead foot's share at impact

    double pressTorque = -8;      // at the end of the press
    double startTorque = 8;       // at the swing start
    double topTorque = 100;       // from the top to the reversal
    double reversalTorque = -20;  // at the reversal
    double impactTorque = -130;   // at impact; eases back to 0 in the follow-through

    // The feet stay on their plates' centres (x = 175 mm) and the torque is the weight
    // shift's alone, (F2 − F1) × 0.255; the torque values above are then not used.
    bool centredFeet = false;

    double impactForce = 0.3;   // extra total force at impact, share of body weight
    double impactWidth = 0.08;  // s from the start of the impact bump to its peak
    double toeShift = 40;       // mm the feet's pressure moves towards the toes by impact
    bool rightHanded = true;
};

// The key samples of a swing in the recording (indexes into the recording's series).
struct GolfSwingEvents {
    std::ptrdiff_t pressStart;
    std::ptrdiff_t swingStart;
    std::ptrdiff_t top;  // top of the backswing
    std::ptrdiff_t transition;
    std::ptrdiff_t impact;
    std::ptrdiff_t rest;  // the follow-through has ended

    static GolfSwingEvents of(const GolfSwingShape& shape, double sampleRate);
};

struct GolfRecording {
    double sampleRate = 120;
    double bodyWeight = 800;      // N
    std::vector<double> time;     // s, sample i at i / sampleRate
    std::vector<double> plate1;   // N, left foot
    std::vector<double> plate2;   // N, right foot
    std::vector<double> total;    // N
    std::vector<double> plate1X;  // mm, plate 1's centre of pressure in its own frame
    std::vector<double> plate1Y;  // mm
    std::vector<double> plate2X;  // mm
    std::vector<double> plate2Y;  // mm
    std::vector<double> torque;   // N·m, from the plate forces and the x positions
    // Four cells per plate, at (30, 40), (320, 40), (320, 460) and (30, 460) mm; their
    // force-weighted mean is the plate's centre of pressure.
    std::vector<std::array<double, 8>> loadCells;
    std::vector<GolfSwingShape> swings;
    std::vector<GolfSwingEvents> events;  // of each swing, in the same order

    std::size_t size() const { return total.size(); }
};

class GolfRecordingBuilder {
  public:
    GolfRecordingBuilder(double sampleRate, std::size_t samples, double bodyWeight = 800);

    // Swings must not overlap (from the press start to the end of the follow-through).
    GolfRecordingBuilder& swing(const GolfSwingShape& shape);
    // Gaussian sensor noise on each plate's force (standard deviation in newtons), fixed seed;
    // the cells scale with their plate, so the centres of pressure stay on their paths.
    GolfRecordingBuilder& noise(double standardDeviation, std::uint64_t seed = 1);

    GolfRecording build() const;

  private:
    double sampleRate_;
    std::size_t samples_;
    double bodyWeight_;
    std::vector<GolfSwingShape> swings_;
    double noise_ = 0;
    std::uint64_t seed_ = 1;
};

}  // namespace vg::synthetic
