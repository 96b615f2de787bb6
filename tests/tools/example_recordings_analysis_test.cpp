// The example recordings run through the analyses the playback hands them to, which must find
// what the sidecars say. The recordings of analyses that are not built yet have their checks
// added as the analyses arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/isometric/isometric_analysis_full.h"
#include "core/example_recording.h"
#include "example_recordings.h"

namespace vg::recgen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Played {
    RecordingEntry entry;
    Json truth;
    std::vector<double> channel1;
    std::vector<double> channel2{};
};

// The recording as the playback hands it on: channel forces of the samples it forms.
Played play(const std::string& fileName) {
    for (const ExampleRecipe& recipe : exampleRecipes()) {
        if (!recipe.entry.assetKey.ends_with("/" + fileName))
            continue;
        const fs::path csv = assetFile(VG_ASSET_DIR_PATH, recipe.entry.assetKey);
        Played played{recipe.entry, Json::parse(readFile(truthFile(csv))), {}};
        for (const ForceSample& sample : ExampleRecording::parse(readFile(csv)).samples()) {
            played.channel1.push_back(sample.forceChan1().newtons());
            if (sample.forceChan2())
                played.channel2.push_back(sample.forceChan2()->newtons());
        }
        return played;
    }
    throw std::invalid_argument("no example recording " + fileName);
}

struct IsometricCase {
    const char* file;
    bool advanced;  // plates analyse in the advanced mode, the groin and cable devices in basic
};

void PrintTo(const IsometricCase& c, std::ostream* out) {
    *out << c.file;
}

class IsometricPlayback : public testing::TestWithParam<IsometricCase> {};

// One trial per effort, in order, with the effort's peak force and (for the side-by-side Ash
// test) its side; the advanced mode also finds the onset where the force starts to rise.
TEST_P(IsometricPlayback, FindsEveryEffortWithItsPeakForce) {
    const Played played = play(GetParam().file);
    const double minFrc = played.truth["suggested_min_force"];
    std::optional<std::span<const double>> second;
    if (!played.channel2.empty())
        second = played.channel2;
    const auto result = IsometricAnalysisFull::analyse(played.channel1, second, GetParam().advanced,
                                                       minFrc, played.entry.sampleRate);
    const Json& pulls = played.truth["pulls"];
    const auto& trials = result["trials"];
    ASSERT_EQ(trials.size(), pulls.size());
    for (std::size_t i = 0; i < pulls.size(); ++i) {
        const auto& trial = trials[i];
        const auto& metrics =
            played.channel2.empty() ? trial["cha1_metrics"] : trial["total_metrics"];
        const double peak = pulls[i]["peak_force"];
        EXPECT_NEAR(metrics["force_peak"].get<double>(), std::abs(peak), 0.01 * std::abs(peak))
            << GetParam().file << " trial " << i;
        EXPECT_EQ(metrics["force_is_negative"].get<bool>(), peak < 0);
        const double start = trial["start_time"];
        EXPECT_LT(start, pulls[i]["onset_time"].get<double>());
        if (GetParam().advanced) {
            // The onset is where the rate of force development passes its threshold: a few
            // tens of milliseconds into the smooth rise of a light push.
            const double onset = start + metrics["dt_onset"].get<double>();
            const double truth = pulls[i]["onset_time"];
            EXPECT_GE(onset, truth - 0.01) << trial.dump();
            EXPECT_LT(onset, truth + 0.1) << trial.dump();
        }
        const std::string stance = pulls[i].value("stance", "DUAL");
        EXPECT_EQ(trial["stance"], stance);
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, IsometricPlayback,
                         testing::Values(IsometricCase{"testerb_ash_plate_left_right.csv", true},
                                         IsometricCase{"testerb_ash_single_plate.csv", true},
                                         IsometricCase{"testerb_3_imtp_w_bodyweight.csv", true},
                                         IsometricCase{"adlox_960hz_testerb_2ab_2ad.csv", false},
                                         IsometricCase{"cable_3pulls_1000Hz.csv", false}),
                         [](const auto& info) {
                             std::string name = fs::path(info.param.file).stem().string();
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vg::recgen
