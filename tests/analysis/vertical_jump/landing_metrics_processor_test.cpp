/*
 * Runs LandingMetricsProcessor on synthetic and hand-built force frames and compares what it
 * writes with values worked out by hand. Process takes an optional body weight, a frame, a JSON
 * map to write into, a plate count and the landing time, so each test fills a map and then reads
 * it back. Two tests pin the exact keys in order. The others change one input at a time: the body
 * weight, the plates, the sample grid or the samples themselves. A figure that cannot be worked
 * out is expected to be absent from the map, not null or zero.
 */
#include "analysis/vertical_jump/landing_metrics_processor.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "analysis/vertical_jump/jump_frames.h"
#include "core/debug_log.h"
#include "support/keys.h"
#include "synthetic/synthetic_jump.h"

namespace vg {
namespace {

using nlohmann::ordered_json;
using test::framed;
using test::frameOf;
using test::keysOf;
using test::Values;

// Has two uses: the result of a failed lookup in number(), and the broken samples fed to the
// processor further down.
constexpr double kLandingMetricsProcessorNaN = std::numeric_limits<double>::quiet_NaN();

// A missing key fails the test without stopping it. The map is const, where operator[] must not be
// used on an absent key, hence the second contains(). The NaN returned instead makes the caller's
// EXPECT_NEAR fail as well.
double number(const ordered_json& map, const char* key) {
    EXPECT_TRUE(map.contains(key)) << key;
    return map.contains(key) ? map[key].get<double>() : kLandingMetricsProcessorNaN;
}

TEST(LandingMetrics, PeakTimeToPeakAndWindowedRatesOfASyntheticLanding) {
    // The landing rises from 0 to 4 body weights in 40 ms and falls back to one body weight in
    // 160 ms; 60 % of it on plate 1.
    const auto r = synthetic::singleJump({.leftShare = 0.6}, 80, 1000, 2);
    const auto& truth = r.jumps[0];
    const double w = r.bodyWeight;
    ordered_json metrics = ordered_json::object();
    LandingMetricsProcessor::process(w, frameOf(r), metrics, 2, truth.landingTime);

    // Pins the order as well as the names: 8 entries for the total force, then 7 groups of plate
    // 1, plate 2 and symmetry index, 29 in all. A new or moved metric has to be entered here.
    EXPECT_EQ(keysOf(metrics),
              (std::vector<std::string>{"peak_landing_force",
                                        "relative_peak_landing_force",
                                        "time_to_peak_landing_force",
                                        "avg_landing_rfd",
                                        "landing_rfd_0_20ms",
                                        "landing_rfd_0_40ms",
                                        "landing_rfd_0_60ms",
                                        "landing_rfd_0_80ms",
                                        "fp1_peak_landing_force",
                                        "fp2_peak_landing_force",
                                        "peak_landing_force_symmetry_index",
                                        "fp1_time_to_peak_landing_force",
                                        "fp2_time_to_peak_landing_force",
                                        "time_to_peak_landing_force_symmetry_index",
                                        "fp1_avg_landing_rfd",
                                        "fp2_avg_landing_rfd",
                                        "avg_landing_rfd_symmetry_index",
                                        "fp1_landing_rfd_0_20ms",
                                        "fp2_landing_rfd_0_20ms",
                                        "landing_rfd_0_20ms_symmetry_index",
                                        "fp1_landing_rfd_0_40ms",
                                        "fp2_landing_rfd_0_40ms",
                                        "landing_rfd_0_40ms_symmetry_index",
                                        "fp1_landing_rfd_0_60ms",
                                        "fp2_landing_rfd_0_60ms",
                                        "landing_rfd_0_60ms_symmetry_index",
                                        "fp1_landing_rfd_0_80ms",
                                        "fp2_landing_rfd_0_80ms",
                                        "landing_rfd_0_80ms_symmetry_index"}));

    // For results in newtons or newtons per second, which are large; the ratios and times below
    // use tighter bounds.
    const double tolerance = 1e-6;
    EXPECT_NEAR(number(metrics, "peak_landing_force"), 4 * w, tolerance);
    EXPECT_NEAR(number(metrics, "relative_peak_landing_force"), 4, 1e-12);
    EXPECT_NEAR(number(metrics, "time_to_peak_landing_force"), 0.04, 1e-12);
    // The average rate counts from body weight, not from zero: (4 - 1) body weights over the 40 ms
    // to the peak.
    EXPECT_NEAR(number(metrics, "avg_landing_rfd"), 3 * w / 0.04, tolerance);
    // The landing frame starts at the landing sample (0 N).
    EXPECT_NEAR(number(metrics, "landing_rfd_0_20ms"), 2 * w / 0.02, tolerance);
    EXPECT_NEAR(number(metrics, "landing_rfd_0_40ms"), 4 * w / 0.04, tolerance);
    // The window ends 20 ms into the 160 ms fall from 4 to 1 body weights, so the force there is 4
    // - 3 * 20 / 160 = 3.625 body weights.
    EXPECT_NEAR(number(metrics, "landing_rfd_0_60ms"), (4 * w - 3 * w * 20 / 160) / 0.06,
                tolerance);
    // Here 40 ms of the fall have passed, which leaves 3.25 body weights.
    EXPECT_NEAR(number(metrics, "landing_rfd_0_80ms"), (4 * w - 3 * w * 40 / 160) / 0.08,
                tolerance);

    EXPECT_NEAR(number(metrics, "fp1_peak_landing_force"), 2.4 * w, tolerance);
    EXPECT_NEAR(number(metrics, "fp2_peak_landing_force"), 1.6 * w, tolerance);
    // The index is the difference over the sum, in percent: (2.4 - 1.6) / 4 * 100 = 20.
    EXPECT_NEAR(number(metrics, "peak_landing_force_symmetry_index"), 20, 1e-9);
    EXPECT_NEAR(number(metrics, "time_to_peak_landing_force_symmetry_index"), 0, 1e-9);
    // Each plate's average rate counts from half the body weight, whatever share the plate
    // carries.
    EXPECT_NEAR(number(metrics, "fp1_avg_landing_rfd"), (2.4 * w - w / 2) / 0.04, tolerance);
    EXPECT_NEAR(number(metrics, "fp2_avg_landing_rfd"), (1.6 * w - w / 2) / 0.04, tolerance);
    // With half a body weight taken from each plate, 2.4 and 1.6 become 1.9 and 1.1, so the index
    // is about 26.7 and not the 20 of the peaks.
    EXPECT_NEAR(number(metrics, "avg_landing_rfd_symmetry_index"), (1.9 - 1.1) / 3.0 * 100, 1e-9);
    EXPECT_NEAR(number(metrics, "fp1_landing_rfd_0_40ms"), 0.6 * 4 * w / 0.04, tolerance);
    // Windowed rates start from 0 N on both plates, so the 60 to 40 split gives 20 again.
    EXPECT_NEAR(number(metrics, "landing_rfd_0_40ms_symmetry_index"), 20, 1e-9);

    // Without a body weight: no relative figures and no average rates.
    ordered_json plain = ordered_json::object();
    LandingMetricsProcessor::process(std::nullopt, frameOf(r), plain, 2, truth.landingTime);
    for (const char* key : {"relative_peak_landing_force", "avg_landing_rfd", "fp1_avg_landing_rfd",
                            "fp2_avg_landing_rfd", "avg_landing_rfd_symmetry_index"}) {
        EXPECT_FALSE(plain.contains(key)) << key;
    }
    // The exact size shows that just those five entries depend on the body weight; the windowed
    // rates and peaks stay.
    EXPECT_EQ(plain.size(), metrics.size() - 5);

    // One plate counted, or a single plate where two are expected: no plate entries.
    for (const DataFrame& frame : {frameOf(r), frameOf(synthetic::singleJump({}, 80, 1000, 1))}) {
        ordered_json total = ordered_json::object();
        // The two-plate frame is passed with a count of 1 and the one-plate frame with a count of
        // 2, so the plate entries need both the count and the second channel.
        LandingMetricsProcessor::process(w, frame, total, frame.channelAmount() == 2 ? 1 : 2,
                                         truth.landingTime);
        EXPECT_EQ(total.size(), 8u);
        EXPECT_FALSE(total.contains("fp1_peak_landing_force"));
    }
}

TEST(LandingMetrics, AWindowTakesTheSampleClosestToItsEndAndMeasuresFromTheLandingTime) {
    // 1000 Hz with the landing between samples, at 2.0002 s: the landing frame starts at
    // 2.001 s and the 20 ms window (2.0202 s) takes the sample at 2.020 s.
    Values time;
    Values force;
    // 101 samples from 2.000 s to 2.100 s, rising by 10 N per millisecond up to 1000 N.
    for (int i = 0; i <= 100; ++i) {
        time.push_back(2.0 + i / 1000.0);
        force.push_back(10.0 * i);
    }
    ordered_json metrics = ordered_json::object();
    LandingMetricsProcessor::process(std::nullopt, framed(time, force), metrics, 1, 2.0002);
    // The start force is the 10 N of the first sample at 2.001 s, but the time runs from the
    // landing: 2.020 - 2.0002 = 0.0198 s.
    EXPECT_NEAR(number(metrics, "landing_rfd_0_20ms"), (200.0 - 10.0) / 0.0198, 1e-6);
    // The peak is the last sample, at 2.100 s, and is also timed from 2.0002 s.
    EXPECT_NEAR(number(metrics, "time_to_peak_landing_force"), 0.0998, 1e-12);

    // Directly: the value from the window's sample and the given start force.
    const DataFrame landing =
        framed(Values(time.begin() + 1, time.end()), Values(force.begin() + 1, force.end()));
    ordered_json direct = ordered_json::object();
    LandingMetricsProcessor::calculateTimeWindowedRfd(direct, "x", landing, 0, 2.0002, 0.02);
    EXPECT_NEAR(number(direct, "x"), 200.0 / 0.0198, 1e-6);
    // The plate variant returns an optional instead of writing to a map. A start force of 10 N
    // turns the 200 N into 190 N.
    const auto fp1 = LandingMetricsProcessor::calculateTimeWindowedRfdBilateral(
        landing.fp1().values(), landing, 10, 2.0002, 0.02);
    ASSERT_TRUE(fp1.has_value());
    EXPECT_NEAR(*fp1, 190.0 / 0.0198, 1e-6);

    // Less than 10 ms after the landing, or the first sample: no value.
    ordered_json none = ordered_json::object();
    // The window ends at 2.0052 s; its closest sample, at 2.005 s, is just 4.8 ms after the
    // landing.
    LandingMetricsProcessor::calculateTimeWindowedRfd(none, "x", landing, 0, 2.0002, 0.005);
    // The window ends before the frame begins, so the closest sample is the first one.
    LandingMetricsProcessor::calculateTimeWindowedRfd(none, "y", landing, 0, 2.0002, -0.5);
    LandingMetricsProcessor::calculateTimeWindowedRfd(none, "z", DataFrame::empty(), 0, 2, 0.02);
    EXPECT_TRUE(none.empty());
    // The frame has rows but the plate's own values are empty, which must give no value instead of
    // a read past the end.
    EXPECT_FALSE(LandingMetricsProcessor::calculateTimeWindowedRfdBilateral(Values{}, landing, 0,
                                                                            2.0002, 0.02)
                     .has_value());
}

TEST(LandingMetrics, ASingleSampleLandingHasItsPeakButNoRates) {
    ordered_json metrics = ordered_json::object();
    // Landing at 1.2 s leaves just the sample at 1.5 s, with 1400 N on plate 1 and 700 N on plate
    // 2. The total is 2100 N, three times the body weight of 700, reached after 0.3 s.
    LandingMetricsProcessor::process(700, framed({1.0, 1.5}, {800, 1400}, Values{600, 700}),
                                     metrics, 2, 1.2);
    EXPECT_EQ(keysOf(metrics),
              (std::vector<std::string>{
                  "peak_landing_force", "relative_peak_landing_force", "time_to_peak_landing_force",
                  "fp1_peak_landing_force", "fp2_peak_landing_force",
                  "peak_landing_force_symmetry_index", "fp1_time_to_peak_landing_force",
                  "fp2_time_to_peak_landing_force", "time_to_peak_landing_force_symmetry_index"}));
    EXPECT_DOUBLE_EQ(metrics["peak_landing_force"].get<double>(), 2100);
    EXPECT_DOUBLE_EQ(metrics["relative_peak_landing_force"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(metrics["fp1_peak_landing_force"].get<double>(), 1400);
    EXPECT_DOUBLE_EQ(metrics["peak_landing_force_symmetry_index"].get<double>(),
                     700.0 / 2100 * 100);
    EXPECT_DOUBLE_EQ(metrics["time_to_peak_landing_force"].get<double>(), 0.3);
}

TEST(LandingMetrics, NoSampleAfterTheLandingWritesAWarningAndNothingElse) {
    DebugLog::Capture log;
    // The map already holds an entry, so the last check also shows that earlier results survive a
    // landing without data.
    ordered_json metrics = {{"flight_time", 0.5}};
    LandingMetricsProcessor::process(700, framed({1.0, 1.5}, {800, 1400}), metrics, 1, 5);
    LandingMetricsProcessor::process(700, DataFrame::empty(), metrics, 2, 2.25);
    // One line per call, in call order. The whole number 5 is printed as 5.0.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Warning: No data found after landing time 5.0",
                                        "Warning: No data found after landing time 2.25"}));
    EXPECT_EQ(keysOf(metrics), (std::vector<std::string>{"flight_time"}));
}

TEST(LandingMetrics, BrokenSamplesDoNotCrashTheLanding) {
    ordered_json metrics = ordered_json::object();
    LandingMetricsProcessor::process(
        700,
        framed({1.0, 1.01, 1.02, 1.03},
               {kLandingMetricsProcessorNaN, 900, kLandingMetricsProcessorNaN, 800},
               Values{kLandingMetricsProcessorNaN, 100, 200, kLandingMetricsProcessorNaN}),
        metrics, 2, 1.0);
    // Only the presence of the peaks is pinned here, not which value comes out when some samples
    // are NaN.
    EXPECT_TRUE(metrics.contains("peak_landing_force"));
    EXPECT_TRUE(metrics.contains("fp2_peak_landing_force"));

    // Plate 2 ending early: only the rows that have it are read.
    ordered_json partial = ordered_json::object();
    LandingMetricsProcessor::process(
        700, framed({1.0, 1.01, 1.02, 1.03}, {100, 900, 300, 800}, Values{50, 60}), partial, 2,
        1.0);
    EXPECT_DOUBLE_EQ(partial["fp2_peak_landing_force"].get<double>(), 60);
    // Plate 1 does have 300 N at 1.02 s, where the 20 ms window ends, but plate 2 has no value
    // there, and plate 1's entry is left out too.
    EXPECT_FALSE(partial.contains("fp1_landing_rfd_0_20ms"));
}

}  // namespace
}  // namespace vg
