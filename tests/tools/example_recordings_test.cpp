// The example recordings in the asset folder: they regenerate byte for byte, read with the
// example-recording layout, and show in their forces what their sidecars say (jumps, hops,
// pulls, swings, squats and balance stances), found with simple thresholds on the forces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/example_recording.h"
#include "example_recordings.h"
#include "support/files.h"
#include "support/program_run.h"

namespace vg::recgen {

// Test names and messages show a recording by its file name.
void PrintTo(const RecordingEntry& entry, std::ostream* out) {
    *out << std::filesystem::path(entry.assetKey).filename().string();
}

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::readFile;

const fs::path kAssets = VG_ASSET_DIR_PATH;
constexpr double kGravity = 9.80665;

// One stored recording: its forces per plate (or channel) and its sidecar.
struct Stored {
    RecordingEntry entry;
    ExampleRecording csv;
    Json truth;
    std::vector<double> channel1{};
    std::vector<double> channel2{};  // empty for one channel
    std::vector<double> total{};

    double rate() const { return entry.sampleRate; }
    std::size_t index(double seconds) const {
        return static_cast<std::size_t>(std::llround(seconds * rate()));
    }
    double mean(std::size_t from, std::size_t to) const {
        return std::accumulate(total.begin() + from, total.begin() + to, 0.0) /
               static_cast<double>(to - from);
    }
};

const Stored& stored(const RecordingEntry& entry) {
    static std::map<std::string, Stored> cache;
    auto found = cache.find(entry.assetKey);
    if (found != cache.end())
        return found->second;
    const fs::path csv = assetFile(kAssets, entry.assetKey);
    Stored s{.entry = entry,
             .csv = ExampleRecording::parse(readFile(csv)),
             .truth = Json::parse(readFile(truthFile(csv)))};
    for (const ForceSample& sample : s.csv.samples()) {
        s.channel1.push_back(sample.forceChan1().newtons());
        if (sample.forceChan2())
            s.channel2.push_back(sample.forceChan2()->newtons());
        s.total.push_back(sample.totalForceNewton().newtons());
    }
    return cache.emplace(entry.assetKey, std::move(s)).first->second;
}

std::vector<RecordingEntry> entries(const std::string& analysis = "") {
    std::vector<RecordingEntry> list;
    for (const ExampleRecipe& recipe : exampleRecipes()) {
        if (analysis.empty() || recipe.entry.analysis == analysis)
            list.push_back(recipe.entry);
    }
    return list;
}

const RecordingEntry& entryOf(const std::string& fileName) {
    for (const ExampleRecipe& recipe : exampleRecipes()) {
        if (recipe.entry.assetKey.ends_with("/" + fileName))
            return recipe.entry;
    }
    throw std::invalid_argument("no example recording " + fileName);
}

// Stretches [first, last] of samples for which `inside` holds.
template <typename Predicate>
std::vector<std::pair<std::size_t, std::size_t>> stretches(std::size_t count, Predicate inside) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < count; ++i) {
        if (!inside(i))
            continue;
        std::size_t last = i;
        while (last + 1 < count && inside(last + 1))
            ++last;
        found.emplace_back(i, last);
        i = last;
    }
    return found;
}

std::string nameOf(const testing::TestParamInfo<RecordingEntry>& info) {
    std::string name = fs::path(info.param.assetKey).stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
    return name;
}

