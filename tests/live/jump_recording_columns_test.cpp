// The full analysis of a finished recording reads the logged force columns straight into its
// frame instead of writing the raw-force CSV and parsing it back. The two must agree bit for
// bit: on every example recording, and on a long generated recording, the frame, the result
// maps and the records are those of the CSV path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/signal/csv_helper.h"
#include "analysis/vertical_jump/jump_analyser.h"
#include "core/csv_export_utils.h"
#include "core/debug_log.h"
#include "core/example_recording.h"
#include "live/jump_analysis_messages.h"
#include "support/jump_test_records.h"
#include "support/recording_feed.h"
#include "synthetic/synthetic_jump.h"

namespace vg {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Recording {
    std::string name;
    ForceColumns forces;
    double sampleRate = 960;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every example recording the playback offers, as its forces come in at 960 Hz.
std::vector<Recording> exampleRecordings() {
    std::vector<Recording> recordings;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(VG_ASSET_DIR) / "old_datasets")) {
        if (entry.path().extension() != ".csv")
            continue;
        const ExampleRecording file = ExampleRecording::parse(readFile(entry.path()));
        recordings.push_back(
            {entry.path().filename().string(), ForceColumns::of(file.samples()), 960});
    }
    return recordings;
}

// The longest recording: 300 s of a dual plate at 1000 Hz, thirty countermovement jumps with
// sensor noise, so that the forces carry every decimal.
Recording longRecording() {
    synthetic::RecordingBuilder builder(78, 1000, 2);
    builder.stand(5);
    for (int i = 0; i < 30; ++i)
        builder.jump({.flightTime = 0.40 + 0.005 * (i % 10), .leftShare = 0.46 + 0.003 * i})
            .stand(8.4);
    const synthetic::SyntheticRecording r = builder.noise(2).build();
    return {"generated 300 s", ForceColumns::of(test::samplesOf(r)), 1000};
}

DataFrame csvFrame(const Recording& recording) {
    const int channels = recording.forces.cha2.front() ? 2 : 1;
    return CSVHelper::loadDataFromUint8List(
        CsvExportUtils::exportForceDataToCsv(channels, DeviceType::plate, recording.forces),
        recording.sampleRate);
}

bool sameBits(const FrameColumn& a, const FrameColumn& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<Json> resultMaps(const DataFrame& frame, double sampleRate) {
    JumpAnalyser analyser;
    analyser.setParameters(true, sampleRate, 5.0);
    analyser.loadData(frame);
    analyser.runAnalysis();
    return analyser.takeResults();
}

void expectSameAsTheCsvPath(const Recording& recording) {
    SCOPED_TRACE(recording.name);
    const DataFrame viaText = csvFrame(recording);
    const DataFrame viaColumns =
        CSVHelper::loadDataFromColumns(recording.forces, recording.sampleRate);
    ASSERT_TRUE(sameBits(viaColumns.fp1(), viaText.fp1()));
    ASSERT_EQ(viaColumns.fp2().has_value(), viaText.fp2().has_value());
    if (viaText.fp2()) {
        ASSERT_TRUE(sameBits(*viaColumns.fp2(), *viaText.fp2()));
    }
    ASSERT_TRUE(sameBits(viaColumns.time(), viaText.time()));

    const std::vector<Json> expected = resultMaps(viaText, recording.sampleRate);
    const std::vector<Json> maps = resultMaps(viaColumns, recording.sampleRate);
    ASSERT_EQ(maps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(maps[i].dump(), expected[i].dump()) << "jump " << i;

    // The worker's own entry point gives the records of those maps.
    FullAnalysisRequest request;
    request.forces = std::make_shared<const ForceColumns>(recording.forces);
    request.stamp.sampleRate = recording.sampleRate;
    request.stamp.singlePlate = !viaText.fp2().has_value();
    const FullAnalysisReply reply = analyseJumpRecording(request);
    ASSERT_FALSE(reply.error) << *reply.error;
    ASSERT_EQ(reply.jumps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SingleJumpResult record = SingleJumpResult::fromJson(
            expected[i], static_cast<std::int64_t>(i), request.stamp.singlePlate,
            request.stamp.deviceSerial, request.stamp.appVersion, request.stamp.sampleRate,
            request.stamp.date);
        EXPECT_EQ(reply.jumps[i]->toJson().dump(), record.toJson().dump()) << "jump " << i;
    }
}

class JumpRecordingColumns : public testing::Test {
  protected:
    JumpRecordingColumns() { test::loadJumpDefinitions(); }
    // The analyses' debug lines, kept off the test's output.
    const DebugLog::Capture quiet_;
};

TEST_F(JumpRecordingColumns, ReadLikeTheRawForceCsvOnEveryExampleRecording) {
    const std::vector<Recording> recordings = exampleRecordings();
    ASSERT_GE(recordings.size(), 10u);
    for (const Recording& recording : recordings)
        expectSameAsTheCsvPath(recording);
}

TEST_F(JumpRecordingColumns, ReadLikeTheRawForceCsvOnAFiveMinuteRecording) {
    expectSameAsTheCsvPath(longRecording());
}

}  // namespace
}  // namespace vg
