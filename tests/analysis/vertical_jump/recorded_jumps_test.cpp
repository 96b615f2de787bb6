// The jump analysis on recordings with a real quiet stance before each jump: the example
// recordings and the real dual-plate recordings of the shared external data folder. Their
// results are pinned in fixtures/recorded_jump_results.json (the jumps found, their types,
// stances and main metrics, as vg-analyse printed them): a change to the analysis must leave
// them exactly as they are unless it means to change them. The external recordings are not
// part of the repository; their cases are skipped when the folder is missing (set
// VG_EXTERNAL_DATA_DIR to point at it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "core/example_recording.h"

namespace vg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Json& pinned() {
    static const Json results = Json::parse(readFile(VG_RECORDED_JUMPS_FIXTURE));
    return results;
}

fs::path externalFolder() {
    if (const char* folder = std::getenv("VG_EXTERNAL_DATA_DIR"))
        return fs::path(folder) / "shiny-vertical-jump";
    return fs::path(VG_EXTERNAL_DATA_DIR) / "shiny-vertical-jump";
}

// An example recording as the playback hands it on: the plates' forces at 960 Hz.
DataFrame exampleFrame(const std::string& name) {
    const ExampleRecording file = ExampleRecording::parse(
        readFile(fs::path(VG_ASSET_DIR_PATH) / "old_datasets" / "stadex" / name));
    std::vector<double> plate1;
    std::vector<double> plate2;
    for (const ForceSample& sample : file.samples()) {
        plate1.push_back(sample.forceChan1().newtons());
        if (sample.forceChan2())
            plate2.push_back(sample.forceChan2()->newtons());
    }
    std::optional<FrameColumn> second;
    if (!plate2.empty())
        second = FrameColumn(std::move(plate2));
    return DataFrame(FrameColumn(std::move(plate1)), second, 960);
}

class RecordedJumps : public testing::TestWithParam<std::size_t> {};

TEST_P(RecordedJumps, GiveThePinnedResults) {
    const Json& recording = pinned()["recordings"][GetParam()];
    const std::string file = recording["file"];
    const bool zeroCorrection = recording["zero_correction"];
    SCOPED_TRACE(file + (zeroCorrection ? "" : ", no zero correction"));

    JumpAnalyser analyser;
    if (recording["source"] == "external") {
        const fs::path csv = externalFolder() / file;
        if (!fs::exists(csv))
            GTEST_SKIP() << csv << " is not here (set VG_EXTERNAL_DATA_DIR)";
        analyser.setParameters(zeroCorrection, 1000, 5);
        analyser.loadDataFromUint8List(readFile(csv));
    } else {
        analyser.setParameters(zeroCorrection, 960, 5);
        analyser.loadData(exampleFrame(file));
    }
    analyser.runAnalysis();

    const Json& keys = pinned()["metrics"];
    const Json& jumps = recording["jumps"];
    const auto& results = *analyser.results();
    EXPECT_TRUE(analyser.droppedJumps().empty());
    ASSERT_EQ(results.size(), jumps.size());
    for (std::size_t j = 0; j < jumps.size(); ++j) {
        const Json& jump = jumps[j];
        const auto& result = results[j];
        SCOPED_TRACE("jump " + std::to_string(j));
        EXPECT_EQ(result["detected_jump_index"].get<int>(), jump["detected_jump_index"].get<int>());
        EXPECT_EQ(result["jump_type"].get<std::string>(), jump["jump_type"].get<std::string>());
        EXPECT_EQ(result["plot_annotations"]["leg_stance"].get<std::string>(),
                  jump["leg_stance"].get<std::string>());
        const auto& metrics = result["metric_table"];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string key = keys[k];
            const Json& expected = jump["metrics"][k];
            const auto found = metrics.find(key);
            if (expected.is_null()) {
                EXPECT_TRUE(found == metrics.end() || found->is_null()) << key;
                continue;
            }
            ASSERT_TRUE(found != metrics.end() && found->is_number()) << key;
            const double want = expected.get<double>();
            // Equal but for the last bits that another compiler's rounding may change.
            EXPECT_NEAR(found->get<double>(), want, 1e-9 * std::max(1.0, std::abs(want))) << key;
        }
    }
}

std::string caseName(const testing::TestParamInfo<std::size_t>& info) {
    const Json& recording = pinned()["recordings"][info.param];
    std::string name = fs::path(recording["file"].get<std::string>()).stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + (recording["zero_correction"].get<bool>() ? "" : "_uncorrected");
}

INSTANTIATE_TEST_SUITE_P(Pinned, RecordedJumps,
                         testing::Range<std::size_t>(0, pinned()["recordings"].size()), caseName);

}  // namespace
}  // namespace vg
