// The example recordings run through the analyses the playback hands them to, which must find
// what the sidecars say: the jumps with their types, heights and stances, the pogo hops, the
// isometric efforts, the balance stances and the golf swings. The squat recording has no
// offline analysis; its descents are checked on the force curve in recording_generator_test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/balance/balance_analysis.h"
#include "analysis/balance/cop_analyser.h"
#include "analysis/golf/golf_swing_analyzer.h"
#include "analysis/isometric/isometric_analysis_full.h"
#include "analysis/pogo/pogo_jump_analyser.h"
#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "core/example_recording.h"
#include "example_recordings.h"
#include "support/files.h"

namespace vg::recgen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::readFile;

struct Played {
    RecordingEntry entry;
    Json truth;
    std::vector<ForceSample> samples;
    std::vector<double> channel1{};
    std::vector<double> channel2{};

    // The channel forces as the jump and pogo analyses read them, at the recording's rate.
    DataFrame frame() const {
        std::optional<FrameColumn> plate2;
        if (!channel2.empty())
            plate2 = FrameColumn(channel2);
        return DataFrame(FrameColumn(channel1), plate2, entry.sampleRate);
    }
    std::size_t index(double seconds) const {
        return static_cast<std::size_t>(std::llround(seconds * entry.sampleRate));
    }
};

// The recording as the playback hands it on: the samples it forms (centre-of-pressure
// recordings in their own mode), stamped i / rate, and their channel forces.
Played play(const std::string& fileName) {
    for (const ExampleRecipe& recipe : exampleRecipes()) {
        if (!recipe.entry.assetKey.ends_with("/" + fileName))
            continue;
        const fs::path csv = assetFile(VG_ASSET_DIR_PATH, recipe.entry.assetKey);
        const auto mode = recipe.entry.analysis == "centerOfPressure"
                              ? ExampleRecording::Mode::centreOfPressure
                              : ExampleRecording::Mode::plain;
        Played played{recipe.entry, Json::parse(readFile(truthFile(csv))),
                      ExampleRecording::parse(readFile(csv)).samples(mode)};
        for (std::size_t i = 0; i < played.samples.size(); ++i) {
            ForceSample& sample = played.samples[i];
            sample.setSampleTimeSec(static_cast<double>(i) / recipe.entry.sampleRate);
            played.channel1.push_back(sample.forceChan1().newtons());
            if (sample.forceChan2())
                played.channel2.push_back(sample.forceChan2()->newtons());
        }
        return played;
    }
    throw std::invalid_argument("no example recording " + fileName);
}

