#include "analysis/isometric/isometric_trial_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vg {
namespace {

constexpr double kIsometricTrialFinderRate = 100;  // one sample every 10 ms keeps the times exact

// `total` samples of rest with the force up (at `level`) on the samples [from, to).
std::vector<double> recording(std::size_t total, std::size_t from, std::size_t to,
                              double level = 100) {
    std::vector<double> force(total, 0.0);
    for (std::size_t j = from; j < to && j < total; ++j)
        force[j] = level;
    return force;
}

TEST(IsometricTrialFinder, ThresholdIsTheMinimumForceAtLeastTenNewtonsLessAMargin) {
    EXPECT_DOUBLE_EQ(IsometricTrialFinder::threshold(5), 9.7);
    EXPECT_DOUBLE_EQ(IsometricTrialFinder::threshold(10), 9.7);
    EXPECT_DOUBLE_EQ(IsometricTrialFinder::threshold(50), 49.7);

    // 49.7 N counts, 49.6 N does not.
    EXPECT_EQ(IsometricTrialFinder::findTrials(recording(500, 100, 300, 49.7),
                                               kIsometricTrialFinderRate, 50)
                  .size(),
              1u);
    EXPECT_TRUE(IsometricTrialFinder::findTrials(recording(500, 100, 300, 49.6),
                                                 kIsometricTrialFinderRate, 50)
                    .empty());
    EXPECT_EQ(IsometricTrialFinder::findTrials(recording(500, 100, 300, 9.7),
                                               kIsometricTrialFinderRate, 0)
                  .size(),
              1u);
    EXPECT_TRUE(IsometricTrialFinder::findTrials(recording(500, 100, 300, 9.6),
                                                 kIsometricTrialFinderRate, 0)
                    .empty());
}

TEST(IsometricTrialFinder, ClosedTrialsMustLastMoreThanOneSecondAndGetASecondOfLeadIn) {
    struct Case {
        std::size_t from, to;  // samples with the force up
        bool counts;
        double start, end;
    };
    const Case cases[] = {
        {100, 200, false, 0, 0},      // exactly 1.0 s from first sample up to first sample down
        {100, 201, true, 0.0, 2.01},  // a sample longer; starts at 1.0 s, so the lead-in hits 0
        {60, 300, true, 0.0, 3.0},    // starts 0.6 s in: start time 0
        {320, 500, true, 2.2, 5.0},   // starts 3.2 s in: start time 2.2 s
        {0, 150, true, 0.0, 1.5},     // up from the first sample
    };
    for (const Case& c : cases) {
        const auto trials = IsometricTrialFinder::findTrials(recording(800, c.from, c.to),
                                                             kIsometricTrialFinderRate, 20);
        ASSERT_EQ(trials.size(), c.counts ? 1u : 0u) << c.from << ".." << c.to;
        if (!c.counts)
            continue;
        EXPECT_NEAR(trials[0].startTime, c.start, 1e-12) << c.from;
        EXPECT_DOUBLE_EQ(trials[0].endTime, c.end) << c.from;
        EXPECT_FALSE(trials[0].isStillActive);
    }
}

TEST(IsometricTrialFinder, ATrialStillUpAtTheEndKeepsItsStartAndEndsWithTheRecording) {
    // 5.0 s recording, force up from 4.0 s: exactly one second counts here.
    auto trials =
        IsometricTrialFinder::findTrials(recording(500, 400, 500), kIsometricTrialFinderRate, 20);
    ASSERT_EQ(trials.size(), 1u);
    EXPECT_DOUBLE_EQ(trials[0].startTime, 4.0);
    EXPECT_DOUBLE_EQ(trials[0].endTime, 5.0);
    EXPECT_TRUE(trials[0].isStillActive);

    EXPECT_TRUE(
        IsometricTrialFinder::findTrials(recording(500, 401, 500), kIsometricTrialFinderRate, 20)
            .empty());
}

TEST(IsometricTrialFinder, UsesTheForceMagnitudeAndCountsNotANumberAsUp) {
    const auto pushes = IsometricTrialFinder::findTrials(recording(800, 320, 500, -300),
                                                         kIsometricTrialFinderRate, 20);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NEAR(pushes[0].startTime, 2.2, 1e-12);

    std::vector<double> gaps = recording(800, 320, 500);
    gaps[100] = std::nan("");  // a lone bad sample is a crossing far too short to count
    gaps[400] = std::nan("");  // inside a pull it keeps the pull going
    const auto trials = IsometricTrialFinder::findTrials(gaps, kIsometricTrialFinderRate, 20);
    ASSERT_EQ(trials.size(), 1u);
    EXPECT_DOUBLE_EQ(trials[0].endTime, 5.0);

    const std::vector<double> allBad(300, std::nan(""));
    const auto bad = IsometricTrialFinder::findTrials(allBad, kIsometricTrialFinderRate, 20);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_TRUE(bad[0].isStillActive);
}

TEST(IsometricTrialFinder, FindsSeveralTrialsInOrderAndNothingInQuietOrEmptyRecordings) {
    std::vector<double> force = recording(1500, 200, 400);
    for (std::size_t j = 700; j < 950; ++j)
        force[j] = 80;
    for (std::size_t j = 1100; j < 1150; ++j)  // half a second: dropped
        force[j] = 80;
    const auto trials = IsometricTrialFinder::findTrials(force, kIsometricTrialFinderRate, 20);
    ASSERT_EQ(trials.size(), 2u);
    EXPECT_DOUBLE_EQ(trials[0].startTime, 1.0);
    EXPECT_DOUBLE_EQ(trials[1].startTime, 6.0);
    EXPECT_DOUBLE_EQ(trials[1].endTime, 9.5);

    EXPECT_TRUE(IsometricTrialFinder::findTrials(std::vector<double>(400, 9.0),
                                                 kIsometricTrialFinderRate, 5)
                    .empty());
    EXPECT_TRUE(
        IsometricTrialFinder::findTrials(std::vector<double>{}, kIsometricTrialFinderRate, 5)
            .empty());
    EXPECT_TRUE(
        IsometricTrialFinder::findTrials(recording(800, 100, 500), std::nan(""), 5).empty());
    EXPECT_TRUE(IsometricTrialFinder::findTrials(recording(800, 100, 500), 0.0, 5).empty());
}

TEST(IsometricFinderTrial, TextAndJsonForms) {
    const IsometricFinderTrial trial{2.0, 3.55, true};
    EXPECT_EQ(trial.toString(), "Trial() {startTime: 2.0, endTime: 3.55}");
    EXPECT_EQ(trial.toJson().dump(),
              R"({"start_time":2.0,"end_time":3.55,"is_still_active":true})");
}

}  // namespace
}  // namespace vg
