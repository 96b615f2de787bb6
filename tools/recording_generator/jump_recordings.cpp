// Vertical jumps and pogo hops on one or two plates, built with the synthetic jump builder:
// every push is sized so that its impulse gives exactly the take-off velocity of its flight
// time, and every landing brings the body back to rest.
#include <string>
#include <vector>

#include "recipes.h"
#include "sensor.h"
#include "synthetic/synthetic_jump.h"

namespace vg::recgen {
namespace {

using synthetic::HopShape;
using synthetic::JumpKind;
using synthetic::JumpShape;
using synthetic::RecordingBuilder;
using synthetic::SyntheticRecording;
using Json = nlohmann::ordered_json;

// A 960 Hz plate: each load cell reads with about 0.35 N of noise and keeps a small zero
// offset; a single plate reports only its summed force, with the noise of its four cells.
constexpr SensorModel kCell{.noiseSd = 0.35, .offsetSd = 0.15};
constexpr SensorModel kSinglePlate{.noiseSd = 0.7, .offsetSd = 0.3};

const char* kindText(JumpKind kind) {
    switch (kind) {
        case JumpKind::countermovement:
            return "cmj";
        case JumpKind::squat:
            return "sj";
        case JumpKind::drop:
            return "dj";
        case JumpKind::hop:
            return "hop";
    }
    return "cmj";
}

JumpShape countermovement(double flightTime, double leftShare, double depth = 0.55) {
    return {.kind = JumpKind::countermovement,
            .flightTime = flightTime,
            .unweightingDepth = depth,
            .unweightingFall = 0.24,
            .unweightingRise = 0.16,
            .brakingRise = 0.20,
            .propulsionFall = 0.26,
            .landingRise = 0.05,
            .landingFall = 0.20,
            .leftShare = leftShare,
            .absorbLanding = true};
}

// Squat-jump pushes and drop-jump contacts are sized so that a squat jump's push peak stays
// well above 40 % of a drop jump's contact peak: jump detection starts its search at 40 % of
// the largest forces of the recording, and a squat jump below it would be missed.
JumpShape squatJump(double flightTime, double leftShare) {
    return {.kind = JumpKind::squat,
            .flightTime = flightTime,
            .brakingRise = 0.22,
            .propulsionFall = 0.18,
            .squatHold = 2.0,
            .landingRise = 0.05,
            .landingFall = 0.20,
            .leftShare = leftShare,
            .absorbLanding = true};
}

JumpShape dropJump(double dropHeight, double flightTime, double leftShare) {
    return {.kind = JumpKind::drop,
            .flightTime = flightTime,
            .brakingRise = 0.13,
            .propulsionFall = 0.17,
            .boxTime = 3.0,
            .dropHeight = dropHeight,
            .landingRise = 0.05,
            .landingFall = 0.20,
            .leftShare = leftShare,
            .absorbLanding = true};
}

Json jumpJson(const synthetic::JumpTruth& jump, const std::string& stance) {
    Json json{{"type", kindText(jump.kind)},
              {"stance", stance},
              {"movement_start", jump.movementStart},
              {"takeoff_time", jump.takeoffTime},
              {"landing_time", jump.landingTime},
              {"flight_time", jump.flightTime},
              {"takeoff_velocity", jump.takeoffVelocity},
              {"jump_height", jump.jumpHeight},
              {"peak_force", jump.peakForce},
              {"landing_peak_force", jump.landingPeakForce}};
    if (jump.kind == JumpKind::drop || jump.kind == JumpKind::hop) {
        // The ground contact that turns the arrival round: touch-down to take-off.
        json["contact_time"] = jump.takeoffTime - jump.movementStart;
    }
    return json;
}

// The plates' readings of a noise-free recording. On two plates the body also sways a little
// from side to side (the total stays the same) and each foot's centre of pressure wanders by
// a few millimetres around where the foot stands.
GeneratedRecording readings(const RecordingEntry& entry, const SyntheticRecording& r,
                            std::uint64_t seed) {
    Noise noise(seed);
    GeneratedRecording recording{.entry = entry};
    if (r.fp2.empty()) {
        recording.columnNames = {"fp1"};
        recording.columns = {channelReadings(r.fp1, kSinglePlate, noise)};
        return recording;
    }
    const Sway lateral = Sway::withRandomPhases(noise, {{0.008, 0.2}, {0.004, 0.55}});
    const Sway leftX = Sway::withRandomPhases(noise, {{2.0, 0.3}, {1.0, 0.7}});
    const Sway leftY = Sway::withRandomPhases(noise, {{3.0, 0.25}, {1.5, 0.6}});
    const Sway rightX = Sway::withRandomPhases(noise, {{2.0, 0.35}, {1.0, 0.8}});
    const Sway rightY = Sway::withRandomPhases(noise, {{3.0, 0.2}, {1.5, 0.65}});
    PlateLoad left;
    PlateLoad right;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const double t = r.time[i];
        const double total = r.fp1[i] + r.fp2[i];
        double shift = 0;
        if (total > 1.0) {
            // The side-to-side sway needs weight on both feet, so it fades on one leg.
            const double share = r.fp1[i] / total;
            shift = lateral.at(t) * total * 4 * share * (1 - share);
        }
        left.force.push_back(r.fp1[i] + shift);
        right.force.push_back(r.fp2[i] - shift);
        left.copX.push_back(178 + leftX.at(t));
        left.copY.push_back(246 + leftY.at(t));
        right.copX.push_back(171 + rightX.at(t));
        right.copY.push_back(253 + rightY.at(t));
    }
    recording.columnNames = dualPlateCellNames();
    recording.columns = dualPlateCells(left, right, kCell, noise);
    return recording;
}

GeneratedRecording jumpRecording(const RecordingEntry& entry, std::uint64_t seed,
                                 const Athlete& athlete, RecordingBuilder& builder,
                                 const std::vector<std::string>& stances) {
    const SyntheticRecording r = builder.build();
    GeneratedRecording recording = readings(entry, r, seed);
    Json jumps = Json::array();
    for (std::size_t i = 0; i < r.jumps.size(); ++i)
        jumps.push_back(jumpJson(r.jumps[i], stances.at(i)));
    recording.truth = {{"seed", seed}, {"athlete", athleteJson(athlete)}, {"jumps", jumps}};
    return recording;
}

}  // namespace

