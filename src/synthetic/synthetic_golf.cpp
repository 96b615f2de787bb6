/*
 * Generates two-plate force recordings of golf swings from a few shape parameters.
 * GolfSwingEvents::of() turns a swing's durations into sample indices, build() checks their order,
 * and postureOf() then gives the load split, torque and toe shift at each sample. From these
 * build() derives plate forces, centres of pressure, torque and load cell values that agree with
 * one another. Noise is added to the plate forces before torque, total and cells are computed, so
 * those carry it too.
 */
#include "synthetic/synthetic_golf.h"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace vg::synthetic {
namespace {

constexpr double kPlateCentreX = 175.0;  // mm, in each plate's own frame
constexpr double kPlateCentreY = 250.0;  // mm
constexpr double kPlateOffset = 255.0;   // mm from the midpoint between the plates
// The middle of the cells is (175, 250), the plate centre, so a centred load is shared equally by
// the four.
constexpr double kCellLowX = 30.0, kCellHighX = 320.0;
constexpr double kCellLowY = 40.0, kCellHighY = 460.0;

// Raised cosine from 0 to 1 as p goes from 0 to 1.
double ease(double p) {
    return 0.5 * (1.0 - std::cos(std::numbers::pi * p));
}

// From `from` to `to` over the samples first … last.
double blend(double from, double to, std::ptrdiff_t k, std::ptrdiff_t first, std::ptrdiff_t last) {
    // Gives `from` at `first` and `to` at `last`. The two must differ, or this divides by zero;
    // build() ensures that for the phases from swingStart on, and an empty forward press never
    // reaches its branch.
    return from +
           (to - from) * ease(static_cast<double>(k - first) / static_cast<double>(last - first));
}

std::ptrdiff_t samplesIn(double seconds, double sampleRate) {
    // Rounds to the nearest sample, halves away from zero: 0.5 s at 75 Hz is 37.5 and gives 38.
    return static_cast<std::ptrdiff_t>(std::llround(seconds * sampleRate));
}

// What a swing asks of one sample; the rest state outside every swing.
struct Posture {
    double trailShare = 50;  // %
    double torque = 0;       // N·m towards the trail side
    double toeShift = 0;     // mm
    bool centredFeet = true;
};

// Expects k between pressStart and rest. Shares are those of the trail foot, whichever plate it is
// on; build() mirrors them for left-handed swings. A boundary sample belongs to one phase only:
// `top` ends the backswing, `transition` starts the downswing.
Posture postureOf(const GolfSwingShape& s, const GolfSwingEvents& e, std::ptrdiff_t k) {
    Posture p;
    p.centredFeet = s.centredFeet;
    const double impactTrail = 100.0 - s.leadShareAtImpact;
    if (k < e.swingStart) {
        p.trailShare = blend(50, s.pressShare, k, e.pressStart, e.swingStart);
        p.torque = blend(0, s.pressTorque, k, e.pressStart, e.swingStart);
    } else if (k <= e.top) {
        p.trailShare = blend(s.startShare, s.trailShareAtTop, k, e.swingStart, e.top);
        p.torque = blend(s.startTorque, s.topTorque, k, e.swingStart, e.top);
    } else if (k < e.transition) {
        // Easing off the top a little keeps the top the single most uneven sample.
        const double p01 =
            static_cast<double>(k - e.top) / static_cast<double>(e.transition - e.top);
        // Linear rather than eased, so the share moves off the top at once. From 80 to 76 over 10
        // samples, the first step is 0.4; a raised cosine would give only about 0.1.
        p.trailShare = s.trailShareAtTop + (s.reversalShare - s.trailShareAtTop) * p01;
        p.torque = s.topTorque;
    } else if (k <= e.impact) {
        p.trailShare = blend(s.reversalShare, impactTrail, k, e.transition, e.impact);
        p.torque = blend(s.reversalTorque, s.impactTorque, k, e.transition, e.impact);
    } else {
        p.trailShare = blend(impactTrail, 50, k, e.impact, e.rest);
        p.torque = blend(s.impactTorque, 0, k, e.impact, e.rest);
    }
    if (k >= e.swingStart && k <= e.impact)
        p.toeShift = blend(0, s.toeShift, k, e.swingStart, e.impact);
    else if (k > e.impact)
        p.toeShift = blend(s.toeShift, 0, k, e.impact, e.rest);
    return p;
}

// Four cell forces whose force-weighted mean position is (x, y).
void placeCells(double force, double x, double y, double* cells) {
    // Bilinear weights: u and v run from 0 to 1 between the cells, and the four products add up to
    // 1. At x = 320, y = 40 they are u = 1, v = 0, and cell 1 takes the whole force. Outside the
    // cell rectangle some values turn negative, but sum and mean position still hold.
    const double u = (x - kCellLowX) / (kCellHighX - kCellLowX);
    const double v = (y - kCellLowY) / (kCellHighY - kCellLowY);
    cells[0] = force * (1 - u) * (1 - v);
    cells[1] = force * u * (1 - v);
    cells[2] = force * u * v;
    cells[3] = force * (1 - u) * v;
}

}  // namespace

