/*
 * Checks the reduction of long series for display and the scoring of how well two curves agree.
 * The downsampling cases feed ramps whose values equal their positions, so each output value names
 * the sample it came from. The curve cases go from the whole score down to its steps, placing both
 * curves on one time grid and interpolating onto it. Results that cannot be computed are expected
 * as absent optionals, not as numbers. The tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "analysis/signal/downsampler.h"
#include "analysis/signal/statistical_utils.h"

namespace vg {
namespace {

std::vector<double> rising(std::size_t n) {
    std::vector<double> values(n);
    std::iota(values.begin(), values.end(), 0.0);
    return values;
}

TEST(OvDownsampler, BucketSizesAndOutputLengths) {
    // The lengths fit buckets of n / 500 samples, rounded up, with two values out per bucket: 501
    // samples make buckets of 2, so 251 buckets and 502 values, the last bucket holding one
    // sample.
    const std::pair<std::size_t, std::size_t> lengths[] = {
        {0, 0}, {1, 2}, {4, 8}, {500, 1000}, {501, 502}, {1000, 1000}, {1001, 668}, {300000, 1000}};
    for (const auto& [n, expected] : lengths) {
        EXPECT_EQ(OvDownsampler::downsample(rising(n)).size(), expected) << n;
    }
    EXPECT_EQ(OvDownsampler::downsample(rising(4)), (std::vector<double>{0, 0, 1, 1, 2, 2, 3, 3}));
    // Buckets of two here: samples 0 and 1 come out as 1, 0, the larger value first.
    const auto thousand = OvDownsampler::downsample(rising(1000));
    EXPECT_EQ(thousand[0], 1);
    EXPECT_EQ(thousand[1], 0);
    EXPECT_EQ(thousand[998], 999);
    EXPECT_EQ(thousand[999], 998);
}

TEST(OvDownsampler, NanTakesTheWholeBucket) {
    std::vector<double> values = rising(1000);
    // Sample 3 shares the second bucket with sample 2, so both of that bucket's outputs, 2 and 3,
    // turn NaN while the next bucket still starts with 5.
    values[3] = std::nan("");
    const auto result = OvDownsampler::downsample(values);
    EXPECT_TRUE(std::isnan(result[2]) && std::isnan(result[3]));
    EXPECT_EQ(result[4], 5);
}

TEST(RawDataDownsampling, DownsamplesEverySeriesAndKeepsAMissingPlateMissing) {
    const auto fp1 = rising(1001);
    const RawData twoPlates(fp1, fp1, fp1, 1000);
    const RawData down = RawDataDownsampling::downsample(twoPlates);
    // The reduced data reports a rate of 0, so its timing can only be read from the time column.
    EXPECT_EQ(down.sampleRate(), 0);
    EXPECT_EQ(down.fp1().size(), 668u);
    ASSERT_TRUE(down.fp2());
    EXPECT_EQ(down.fp2()->size(), 668u);
    EXPECT_EQ(down.time()[0], 0.002);  // the first bucket's last time, then its first
    EXPECT_EQ(down.time()[1], 0.0);

    const RawData onePlate(fp1, std::nullopt, fp1, 1000);
    EXPECT_FALSE(RawDataDownsampling::downsample(onePlate).fp2());
}

TEST(RSquared, IdenticalCurvesFitPerfectly) {
    const std::vector<double> t{0, 0.1, 0.2, 0.3, 0.4};
    const std::vector<double> y{0, 10, 40, 90, 160};
    EXPECT_DOUBLE_EQ(*StatisticalUtils::calculateRSquared(t, y, t, y), 1.0);
}

TEST(RSquared, AbsentForEmptyMismatchedDisjointOrConstantCurves) {
    const std::vector<double> t{0, 1, 2};
    const std::vector<double> y{1, 2, 3};
    const std::vector<double> empty;
    EXPECT_FALSE(StatisticalUtils::calculateRSquared(empty, empty, t, y));
    EXPECT_FALSE(StatisticalUtils::calculateRSquared(t, std::vector<double>{1, 2}, t, y));
    // These time ranges, 0 to 2 and 3 to 5, share no instant to compare at.
    EXPECT_FALSE(StatisticalUtils::calculateRSquared(t, y, std::vector<double>{3, 4, 5}, y));
    // A constant second curve has no variation to measure the error against.
    EXPECT_FALSE(StatisticalUtils::calculateRSquared(t, y, t, std::vector<double>{5, 5, 5}));
}

TEST(RSquared, GridLengthFollowsTheSampleCounts) {
    // Both time axes run from 0 to 1, so only the counts can change the grid length; each count
    // must be at least 2, or the division is by zero.
    auto grid = [](std::size_t n1, std::size_t n2) {
        std::vector<double> t1(n1), t2(n2);
        for (std::size_t i = 0; i < n1; ++i)
            t1[i] = static_cast<double>(i) / (n1 - 1);
        for (std::size_t i = 0; i < n2; ++i)
            t2[i] = static_cast<double>(i) / (n2 - 1);
        return StatisticalUtils::alignTimeSeries(t1, t1, t2, t2)->series1.size();
    };
    // The results fit the mean count held between 100 and 1000: 50 is raised to 100 and 3500 is
    // cut to 1000.
    EXPECT_EQ(grid(50, 50), 100u);
    EXPECT_EQ(grid(4000, 3000), 1000u);
    EXPECT_EQ(grid(301, 300), 301u);  // 300.5 rounds away from zero
}

TEST(RSquared, PoorFitClampsAtZeroAndShiftedCurvesScoreBelowOne) {
    const std::vector<double> t{0, 1, 2, 3};
    // At the four given times the squared errors sum to 40414 against a total variation of 5, so
    // the unclamped score would be far below zero.
    EXPECT_EQ(*StatisticalUtils::calculateRSquared(t, std::vector<double>{100, -100, 100, -100}, t,
                                                   std::vector<double>{0, 1, 2, 3}),
              0.0);
    // From 0.5 to 3 the curves stay 0.5 apart: a mean squared error of 0.25 against a variance
    // near 0.52 gives a fit just above 0.5.
    const std::vector<double> shifted{0.5, 1.5, 2.5, 3.5};
    const double fit = *StatisticalUtils::calculateRSquared(
        shifted, std::vector<double>{0, 1, 2, 3}, t, std::vector<double>{0, 1, 2, 3});
    EXPECT_GT(fit, 0.5);
    EXPECT_LT(fit, 1.0);
}

TEST(Interpolate, HoldsEndValuesAndInterpolatesBetween) {
    const std::vector<double> t{1, 2, 4};
    const std::vector<double> y{10, 20, 0};
    // Times 0 and 5 lie outside the data and take the end values 10 and 0; time 3 is halfway from
    // 20 to 0, giving 10.
    const std::vector<double> grid{0, 1, 1.5, 2, 3, 4, 5};
    EXPECT_EQ(*StatisticalUtils::interpolate(t, y, grid),
              (std::vector<double>{10, 10, 15, 20, 10, 0, 0}));
    EXPECT_FALSE(StatisticalUtils::interpolate(t, std::vector<double>{1}, grid));
}

}  // namespace
}  // namespace vg
