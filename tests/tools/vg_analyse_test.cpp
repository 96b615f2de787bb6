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
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/csv_helper.h"
#include "core/errors.h"
#include "core/number_format.h"
#include "core/raw_data.h"
#include "support/files.h"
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
        {{"--analysis", "jump", "--rate", "1000", "--table", "--metrics-only", csv},
         "one of --table and --metrics-only"},
        {{"--analysis", "jump", "--rate", "1000", "--table", "--force-unit", "stone", csv},
         "--force-unit is N, kg, lbs or g"},
        {{"--analysis", "jump", "--rate", "1000", "--distance-unit=ft", csv},
         "--distance-unit is m, cm or in"},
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
    EXPECT_THAT(help.out, HasSubstr("--table"));
    EXPECT_THAT(help.out, HasSubstr("--metrics-only"));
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

    // Nobody on the plates, a load cell a few grams below zero: the mean reads as a person reads
    // it, without the sign of a number that rounds to zero.
    std::string empty = "fp1,fp2\n";
    for (int i = 0; i < 1500; ++i)
        empty += "-0.02,0.0\n";
    const ToolRun unloaded =
        run({"--analysis", "pogo", "--rate", "1000", write("empty.csv", empty).string()});
    EXPECT_EQ(unloaded.status, 1);
    EXPECT_THAT(unloaded.err, HasSubstr("(mean 0.0 N, variance 0.0 N²)"));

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

fs::path exampleRecording(const std::string& name) {
    return fs::path(VG_ASSET_DIR_PATH) / "old_datasets/stadex" / name;
}

json sidecarOf(const fs::path& csv) {
    fs::path truth = csv;
    truth.replace_extension(".truth.json");
    return json::parse(test::readFile(truth));
}

// The lines "<name>\t<value>\t<unit>" of --table whose name is `name`, as value and unit.
std::vector<std::pair<double, std::string>> tableValues(const std::string& table,
                                                        const std::string& name) {
    std::vector<std::pair<double, std::string>> values;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos ||
            line.substr(0, first) != name)
            continue;
        values.emplace_back(std::stod(line.substr(first + 1, second - first - 1)),
                            line.substr(second + 1));
    }
    return values;
}

