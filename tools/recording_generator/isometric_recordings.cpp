// Isometric efforts against a fixed resistance: the Ash test (arm pushes on a plate), the
// isometric mid-thigh pull (standing on the plates), the groin squeezes (negative forces for
// abductions, which pull the pads apart) and the cable pulls. Each effort rises smoothly to a
// plateau, holds it with a little overshoot, tremor and fatigue, and falls back.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "motion.h"
#include "recipes.h"
#include "sensor.h"
#include "synthetic/synthetic_pull.h"

namespace vg::recgen {
namespace {

using synthetic::PullShape;
using Json = nlohmann::ordered_json;

// A 960 Hz plate channel (four cells summed); the groin and cable devices are quieter.
constexpr SensorModel kPlateChannel{.noiseSd = 0.7, .offsetSd = 0.3};
constexpr SensorModel kSmallDevice{.noiseSd = 0.25, .offsetSd = 0.1};

// A maximal effort is not flat: the force overshoots a little as the plateau is reached,
// trembles by about one per cent and tires by a few per cent while it is held.
constexpr double kOvershoot = 0.025;  // of the plateau, just after the rise
constexpr double kFatigue = 0.03;     // of the plateau, lost over the hold
const std::vector<std::pair<double, double>> kTremor{{0.007, 1.1}, {0.004, 2.3}, {0.002, 4.7}};

struct Effort {
    PullShape shape;
    Json description;  // what the sidecar says about the effort besides its forces and times
};

// The relative change of the force over an effort, apart from its rise and fall.
struct EffortCharacter {
    Sway tremor;

