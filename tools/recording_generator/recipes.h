#pragma once

#include <cstdint>
#include <string>

#include "generated_recording.h"

// The recipes of the example recordings: each builds one recording of the table from fixed
// parameters and a fixed seed, with the ground truth it used.
namespace vg::recgen {

// The people on the plates. Masses are chosen so that the weights the playback assumes match:
// the pogo playback takes 856.0 N for testerb, the IMTP playback 90.3 kg × 9.81.
struct Athlete {
    std::string name;
    double massKg = 0;
    double weightN = 0;  // the weight on the plates while standing still

    static Athlete withMass(std::string name, double massKg);
    static Athlete withWeight(std::string name, double weightN);
};

// {"name", "body_mass_kg", "body_weight_n"} for the sidecar.
nlohmann::ordered_json athleteJson(const Athlete& athlete);

Athlete testera();
Athlete testerb();
Athlete testerc();

GeneratedRecording threeCountermovementJumps(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording countermovementSquatAndDropJump(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording pogoHops(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording singlePlateCountermovementJumps(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording singlePlateJumpKinds(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording singleLegJumps(const RecordingEntry& entry, std::uint64_t seed);

GeneratedRecording ashTestOnTwoPlates(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording ashTestOnOnePlate(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording midThighPulls(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording groinSqueezes(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording cablePulls(const RecordingEntry& entry, std::uint64_t seed);

enum class BalanceStance { dual, leftOnly, rightOnly };
GeneratedRecording quietStance(const RecordingEntry& entry, std::uint64_t seed,
                               BalanceStance stance);

GeneratedRecording bodyweightSquats(const RecordingEntry& entry, std::uint64_t seed);
GeneratedRecording golfSwings(const RecordingEntry& entry, std::uint64_t seed);

}  // namespace vg::recgen
