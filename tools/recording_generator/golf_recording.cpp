// Eight golf swings of a right-handed golfer standing with the left (lead) foot on plate 1 and
// the right (trail) foot on plate 2. Each swing moves the weight onto the trail foot in the
// backswing, then quickly onto the lead foot in the downswing; the vertical force dips at the
// transition, peaks at impact as the golfer pushes into the ground, and dips again as the body
// rises into the follow-through, with no net impulse over the swing. After a held finish the
// golfer settles back to an even stance before the next swing.
//
// The golfer stands with each foot on the middle of its plate (x = 175 mm in the plate's
// frame): the feet are then 510 mm apart, centre to centre, a driver's stance. The golf
// analysis takes the moment of the plates' vertical forces about the midpoint between the
// plates; with centred feet that moment is zero in an even stance and follows the weight
// shift between the feet.
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "motion.h"
#include "recipes.h"
#include "sensor.h"

namespace vg::recgen {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kLeadIn = 3.0;             // s of address before the first takeaway
constexpr double kSwingPeriod = 7.5;        // s from one takeaway to the next
constexpr double kFollowThrough = 0.30;     // s from impact to the finish position
constexpr double kFinishHold = 1.8;         // s holding the finish
constexpr double kSettle = 1.5;             // s back to an even stance
constexpr double kFootX = 175.0;            // mm, both feet: the plates' centre
constexpr double kTransitionDip = -0.08;    // body weights, centred just after the top
constexpr double kImpactHalfWidth = 0.10;   // s
constexpr double kReboundHalfWidth = 0.15;  // s

struct Swing {
    int backswingSamples;  // at 120 Hz
    int downswingSamples;
    double trailAtTop;    // % of the weight on the trail foot at the top of the backswing
    double leadAtImpact;  // % on the lead foot at impact
    double leadAtFinish;  // % on the lead foot in the finish
    double impactPush;    // vertical force added at impact, in body weights
};

struct SwingTimes {
    double takeaway;
    double top;
    double impact;
    double finish;
    double settleStart;
    double settled;
};

SwingTimes timesOf(const Swing& swing, int index, double sampleRate) {
    SwingTimes at{};
    at.takeaway = kLeadIn + kSwingPeriod * index;
    at.top = at.takeaway + swing.backswingSamples / sampleRate;
    at.impact = at.top + swing.downswingSamples / sampleRate;
    at.finish = at.impact + kFollowThrough;
    at.settleStart = at.finish + kFinishHold;
    at.settled = at.settleStart + kSettle;
    return at;
}

// Per cent of the weight on plate 2 (the trail foot) during one swing, or none outside it.
std::optional<double> trailShare(const Swing& s, const SwingTimes& at, double t) {
    if (t < at.takeaway || t > at.settled)
        return std::nullopt;
    if (t < at.top)
        return 50 + (s.trailAtTop - 50) *
                        motion::minimumJerk((t - at.takeaway) / (at.top - at.takeaway));
    const double leadAtTop = 100 - s.trailAtTop;
    if (t < at.impact) {
        const double u = (t - at.top) / (at.impact - at.top);
        return 100 - (leadAtTop + (s.leadAtImpact - leadAtTop) * motion::easeOut(u));
    }
    if (t < at.finish) {
        const double u = (t - at.impact) / kFollowThrough;
        return 100 - (s.leadAtImpact + (s.leadAtFinish - s.leadAtImpact) * motion::minimumJerk(u));
    }
    if (t < at.settleStart)
        return 100 - s.leadAtFinish;
    const double u = (t - at.settleStart) / kSettle;
    return 100 - (s.leadAtFinish + (50 - s.leadAtFinish) * motion::minimumJerk(u));
}

// Vertical force of one swing in body weights above or below standing.
double verticalChange(const Swing& s, const SwingTimes& at, double t) {
    // The dip after impact gives back exactly the impulse of the dip and the push before it.
    const double rebound =
        -(kTransitionDip * 0.12 + s.impactPush * kImpactHalfWidth) / kReboundHalfWidth;
    return kTransitionDip * motion::bump(t, at.top + 0.05, 0.12) +
           s.impactPush * motion::bump(t, at.impact, kImpactHalfWidth) +
           rebound * motion::bump(t, at.impact + 0.22, kReboundHalfWidth);
}

// The moment of the two plate forces about the midpoint between the plates (N·m), as the
// golf analysis takes it, for the self-check below: each foot's lever arm is its x position
// from its plate's centre, shifted by the 255 mm from that centre to the midpoint.
double torque(double leftForce, double leftX, double rightForce, double rightX) {
    constexpr double toMidpoint = 255;
    return leftForce * (leftX - PlateGeometry::centreX - toMidpoint) / 1000 +
           rightForce * (rightX - PlateGeometry::centreX + toMidpoint) / 1000;
}

// The swings must be found the way the golf analysis looks for them: the largest moment before
// impact (within its 300-sample window) is the trail-side one at the top of the backswing, and
// the weight crosses the middle more than 20 samples before impact, so the impact stays on the
// force peak.
void checkDetectable(const std::vector<double>& moment, const std::vector<double>& times,
                     const SwingTimes& at, double sampleRate) {
    const auto impact = static_cast<std::size_t>(std::llround(at.impact * sampleRate));
    const std::size_t windowStart = impact >= 300 ? impact - 300 : 0;
    std::size_t largest = windowStart;
    for (std::size_t i = windowStart; i < impact; ++i) {
        if (std::abs(moment[i]) > std::abs(moment[largest]))
            largest = i;
    }
    const bool atTop =
        moment[largest] > 0 && times[largest] > at.takeaway && times[largest] < at.impact;
    bool clearOfImpact = true;
    for (std::size_t i = impact - 19; i <= impact + 19; ++i)
        clearOfImpact = clearOfImpact && std::abs(moment[i]) >= 10;
    if (!atTop || !clearOfImpact)
        throw std::logic_error("golf swing at " + std::to_string(at.impact) +
                               " s is not detectable");
}

}  // namespace