TEST(ExampleRecordings, RegenerateByteForByte) {
    const fs::path out =
        fs::path(testing::TempDir()) / ("vg-example-recordings-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const auto written = writeExampleRecordings(out);
    ASSERT_EQ(written.size(), 32u);
    for (const fs::path& file : written) {
        const fs::path asset = kAssets / fs::relative(file, out);
        ASSERT_TRUE(fs::exists(asset)) << asset << " is missing: run vg-recording-generator";
        EXPECT_TRUE(readFile(file) == readFile(asset))
            << asset << " differs from the generator's output: run vg-recording-generator";
    }
    fs::remove_all(out);
}

// The program writes only where it is told: without exactly one output folder it refuses.
TEST(ExampleRecordings, TheGeneratorNeedsItsOutputFolder) {
    const fs::path scratch =
        fs::path(testing::TempDir()) / ("vg-generator-cli-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {""}, {"one", "two"}}) {
        const test::ProgramRun run =
            test::runProgram(VG_RECORDING_GENERATOR_PATH, arguments, scratch);
        EXPECT_EQ(run.status, 2) << arguments.size();
        EXPECT_NE(run.err.find("Usage: vg-recording-generator <asset-folder>"), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
    const test::ProgramRun help =
        test::runProgram(VG_RECORDING_GENERATOR_PATH, {"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("<asset-folder>"), std::string::npos);
    fs::remove_all(scratch);
}

TEST(ExampleRecordings, AreSixteenSmallFiles) {
    ASSERT_EQ(exampleRecipes().size(), 16u);
    std::uintmax_t bytes = 0;
    for (const RecordingEntry& entry : entries()) {
        const fs::path csv = assetFile(kAssets, entry.assetKey);
        bytes += fs::file_size(csv) + fs::file_size(truthFile(csv));
    }
    EXPECT_LT(bytes, 10'000'000u);
}

class EveryRecording : public testing::TestWithParam<RecordingEntry> {};

TEST_P(EveryRecording, ReadsWithTheLayoutItsSidecarDescribes) {
    const Stored& s = stored(GetParam());
    EXPECT_EQ(s.truth["asset"], s.entry.assetKey);
    EXPECT_EQ(s.truth["label"], s.entry.label);
    EXPECT_EQ(s.truth["sample_rate"].get<double>(), s.entry.sampleRate);
    EXPECT_FALSE(s.csv.hasTimeColumn());
    EXPECT_EQ(s.csv.columnCount(), s.truth["columns"].size());
    EXPECT_EQ(s.csv.rowCount(), s.truth["samples"].get<std::size_t>());
    EXPECT_EQ(s.csv.alignedRowCount(), s.csv.rowCount());

    // Dual-plate jumps, balance, squats and golf carry eight load cells; a single plate and
    // the cable one channel; the groin device and plates for isometric tests two channels.
    const std::string& analysis = s.entry.analysis;
    std::size_t columns = 2;
    if (s.entry.singlePlate || s.entry.device == "cable")
        columns = 1;
    else if (analysis != "isometric")
        columns = 8;
    EXPECT_EQ(s.csv.columnCount(), columns);
    EXPECT_EQ(s.channel2.empty(), columns == 1);
    if (columns == 8) {
        // Wherever a plate carries a load, its centre of pressure lies on the plate.
        for (const ForceSample& sample : s.csv.samples()) {
            for (const auto& cop : {sample.cha1Cop(), sample.cha2Cop()}) {
                const OffsetOrv p = cop->position();
                ASSERT_TRUE(p.dx() > 30 && p.dx() < 320 && p.dy() > 40 && p.dy() < 460);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, EveryRecording, testing::ValuesIn(entries()), nameOf);

class JumpRecording : public testing::TestWithParam<RecordingEntry> {};

// Flights as the jump detection counts them: at most 10 N for 0.1 s to 0.903 s.
TEST_P(JumpRecording, HasOneFlightPerJumpOfTheSidecarsDuration) {
    const Stored& s = stored(GetParam());
    const Json& jumps = s.truth["jumps"];
    const auto flights = stretches(s.total.size(), [&](std::size_t i) { return s.total[i] <= 10; });
    std::vector<std::pair<std::size_t, std::size_t>> jumpFlights;
    for (const auto& [first, last] : flights) {
        const double seconds = static_cast<double>(last - first + 1) / s.rate();
        if (seconds >= 0.1 && seconds <= 0.903)
            jumpFlights.emplace_back(first, last);
    }
    ASSERT_EQ(jumpFlights.size(), jumps.size());
    for (std::size_t j = 0; j < jumps.size(); ++j) {
        const auto [first, last] = jumpFlights[j];
        EXPECT_NEAR(static_cast<double>(first), s.index(jumps[j]["takeoff_time"]), 2) << j;
        EXPECT_NEAR(static_cast<double>(last), s.index(jumps[j]["landing_time"]), 2) << j;
        const double flight = jumps[j]["flight_time"];
        EXPECT_NEAR(jumps[j]["jump_height"].get<double>(), kGravity * flight * flight / 8, 1e-6);
    }
}

// The recorded forces themselves give the take-off velocity: the impulse above body weight
// from rest to take-off, divided by the mass (body weight from the standing before).
TEST_P(JumpRecording, ImpulseOfTheRecordedForceGivesTheTakeoffVelocity) {
    const Stored& s = stored(GetParam());
    const double dt = 1.0 / s.rate();
    for (const Json& jump : s.truth["jumps"]) {
        if (jump["type"] != "cmj" && jump["type"] != "sj")
            continue;
        const std::size_t start = s.index(jump["movement_start"]);
        const double weight = s.mean(start - s.index(0.7), start - s.index(0.2));
        const double mass = weight / kGravity;
        double velocity = 0;
        for (std::size_t i = start - s.index(0.2) + 1; i <= s.index(jump["takeoff_time"]); ++i)
            velocity += ((s.total[i - 1] + s.total[i]) / 2 - weight) / mass * dt;
        const double truth = jump["takeoff_velocity"];
        EXPECT_NEAR(velocity, truth, 0.02) << jump.dump();
        // Heights from the two velocities differ by well under a centimetre.
        EXPECT_NEAR(velocity * velocity / (2 * kGravity), truth * truth / (2 * kGravity), 0.005);
    }
}

// The stance of each jump: the lifted leg's plate stays below 100 N from the push to take-off.
// One plate cannot tell the legs apart, so its jumps are all on both legs.
TEST_P(JumpRecording, StancesShowOnThePlates) {
    const Stored& s = stored(GetParam());
    for (const Json& jump : s.truth["jumps"]) {
        const std::string stance = jump["stance"];
        if (s.channel2.empty()) {
            EXPECT_EQ(stance, "dual_leg");
            continue;
        }
        double left = 0;
        double right = 0;
        for (std::size_t i = s.index(jump["movement_start"]); i < s.index(jump["takeoff_time"]);
             ++i) {
            left = std::max(left, s.channel1[i]);
            right = std::max(right, s.channel2[i]);
        }
        EXPECT_EQ(left > 100, stance != "right_leg") << jump.dump();
        EXPECT_EQ(right > 100, stance != "left_leg") << jump.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, JumpRecording, testing::ValuesIn([] {
                             auto list = entries("jump");
                             for (const auto& e : entries("pogo"))
                                 list.push_back(e);
                             return list;
                         }()),
                         nameOf);

TEST(ExampleRecordings, JumpKindsAndCounts) {
    const auto kinds = [](const std::string& file) {
        std::vector<std::string> list;
        for (const Json& jump : stored(entryOf(file)).truth["jumps"])
            list.push_back(jump["type"]);
        return list;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(kinds("3_CMJS_testera.csv"), (V{"cmj", "cmj", "cmj"}));
    EXPECT_EQ(kinds("CMJ_SJ_DJ_testera.csv"), (V{"cmj", "sj", "dj"}));
    EXPECT_EQ(kinds("testerb_singleplate_3_CMJ.csv"), (V{"cmj", "cmj", "cmj"}));
    EXPECT_EQ(kinds("testerb_single_plate_CMJ_SJ_DJ.csv"), (V{"cmj", "sj", "dj", "dj"}));
    EXPECT_EQ(kinds("testerc_1_cmj_R_1_cmj_L.csv"), (V{"cmj", "cmj"}));
    const V pogo = kinds("pogo_jumps_testerb.csv");
    ASSERT_EQ(pogo.size(), 11u);
    EXPECT_EQ(pogo.front(), "cmj");
    EXPECT_EQ(std::count(pogo.begin(), pogo.end(), "hop"), 10);

    std::vector<std::string> stances;
    for (const Json& jump : stored(entryOf("testerc_1_cmj_R_1_cmj_L.csv")).truth["jumps"])
        stances.push_back(jump["stance"]);
    EXPECT_EQ(stances, (V{"right_leg", "left_leg"}));
    // The pogo playback assumes 856 N for testerb.
    EXPECT_EQ(stored(entryOf("pogo_jumps_testerb.csv")).truth["athlete"]["body_weight_n"], 856.0);
}

class IsometricRecording : public testing::TestWithParam<RecordingEntry> {};

// An effort is where the force leaves its resting level by more than the analysis's minimum
// force for more than a second, as the isometric trial finder sees it.
TEST_P(IsometricRecording, HasOneEffortPerPullWithItsPeakForce) {
    const Stored& s = stored(GetParam());
    const Json& pulls = s.truth["pulls"];
    const double rest = s.mean(0, s.index(0.5));
    const double threshold = s.truth["suggested_min_force"];
    // On plates with a body weight the threshold is absolute; otherwise it is from zero.
    const bool standing = rest > threshold / 2;
    std::vector<std::pair<std::size_t, std::size_t>> efforts;
    // Noise makes the force cross the threshold a few times on steep edges; like the trial
    // finder, only crossings that last more than a second count.
    for (const auto& stretch : stretches(s.total.size(), [&](std::size_t i) {
             return standing ? s.total[i] >= threshold : std::abs(s.total[i]) >= threshold;
         })) {
        if (static_cast<double>(stretch.second - stretch.first) / s.rate() > 1.0)
            efforts.push_back(stretch);
    }
    ASSERT_EQ(efforts.size(), pulls.size());
    for (std::size_t e = 0; e < pulls.size(); ++e) {
        const auto [first, last] = efforts[e];
        const double onset = pulls[e]["onset_time"];
        EXPECT_GT(static_cast<double>(first) / s.rate(), onset);
        EXPECT_LT(static_cast<double>(first) / s.rate(), pulls[e]["plateau_reached"].get<double>());
        double peak = 0;
        for (std::size_t i = first; i <= last; ++i) {
            if (std::abs(s.total[i]) > std::abs(peak))
                peak = s.total[i];
        }
        const double truth = pulls[e]["peak_force"];
        EXPECT_NEAR(peak, truth, 5.0) << e;
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, IsometricRecording, testing::ValuesIn(entries("isometric")),
                         nameOf);

TEST(ExampleRecordings, GroinAbductionsAreNegativeAndAdductionsPositive) {
    const Json& pulls = stored(entryOf("adlox_960hz_testerb_2ab_2ad.csv")).truth["pulls"];
    ASSERT_EQ(pulls.size(), 4u);
    for (const Json& pull : pulls) {
        const bool abduction = pull["direction"] == "abduction";
        EXPECT_EQ(pull["peak_force"].get<double>() < 0, abduction) << pull.dump();
    }
    EXPECT_EQ(pulls[0]["direction"], "abduction");
    EXPECT_EQ(pulls[3]["direction"], "adduction");
}

TEST(ExampleRecordings, AshTestOnTwoPlatesPushesWithOneHandPerPlate) {
    const Stored& s = stored(entryOf("testerb_ash_plate_left_right.csv"));
    for (const Json& pull : s.truth["pulls"]) {
        const std::size_t peak = s.index(pull["plateau_reached"]);
        const bool left = pull["stance"] == "LEFT";
        EXPECT_GT(left ? s.channel1[peak] : s.channel2[peak], 150) << pull.dump();
        EXPECT_LT(std::abs(left ? s.channel2[peak] : s.channel1[peak]), 5) << pull.dump();
    }
}

TEST(ExampleRecordings, MidThighPullsStandOnTheBodyweightThePlaybackAssumes) {
    const Stored& s = stored(entryOf("testerb_3_imtp_w_bodyweight.csv"));
    EXPECT_NEAR(s.mean(0, s.index(2.0)), 90.3 * 9.81, 2.0);
    EXPECT_EQ(s.truth["pulls"].size(), 3u);
}

class BalanceRecording : public testing::TestWithParam<RecordingEntry> {};

TEST_P(BalanceRecording, LoadsThePlatesOfItsStanceAndLoopsEveryFiveSeconds) {
    const Stored& s = stored(GetParam());
    const Json& balance = s.truth["balance"];
    EXPECT_GE(static_cast<double>(s.total.size()) / s.rate(), 5.0);
    EXPECT_EQ(balance["duration"].get<double>(), static_cast<double>(s.total.size()) / s.rate());
    // A plate counts as active above 10 kg.
    const auto active = [](const std::vector<double>& plate) {
        return *std::max_element(plate.begin(), plate.end()) > 10 * 9.81;
    };
    EXPECT_EQ(active(s.channel1), balance["left_plate_active"].get<bool>());
    EXPECT_EQ(active(s.channel2), balance["right_plate_active"].get<bool>());
    // The playback repeats the first five seconds: the sample after them continues the first.
    const auto samples = s.csv.samples(ExampleRecording::Mode::centreOfPressure);
    const std::size_t loop = s.index(5.0);
    for (const auto& cop : {&ForceSample::cha1Cop, &ForceSample::cha2Cop}) {
        const OffsetOrv first = (samples[0].*cop)()->position();
        const OffsetOrv again = (samples[loop].*cop)()->position();
        EXPECT_NEAR(first.dx(), again.dx(), 0.2);
        EXPECT_NEAR(first.dy(), again.dy(), 0.2);
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, BalanceRecording, testing::ValuesIn(entries("centerOfPressure")),
                         nameOf);

// A descent shows as the force dipping 5 % below body weight after at least a second of
// standing still (within 2 % of body weight), and rising 5 % above it within two seconds as
// the descent is braked. The dip that ends an ascent follows the push up, not standing.
TEST(ExampleRecordings, SquatRecordingHasFiveDescents) {
    const Stored& s = stored(entryOf("testerb_5_squats.csv"));
    const double weight = s.mean(0, s.index(2.0));
    std::vector<double> starts;
    std::size_t quietRun = 0;   // samples in a row within 2 % of body weight
    std::size_t lastQuiet = 0;  // length of the last such run that has ended
    for (std::size_t i = 0; i < s.total.size(); ++i) {
        if (std::abs(s.total[i] - weight) < 0.02 * weight) {
            ++quietRun;
            continue;
        }
        if (quietRun > 0) {
            lastQuiet = quietRun;
            quietRun = 0;
        }
        if (s.total[i] < 0.95 * weight && lastQuiet >= s.index(1.0)) {
            const auto end = std::min(s.total.size(), i + s.index(2.0));
            const bool braked = std::any_of(s.total.begin() + i, s.total.begin() + end,
                                            [&](double f) { return f > 1.05 * weight; });
            EXPECT_TRUE(braked) << "a dip at " << static_cast<double>(i) / s.rate() << " s";
            starts.push_back(static_cast<double>(i) / s.rate());
            lastQuiet = 0;
        }
    }
    const Json& squats = s.truth["squats"];
    ASSERT_EQ(starts.size(), 5u);
    ASSERT_EQ(squats.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const double start = squats[k]["descent_start"];
        EXPECT_GT(starts[k], start) << k;
        EXPECT_LT(starts[k], start + 0.5) << k;
    }
}

// Swings show as the only force peaks above 1.1 body weights; the weight moves from the trail
// foot (plate 2) at the top of the backswing to the lead foot (plate 1) at impact.
TEST(ExampleRecordings, GolfRecordingHasEightSwingsWithTheirImpacts) {
    const Stored& s = stored(entryOf("8_golf_swings_testerb.csv"));
    const double weight = s.mean(0, s.index(1.0));
    const auto above =
        stretches(s.total.size(), [&](std::size_t i) { return s.total[i] > 1.1 * weight; });
    const Json& swings = s.truth["swings"];
    ASSERT_EQ(above.size(), 8u);
    ASSERT_EQ(swings.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        const auto [first, last] = above[k];
        const auto peak = std::max_element(s.total.begin() + first, s.total.begin() + last + 1);
        const std::size_t impact = s.index(swings[k]["impact_time"]);
        EXPECT_EQ(static_cast<std::size_t>(peak - s.total.begin()), impact) << k;
        const std::size_t top = s.index(swings[k]["top_of_backswing"]);
        const double trailAtTop = 100 * s.channel2[top] / s.total[top];
        const double leadAtImpact = 100 * s.channel1[impact] / s.total[impact];
        EXPECT_NEAR(trailAtTop, swings[k]["trail_weight_at_top"].get<double>(), 0.5) << k;
        EXPECT_NEAR(leadAtImpact, swings[k]["lead_weight_at_impact"].get<double>(), 0.5) << k;
        if (k > 0) {
            EXPECT_GE(impact - s.index(swings[k - 1]["impact_time"]), 360u);
        }
    }
}

}  // namespace
}  // namespace vg::recgen
