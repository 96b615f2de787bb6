#include "device/force_data_downsampler.h"

#include <gtest/gtest.h>

#include "device/data_container_calcs_extension.h"

namespace vg {
namespace {

// Samples whose channel 1 is their index, `dt` seconds apart.
std::vector<ForceSample> indexedSamples(std::size_t count, double dt = 0.001) {
    std::vector<ForceSample> samples;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        samples.emplace_back(static_cast<double>(i), std::nullopt, std::nullopt, i * dt);
    return samples;
}

std::vector<double> channel1(std::span<const ForceSample> samples) {
    std::vector<double> values;
    for (const ForceSample& s : samples)
        values.push_back(s.forceChan1().newtons());
    return values;
}

TEST(SampleBuffer, KeepsTheNewestInOrder) {
    SampleBuffer buffer(3);
    for (const ForceSample& s : indexedSamples(50))
        buffer.push(s);
    EXPECT_EQ(channel1(buffer.samples()), (std::vector<double>{47, 48, 49}));
    EXPECT_EQ(buffer.front().forceChan1().newtons(), 47);
    EXPECT_EQ(buffer.back().forceChan1().newtons(), 49);

    SampleBuffer unbounded;
    for (const ForceSample& s : indexedSamples(10))
        unbounded.push(s);
    unbounded.dropFront(4);
    EXPECT_EQ(channel1(unbounded.samples()), (std::vector<double>{4, 5, 6, 7, 8, 9}));
    unbounded.dropFront(100);
    EXPECT_TRUE(unbounded.empty());
    unbounded.push(ForceSample(7));
    EXPECT_EQ(channel1(unbounded.samples()), std::vector<double>{7});
    unbounded.clear();
    EXPECT_EQ(unbounded.size(), 0u);
}

TEST(DownsampleAfterLogging, ThinsLongRecordingsToAThousand) {
    EXPECT_TRUE(ForceDataDownsampler::downsampleAfterLogging({}).empty());
    EXPECT_EQ(channel1(ForceDataDownsampler::downsampleAfterLogging(indexedSamples(1000))),
              channel1(indexedSamples(1000)));

    const auto samples = indexedSamples(2500);
    const auto thinned = channel1(ForceDataDownsampler::downsampleAfterLogging(samples));
    ASSERT_EQ(thinned.size(), 1000u);
    EXPECT_EQ((std::vector<double>(thinned.begin(), thinned.begin() + 4)),
              (std::vector<double>{0, 3, 5, 8}));  // 2.5 and 7.5 round up
    EXPECT_EQ(thinned.back(), 2498);               // 2497.5

    const auto justOver =
        channel1(ForceDataDownsampler::downsampleAfterLogging(indexedSamples(1001)));
    ASSERT_EQ(justOver.size(), 1000u);
    EXPECT_EQ(justOver.back(), 1000);  // 999.999 stays inside the recording
}

// Runs the plot-buffer step as the container does: log, keep the last 10, update the buffer.
struct PlotFeed {
    SampleBuffer last10{10};
    SampleBuffer plot;
    std::vector<ForceSample> logged;
    int changes = 0;

    void log(const ForceSample& s) {
        logged.push_back(s);
        last10.push(s);
        if (ForceDataDownsampler::storeLastXSecondsOfDataAndDownsample(last10.samples(), plot,
                                                                       logged))
            ++changes;
    }
};

TEST(PlotBuffer, OnePointPerThirtyMillisecondsOverTenSeconds) {
    // 12 s at 1024 Hz (exact binary times): channel 1 ramps with the index, channel 2 is
    // constant. 30 samples span 0.0293 s, so a point is taken every 31 samples.
    constexpr double dt = 1.0 / 1024;
    PlotFeed feed;
    for (int i = 0; i < 12 * 1024; ++i)
        feed.log(ForceSample(i, 5.0, LoadCells{1, 2, 3, 4}, i * dt));

    const auto points = feed.plot.samples();
    EXPECT_EQ(feed.changes, 397);    // points at samples 0, 31, …, 12276
    ASSERT_EQ(points.size(), 331u);  // those of the last 10 s: from sample 2046 on
    for (std::size_t p = 1; p < points.size(); ++p)
        EXPECT_EQ(*points[p].sampleTimeSec() - *points[p - 1].sampleTimeSec(), 31 * dt);
    EXPECT_EQ(*points.front().sampleTimeSec(), 2046 * dt);
    EXPECT_EQ(*points.back().sampleTimeSec(), 12276 * dt);

    // A point is the mean of the last 10 samples, at the newest sample's time, without cells.
    const ForceSample& last = points.back();
    EXPECT_DOUBLE_EQ(last.forceChan1().newtons(), 12276 - 4.5);
    EXPECT_EQ(last.forceChan2(), ForceValue(5.0));
    EXPECT_FALSE(last.loadCellValues());
}

TEST(PlotBuffer, EarlyPointsAreTheSamplesThemselves) {
    PlotFeed feed;
    feed.log(ForceSample(100, std::nullopt, LoadCells{25, 25, 25, 25}, 0.0));
    ASSERT_EQ(feed.plot.size(), 1u);
    EXPECT_TRUE(feed.plot.back().loadCellValues());  // the first sample itself
    feed.log(ForceSample(200, std::nullopt, std::nullopt, 0.02));
    EXPECT_EQ(feed.plot.size(), 1u);  // too soon
    feed.log(ForceSample(300, std::nullopt, std::nullopt, 0.05));
    ASSERT_EQ(feed.plot.size(), 2u);
    EXPECT_EQ(feed.plot.back().forceChan1().newtons(), 300);  // fewer than 10 recent samples
    EXPECT_FALSE(feed.plot.back().forceChan2());

    // A sample without a time cannot be placed.
    feed.log(ForceSample(400));
    EXPECT_EQ(feed.plot.size(), 2u);
    EXPECT_EQ(feed.changes, 2);
}

TEST(DataContainerCalcs, MeanAndPopulationVarianceOfTotals) {
    EXPECT_EQ(DataContainerCalcsExtension::meanOfSamples({}), 0.0);
    EXPECT_EQ(DataContainerCalcsExtension::varianceOfSamples({}), 0.0);
    const std::vector<ForceSample> samples = {ForceSample(10, 10), ForceSample(30),
                                              ForceSample(5, 25), ForceSample(40, 0)};
    EXPECT_DOUBLE_EQ(DataContainerCalcsExtension::meanOfSamples(samples), 30.0);
    EXPECT_DOUBLE_EQ(DataContainerCalcsExtension::varianceOfSamples(samples), 50.0);
}

}  // namespace
}  // namespace vg