// The example recordings of three countermovement jumps, on two plates and on one: --table
// prints each jump's height from its flight in centimetres, within 1 cm of what the recording
// holds.
TEST_F(VgAnalyse, TablePrintsTheJumpHeightsOfThreeCountermovementJumps) {
    for (const char* name : {"3_CMJS_testera.csv", "testerb_singleplate_3_CMJ.csv"}) {
        SCOPED_TRACE(name);
        const fs::path csv = exampleRecording(name);
        const ToolRun result = run({"--analysis", "jump", "--layout", "example", "--rate", "960",
                                    "--table", csv.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_THAT(result.out, StartsWith("# Jump 1 of 3 (detected_jump_index 0): cmj"));
        const auto heights = tableValues(result.out, "Jump Height (Flight Time)");
        const json truth = sidecarOf(csv)["jumps"];
        ASSERT_EQ(heights.size(), truth.size());
        for (std::size_t i = 0; i < heights.size(); ++i) {
            EXPECT_EQ(heights[i].second, "cm");
            EXPECT_NEAR(heights[i].first, truth[i]["jump_height"].get<double>() * 100, 1.0);
        }
    }

    // Other display units: forces in newtons, heights in metres.
    const ToolRun newtons = run({"--analysis", "jump", "--layout", "example", "--rate", "960",
                                 "--table", "--force-unit", "N", "--distance-unit", "m",
                                 exampleRecording("3_CMJS_testera.csv").string()});
    ASSERT_EQ(newtons.status, 0) << newtons.err;
    const auto peaks = tableValues(newtons.out, "Peak Force");
    ASSERT_EQ(peaks.size(), 3u);
    EXPECT_EQ(peaks[0].second, "N");
    EXPECT_NEAR(peaks[0].first, 2394, 25);
    EXPECT_EQ(tableValues(newtons.out, "Jump Height (Flight Time)")[0].second, "m");
}

// --table is read by people: a value that rounds to zero reads as the results table shows it,
// without a sign, while the JSON keeps the number itself. Both plates carry all but a sliver of
// the same share, so the jump's symmetry indices are a few hundredths of a percent either side of
// zero.
TEST_F(VgAnalyse, TableWritesAValueThatRoundsToZeroWithoutASign) {
    int belowZero = 0;
    for (const double leftShare : {0.4999, 0.5001}) {
        SCOPED_TRACE(leftShare);
        const auto recording =
            RecordingBuilder(72, 1000, 2).stand(3).jump({.leftShare = leftShare}).stand(3).build();
        const fs::path csv = write("jump.csv", csvOf(recording));
        const ToolRun table =
            run({"--analysis", "jump", "--rate", "1000", "--table", csv.string()});
        ASSERT_EQ(table.status, 0) << table.err;
        const ToolRun numbers =
            run({"--analysis", "jump", "--rate", "1000", "--metrics-only", csv.string()});
        ASSERT_EQ(numbers.status, 0) << numbers.err;
        const json metrics = json::parse(numbers.out).at(0).at("metric_table");

        std::istringstream lines(table.out);
        std::string line;
        while (std::getline(lines, line)) {
            const auto first = line.find('\t');
            const auto second = line.find('\t', first + 1);
            if (line.starts_with("#") || second == std::string::npos)
                continue;
            const std::string value = line.substr(first + 1, second - first - 1);
            if (const auto number = parseDouble(value); number && *number == 0)
                EXPECT_FALSE(value.starts_with("-")) << line;
        }
        for (const auto& [key, value] : metrics.items()) {
            if (key.ends_with("_symmetry_index") && value.is_number() && value.get<double>() < 0 &&
                value.get<double>() > -0.05)
                ++belowZero;
        }
    }
    // The fixture holds what the test is about: symmetry indices just below zero.
    EXPECT_GT(belowZero, 0);
}

// A raw-force CSV holds one or two plates. The example recordings hold eight load cells; read
// as plates they gave a body mass of 19.5 kg. Such a file is refused, naming the layout that
// reads it.
TEST_F(VgAnalyse, RawLayoutRefusesMoreThanTwoColumns) {
    const std::string csv = exampleRecording("3_CMJS_testera.csv").string();
    for (const std::vector<std::string>& analysis : {std::vector<std::string>{"--analysis", "jump"},
                                                     {"--analysis", "isometric"},
                                                     {"--analysis", "pogo", "--body-weight", "800"},
                                                     {"--analysis", "golf"}}) {
        std::vector<std::string> arguments = analysis;
        arguments.insert(arguments.end(), {"--rate", "960", csv});
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 1) << analysis[1];
        EXPECT_EQ(result.out, "") << analysis[1];
        EXPECT_THAT(result.err, HasSubstr("8 fields")) << analysis[1];
        EXPECT_THAT(result.err, HasSubstr("--layout example")) << analysis[1];
    }
}

// Whether a list of numbers (a sample series) is anywhere in the value.
bool holdsNumberList(const json& value) {
    if (value.is_array() && !value.empty() && value.front().is_number())
        return true;
    if (value.is_array() || value.is_object()) {
        for (const auto& member : value) {
            if (holdsNumberList(member))
                return true;
        }
    }
    return false;
}

// --metrics-only: the metric tables of the full result, without a single sample series.
TEST_F(VgAnalyse, MetricsOnlyLeavesTheSampleSeriesOut) {
    const std::string jumps = write("jumps.csv", csvOf(threeJumps())).string();
    const ToolRun full = run({"--analysis", "jump", "--rate", "1000", jumps});
    const ToolRun tables = run({"--analysis", "jump", "--rate", "1000", "--metrics-only", jumps});
    ASSERT_EQ(tables.status, 0) << tables.err;
    const json all = json::parse(full.out);
    const json only = json::parse(tables.out);
    EXPECT_TRUE(holdsNumberList(all));
    EXPECT_FALSE(holdsNumberList(only));
    ASSERT_EQ(only.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(only[i]["metric_table"], all[i]["metric_table"]);
        EXPECT_EQ(only[i]["jump_type"], all[i]["jump_type"]);
        EXPECT_EQ(only[i]["detected_jump_index"], i);
    }

    const std::string pogo = write("pogo.csv", csvOf(pogoHops())).string();
    const ToolRun hops = run(
        {"--analysis", "pogo", "--rate", "1000", "--body-weight", "785", "--metrics-only", pogo});
    ASSERT_EQ(hops.status, 0) << hops.err;
    const json hopTables = json::parse(hops.out);
    EXPECT_FALSE(hopTables.contains("trimmed_raw_data"));
    EXPECT_FALSE(holdsNumberList(hopTables["individual_jumps"]));
    EXPECT_EQ(hopTables["individual_jumps"].size(), pogoHops().jumps.size() - 1);
    // The averages with the hops they were taken over, as the application stores them.
    EXPECT_TRUE(hopTables["averages"].contains("avg_jump_height"));

    const ToolRun pulls =
        run({"--analysis", "isometric", "--layout", "example", "--rate", "960", "--metrics-only",
             exampleRecording("testerb_ash_plate_left_right.csv").string()});
    ASSERT_EQ(pulls.status, 0) << pulls.err;
    const json trials = json::parse(pulls.out);
    EXPECT_FALSE(holdsNumberList(trials));
    EXPECT_GT(trials["trials"][0]["total_metrics"]["force_peak"].get<double>(), 0);
}

// The analyses' timing lines reach standard error only with --verbose; the metric definitions
// come from the asset folder, which --assets can name.
TEST_F(VgAnalyse, TimingsOnlyWhenVerboseAndDefinitionsFromTheAssets) {
    const std::string golf =
        (fs::path(VG_ASSET_DIR_PATH) / "old_datasets/stadex/golf/8_golf_swings_testerb.csv")
            .string();
    const ToolRun quiet = run({"--analysis", "golf", "--layout", "example", "--rate", "120", golf});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const ToolRun verbose =
        run({"--analysis", "golf", "--layout", "example", "--rate", "120", "--verbose", golf});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_THAT(verbose.err, HasSubstr("took"));

    // The stored form rounds as the application stores it: total excursion to 2 places.
    const ToolRun balance = run({"--analysis", "balance", "--layout", "example", "--rate", "120",
                                 exampleRecording("cop/cop_testerb_dual.csv").string()});
    ASSERT_EQ(balance.status, 0) << balance.err;
    const double excursion = json::parse(balance.out)["metric_table"]["total_excursion"];
    EXPECT_EQ(excursion, std::round(excursion * 100) / 100);

    const ToolRun elsewhere = run({"--analysis", "golf", "--layout", "example", "--rate", "120",
                                   "--assets", (dir_ / "nowhere").string(), golf});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_THAT(elsewhere.err, HasSubstr("--assets"));
}

// A jump that cannot be weighed (the recording starts 0.15 s after the 0.3 s the CSV reader
// blanks, too close to the dip) is left out, and standard error says why; the other jump of
// the recording keeps its result.
TEST_F(VgAnalyse, SaysWhyAJumpWasLeftOut) {
    const auto r = RecordingBuilder(75, 600, 1)
                       .stand(0.45)
                       .jump({})
                       .stand(3)
                       .jump({.flightTime = 0.4})
                       .stand(1)
                       .noise(1.5)
                       .build();
    const ToolRun result =
        run({"--analysis", "jump", "--rate", "600", write("early.csv", csvOf(r)).string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const json jumps = json::parse(result.out);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0]["detected_jump_index"], 1);
    EXPECT_THAT(result.err, StartsWith("vg-analyse: the jump with take-off at "));
    EXPECT_THAT(result.err, HasSubstr("(detected_jump_index 0) was left out: the plate was "
                                      "unloaded during the 0.5 s that weigh the athlete"));
}

}  // namespace
}  // namespace vg