GeneratedRecording golfSwings(const RecordingEntry& entry, std::uint64_t seed) {
    const Athlete athlete = testerb();
    const std::vector<Swing> swings{{108, 40, 88, 72, 88, 0.34}, {105, 41, 87, 71, 87, 0.36},
                                    {111, 39, 89, 73, 89, 0.33}, {102, 42, 88, 72, 88, 0.35},
                                    {114, 40, 86, 70, 86, 0.34}, {108, 38, 88, 72, 90, 0.36},
                                    {105, 41, 87, 71, 88, 0.35}, {111, 40, 89, 73, 87, 0.33}};
    std::vector<SwingTimes> times;
    for (std::size_t k = 0; k < swings.size(); ++k)
        times.push_back(timesOf(swings[k], static_cast<int>(k), entry.sampleRate));
    const double seconds = kLeadIn + kSwingPeriod * static_cast<double>(swings.size());

    Noise noise(seed);
    const Sway addressShare = Sway::withRandomPhases(noise, {{0.5, 0.3}, {0.25, 0.8}});
    const Sway footX[2] = {Sway::withRandomPhases(noise, {{1.5, 0.4}, {0.7, 1.1}}),
                           Sway::withRandomPhases(noise, {{1.5, 0.35}, {0.7, 0.9}})};
    const Sway footY[2] = {Sway::withRandomPhases(noise, {{2.0, 0.3}, {1.0, 0.8}}),
                           Sway::withRandomPhases(noise, {{2.0, 0.25}, {1.0, 0.9}})};

    const auto count = static_cast<std::size_t>(std::llround(seconds * entry.sampleRate));
    const std::vector<double> sampleTime = sampleTimes(entry.sampleRate, count);
    PlateLoad lead;
    PlateLoad trail;
    std::vector<double> moment(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = sampleTime[i];
        double trailPercent = 50 + addressShare.at(t);
        double change = 0;
        for (std::size_t k = 0; k < swings.size(); ++k) {
            if (const auto share = trailShare(swings[k], times[k], t))
                trailPercent = *share;
            change += verticalChange(swings[k], times[k], t);
        }
        const double total = athlete.weightN * (1 + change);
        const double trailForce = total * trailPercent / 100;
        lead.force.push_back(total - trailForce);
        trail.force.push_back(trailForce);
        // Weight on a foot moves its pressure: the lead foot rolls onto its heel, the trail
        // foot onto its toes, as they take the load.
        lead.copX.push_back(kFootX + footX[0].at(t));
        lead.copY.push_back(PlateGeometry::centreY - 30 * std::max(0.0, 50 - trailPercent) / 40 +
                            footY[0].at(t));
        trail.copX.push_back(kFootX + footX[1].at(t));
        trail.copY.push_back(PlateGeometry::centreY + 20 * std::max(0.0, trailPercent - 50) / 40 +
                             footY[1].at(t));
        moment[i] = torque(lead.force[i], lead.copX[i], trail.force[i], trail.copX[i]);
    }
    for (const SwingTimes& at : times)
        checkDetectable(moment, sampleTime, at, entry.sampleRate);

    GeneratedRecording recording{.entry = entry, .columnNames = dualPlateCellNames()};
    recording.columns = dualPlateCells(lead, trail, kCell120Hz, noise);
    Json list = Json::array();
    for (std::size_t k = 0; k < swings.size(); ++k) {
        const Swing& s = swings[k];
        const SwingTimes& at = times[k];
        list.push_back({{"number", k + 1},
                        {"handedness", "right"},
                        {"swing_start", at.takeaway},
                        {"top_of_backswing", at.top},
                        {"impact_time", at.impact},
                        {"finish_reached", at.finish},
                        {"backswing_duration", at.top - at.takeaway},
                        {"downswing_duration", at.impact - at.top},
                        {"trail_weight_at_top", s.trailAtTop},
                        {"lead_weight_at_impact", s.leadAtImpact},
                        {"peak_impact_force", athlete.weightN * (1 + s.impactPush)}});
    }
    recording.truth = {{"seed", seed},
                       {"athlete", athleteJson(athlete)},
                       {"lead_foot", "left"},
                       {"foot_x_mm", kFootX},
                       {"swings", list}};
    return recording;
}

}  // namespace vg::recgen
