// The command-line analyser, run as a program on generated recordings.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/csv_helper.h"
#include "core/errors.h"
#include "core/raw_data.h"
#include "support/synthetic_jump.h"
#include "support/synthetic_pull.h"

extern char** environ;

namespace vg {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using synthetic::JumpKind;
using synthetic::RecordingBuilder;
using testing::HasSubstr;
using testing::StartsWith;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
        const fs::path out = dir_ / "stdout";
        const fs::path err = dir_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (stdinFile)
            posix_spawn_file_actions_addopen(&actions, 0, stdinFile->c_str(), O_RDONLY, 0);
        std::vector<std::string> words{VG_ANALYSE_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        ToolRun result;
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, VG_ANALYSE_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << VG_ANALYSE_PATH;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = contentsOf(out);
        result.err = contentsOf(err);
        return result;
    }

    fs::path dir_;
};

// The raw-force CSV a finished recording is stored as.
std::string csvOf(const synthetic::SyntheticRecording& r) {
    std::optional<std::vector<double>> plate2;
    if (!r.fp2.empty())
        plate2 = r.fp2;
    return RawData(r.fp1, plate2, r.total, r.sampleRate).toCsvBytes();
}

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

}  // namespace
}  // namespace vg