// Impact is the anchor: earlier events are counted back from it and rest forward. At 1000 Hz, an
// impact at 2 s with a 0.25 s downswing puts the transition at sample 1750. A pressStart before
// the recording comes out negative, which build() rejects.
GolfSwingEvents GolfSwingEvents::of(const GolfSwingShape& shape, double sampleRate) {
    GolfSwingEvents e{};
    e.impact = samplesIn(shape.impact, sampleRate);
    e.transition = e.impact - samplesIn(shape.downswing, sampleRate);
    e.top = e.transition - samplesIn(shape.transition, sampleRate);
    e.swingStart = e.top - samplesIn(shape.backswing, sampleRate);
    e.pressStart = e.swingStart - samplesIn(shape.forwardPress, sampleRate);
    e.rest = e.impact + samplesIn(shape.followThrough, sampleRate);
    return e;
}

GolfRecordingBuilder::GolfRecordingBuilder(double sampleRate, std::size_t samples,
                                           double bodyWeight)
    : sampleRate_(sampleRate), samples_(samples), bodyWeight_(bodyWeight) {}

GolfRecordingBuilder& GolfRecordingBuilder::swing(const GolfSwingShape& shape) {
    swings_.push_back(shape);
    return *this;
}

GolfRecordingBuilder& GolfRecordingBuilder::noise(double standardDeviation, std::uint64_t seed) {
    noise_ = standardDeviation;
    seed_ = seed;
    return *this;
}

GolfRecording GolfRecordingBuilder::build() const {
    GolfRecording r;
    r.sampleRate = sampleRate_;
    r.bodyWeight = bodyWeight_;
    r.swings = swings_;
    for (const GolfSwingShape& shape : swings_) {
        const GolfSwingEvents e = GolfSwingEvents::of(shape, sampleRate_);
        if (e.pressStart < 0 || e.swingStart >= e.top || e.top >= e.transition ||
            e.transition >= e.impact || e.impact >= e.rest) {
            throw std::invalid_argument("synthetic golf swing: phases out of order");
        }
        // Swings must be added in time order and without shared samples, so at most one of them
        // sets the posture of a sample.
        if (!r.events.empty() && e.pressStart <= r.events.back().rest)
            throw std::invalid_argument("synthetic golf swings overlap");
        r.events.push_back(e);
    }

    // Seeded afresh on each call, so building twice gives the same noise. The distribution needs a
    // positive deviation; the 1.0 only fills in when no noise is drawn.
    std::mt19937_64 random(seed_);
    std::normal_distribution<double> noise(0.0, noise_ > 0 ? noise_ : 1.0);
    const auto n = static_cast<std::ptrdiff_t>(samples_);
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        Posture posture;
        double total = bodyWeight_;
        for (std::size_t s = 0; s < r.swings.size(); ++s) {
            const GolfSwingShape& shape = r.swings[s];
            const GolfSwingEvents& e = r.events[s];
            if (k >= e.pressStart && k <= e.rest)
                posture = postureOf(shape, e, k);
            const std::ptrdiff_t width = samplesIn(shape.impactWidth, sampleRate_);
            // Raised-cosine bump on the total force: the full bodyWeight * impactForce at impact,
            // half of it at width / 2, nothing from `width` on. A zero width skips the bump and
            // the division.
            if (std::abs(k - e.impact) < width) {
                const double phase = std::numbers::pi * static_cast<double>(k - e.impact) /
                                     static_cast<double>(width);
                total += bodyWeight_ * shape.impactForce * 0.5 * (1.0 + std::cos(phase));
            }
            if (k >= e.pressStart && k <= e.rest && !shape.rightHanded) {
                posture.trailShare = 100.0 - posture.trailShare;  // now plate 2's share
                posture.torque = -posture.torque;
            }
        }
        // For a right-handed golfer the trail foot is on plate 2 and the trail side positive;
        // a left-handed swing was mirrored above.
        const double share2 = posture.trailShare / 100.0;
        const double f2 = total * share2;
        const double f1 = total - f2;
        // Solves the torque formula below for the sideways shift. With total 800, torque 40 and
        // share2 0.6 it is 50 - 51 = -1 mm; the plates then give (320 * -256 + 480 * 254) / 1000 =
        // 40. With centred feet the shift is 0, and the torque follows from the load split alone.
        const double lateral = posture.centredFeet ? 0.0
                                                   : 1000.0 * posture.torque / total -
                                                         kPlateOffset * (2.0 * share2 - 1.0);
        const double x = kPlateCentreX + lateral;
        const double y = kPlateCentreY + posture.toeShift;

        // Drawn in a fixed order, plate 1 first; swapping the draws would change the recordings a
        // seed produces.
        const double n1 = noise_ > 0 ? noise(random) : 0.0;
        const double n2 = noise_ > 0 ? noise(random) : 0.0;
        const double plate1 = f1 + n1;
        const double plate2 = f2 + n2;

        r.time.push_back(static_cast<double>(k) / sampleRate_);
        r.plate1.push_back(plate1);
        r.plate2.push_back(plate2);
        r.total.push_back(plate1 + plate2);
        r.plate1X.push_back(x);
        r.plate1Y.push_back(y);
        r.plate2X.push_back(x);
        r.plate2Y.push_back(y);
        // Each force times its distance from the midpoint between the plates, with mm turned into
        // m by the 1000. Changing the signs or the offset here means changing `lateral` as well.
        r.torque.push_back((plate1 * (x - kPlateCentreX - kPlateOffset) +
                            plate2 * (x - kPlateCentreX + kPlateOffset)) /
                           1000.0);
        std::array<double, 8> cells{};
        // Cells 0 to 3 belong to plate 1 and 4 to 7 to plate 2; each group sums to its plate's
        // noisy force.
        placeCells(plate1, x, y, cells.data());
        placeCells(plate2, x, y, cells.data() + 4);
        r.loadCells.push_back(cells);
    }
    return r;
}

}  // namespace vg::synthetic