    double factor(const PullShape& shape, double t) const {
        const double held = std::clamp((t - shape.riseEnd()) / shape.hold, 0.0, 1.0);
        return 1 + kOvershoot * motion::bump(t, shape.riseEnd() + 0.15, 0.35) - kFatigue * held +
               tremor.at(t);
    }
};

// Channel forces without noise: a standing baseline (may be 0) plus every effort.
struct IsometricPlan {
    double seconds = 0;
    int channels = 1;
    double baseline = 0;       // N on both channels together, e.g. the body weight
    Sway baselineSway{};       // relative change of the baseline
    Sway baselineShareSway{};  // change of channel 1's share of the baseline
    std::vector<Effort> efforts{};
};

// The effort's force: the smooth rise, hold and fall, changed by its character where the
// force is (so the rest before and after stays exactly at the baseline).
double effortForce(const PullShape& shape, const EffortCharacter& character, double t) {
    const double force = shape.force(t);
    if (force == 0.0)
        return 0.0;
    const double envelope = force / shape.plateau;
    return force * (1 + (character.factor(shape, t) - 1) * envelope);
}

// The noise-free channel forces of a plan, and the peak of everything on the sensors
// (baseline included) during each effort.
struct TrueForces {
    std::vector<double> channel1{};
    std::vector<double> channel2{};  // empty for one channel
    std::vector<double> peaks{};     // one per effort, signed
};

TrueForces trueForces(const IsometricPlan& plan, double sampleRate, Noise& noise) {
    std::vector<EffortCharacter> characters;
    for (std::size_t e = 0; e < plan.efforts.size(); ++e)
        characters.push_back({Sway::withRandomPhases(noise, kTremor)});
    const bool two = plan.channels == 2;
    const auto count = static_cast<std::size_t>(std::llround(plan.seconds * sampleRate));
    TrueForces forces{.peaks = std::vector<double>(plan.efforts.size(), 0.0)};
    for (const double t : sampleTimes(sampleRate, count)) {
        const double base = plan.baseline * (1 + plan.baselineSway.at(t));
        const double baseShare = two ? 0.5 + plan.baselineShareSway.at(t) : 1.0;
        double left = base * baseShare;
        double right = base * (1 - baseShare);
        for (std::size_t e = 0; e < plan.efforts.size(); ++e) {
            const PullShape& shape = plan.efforts[e].shape;
            const double force = effortForce(shape, characters[e], t);
            const double share = two ? shape.leftShare : 1.0;
            left += force * share;
            right += force * (1 - share);
        }
        for (std::size_t e = 0; e < plan.efforts.size(); ++e) {
            const PullShape& shape = plan.efforts[e].shape;
            const double measured = left + right;
            if (t > shape.start && t < shape.end() &&
                std::abs(measured) > std::abs(forces.peaks[e]))
                forces.peaks[e] = measured;
        }
        forces.channel1.push_back(left);
        if (two)
            forces.channel2.push_back(right);
    }
    return forces;
}

Json effortJson(const Effort& effort, double peak, const IsometricPlan& plan) {
    const PullShape& shape = effort.shape;
    Json json = effort.description;
    json["onset_time"] = shape.start;
    json["plateau_reached"] = shape.riseEnd();
    json["release_time"] = shape.fallStart();
    json["end_time"] = shape.end();
    json["peak_force"] = peak;
    json["net_peak_force"] = peak - plan.baseline;
    json["left_share"] = plan.channels == 2 ? shape.leftShare : 1.0;
    return json;
}

GeneratedRecording render(const RecordingEntry& entry, std::uint64_t seed,
                          const IsometricPlan& plan, std::vector<std::string> names,
                          const SensorModel& sensor, Noise& noise, Json truth) {
    const TrueForces forces = trueForces(plan, entry.sampleRate, noise);
    GeneratedRecording recording{.entry = entry, .columnNames = std::move(names)};
    recording.columns.push_back(channelReadings(forces.channel1, sensor, noise));
    if (plan.channels == 2)
        recording.columns.push_back(channelReadings(forces.channel2, sensor, noise));
    Json efforts = Json::array();
    for (std::size_t e = 0; e < plan.efforts.size(); ++e)
        efforts.push_back(effortJson(plan.efforts[e], forces.peaks[e], plan));
    recording.truth = std::move(truth);
    recording.truth["seed"] = seed;
    recording.truth["pulls"] = efforts;
    return recording;
}

PullShape effort(double start, double plateau, double leftShare, double rise, double hold,
                 double fall) {
    return {.start = start,
            .rise = rise,
            .hold = hold,
            .fall = fall,
            .plateau = plateau,
            .leftShare = leftShare};
}

// Ash test: lying face down, one arm at a time presses the hand onto the plate for about three
// seconds, in the I, Y and T arm positions. On two plates the left hand is on plate 1 and the
// right hand on plate 2; on one plate both hands use it in turn.
std::vector<Effort> ashTestPushes(bool twoPlates) {
    struct Push {
        const char* position;
        const char* arm;
        double force;
    };
    const std::vector<Push> pushes{{"I", "left", 255},  {"I", "right", 268}, {"Y", "left", 221},
                                   {"Y", "right", 236}, {"T", "left", 190},  {"T", "right", 204}};
    std::vector<Effort> efforts;
    double start = 2.0;
    for (const Push& push : pushes) {
        const bool left = std::string(push.arm) == "left";
        const double share = twoPlates ? (left ? 1.0 : 0.0) : 1.0;
        Json description{{"position", push.position}, {"arm", push.arm}};
        if (twoPlates)
            description["stance"] = left ? "LEFT" : "RIGHT";
        efforts.push_back({effort(start, push.force, share, 0.45, 2.6, 0.35), description});
        start += 7.0;
    }
    return efforts;
}

}  // namespace

GeneratedRecording ashTestOnTwoPlates(const RecordingEntry& entry, std::uint64_t seed) {
    Noise noise(seed);
    const IsometricPlan plan{.seconds = 44.0, .channels = 2, .efforts = ashTestPushes(true)};
    // The plates' default minimum force is meant for standing athletes; arm pushes are found
    // with a threshold for isolated joints.
    return render(entry, seed, plan, {"fp1", "fp2"}, kPlateChannel, noise,
                  {{"athlete", athleteJson(testerb())}, {"suggested_min_force", 50.0}});
}

GeneratedRecording ashTestOnOnePlate(const RecordingEntry& entry, std::uint64_t seed) {
    Noise noise(seed);
    const IsometricPlan plan{.seconds = 44.0, .channels = 1, .efforts = ashTestPushes(false)};
    return render(entry, seed, plan, {"fp1"}, kPlateChannel, noise,
                  {{"athlete", athleteJson(testerb())}, {"suggested_min_force", 50.0}});
}

GeneratedRecording midThighPulls(const RecordingEntry& entry, std::uint64_t seed) {
    // Standing on both plates holding a fixed bar; the playback measures nothing and takes
    // 90.3 kg × 9.81 as the body weight, so that is what the plates carry at rest.
    const Athlete athlete = Athlete::withWeight("testerb", 90.3 * 9.81);
    Noise noise(seed);
    IsometricPlan plan{.seconds = 35.0, .channels = 2, .baseline = athlete.weightN};
    plan.baselineSway = Sway::withRandomPhases(noise, {{0.002, 0.3}, {0.001, 0.9}});
    plan.baselineShareSway = Sway::withRandomPhases(noise, {{0.008, 0.2}, {0.004, 0.5}});
    plan.efforts = {{effort(3.0, 1950, 0.51, 0.45, 3.2, 0.5), {{"number", 1}}},
                    {effort(15.0, 2080, 0.49, 0.42, 3.4, 0.5), {{"number", 2}}},
                    {effort(27.0, 2010, 0.52, 0.48, 3.1, 0.5), {{"number", 3}}}};
    // The live analysis on plates finds trials above the body weight plus 20 %.
    return render(entry, seed, plan, {"fp1", "fp2"}, kPlateChannel, noise,
                  {{"athlete", athleteJson(athlete)},
                   {"bodyweight_kg", 90.3},
                   {"suggested_min_force", athlete.weightN * 1.2}});
}

GeneratedRecording groinSqueezes(const RecordingEntry& entry, std::uint64_t seed) {
    // The pads sit between the knees: squeezing them together (adduction) reads positive on
    // both legs' channels, pushing the knees apart (abduction) pulls the pads and reads negative.
    Noise noise(seed);
    IsometricPlan plan{.seconds = 30.0, .channels = 2};
    plan.efforts = {{effort(2.0, -310, 0.48, 0.5, 2.8, 0.45), {{"direction", "abduction"}}},
                    {effort(9.0, -325, 0.51, 0.5, 2.8, 0.45), {{"direction", "abduction"}}},
                    {effort(16.0, 410, 0.53, 0.5, 2.8, 0.45), {{"direction", "adduction"}}},
                    {effort(23.0, 395, 0.50, 0.5, 2.8, 0.45), {{"direction", "adduction"}}}};
    return render(entry, seed, plan, {"cha1", "cha2"}, kSmallDevice, noise,
                  {{"athlete", athleteJson(testerb())}, {"suggested_min_force", 30.0}});
}

GeneratedRecording cablePulls(const RecordingEntry& entry, std::uint64_t seed) {
    Noise noise(seed);
    IsometricPlan plan{.seconds = 23.0, .channels = 1};
    plan.efforts = {{effort(2.0, 420, 1.0, 0.35, 3.0, 0.4), {{"number", 1}}},
                    {effort(9.0, 455, 1.0, 0.35, 3.0, 0.4), {{"number", 2}}},
                    {effort(16.0, 440, 1.0, 0.35, 3.0, 0.4), {{"number", 3}}}};
    return render(entry, seed, plan, {"cha1"}, kSmallDevice, noise,
                  {{"athlete", athleteJson(testerb())}, {"suggested_min_force", 20.0}});
}

}  // namespace vg::recgen
