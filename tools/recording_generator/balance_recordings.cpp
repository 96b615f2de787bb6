// Quiet stance on both feet or on one leg: the centre of pressure of each loaded foot sways
// back and forth and from side to side, and on both feet the load moves a little between the
// plates with the side-to-side sway.
//
// Every sway frequency is a multiple of 0.2 Hz, so the movement repeats exactly every five
// seconds: the playback loops a balance recording's first five seconds to fill the test
// length, and the loop then has no seam.
#include <cmath>
#include <string>

#include "recipes.h"
#include "sensor.h"

namespace vg::recgen {
namespace {

using Json = nlohmann::ordered_json;

// At 120 Hz the converters average longer and read far more quietly than at 960 Hz.
constexpr double kSeconds = 10.0;
constexpr double kLoopSeconds = 5.0;

const char* stanceText(BalanceStance stance) {
    switch (stance) {
        case BalanceStance::dual:
            return "DUAL";
        case BalanceStance::leftOnly:
            return "LEFT";
        case BalanceStance::rightOnly:
            return "RIGHT";
    }
    return "DUAL";
}

// Path length of a centre of pressure per second, the mean sway velocity (mm/s).
double meanVelocity(const PlateLoad& plate, double sampleRate) {
    double path = 0;
    for (std::size_t i = 1; i < plate.size(); ++i)
        path += std::hypot(plate.copX[i] - plate.copX[i - 1], plate.copY[i] - plate.copY[i - 1]);
    return path * sampleRate / static_cast<double>(plate.size() - 1);
}

}  // namespace

GeneratedRecording quietStance(const RecordingEntry& entry, std::uint64_t seed,
                               BalanceStance stance) {
    const Athlete athlete = testerb();
    Noise noise(seed);
    const bool dual = stance == BalanceStance::dual;
    // One leg sways about twice as far as two.
    const double scale = dual ? 1.0 : 2.1;
    const auto waves = [scale](std::vector<std::pair<double, double>> list) {
        for (auto& wave : list)
            wave.first *= scale;
        return list;
    };
    const Sway anteroposterior =
        Sway::withRandomPhases(noise, waves({{2.4, 0.2}, {1.4, 0.6}, {0.7, 1.2}, {0.3, 2.4}}));
    const Sway mediolateral =
        Sway::withRandomPhases(noise, waves({{1.2, 0.4}, {0.8, 0.8}, {0.4, 1.6}, {0.2, 3.2}}));
    // Each foot also moves a little on its own.
    const Sway footX[2] = {Sway::withRandomPhases(noise, {{0.5, 1.0}, {0.25, 2.0}}),
                           Sway::withRandomPhases(noise, {{0.5, 1.4}, {0.25, 2.2}})};
    const Sway footY[2] = {Sway::withRandomPhases(noise, {{0.6, 1.0}, {0.3, 1.8}}),
                           Sway::withRandomPhases(noise, {{0.6, 0.8}, {0.3, 2.6}})};
    const Sway vertical = Sway::withRandomPhases(noise, {{0.003, 0.8}, {0.0015, 1.6}});

    const auto count = static_cast<std::size_t>(std::llround(kSeconds * entry.sampleRate));
    const std::vector<double> times = sampleTimes(entry.sampleRate, count);
    PlateLoad plates[2];
    for (std::size_t i = 0; i < count; ++i) {
        const double t = times[i];
        const double total = athlete.weightN * (1 + vertical.at(t));
        // Swaying to the right (positive x) moves load onto the right plate.
        const double leftShare = dual ? 0.5 - 0.01 * mediolateral.at(t)
                                      : (stance == BalanceStance::leftOnly ? 1.0 : 0.0);
        const double shares[2] = {leftShare, 1 - leftShare};
        for (int p = 0; p < 2; ++p) {
            plates[p].force.push_back(total * shares[p]);
            plates[p].copX.push_back(PlateGeometry::centreX + mediolateral.at(t) + footX[p].at(t));
            plates[p].copY.push_back(PlateGeometry::centreY + anteroposterior.at(t) +
                                     footY[p].at(t));
        }
    }

    GeneratedRecording recording{.entry = entry, .columnNames = dualPlateCellNames()};
    recording.columns = dualPlateCells(plates[0], plates[1], kCell120Hz, noise);
    const bool leftActive = stance != BalanceStance::rightOnly;
    const bool rightActive = stance != BalanceStance::leftOnly;
    Json trial{{"stance", stanceText(stance)},
               {"duration", kSeconds},
               {"left_plate_active", leftActive},
               {"right_plate_active", rightActive},
               {"repeats_every", kLoopSeconds},
               {"sway",
                {{"anteroposterior", anteroposterior.toJson("amplitude_mm")},
                 {"mediolateral", mediolateral.toJson("amplitude_mm")}}}};
    // The sway velocity of the noise-free paths; sensor noise adds a little to any measure.
    if (leftActive)
        trial["left_mean_velocity"] = meanVelocity(plates[0], entry.sampleRate);
    if (rightActive)
        trial["right_mean_velocity"] = meanVelocity(plates[1], entry.sampleRate);
    recording.truth = {{"seed", seed}, {"athlete", athleteJson(athlete)}, {"balance", trial}};
    return recording;
}

}  // namespace vg::recgen