GeneratedRecording threeCountermovementJumps(const RecordingEntry& entry, std::uint64_t seed) {
    const Athlete athlete = testera();
    RecordingBuilder builder(athlete.massKg, entry.sampleRate, 2);
    builder.stand(2.5)
        .shift(0.49, 0.5)
        .jump(countermovement(0.50, 0.49))
        .stand(4.0)
        .shift(0.50, 0.5)
        .jump(countermovement(0.53, 0.50, 0.58))
        .stand(4.0)
        .shift(0.485, 0.5)
        .jump(countermovement(0.48, 0.485, 0.52))
        .stand(3.0);
    return jumpRecording(entry, seed, athlete, builder, {"dual_leg", "dual_leg", "dual_leg"});
}

GeneratedRecording countermovementSquatAndDropJump(const RecordingEntry& entry,
                                                   std::uint64_t seed) {
    const Athlete athlete = testera();
    RecordingBuilder builder(athlete.massKg, entry.sampleRate, 2);
    builder.stand(2.5)
        .shift(0.495, 0.5)
        .jump(countermovement(0.50, 0.495))
        .stand(4.0)
        .jump(squatJump(0.44, 0.495))
        .stand(4.0)
        .jump(dropJump(0.30, 0.46, 0.49))
        .stand(3.0);
    return jumpRecording(entry, seed, athlete, builder, {"dual_leg", "dual_leg", "dual_leg"});
}

GeneratedRecording pogoHops(const RecordingEntry& entry, std::uint64_t seed) {
    const Athlete athlete = testerb();
    // Ten stiff hops with slightly varying contacts and flights, as a real series has.
    const std::vector<HopShape> hops{{0.21, 0.38, 0.48}, {0.20, 0.40, 0.47}, {0.19, 0.41, 0.46},
                                     {0.19, 0.40, 0.46}, {0.20, 0.39, 0.47}, {0.19, 0.41, 0.45},
                                     {0.20, 0.40, 0.46}, {0.21, 0.38, 0.47}, {0.20, 0.39, 0.47},
                                     {0.22, 0.36, 0.48}};
    RecordingBuilder builder(athlete.massKg, entry.sampleRate, 2);
    builder.stand(2.5).shift(0.505, 0.5).pogo(countermovement(0.40, 0.505, 0.5), hops).stand(3.0);
    return jumpRecording(entry, seed, athlete, builder,
                         std::vector<std::string>(hops.size() + 1, "dual_leg"));
}

GeneratedRecording singlePlateCountermovementJumps(const RecordingEntry& entry,
                                                   std::uint64_t seed) {
    const Athlete athlete = testerb();
    RecordingBuilder builder(athlete.massKg, entry.sampleRate, 1);
    builder.stand(2.5)
        .jump(countermovement(0.46, 0.5))
        .stand(4.0)
        .jump(countermovement(0.48, 0.5, 0.6))
        .stand(4.0)
        .jump(countermovement(0.45, 0.5, 0.5))
        .stand(3.0);
    return jumpRecording(entry, seed, athlete, builder, {"dual_leg", "dual_leg", "dual_leg"});
}

GeneratedRecording singlePlateJumpKinds(const RecordingEntry& entry, std::uint64_t seed) {
    const Athlete athlete = testerb();
    RecordingBuilder builder(athlete.massKg, entry.sampleRate, 1);
    builder.stand(2.5)
        .jump(countermovement(0.47, 0.5))
        .stand(4.0)
        .jump(squatJump(0.42, 0.5))
        .stand(4.0)
        .jump(dropJump(0.30, 0.43, 0.5))
        .stand(4.0)
        .jump(dropJump(0.40, 0.41, 0.5))
        .stand(3.0);
    return jumpRecording(entry, seed, athlete, builder,
                         {"dual_leg", "dual_leg", "dual_leg", "dual_leg"});
}

GeneratedRecording singleLegJumps(const RecordingEntry& entry, std::uint64_t seed) {
    const Athlete athlete = testerc();
    RecordingBuilder builder(athlete.massKg, entry.sampleRate, 2);
    // Both feet, then the left foot lifted (all weight on the right plate) for a right-leg
    // jump and its landing, both feet again, and the same on the left leg.
    builder.stand(2.5)
        .shift(0.0, 0.6)
        .stand(2.5)
        .jump(countermovement(0.34, 0.0, 0.45))
        .stand(1.5)
        .shift(0.5, 0.6)
        .stand(3.0)
        .shift(1.0, 0.6)
        .stand(2.5)
        .jump(countermovement(0.32, 1.0, 0.45))
        .stand(1.5)
        .shift(0.5, 0.6)
        .stand(2.5);
    return jumpRecording(entry, seed, athlete, builder, {"right_leg", "left_leg"});
}

}  // namespace vg::recgen
