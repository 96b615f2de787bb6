// Five bodyweight squats on two plates. The body's centre of mass follows a minimum-jerk path
// down and up again, and the plates carry m·(g + upward acceleration): the force dips below
// body weight as a descent starts, rises above it as the descent is braked and the ascent
// driven, and dips again as the body slows near the top.
#include <cmath>
#include <vector>

#include "motion.h"
#include "recipes.h"
#include "sensor.h"
#include "synthetic/synthetic_jump.h"

namespace vg::recgen {
namespace {

using Json = nlohmann::ordered_json;

struct Squat {
    double depth;     // m the centre of mass goes down
    double descent;   // s
    double pause;     // s at the bottom
    double ascent;    // s
    double standing;  // s before the next squat (or the end)
};

struct SquatTiming {
    double start;
    double bottom;
    double rise;
    double end;
};

}  // namespace

GeneratedRecording bodyweightSquats(const RecordingEntry& entry, std::uint64_t seed) {
    const Athlete athlete = testerb();
    const std::vector<Squat> squats{{0.42, 1.50, 0.30, 1.20, 2.2},
                                    {0.45, 1.40, 0.25, 1.10, 2.0},
                                    {0.44, 1.45, 0.35, 1.15, 2.4},
                                    {0.46, 1.35, 0.30, 1.05, 2.1},
                                    {0.43, 1.50, 0.30, 1.20, 3.0}};
    constexpr double kLeadIn = 3.0;
    std::vector<SquatTiming> timings;
    double t0 = kLeadIn;
    for (const Squat& s : squats) {
        const double bottom = t0 + s.descent;
        const double rise = bottom + s.pause;
        timings.push_back({t0, bottom, rise, rise + s.ascent});
        t0 = rise + s.ascent + s.standing;
    }
    const double seconds = t0;

    Noise noise(seed);
    const Sway lateral = Sway::withRandomPhases(noise, {{0.006, 0.25}, {0.003, 0.7}});
    const Sway footX = Sway::withRandomPhases(noise, {{1.5, 0.3}, {0.8, 0.9}});
    const Sway footY = Sway::withRandomPhases(noise, {{2.0, 0.25}, {1.0, 0.7}});

    const auto count = static_cast<std::size_t>(std::llround(seconds * entry.sampleRate));
    const std::vector<double> times = sampleTimes(entry.sampleRate, count);
    PlateLoad left;
    PlateLoad right;
    std::vector<double> lowest(squats.size(), athlete.weightN);
    std::vector<double> highest(squats.size(), athlete.weightN);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = times[i];
        double down = 0;          // how far below standing (m)
        double acceleration = 0;  // downwards (m/s²)
        std::size_t current = squats.size();
        for (std::size_t k = 0; k < squats.size(); ++k) {
            const Squat& s = squats[k];
            const SquatTiming& at = timings[k];
            if (t < at.start || t > at.end)
                continue;
            current = k;
            if (t < at.bottom) {
                const double u = (t - at.start) / s.descent;
                down = s.depth * motion::minimumJerk(u);
                acceleration =
                    s.depth / (s.descent * s.descent) * motion::minimumJerkAcceleration(u);
            } else if (t < at.rise) {
                down = s.depth;
            } else {
                const double u = (t - at.rise) / s.ascent;
                down = s.depth * (1 - motion::minimumJerk(u));
                acceleration =
                    -s.depth / (s.ascent * s.ascent) * motion::minimumJerkAcceleration(u);
            }
        }
        const double total = athlete.massKg * (synthetic::kGravity - acceleration);
        if (current < squats.size()) {
            lowest[current] = std::min(lowest[current], total);
            highest[current] = std::max(highest[current], total);
        }
        // Deep in the squat the athlete leans on the right leg a little and sits back on the
        // heels.
        const double depthShare = down / 0.45;
        const double leftShare = 0.5 - 0.03 * depthShare + lateral.at(t);
        left.force.push_back(total * leftShare);
        right.force.push_back(total * (1 - leftShare));
        const double heel = 35 * depthShare;
        left.copX.push_back(PlateGeometry::centreX + 4 + footX.at(t));
        left.copY.push_back(PlateGeometry::centreY - heel + footY.at(t));
        right.copX.push_back(PlateGeometry::centreX - 4 + footX.at(t));
        right.copY.push_back(PlateGeometry::centreY - heel + footY.at(t));
    }

    GeneratedRecording recording{.entry = entry, .columnNames = dualPlateCellNames()};
    recording.columns = dualPlateCells(left, right, kCell120Hz, noise);
    Json list = Json::array();
    for (std::size_t k = 0; k < squats.size(); ++k) {
        const Squat& s = squats[k];
        const SquatTiming& at = timings[k];
        list.push_back({{"number", k + 1},
                        {"descent_start", at.start},
                        {"bottom_reached", at.bottom},
                        {"ascent_start", at.rise},
                        {"standing_reached", at.end},
                        {"depth", s.depth},
                        {"descent_duration", s.descent},
                        {"ascent_duration", s.ascent},
                        {"lowest_force", lowest[k]},
                        {"highest_force", highest[k]}});
    }
    recording.truth = {{"seed", seed}, {"athlete", athleteJson(athlete)}, {"squats", list}};
    return recording;
}

}  // namespace vg::recgen