std::string testNameOf(const char* file) {
    std::string name = fs::path(file).stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class JumpPlayback : public testing::TestWithParam<const char*> {};

// The jump analysis as the end of a recording runs it (zero correction on, the default 5 %
// squat-jump threshold): one result per jump, of the jump's type, with the height its flight
// gives within a centimetre and, on two plates, the stance it was made in.
TEST_P(JumpPlayback, FindsEveryJumpWithItsTypeHeightAndStance) {
    const Played played = play(GetParam());
    JumpAnalyser analyser;
    analyser.setParameters(true, played.entry.sampleRate, 5);
    analyser.loadData(played.frame());
    analyser.runAnalysis();
    const Json& jumps = played.truth["jumps"];
    ASSERT_TRUE(analyser.results().has_value());
    const auto& results = *analyser.results();
    ASSERT_EQ(results.size(), jumps.size());
    for (std::size_t j = 0; j < jumps.size(); ++j) {
        const auto& result = results[j];
        const Json& truth = jumps[j];
        SCOPED_TRACE(truth.dump());
        EXPECT_EQ(result["jump_type"].dump(), truth["type"].dump());
        const auto& metrics = result["metric_table"];
        EXPECT_NEAR(metrics["jump_height_ft"].get<double>(), truth["jump_height"].get<double>(),
                    0.01);
        EXPECT_NEAR(metrics["flight_time"].get<double>(), truth["flight_time"].get<double>(),
                    2.5 / played.entry.sampleRate);
        if (!played.entry.singlePlate) {
            EXPECT_EQ(result["plot_annotations"]["leg_stance"].dump(), truth["stance"].dump());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, JumpPlayback,
                         testing::Values("3_CMJS_testera.csv", "CMJ_SJ_DJ_testera.csv",
                                         "testerb_singleplate_3_CMJ.csv",
                                         "testerb_single_plate_CMJ_SJ_DJ.csv",
                                         "testerc_1_cmj_R_1_cmj_L.csv"),
                         [](const auto& info) { return testNameOf(info.param); });

// The pogo analysis with the body weight the playback gives it (856 N for testerb): the ten
// hops after the countermovement jump, each with its flight and contact time, on both legs.
TEST(PogoPlayback, FindsTheTenHopsAfterTheJump) {
    const Played played = play("pogo_jumps_testerb.csv");
    const double weight = played.truth["athlete"]["body_weight_n"];
    EXPECT_EQ(weight, 856.0);
    const auto result = analysePogoJumps(played.frame(), weight, played.entry.sampleRate);
    ASSERT_FALSE(result.contains("error")) << result["error"];
    std::vector<Json> hops;
    for (const Json& jump : played.truth["jumps"]) {
        if (jump["type"] == "hop")
            hops.push_back(jump);
    }
    const auto& found = result["individual_jumps"];
    ASSERT_EQ(found.size(), hops.size());
    const double sample = 1.0 / played.entry.sampleRate;
    const auto trimStart = result["trim_start_index"].get<std::size_t>();
    for (std::size_t h = 0; h < hops.size(); ++h) {
        SCOPED_TRACE(hops[h].dump());
        const auto& hop = found[h];
        EXPECT_EQ(hop["number_in_sequence"], h + 1);
        EXPECT_NEAR(hop["flight_time"].get<double>(), hops[h]["flight_time"].get<double>(),
                    2.5 * sample);
        EXPECT_NEAR(hop["contact_time"].get<double>(), hops[h]["contact_time"].get<double>(),
                    2.5 * sample);
        EXPECT_NEAR(hop["jump_height"].get<double>(), hops[h]["jump_height"].get<double>(), 0.01);
        const auto takeoff = trimStart + hop["takeoff_index"].get<std::size_t>();
        EXPECT_NEAR(static_cast<double>(takeoff),
                    static_cast<double>(played.index(hops[h]["takeoff_time"])), 2.5);
    }
    EXPECT_EQ(result["leg_stance"], "dual_leg");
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
                         [](const auto& info) { return testNameOf(info.param.file); });

struct BalanceCase {
    const char* file;
    Stance stance;
};

void PrintTo(const BalanceCase& c, std::ostream* out) {
    *out << c.file;
}

class BalancePlayback : public testing::TestWithParam<BalanceCase> {};

// The balance analysis of the playback: the stance of the plates that carry the body, the
// ellipses of exactly those plates, and a mean velocity near the one of the sway the
// generator drew (the load cells' noise adds a little path, never takes any away).
TEST_P(BalancePlayback, AnalysesTheActivePlatesOfTheStance) {
    const BalanceCase& c = GetParam();
    const Played played = play(c.file);
    const Json& balance = played.truth["balance"];
    const bool left = balance["left_plate_active"];
    const bool right = balance["right_plate_active"];
    EXPECT_EQ(left, c.stance != Stance::RIGHT);
    EXPECT_EQ(right, c.stance != Stance::LEFT);

    const double rate = played.entry.sampleRate;
    EXPECT_EQ(CopAnalyser::analyzeCopData(played.samples, rate).stance(), c.stance);
    const auto result = analyseBalance(played.samples, rate);
    ASSERT_FALSE(result.contains("error")) << result["error"];
    const auto& table = result["metric_table"];
    EXPECT_EQ(table["leg_stance"], toJson(c.stance));
    EXPECT_EQ(result["left_plate_ellipse"].is_null(), !left);
    EXPECT_EQ(result["right_plate_ellipse"].is_null(), !right);

    const auto near = [](double measured, double drawn) {
        EXPECT_GT(measured, 0.95 * drawn);
        EXPECT_LT(measured, 1.25 * drawn);
    };
    if (left && right) {
        near(table["left_mean_velocity"], balance["left_mean_velocity"]);
        near(table["right_mean_velocity"], balance["right_mean_velocity"]);
    } else {
        near(table["mean_velocity"], balance[left ? "left_mean_velocity" : "right_mean_velocity"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, BalancePlayback,
                         testing::Values(BalanceCase{"cop_testerb_dual.csv", Stance::DUAL},
                                         BalanceCase{"cop_testerb_left_only.csv", Stance::LEFT},
                                         BalanceCase{"cop_testerb_right_only.csv", Stance::RIGHT}),
                         [](const auto& info) { return testNameOf(info.param.file); });

// The golf analysis of the samples with their load cells: the eight swings, each with its
// impact on the sample where the generator put it, right-handed, with the weight shares at
// the top of the backswing and at impact and the downswing's duration that were drawn.
TEST(GolfPlayback, FindsTheEightSwingsAtTheirImpacts) {
    const Played played = play("8_golf_swings_testerb.csv");
    const double rate = played.entry.sampleRate;
    const Json& swings = played.truth["swings"];
    const auto found = analyzeGolfSwingsToJson(played.samples, rate);
    ASSERT_EQ(found.size(), swings.size());
    for (std::size_t k = 0; k < swings.size(); ++k) {
        const Json& truth = swings[k];
        SCOPED_TRACE(truth.dump());
        const auto& swing = found[k];
        const double impact = swing["plot_annotations"]["impact_time"];
        const double impactIndex =
            swing["plot_start_index"].get<double>() + std::round(impact * rate);
        EXPECT_NEAR(impactIndex, static_cast<double>(played.index(truth["impact_time"])), 1.0);
        EXPECT_TRUE(swing["is_right_handed"].get<bool>());
        const auto& metrics = swing["metric_table"];
        // A right-handed golfer's trail foot is the right one, the lead foot the left one.
        EXPECT_NEAR(metrics["backswing_weight_right"].get<double>(),
                    truth["trail_weight_at_top"].get<double>(), 1.0);
        EXPECT_NEAR(metrics["impact_weight_left"].get<double>(),
                    truth["lead_weight_at_impact"].get<double>(), 1.0);
        EXPECT_NEAR(metrics["downswing_duration"].get<double>(),
                    truth["downswing_duration"].get<double>(), 2.5 / rate);
        // The backswing starts slowly; the analysis sees it once the weight has begun to move.
        const double backswing = metrics["backswing_duration"];
        EXPECT_LE(backswing, truth["backswing_duration"].get<double>() + 1.5 / rate);
        EXPECT_GT(backswing, truth["backswing_duration"].get<double>() - 0.15);
    }
}

// The same swings from the two plates' forces alone, as a raw-force CSV gives them: without
// centre-of-pressure positions the torque takes centred feet, which is where the golfer
// stands, so the swings and their impacts are the same.
TEST(GolfPlayback, FindsTheSameSwingsFromThePlateForcesAlone) {
    const Played played = play("8_golf_swings_testerb.csv");
    const double rate = played.entry.sampleRate;
    const auto withCells = analyzeGolfSwingsToJson(played.samples, rate);
    const auto plain = analyzeGolfSwingsToJson(played.channel1, played.channel2, rate);
    ASSERT_EQ(plain.size(), withCells.size());
    for (std::size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(plain[k]["plot_start_index"], withCells[k]["plot_start_index"]) << k;
        EXPECT_EQ(plain[k]["plot_annotations"]["impact_time"],
                  withCells[k]["plot_annotations"]["impact_time"])
            << k;
    }
}

}  // namespace
}  // namespace vg::recgen
