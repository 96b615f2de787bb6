// The command-line analyser, run as a program on generated recordings.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/csv_helper.h"
#include "core/errors.h"
#include "core/number_format.h"
#include "core/raw_data.h"
#include "support/program_run.h"
#include "support/raw_force_csv.h"
#include "synthetic/synthetic_jump.h"
#include "synthetic/synthetic_pull.h"

namespace vg {
namespace {

using test::csvOf;
namespace fs = std::filesystem;
using nlohmann::json;
using synthetic::JumpKind;
using synthetic::RecordingBuilder;
using testing::HasSubstr;
using testing::StartsWith;

using ToolRun = test::ProgramRun;

// A folder of its own per test, removed afterwards.
class VgAnalyse : public testing::Test {
  protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("vg_analyse_test_" + std::to_string(getpid()) + "_" + test->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& contents) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    // Runs the tool with the arguments, standard input from `stdinFile` when given.
    ToolRun run(const std::vector<std::string>& arguments,
                const std::optional<fs::path>& stdinFile = std::nullopt) const {
        return test::runProgram(VG_ANALYSE_PATH, arguments, dir_, stdinFile);
    }

    fs::path dir_;
};

synthetic::SyntheticRecording threeJumps() {
    return RecordingBuilder(72, 1000, 2)
        .stand(3)
        .jump({.flightTime = 0.5})
        .stand(3)
        .jump({.kind = JumpKind::squat, .flightTime = 0.42})
        .stand(3)
        .jump({.flightTime = 0.38})
        .stand(2)
        .noise(1)
        .build();
}

TEST_F(VgAnalyse, PrintsOneResultPerJump) {
    const auto r = threeJumps();
    const fs::path csv = write("jumps.csv", csvOf(r));
    const ToolRun result = run({"--analysis", "jump", "--rate", "1000", csv.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const json results = json::parse(result.out);
    ASSERT_TRUE(results.is_array());
    ASSERT_EQ(results.size(), 3u);
    const char* types[] = {"cmj", "sj", "cmj"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(results[i]["jump_type"], types[i]);
        EXPECT_EQ(results[i]["detected_jump_index"], i);
        EXPECT_NEAR(results[i]["metric_table"]["flight_time"].get<double>(), r.jumps[i].flightTime,
                    1e-9);
    }

    // The same recording from standard input, with the options of the jump analysis: a
    // threshold above the countermovements' depth makes squat jumps of them.
    const ToolRun piped = run({"--rate=1000", "--sj-threshold", "60", "--no-zero-correction",
                               "--analysis=jump", "--pretty", "-"},
                              csv);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_THAT(piped.out, StartsWith("[\n  {"));
    const json all = json::parse(piped.out);
    ASSERT_EQ(all.size(), 3u);
    for (const json& jump : all) {
        EXPECT_EQ(jump["jump_type"], "sj");
        EXPECT_EQ(jump["plot_annotations"]["sj_threshold_used"], 60.0);
    }
}

TEST_F(VgAnalyse, MalformedCsvFailsWithTheReadersMessage) {
    const std::string broken = "fp1,fp2\n700.5,701.25\n702.0,abc\n";
    std::string message;
    try {
        CSVHelper::loadDataFromUint8List(broken, 1000);
    } catch (const FormatError& error) {
        message = error.what();
    }
    ASSERT_THAT(message, HasSubstr("not a number"));

    const ToolRun result =
        run({"--analysis", "jump", "--rate", "1000", write("broken.csv", broken).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vg-analyse: " + message + "\n");

    const ToolRun missing =
        run({"--analysis", "jump", "--rate", "1000", (dir_ / "none.csv").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("Cannot open"));
}

TEST_F(VgAnalyse, WrongCommandLinesAreRefused) {
    const std::string csv = write("jumps.csv", "fp1\n1\n").string();
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--rate", "1000", csv}, "Choose an analysis"},
        {{"--analysis", "pogo-stick", "--rate", "1000", csv}, "Unknown analysis \"pogo-stick\""},
        {{"--analysis", "jump", csv}, "sample rate"},
        {{"--analysis", "jump", "--rate", "fast", csv}, "positive number of hertz"},
        {{"--analysis", "jump", "--rate", "-5", csv}, "positive number of hertz"},
        {{"--analysis", "jump", "--rate", "1000"}, "CSV file"},
        {{"--analysis", "jump", "--rate", "1000", "--mode", "basic", csv},
         "Unknown option --mode for the jump analysis"},
        {{"--analysis", "jump", "--rate", "1000", csv, csv}, "One recording"},
        {{"--analysis", "jump", "--rate", "1000", "--sj-threshold=deep", csv}, "needs a number"},
        {{"--analysis", "jump", "--rate", "1000", "--no-zero-correction=1", csv}, "takes no value"},
        {{"--analysis", "isometric", "--rate", "1000", "--mode", "expert", csv},
         "basic or advanced"},
    };
    for (const Case& c : cases) {
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(result.out, "");
    }

    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("--analysis jump"));
    EXPECT_THAT(help.out, HasSubstr("--analysis isometric"));
    EXPECT_THAT(help.out, HasSubstr("--analysis pogo"));
    EXPECT_THAT(help.out, HasSubstr("--analysis balance"));
    EXPECT_THAT(help.out, HasSubstr("--analysis golf"));
    EXPECT_THAT(help.out, HasSubstr("--layout"));
}

TEST_F(VgAnalyse, IsometricPullsOfOneOrTwoChannels) {
    synthetic::PullRecordingBuilder builder(1000, 12, 2);
    builder.pull({.start = 2}).pull({.start = 7, .plateau = 1500, .leftShare = 0.6});
    const auto pulls = builder.build();
    std::string twoChannels = "fp1,fp2";
    std::string oneChannel = "fp1";
    for (std::size_t i = 0; i < pulls.size(); ++i) {
        twoChannels +=
            "\r\n" + std::to_string(pulls.channel1[i]) + "," + std::to_string(pulls.channel2[i]);
        oneChannel += "\n" + std::to_string(pulls.total[i]);
    }

    const ToolRun dual = run({"--analysis", "isometric", "--rate", "1000", "--min-force", "40",
                              write("pulls.csv", twoChannels).string()});
    ASSERT_EQ(dual.status, 0) << dual.err;
    const json result = json::parse(dual.out);
    EXPECT_EQ(result["min_frc"], 40.0);
    ASSERT_EQ(result["trials"].size(), 2u);
    EXPECT_TRUE(result["trials"][1]["cha2_metrics"].is_object());
    EXPECT_NEAR(result["trials"][1]["total_metrics"]["force_peak"].get<double>(), 1500, 15);

    const ToolRun single = run({"--analysis", "isometric", "--rate", "1000", "--mode", "basic",
                                write("pull.csv", oneChannel).string()});
    ASSERT_EQ(single.status, 0) << single.err;
    const json basic = json::parse(single.out);
    EXPECT_EQ(basic["min_frc"], 50.0);
    ASSERT_EQ(basic["trials"].size(), 2u);
    EXPECT_TRUE(basic["trials"][0]["cha2_metrics"].is_null());

    const ToolRun broken = run({"--analysis", "isometric", "--rate", "1000",
                                write("bad.csv", "fp1,fp2\n1,2\n3\n").string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_THAT(broken.err, HasSubstr("Line 3"));
}

synthetic::SyntheticRecording pogoHops() {
    const std::vector<synthetic::HopShape> hops{
        {0.20, 0.38}, {0.19, 0.36}, {0.21, 0.37}, {0.18, 0.35}, {0.20, 0.36}};
    return RecordingBuilder(80, 1000, 2)
        .stand(2)
        .pogo({.flightTime = 0.45, .absorbLanding = true}, hops)
        .stand(1.5)
        .noise(1)
        .build();
}

TEST_F(VgAnalyse, PogoHopsWithAGivenOrAnEstimatedBodyWeight) {
    const auto r = pogoHops();
    const fs::path csv = write("pogo.csv", csvOf(r));
    const auto expectHops = [&](const json& result) {
        ASSERT_EQ(result["individual_jumps"].size(), r.jumps.size() - 1);
        for (std::size_t h = 1; h < r.jumps.size(); ++h) {
            EXPECT_NEAR(result["individual_jumps"][h - 1]["flight_time"].get<double>(),
                        r.jumps[h].flightTime, 0.003);
        }
        EXPECT_EQ(result["leg_stance"], "dual_leg");
    };

    const ToolRun given =
        run({"--analysis", "pogo", "--rate", "1000", "--body-weight", "790", csv.string()});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.err, "");
    const json withWeight = json::parse(given.out);
    EXPECT_EQ(withWeight["body_weight"], 790.0);
    expectHops(withWeight);

    // Without one, the first second of standing gives it, and the tool says so.
    const ToolRun estimated = run({"--analysis", "pogo", "--rate", "1000", csv.string()});
    ASSERT_EQ(estimated.status, 0) << estimated.err;
    EXPECT_THAT(estimated.err, HasSubstr("the mean of the first second"));
    const json measured = json::parse(estimated.out);
    EXPECT_NEAR(measured["body_weight"].get<double>(), r.bodyWeight, 0.5);
    expectHops(measured);

    // A recording that does not start with quiet standing cannot give it.
    const auto moving = RecordingBuilder(80, 1000, 2)
                            .stand(0.3)
                            .pogo({.flightTime = 0.45, .absorbLanding = true}, {{0.2, 0.38}})
                            .stand(1)
                            .build();
    const ToolRun refused =
        run({"--analysis", "pogo", "--rate", "1000", write("moving.csv", csvOf(moving)).string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("not quiet standing"));
    EXPECT_THAT(refused.err, HasSubstr("--body-weight"));
    EXPECT_EQ(refused.out, "");

    // Standing only: the analysis's own reason, as a failure.
    const auto standing = RecordingBuilder(80, 1000, 2).stand(3).noise(1).build();
    const ToolRun none = run({"--analysis", "pogo", "--rate", "1000", "--body-weight", "785",
                              write("standing.csv", csvOf(standing)).string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.err, HasSubstr("No flight time detected"));
}

// A balance file in the example layout with a time column: `seconds` s at 100 Hz of one foot
// on the right plate, its centre of pressure circling 5 mm around the plate's centre.
std::string rightFootStance(double seconds) {
    std::string csv = "seconds,fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n";
    const auto count = static_cast<int>(seconds * 100);
    for (int i = 0; i < count; ++i) {
        const double t = i / 100.0;
        const double x = 175 + 5 * std::cos(2 * std::numbers::pi * 0.5 * t);
        const double y = 250 + 5 * std::sin(2 * std::numbers::pi * 0.5 * t);
        const double toRight = (x - 30) / 290;
        const double toFront = (y - 40) / 420;
        const double f = 800;
        csv += formatFixed(t, 2) + ",0.1,-0.1,0.0,0.2," +
               formatFixed(f * (1 - toRight) * (1 - toFront), 3) + "," +
               formatFixed(f * toRight * (1 - toFront), 3) + "," +
               formatFixed(f * toRight * toFront, 3) + "," +
               formatFixed(f * (1 - toRight) * toFront, 3) + "\n";
    }
    return csv;
}

TEST_F(VgAnalyse, BalanceReadsTheLoadCellsOfTheExampleLayout) {
    const fs::path csv = write("stance.csv", rightFootStance(4));
    const ToolRun result =
        run({"--analysis", "balance", "--rate", "100", "--layout", "example", csv.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const json balance = json::parse(result.out);
    EXPECT_EQ(balance["metric_table"]["leg_stance"], "right_leg");
    EXPECT_TRUE(balance["left_plate_ellipse"].is_null());
    ASSERT_TRUE(balance["right_plate_ellipse"].is_object());
    EXPECT_NEAR(balance["right_plate_ellipse"]["center_x"].get<double>(), 175, 1);
    // The circle's path: 2π × 5 mm every two seconds.
    EXPECT_NEAR(balance["metric_table"]["mean_velocity"].get<double>(), 5 * std::numbers::pi, 0.5);

    // A raw-force CSV has no load cells to find the centre of pressure with.
    const ToolRun raw = run({"--analysis", "balance", "--rate", "100", csv.string()});
    EXPECT_EQ(raw.status, 2);
    EXPECT_THAT(raw.err, HasSubstr("--layout example"));
    // Too short a test: the analysis's reason.
    const ToolRun brief = run({"--analysis", "balance", "--rate", "100", "--layout=example",
                               write("brief.csv", rightFootStance(2)).string()});
    EXPECT_EQ(brief.status, 1);
    EXPECT_THAT(brief.err, HasSubstr("Not enough samples"));
}

// The example recording of eight golf swings, in its own layout (with the load cells, so
// with centre-of-pressure metrics) and as a raw-force CSV of its two plates.
TEST_F(VgAnalyse, GolfSwingsFromLoadCellsOrPlateForces) {
    const fs::path asset =
        fs::path(VG_ASSET_DIR_PATH) / "old_datasets/stadex/golf/8_golf_swings_testerb.csv";
    const ToolRun cells =
        run({"--analysis", "golf", "--rate", "120", "--layout", "example", asset.string()});
    ASSERT_EQ(cells.status, 0) << cells.err;
    const json withCells = json::parse(cells.out);
    ASSERT_EQ(withCells.size(), 8u);
    EXPECT_TRUE(withCells[0]["metric_table"].contains("cop_path_length"));

    std::string plates = "fp1,fp2\n";
    {
        std::ifstream in(asset);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            double cell[8];
            std::istringstream fields(line);
            char comma = 0;
            for (int c = 0; c < 8; ++c)
                fields >> cell[c] >> comma;
            plates += formatFixed(cell[0] + cell[1] + cell[2] + cell[3], 2) + "," +
                      formatFixed(cell[4] + cell[5] + cell[6] + cell[7], 2) + "\n";
        }
    }
    const ToolRun forces =
        run({"--analysis", "golf", "--rate", "120", write("golf.csv", plates).string()});
    ASSERT_EQ(forces.status, 0) << forces.err;
    const json plain = json::parse(forces.out);
    ASSERT_EQ(plain.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(plain[k]["plot_start_index"], withCells[k]["plot_start_index"]) << k;
        EXPECT_FALSE(plain[k]["metric_table"].contains("cop_path_length")) << k;
    }

    const ToolRun onePlate =
        run({"--analysis", "golf", "--rate", "120", write("one.csv", "fp1\n800\n801\n").string()});
    EXPECT_EQ(onePlate.status, 1);
    EXPECT_THAT(onePlate.err, HasSubstr("two plates"));
}

// The jump analysis reads the example layout too: the load cells of each plate summed.
TEST_F(VgAnalyse, JumpsOfAnExampleRecording) {
    const fs::path asset =
        fs::path(VG_ASSET_DIR_PATH) / "old_datasets/stadex/CMJ_SJ_DJ_testera.csv";
    const ToolRun result =
        run({"--analysis", "jump", "--rate", "960", "--layout", "example", asset.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const json jumps = json::parse(result.out);
    ASSERT_EQ(jumps.size(), 3u);
    EXPECT_EQ(jumps[0]["jump_type"], "cmj");
    EXPECT_EQ(jumps[1]["jump_type"], "sj");
    EXPECT_EQ(jumps[2]["jump_type"], "dj");

    const ToolRun unknown =
        run({"--analysis", "jump", "--rate", "960", "--layout", "columns", asset.string()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_THAT(unknown.err, HasSubstr("raw or example"));
}

}  // namespace
}  // namespace vg
