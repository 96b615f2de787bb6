#include "analysis/vertical_jump/jump_analyser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/vertical_jump/jump_analysis_fixtures.h"
#include "core/debug_log.h"
#include "core/errors.h"
#include "core/raw_data.h"
#include "support/raw_force_csv.h"

namespace vg {
namespace {

using nlohmann::ordered_json;
using synthetic::JumpKind;
using synthetic::RecordingBuilder;
using test::csvOf;
using test::frameOf;
using testing::ElementsAre;

std::string errorOf(JumpAnalyser& analyser) {
    try {
        analyser.runAnalysis();
    } catch (const StateError& error) {
        return error.what();
    }
    return "no failure";
}

std::vector<std::string> typesOf(const std::vector<ordered_json>& results) {
    std::vector<std::string> types;
    for (const ordered_json& result : results)
        types.push_back(result["jump_type"]);
    return types;
}

std::vector<std::int64_t> indicesOf(const std::vector<ordered_json>& results) {
    std::vector<std::int64_t> indices;
    for (const ordered_json& result : results)
        indices.push_back(result["detected_jump_index"]);
    return indices;
}

TEST(JumpAnalyser, StartsEmptyAndRefusesToRunWithoutForces) {
    JumpAnalyser analyser;
    EXPECT_EQ(analyser.sampleRate(), 960);
    EXPECT_EQ(analyser.sjThreshold(), 5);
    EXPECT_TRUE(analyser.zeroCorrection());
    EXPECT_EQ(analyser.filterType(), FilterType::none);
    EXPECT_EQ(analyser.plateCount(), 0);
    EXPECT_FALSE(analyser.singlePlate());
    EXPECT_FALSE(analyser.results());
    EXPECT_FALSE(analyser.usedPeakHeight());
    EXPECT_EQ(analyser.data().length(), 0u);
    EXPECT_EQ(errorOf(analyser), "No data loaded for analysis");

    analyser.loadData(DataFrame::empty());
    EXPECT_EQ(errorOf(analyser), "No data loaded for analysis");
    EXPECT_FALSE(analyser.results());
}

TEST(JumpAnalyser, PlateCountFollowsTheLoadedFrame) {
    JumpAnalyser analyser;
    analyser.loadData(frameOf(RecordingBuilder(70, 1000, 2).stand(1).build()));
    EXPECT_EQ(analyser.plateCount(), 2);
    EXPECT_FALSE(analyser.singlePlate());
    analyser.loadData(frameOf(RecordingBuilder(70, 1000, 1).stand(1).build()));
    EXPECT_EQ(analyser.plateCount(), 1);
    EXPECT_TRUE(analyser.singlePlate());
}

TEST(JumpAnalyser, WithoutJumpsTheResultsAreEmptyAndTheLastRunStays) {
    const auto jumps = RecordingBuilder(75, 1000, 2)
                           .stand(3)
                           .jump({})
                           .stand(3)
                           .jump({.flightTime = 0.4})
                           .stand(2)
                           .build();
    const auto standing = RecordingBuilder(75, 1000, 2).stand(10).noise(2).build();

    JumpAnalyser fresh;
    fresh.loadData(frameOf(standing));
    fresh.setParameters(true, 1000, 5);
    fresh.runAnalysis();
    ASSERT_TRUE(fresh.results());
    EXPECT_TRUE(fresh.results()->empty());
    EXPECT_FALSE(fresh.usedPeakHeight());
    EXPECT_EQ(fresh.jumpCount(), 0u);

    JumpAnalyser analyser;
    analyser.loadData(frameOf(jumps));
    analyser.setParameters(true, 1000, 5);
    analyser.runAnalysis();
    ASSERT_EQ(analyser.results()->size(), 2u);
    EXPECT_EQ(analyser.jumpCount(), 2u);
    EXPECT_EQ(analyser.jumpEvents().size(), 2u);
    const std::optional<double> used = analyser.usedPeakHeight();
    ASSERT_TRUE(used);
    EXPECT_GT(*used, 50);

    analyser.loadData(frameOf(standing));
    analyser.runAnalysis();
    EXPECT_TRUE(analyser.results()->empty());
    EXPECT_EQ(analyser.usedPeakHeight(), used);
    EXPECT_EQ(analyser.jumpCount(), 2u);
    EXPECT_EQ(analyser.timings().eventDetectionMs, 0);
}

// Overrides are keyed by detected-jump index. When a jump in the middle fails, the results
// close the gap, and each result still says which detected jump it is.
TEST(JumpAnalyser, OverridesReachTheJumpMeantAfterAFailedJump) {
    RecordingBuilder builder(75, 1000, 2);
    builder.stand(3);
    for (JumpKind kind : {JumpKind::countermovement, JumpKind::countermovement, JumpKind::squat,
                          JumpKind::countermovement, JumpKind::countermovement}) {
        builder.jump({.kind = kind}).stand(3);
    }
    const auto r = builder.build();

    const auto plain = test::analyse(r);
    EXPECT_THAT(typesOf(plain), ElementsAre("cmj", "cmj", "sj", "cmj", "cmj"));
    EXPECT_THAT(indicesOf(plain), ElementsAre(0, 1, 2, 3, 4));

    // A squat jump taken for a countermovement jump has no dip to start from: it fails.
    JumpAnalyser analyser;
    analyser.loadData(frameOf(r));
    analyser.setParameters(true, 1000, 5);
    analyser.runAnalysis(JumpTypeOverrides{{2, JumpType::cmj}, {3, JumpType::cmrj}});
    const std::vector<ordered_json>& results = *analyser.results();
    EXPECT_EQ(analyser.jumpCount(), 5u);
    EXPECT_THAT(typesOf(results), ElementsAre("cmj", "cmj", "cmrj", "cmj"));
    EXPECT_THAT(indicesOf(results), ElementsAre(0, 1, 3, 4));
    EXPECT_FALSE(analyser.analyzeJump(2, JumpType::cmj));
    EXPECT_FALSE(analyser.analyzeJump(5, std::nullopt));
    EXPECT_EQ(analyser.analyzeJump(3, JumpType::cmrj), results[2]);

    // The override keyed by the detected index of the result in third place changes it.
    const ordered_json& third = results[2];
    analyser.runAnalysis(JumpTypeOverrides{
        {2, JumpType::cmj}, {third["detected_jump_index"].get<std::int64_t>(), JumpType::sj}});
    EXPECT_THAT(typesOf(*analyser.results()), ElementsAre("cmj", "cmj", "sj", "cmj"));
}

// A caller that reads only the metrics may leave the graphs' series out; everything else of
// every map stays exactly as it is.
TEST(JumpAnalyser, ResultsWithoutSeriesDifferOnlyByTheSeries) {
    RecordingBuilder builder(75, 1000, 2);
    builder.stand(3);
    for (JumpKind kind : {JumpKind::countermovement, JumpKind::squat, JumpKind::countermovement})
        builder.jump({.kind = kind}).stand(3);
    const auto r = builder.noise(2).build();
    const auto run = [&](bool withSeries) {
        JumpAnalyser analyser;
        analyser.setParameters(true, 1000, 5);
        analyser.setWithSeries(withSeries);
        analyser.loadData(frameOf(r));
        analyser.runAnalysis();
        return analyser.takeResults();
    };
    std::vector<ordered_json> full = run(true);
    const std::vector<ordered_json> metricsOnly = run(false);
    ASSERT_EQ(full.size(), 3u);
    ASSERT_EQ(metricsOnly.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_TRUE(full[i].contains("plot_data") && full[i].contains("subplot_data"));
        full[i].erase("plot_data");
        full[i].erase("subplot_data");
        EXPECT_EQ(metricsOnly[i].dump(), full[i].dump()) << "jump " << i;
    }
}

// A recording is analysed on its own clock whichever of the CSV and the parameters comes
// first: a 988.4 Hz recording read at 960 Hz would stretch every duration by 3 %.
TEST(JumpAnalyser, CsvRecordingIsAnalysedAtItsOwnRate) {
    const double rate = 988.4;
    const auto r = RecordingBuilder(75, rate, 2)
                       .stand(3)
                       .jump({.flightTime = 0.5})
                       .stand(3)
                       .jump({.kind = JumpKind::squat, .flightTime = 0.4})
                       .stand(2)
                       .build();
    const std::string csv = csvOf(r);

    JumpAnalyser parametersFirst;
    parametersFirst.setParameters(true, rate, 5);
    parametersFirst.loadDataFromUint8List(csv);
    parametersFirst.runAnalysis();

    JumpAnalyser csvFirst;
    csvFirst.loadDataFromUint8List(csv);
    EXPECT_EQ(csvFirst.data().fs(), 960);
    csvFirst.setParameters(true, rate, 5);
    csvFirst.runAnalysis();

    for (const JumpAnalyser* analyser : {&parametersFirst, &csvFirst}) {
        EXPECT_EQ(analyser->data().fs(), rate);
        EXPECT_EQ(analyser->data().time()[1], 1 / rate);
        EXPECT_EQ(analyser->data().fp1()[296], 0);  // 0.3 s blanked: 297 samples
        EXPECT_NE(analyser->data().fp1()[297], 0);
        ASSERT_EQ(analyser->results()->size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const ordered_json& m = (*analyser->results())[i]["metric_table"];
            EXPECT_NEAR(m["flight_time"].get<double>(), r.jumps[i].flightTime, 1e-9);
            EXPECT_NEAR(m["jump_height_ft"].get<double>(), r.jumps[i].jumpHeight, 1e-9);
        }
    }
    EXPECT_EQ(*csvFirst.results(), *parametersFirst.results());

    // A rate that cannot be read at changes nothing.
    EXPECT_THROW(csvFirst.setParameters(false, 0, 5), ArgumentError);
    EXPECT_EQ(csvFirst.sampleRate(), rate);
    EXPECT_TRUE(csvFirst.zeroCorrection());
    EXPECT_EQ(csvFirst.data().fs(), rate);

    // The caller takes the results over.
    const std::vector<ordered_json> taken = csvFirst.takeResults();
    EXPECT_EQ(taken, *parametersFirst.results());
    EXPECT_FALSE(csvFirst.results());
    EXPECT_TRUE(csvFirst.takeResults().empty());
}

TEST(JumpAnalyser, CsvOnAFreshAnalyserIsReadAt960HzAndBadCsvLoadsNothing) {
    const auto r = RecordingBuilder(75, 960, 1).stand(2).build();
    JumpAnalyser analyser;
    analyser.loadDataFromUint8List(csvOf(r));
    EXPECT_EQ(analyser.data().fs(), 960);
    EXPECT_EQ(analyser.data().fp1()[287], 0);  // 288 blanked rows
    EXPECT_NE(analyser.data().fp1()[288], 0);
    EXPECT_EQ(analyser.plateCount(), 1);

    EXPECT_THROW(analyser.loadDataFromUint8List(std::string("fp1\n12.5\nabc\n")), FormatError);
    EXPECT_EQ(analyser.data().length(), r.size());
    // A frame loaded as it is forgets the CSV: a later rate does not replace it.
    analyser.loadData(frameOf(RecordingBuilder(75, 1000, 2).stand(1).build()));
    analyser.setParameters(true, 500, 5);
    EXPECT_EQ(analyser.data().fs(), 1000);
    EXPECT_EQ(analyser.plateCount(), 2);
}

// A recording stored as CSV loses its first 0.3 s to the reader. A countermovement starting
// 0.15 s after that is weighed partly on the blanked rows: it used to give about 30 kg and a
// take-off at 16 m/s. Such a jump now fails alone with its reason; the jump after it, with a
// quiet stance before it, keeps its result; and the same first jump with a second of standing
// in front is measured correctly.
TEST(JumpAnalyser, AJumpWeighedOnAnUnloadedPlateIsLeftOutAloneWithItsReason) {
    const auto r = RecordingBuilder(75, 600, 1)
                       .stand(0.45)
                       .jump({})
                       .stand(3)
                       .jump({.flightTime = 0.4})
                       .stand(1)
                       .noise(1.5)
                       .build();
    JumpAnalyser analyser;
    analyser.setParameters(true, r.sampleRate, 5);
    analyser.loadDataFromUint8List(csvOf(r));
    DebugLog::Capture log;
    analyser.runAnalysis();

    ASSERT_EQ(analyser.jumpCount(), 2u);
    const std::vector<ordered_json>& results = *analyser.results();
    EXPECT_THAT(indicesOf(results), ElementsAre(1));
    EXPECT_NEAR(results[0]["metric_table"]["body_mass"].get<double>(), 75, 0.5);
    ASSERT_EQ(analyser.droppedJumps().size(), 1u);
    const DroppedJump& dropped = analyser.droppedJumps()[0];
    EXPECT_EQ(dropped.index, 0u);
    EXPECT_NEAR(dropped.takeoffTime, r.jumps[0].takeoffTime, 0.01);
    EXPECT_THAT(dropped.reason, testing::HasSubstr("unloaded during the 0.5 s that weigh"));
    EXPECT_THAT(log.lines(), ElementsAre("[JumpAnalyser] jump 0 left out: " + dropped.reason));

    for (double lead : {0.6, 0.8, 1.45}) {
        SCOPED_TRACE(lead);
        const auto alone =
            RecordingBuilder(75, 600, 1).stand(lead).jump({}).stand(0.15).noise(1.5).build();
        JumpAnalyser single;
        single.setParameters(true, alone.sampleRate, 5);
        single.loadDataFromUint8List(csvOf(alone));
        single.runAnalysis();
        if (lead < 0.8) {  // less than 0.5 s of standing after the blanked 0.3 s
            EXPECT_TRUE(single.results()->empty());
            EXPECT_EQ(single.droppedJumps().size(), 1u);
            continue;
        }
        ASSERT_EQ(single.results()->size(), 1u);
        EXPECT_TRUE(single.droppedJumps().empty());
        const ordered_json& m = (*single.results())[0]["metric_table"];
        EXPECT_NEAR(m["body_mass"].get<double>(), 75, 0.5);
        EXPECT_NEAR(m["takeoff_velocity"].get<double>(), alone.jumps[0].takeoffVelocity, 0.05);
        EXPECT_NEAR(m["jump_height_ni"].get<double>(), alone.jumps[0].jumpHeight, 0.01);
    }
}

// A drop jump is weighed over the empty plate on purpose (its first 0.5 s weigh less than
// 10 N): it keeps its result although the plate is unloaded then.
TEST(JumpAnalyser, ADropJumpIsStillWeighedOverTheEmptyPlate) {
    const auto r =
        RecordingBuilder(75, 1000, 2).stand(2).jump({.kind = JumpKind::drop}).stand(2).build();
    const std::vector<ordered_json> results = test::analyse(r);
    EXPECT_THAT(typesOf(results), ElementsAre("dj"));
}

TEST(JumpAnalyser, TimingsDescribeTheRun) {
    const auto r = RecordingBuilder(75, 1000, 2).stand(3).jump({}).stand(2).build();
    JumpAnalyser analyser;
    analyser.loadData(frameOf(r));
    analyser.setParameters(true, 1000, 5);
    analyser.runAnalysis();
    const Timings& timings = analyser.timings();
    EXPECT_GE(timings.totalAnalysisMs, timings.processJumpsMs);
    EXPECT_LE(timings.startedAt, std::chrono::system_clock::now());

    Timings shown;
    shown.weightDetectionMs = 0;
    shown.filteringMs = 1;
    shown.trialCreationMs = 23;
    shown.eventDetectionMs = 4;
    shown.processJumpsMs = 56;
    shown.totalAnalysisMs = 84;
    EXPECT_EQ(shown.toString(),
              "Timing - Weight detection took: 0 ms\n"
              "Timing - Filtering took: 1 ms\n"
              "Timing - Trial creation took: 23 ms\n"
              "Timing - Event detection took: 4 ms\n"
              "Timing - Process jumps took: 56 ms\n"
              "Timing - Total analysis took: 84 ms");
}

}  // namespace
}  // namespace vg
