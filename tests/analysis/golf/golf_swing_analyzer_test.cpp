/*
 * Runs the golf swing analysis on synthetic force recordings whose event samples are known and
 * compares the swings it finds with them. A shape goes through the recording builder, becomes
 * force samples and passes through the analyser, whose results are checked against the events and
 * series the recording kept. Many expectations rest on one window, from 300 samples before impact
 * to 120 after it, cut off where the recording ends. Other tests pin the limits at which a swing
 * is dropped, merged or refused, then the JSON functions and the key order of the underlying
 * algorithm's map.
 */
#include "analysis/golf/golf_swing_analyzer.h"

#include "analysis/golf/golf_swing_algorithm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "core/debug_log.h"
#include "core/errors.h"
#include "golf_samples.h"
#include "support/keys.h"
#include "synthetic/synthetic_golf.h"

namespace vg {
namespace {

using synthetic::GolfRecording;
using synthetic::GolfRecordingBuilder;
using synthetic::GolfSwingEvents;
using synthetic::GolfSwingShape;
using test::keysOf;
using test::samplesOf;

// Samples per second. It is a double, so divisions such as 419 / kRate or k / kRate keep their
// fraction; as an integer they would be cut to whole seconds.
constexpr double kRate = 120;

// Sets only the impact time, in seconds, and the handedness; the rest keeps the shape's defaults.
// The expected numbers in the tests, such as 0.9 s of backswing or 72 % on the trail foot, come
// from those defaults, so changing a default means changing them too.
GolfSwingShape swingAt(double impact, bool rightHanded = true) {
    GolfSwingShape shape;
    shape.impact = impact;
    shape.rightHanded = rightHanded;
    return shape;
}

// A swing whose feet stay on their plates' centres: the weight shift alone makes the torque,
// with sharp turns at the swing start and the reversal.
GolfSwingShape centredSwingAt(double impact) {
    // 48 and 52 lie on either side of an even split, and so do 80 and 45, so the torque changes
    // sign at both turns. With a lever of 0.255 m and 800 N in total, 52 against 48 % gives 32 N ×
    // 0.255 = 8.16 N·m, and 80 against 20 % gives 122.4 N·m.
    GolfSwingShape shape = swingAt(impact);
    shape.centredFeet = true;
    shape.pressShare = 48;
    shape.startShare = 52;
    shape.trailShareAtTop = 80;
    shape.reversalShare = 45;
    shape.leadShareAtImpact = 75;
    return shape;
}

// Takes the sample rate from the recording and not from kRate, so that tests at other rates, such
// as 50 Hz, can use it too.
std::vector<GolfSwingResult> analyze(const GolfRecording& recording, bool withLoadCells = true) {
    const auto samples = samplesOf(recording, withLoadCells);
    return GolfSwingAnalyzer(recording.sampleRate).analyzeSwings(samples);
}

// Looks up a metric's raw value. A missing metric or value records a failure and yields NaN, and
// as NaN is near nothing, the caller's comparison fails as well instead of reading through a null
// pointer. The check is an EXPECT because a fatal ASSERT returns void and does not compile in a
// function that returns a double.
double metric(const GolfSwingResult& swing, std::string_view key) {
    const Metric* found = swing.metricTable.metricByKey(key);
    EXPECT_TRUE(found && found->rawValue) << key;
    return found && found->rawValue ? *found->rawValue : std::nan("");
}

// Seconds from the window's first sample to a recording sample.
double sinceWindowStart(std::ptrdiff_t sample, std::ptrdiff_t windowStart) {
    return static_cast<double>(sample - windowStart) / kRate;
}

// Three swings of alternating handedness, 10 s apart, each with room for its full window: the last
// impact is at sample 3120, so its window ends at 3240 of 3600. The order of the results must be
// that of the recording, as swing n is compared with event set n.
TEST(GolfSwingAnalyzer, FindsEverySwingWithItsEventsAndMetrics) {
    const GolfRecording recording = GolfRecordingBuilder(kRate, 30 * 120)
                                        .swing(swingAt(6.0))
                                        .swing(swingAt(16.0, false))
                                        .swing(swingAt(26.0))
                                        .build();
    const auto swings = analyze(recording);
    ASSERT_EQ(swings.size(), 3u);

    for (std::size_t n = 0; n < swings.size(); ++n) {
        SCOPED_TRACE("swing " + std::to_string(n));
        const GolfSwingResult& swing = swings[n];
        const GolfSwingShape& shape = recording.swings[n];
        const GolfSwingEvents& e = recording.events[n];
        // The window limits are written out here instead of being read from the result, so a
        // changed window length shows up as a failure. For the impact at 6 s, sample 720, they are
        // 420 and 840.
        const std::ptrdiff_t first = e.impact - 300;
        const std::ptrdiff_t last = e.impact + 120;

        // Window and events.
        const GolfAnnotations& events = swing.plotAnnotations;
        EXPECT_EQ(events.isRightHanded, shape.rightHanded);
        // Two clocks are in play: the plot start and last times count from the start of the
        // recording, while the event times below count from the window's first sample. The impact
        // is thus at 300 / 120 = 2.5 s in each of these windows.
        EXPECT_DOUBLE_EQ(events.plotStartTimeInWholeRecording, recording.time[first]);
        EXPECT_DOUBLE_EQ(events.plotLastTimeInWholeRecording, recording.time[last]);
        EXPECT_EQ(swing.plotStartIndexInWholeRecording(), first);
        EXPECT_EQ(swing.plotLastIndexInWholeRecording(), last);
        EXPECT_NEAR(*events.swingStartTime.rawValue, sinceWindowStart(e.swingStart, first), 1e-9);
        EXPECT_NEAR(*events.backswingPeakTime.rawValue, sinceWindowStart(e.top, first), 1e-9);
        EXPECT_NEAR(*events.transitionTime.rawValue, sinceWindowStart(e.transition, first), 1e-9);
        EXPECT_NEAR(*events.impactTime.rawValue, sinceWindowStart(e.impact, first), 1e-9);
        EXPECT_NEAR(*events.swingEndTime.rawValue, sinceWindowStart(last, first), 1e-9);

        // Weight: lead shares in the "left" metrics, trail shares in the "right" ones.
        EXPECT_NEAR(metric(swing, "backswing_weight_left"), 28, 1e-9);
        EXPECT_NEAR(metric(swing, "backswing_weight_right"), 72, 1e-9);
        EXPECT_NEAR(metric(swing, "impact_weight_left"), 78, 1e-9);
        EXPECT_NEAR(metric(swing, "impact_weight_right"), 22, 1e-9);
        // The shift is the change of one foot's share between top and impact: 78 − 28 for the lead
        // foot, or equally 72 − 22 for the trail foot.
        EXPECT_NEAR(metric(swing, "peak_weight_shift"), 50, 1e-9);

        // Tempo.
        EXPECT_NEAR(metric(swing, "backswing_duration"), 0.9, 1e-9);
        EXPECT_NEAR(metric(swing, "transition_time"), 0.1, 1e-9);
        // The downswing counts from the top, so it contains the 0.1 s transition: 0.1 + 0.25 =
        // 0.35 s. The total is therefore backswing plus downswing, 0.9 + 0.35 = 1.25 s; adding the
        // transition once more would count it twice.
        EXPECT_NEAR(metric(swing, "downswing_duration"), 0.35, 1e-9);
        EXPECT_NEAR(metric(swing, "total_swing_time"), 1.25, 1e-9);
        EXPECT_NEAR(metric(swing, "tempo_ratio"), 0.9 / 0.35, 1e-9);

        // Force: 30 % of body weight on top at impact.
        EXPECT_NEAR(metric(swing, "peak_impact_force"), 1040, 1e-9);
        // The rise from 800 N to the 1040 N peak, spread over the 0.35 s from top to impact, about
        // 686 N/s.
        EXPECT_NEAR(metric(swing, "force_rate_of_development"), 240 / 0.35, 1e-6);
        double windowSum = 0;
        for (std::ptrdiff_t k = first; k <= last; ++k)
            windowSum += recording.total[k];
        // Both ends of the window belong to it, which makes 300 + 1 + 120 = 421 samples.
        EXPECT_NEAR(metric(swing, "average_swing_force"), windowSum / 421, 1e-9);

        // Torque: towards the lead side at impact; its rates over the downswing.
        const double sign = shape.rightHanded ? 1 : -1;
        // Torque keeps its sign, and the sign depends on handedness: negative at impact for a
        // right-handed golfer, positive for a left-handed one. The peak is the value of largest
        // magnitude, not the largest value.
        EXPECT_NEAR(metric(swing, "peak_torque"), sign * -130, 1e-6);
        // Timed from the swing start, so the peak at impact comes out equal to the total swing
        // time.
        EXPECT_NEAR(metric(swing, "peak_torque_timing"), 1.25, 1e-9);
        const auto& torque = recording.torque;
        // The rates start at the transition, not at the top. At 120 Hz, 0.1 s is 12 samples and
        // 0.2 s is 24; both end before impact, which comes 30 samples after the transition. The
        // absolute value makes them independent of handedness.
        EXPECT_NEAR(metric(swing, "torque_rtd_100ms"),
                    std::abs(torque[e.transition + 12] - torque[e.transition]) / 0.1, 1e-6);
        EXPECT_NEAR(metric(swing, "torque_rtd_200ms"),
                    std::abs(torque[e.transition + 24] - torque[e.transition]) / 0.2, 1e-6);
        // The steepest step of the raised-cosine downswing, 110 N·m over 30 samples.
        EXPECT_NEAR(metric(swing, "peak_torque_rate_of_development"),
                    110 * std::numbers::pi / 2 / 0.25, 2.0);

        // Centre of pressure: both feet share one path, so the combined one is that path.
        EXPECT_NEAR(metric(swing, "cop_backswing_x"), recording.plate1X[e.top], 1e-6);
        EXPECT_NEAR(metric(swing, "cop_transition_x"), recording.plate1X[e.transition], 1e-6);
        EXPECT_NEAR(metric(swing, "cop_impact_x"), recording.plate1X[e.impact], 1e-6);
        EXPECT_NEAR(metric(swing, "cop_backswing_y"), recording.plate1Y[e.top], 1e-6);
        EXPECT_NEAR(metric(swing, "cop_impact_y"), 290, 1e-6);  // 40 mm towards the toes
        EXPECT_NEAR(metric(swing, "cop_anteroposterior_sway_range"), 40, 1e-6);
        EXPECT_NEAR(metric(swing, "cop_shift_magnitude"),
                    std::hypot(recording.plate1X[e.impact] - recording.plate1X[e.top],
                               recording.plate1Y[e.impact] - recording.plate1Y[e.top]),
                    1e-6);
        // Only bounds are checked here. The path must be longer than its lateral range, because it
        // covers that range at least once and also moves between heel and toes.
        EXPECT_GT(metric(swing, "cop_path_length"), metric(swing, "cop_lateral_sway_range"));
        EXPECT_GT(metric(swing, "cop_sway_area"), 0);
        EXPECT_GT(metric(swing, "cop_peak_velocity"), 0);

        // Series over the window; the torque is the one the plate forces and positions make.
        ASSERT_TRUE(swing.torqueData);
        ASSERT_EQ(swing.torqueData->size(), 421u);
        for (std::size_t k = 0; k < 421; ++k)
            ASSERT_NEAR((*swing.torqueData)[k], torque[first + k], 1e-6) << k;
        // Index 300 is the impact. The series holds the second plate's share, whichever foot
        // leads: that plate carries the trail foot of a right-handed golfer, 22 %, and the lead
        // foot of a left-handed one, 78 %.
        EXPECT_NEAR(swing.weightDistributionPercent[300], shape.rightHanded ? 22 : 78, 1e-9);
        ASSERT_TRUE(swing.leftCopX && swing.rightCopY && swing.horizontalForceX);
        // Two levels of optional: the series as a whole may be missing, and so may a single
        // position in it.
        EXPECT_NEAR(*(*swing.leftCopX)[0], recording.plate1X[first], 1e-6);
        EXPECT_EQ(swing.horizontalForceX->size(), 421u);

        // Raw data: the window's forces on a clock that starts at its first sample.
        const auto raw = swing.rawData();
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->sampleRate(), kRate);
        EXPECT_EQ(swing.sampleRate, kRate);
        ASSERT_EQ(raw->sampleCount(), 421u);
        EXPECT_EQ(raw->time().front(), 0.0);
        // 421 samples span 420 intervals, 420 / 120 = 3.5 s.
        EXPECT_NEAR(raw->time().back(), 3.5, 1e-9);
        EXPECT_EQ(raw->fp1()[300], recording.plate1[e.impact]);
        EXPECT_EQ((*raw->fp2())[300], recording.plate2[e.impact]);
        EXPECT_EQ(raw->totalForce()[300], recording.total[e.impact]);
    }
}

// With both feet centred, torque from measured positions and torque from the plate forces alone
// must agree. Without load cells it is the second plate's force minus the first's, times 0.255 m.
TEST(GolfSwingAnalyzer, CentredFeetGiveTheSameTorqueWithAndWithoutPositions) {
    const GolfSwingShape shape = centredSwingAt(5.0);
    const GolfRecording recording = GolfRecordingBuilder(kRate, 1200).swing(shape).build();

    const auto withCop = analyze(recording, true);
    const auto withoutCop = analyze(recording, false);
    ASSERT_EQ(withCop.size(), 1u);
    ASSERT_EQ(withoutCop.size(), 1u);

    const GolfSwingResult& bare = withoutCop[0];
    const std::ptrdiff_t first = recording.events[0].impact - 300;
    ASSERT_TRUE(bare.torqueData);
    for (std::size_t k = 0; k < bare.torqueData->size(); ++k) {
        const double expected = (recording.plate2[first + k] - recording.plate1[first + k]) * 0.255;
        ASSERT_DOUBLE_EQ((*bare.torqueData)[k], expected) << k;
        ASSERT_NEAR((*withCop[0].torqueData)[k], expected, 1e-9) << k;
    }
    EXPECT_NEAR(*bare.plotAnnotations.swingStartTime.rawValue,
                withCop[0].plotAnnotations.swingStartTime.rawValue.value(), 1e-12);

    // Without positions: no centre-of-pressure series or metrics, no horizontal force.
    EXPECT_FALSE(bare.leftCopX || bare.leftCopY || bare.rightCopX || bare.rightCopY);
    // Unlike the position series, which are absent, this one is present and filled with zeros, so
    // a reader can't tell missing positions from its presence.
    ASSERT_TRUE(bare.horizontalForceX);
    for (double force : *bare.horizontalForceX)
        ASSERT_EQ(force, 0.0);
    const auto table = bare.toJson()["metric_table"];
    // The full table has 30 metrics, 12 of them for the centre of pressure. Those are left out of
    // the JSON here rather than written as null, which leaves 18.
    EXPECT_EQ(table.size(), 18u);
    for (const auto& [key, value] : table.items())
        EXPECT_FALSE(key.starts_with("cop_")) << key;
    EXPECT_TRUE(withCop[0].toJson()["metric_table"].contains("cop_sway_area"));
}

// The minimum is one sample less than a full window of 421, so a recording of 420 samples can
// still give a swing, with its window cut off at the end. Too short or empty input gives an empty
// list, not an exception.
TEST(GolfSwingAnalyzer, NeedsAtLeast420Samples) {
    // The follow-through ends at sample 396, so the swing fits either way.
    const GolfSwingShape shape = swingAt(300.0 / kRate);
    EXPECT_EQ(analyze(GolfRecordingBuilder(kRate, 420).swing(shape).build()).size(), 1u);
    EXPECT_TRUE(analyze(GolfRecordingBuilder(kRate, 419).swing(shape).build()).empty());
    EXPECT_TRUE(GolfSwingAnalyzer(kRate).analyzeSwings({}).empty());
}

// Pins both the distance and the choice between close peaks. At 359 samples the higher peak wins:
// an extra 0.35 of body weight beats 0.3, and of two equal peaks the earlier stays. At 360
// samples, 3 s at this rate, both count.
TEST(GolfSwingAnalyzer, PeaksCloserThan360SamplesMakeOneSwing) {
    struct Case {
        std::ptrdiff_t apart;
        double secondImpactForce;
        std::vector<std::ptrdiff_t> impacts;  // of the swings found, in samples
    };
    const std::ptrdiff_t firstImpact = 600;
    for (const Case& c :
         {Case{359, 0.3, {600}}, Case{359, 0.35, {959}}, Case{360, 0.3, {600, 960}}}) {
        SCOPED_TRACE(std::to_string(c.apart) + " apart");
        GolfSwingShape second = swingAt(static_cast<double>(firstImpact + c.apart) / kRate);
        second.impactForce = c.secondImpactForce;
        // A follow-through of 0.5 s is 60 samples, so the first swing is over by sample 660, well
        // before the second one starts about 150 samples ahead of its impact.
        second.followThrough = 0.5;
        GolfSwingShape first = swingAt(static_cast<double>(firstImpact) / kRate);
        first.followThrough = 0.5;
        const auto swings =
            analyze(GolfRecordingBuilder(kRate, 1500).swing(first).swing(second).build());
        std::vector<std::ptrdiff_t> impacts;
        for (const GolfSwingResult& swing : swings) {
            // Turns the impact time within the window back into a recording sample, for example
            // 300 + 2.5 × 120 = 600. Rounding is needed because a product just under a whole
            // number would otherwise be cut to the sample before.
            impacts.push_back(swing.plotStartIndexInWholeRecording() +
                              std::llround(*swing.plotAnnotations.impactTime.rawValue * kRate));
        }
        EXPECT_EQ(impacts, c.impacts);
    }
}

// The lead foot must carry strictly more at impact than at the top, where it has 100 − 71.875 =
// 28.125 %. An equal share is rejected, 28.25 % is enough, and 20 % means the weight moved the
// wrong way.
TEST(GolfSwingAnalyzer, RejectsASwingWhoseWeightDoesNotMoveToTheLeadFoot) {
    struct Case {
        double leadShareAtImpact;
        std::size_t swings;
    };
    // 71.875 % and 28.125 % are exact in binary, so the two lead shares are exactly equal.
    for (const Case& c : {Case{28.125, 0}, Case{28.25, 1}, Case{20, 0}}) {
        SCOPED_TRACE(c.leadShareAtImpact);
        GolfSwingShape shape = swingAt(5.0);
        shape.trailShareAtTop = 71.875;
        shape.reversalShare = 69.875;
        shape.leadShareAtImpact = c.leadShareAtImpact;
        shape.impactTorque = -20;  // the feet alone turn the torque towards the lead side
        EXPECT_EQ(analyze(GolfRecordingBuilder(kRate, 1200).swing(shape).build()).size(), c.swings);
    }
}

// Both limits are inclusive: 0.1 + 0.4 = 0.5 s and 2.6 + 0.4 = 3.0 s pass, while one sample less
// at 120 Hz and 3.04 s at 50 Hz do not. The long swings need the lower rate, because 300 samples
// before impact are only 2.5 s at 120 Hz but 6 s at 50 Hz.
TEST(GolfSwingAnalyzer, AcceptsSwingsOfHalfASecondToThreeSeconds) {
    struct Case {
        double sampleRate;
        double backswing;  // s; the transition lasts 0.1 s and the downswing 0.3 s
        bool accepted;
    };
    // Sample times are k / rate, exact at these rates for the events involved.
    for (const Case& c : {Case{120, 0.1, true}, Case{120, 0.1 - 1 / 120.0, false},
                          Case{50, 2.6, true}, Case{50, 2.64, false}}) {
        SCOPED_TRACE(std::to_string(c.sampleRate) + " Hz, backswing " +
                     std::to_string(c.backswing));
        GolfSwingShape shape = swingAt(8.0);
        shape.backswing = c.backswing;
        shape.transition = 0.1;
        shape.downswing = 0.3;
        const auto swings =
            analyze(GolfRecordingBuilder(c.sampleRate, static_cast<std::size_t>(12 * c.sampleRate))
                        .swing(shape)
                        .build());
        ASSERT_EQ(swings.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(*swings[0].metricTable.metricByKey("total_swing_time")->rawValue,
                             c.backswing + 0.4);
        }
    }
}

TEST(GolfSwingAnalyzer, KeepsItsEventsOnANoisyRecording) {
    const GolfRecording recording = GolfRecordingBuilder(kRate, 20 * 120)
                                        .swing(swingAt(6.0))
                                        .swing(swingAt(14.0, false))
                                        .noise(2.0, 7)
                                        .build();
    const auto swings = analyze(recording);
    ASSERT_EQ(swings.size(), 2u);
    for (std::size_t n = 0; n < swings.size(); ++n) {
        const GolfSwingEvents& e = recording.events[n];
        const GolfAnnotations& events = swings[n].plotAnnotations;
        const double windowStart = events.plotStartTimeInWholeRecording;
        // Compares times on the recording's clock, with the tolerance given in samples. The window
        // hangs on the detected impact, which noise may move, so a time within the window means
        // little until the window's own start is added.
        const auto near = [&](const Metric& event, std::ptrdiff_t sample, double samples) {
            EXPECT_NEAR(windowStart + *event.rawValue, recording.time[sample], samples / kRate)
                << "swing " << n << ", sample " << sample;
        };
        near(events.swingStartTime, e.swingStart, 2);
        near(events.backswingPeakTime, e.top, 8);  // the share is nearly flat at the top
        near(events.transitionTime, e.transition, 2);
        near(events.impactTime, e.impact, 2);
        EXPECT_EQ(events.isRightHanded, recording.swings[n].rightHanded);
        EXPECT_NEAR(*swings[n].metricTable.metricByKey("peak_weight_shift")->rawValue, 50, 1.0);
    }
}

// The window is shortened, not shifted, when samples run out: it still starts 300 samples before
// impact, but holds 420 samples instead of 421 and ends at 419 / 120 s.
TEST(GolfSwingAnalyzer, WindowsStopAtTheRecordingsEnds) {
    // Impact 300 samples after the first one and 119 before the last one.
    const GolfSwingShape shape = swingAt(300.0 / kRate);
    const auto swings = analyze(GolfRecordingBuilder(kRate, 420).swing(shape).build());
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_EQ(swings[0].plotStartIndexInWholeRecording(), 0);
    EXPECT_EQ(swings[0].plotLastIndexInWholeRecording(), 419);
    EXPECT_NEAR(*swings[0].plotAnnotations.swingEndTime.rawValue, 419 / kRate, 1e-9);
    EXPECT_EQ(swings[0].rawData()->sampleCount(), 420u);
}

TEST(GolfSwingAnalyzer, AForcePeakAmongTheFirstSamplesIsNoSwing) {
    // 600 samples are enough for an analysis, so the empty result is not due to the length. The
    // total is a flat 800 N with a single peak of 1300 N at sample 2.
    std::vector<ForceSample> samples;
    for (int k = 0; k < 600; ++k)
        samples.emplace_back(400.0, k == 2 ? 900.0 : 400.0, std::nullopt, k / kRate);
    EXPECT_TRUE(GolfSwingAnalyzer(kRate).analyzeSwings(samples).empty());
}

TEST(GolfSwingAnalyzer, StampsResultsAndLogsItsDuration) {
    const GolfRecording recording = GolfRecordingBuilder(kRate, 1200).swing(swingAt(5.0)).build();
    const auto samples = samplesOf(recording);
    // A fixed clock passed to the constructor makes the result's date predictable; without one the
    // date could not be compared exactly.
    const Date stamp = Date(std::chrono::milliseconds(1'700'000'000'000));
    DebugLog::Capture log;
    const auto swings = GolfSwingAnalyzer(kRate, [&] { return stamp; }).analyzeSwings(samples);
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_EQ(swings[0].date, stamp);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], testing::MatchesRegex("GolfSwingAnalyzer.analyzeSwings\\(\\) "
                                                      "took [0-9]+ms"));

    // Empty input leaves no duration line in the log, whereas the analysis above wrote exactly
    // one.
    DebugLog::Capture quiet;
    EXPECT_TRUE(GolfSwingAnalyzer(kRate).analyzeSwings({}).empty());
    EXPECT_TRUE(quiet.lines().empty());
}

TEST(GolfSwingAnalyzer, RefusesASampleRateThatIsNotPositive) {
    // NaN needs its own case, since a check for rate <= 0 alone is false for it and would let it
    // through. The braces matter too: with parentheses the statement would declare a variable
    // named rate instead of building an analyser from it.
    for (double rate : {0.0, -120.0, std::nan("")})
        EXPECT_THROW(GolfSwingAnalyzer{rate}, ArgumentError) << rate;
}

TEST(GolfSwingAnalyzer, WritesTheStoredFormOfEverySwingInOneCall) {
    const GolfRecording recording =
        GolfRecordingBuilder(kRate, 2400).swing(swingAt(5.0)).swing(swingAt(12.0)).build();
    const auto json = analyzeGolfSwingsToJson(samplesOf(recording), kRate);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    // Indices in the JSON count from the start of the recording: the second impact, at 12 s, is
    // sample 1440.
    EXPECT_EQ(json[1]["plot_start_index"], 1440 - 300);
    EXPECT_EQ(json[1]["metric_table"].size(), 30u);
}

// This overload gets two bare force series and no times, so the sample times must come from the
// rate alone. Series of different lengths, here 1200 and 3, are refused with an ArgumentError
// rather than cut to the shorter one.
TEST(GolfSwingAnalyzer, AnalysesPlainPlateForcesStampedAtTheSampleRate) {
    const GolfSwingShape shape = centredSwingAt(5.0);  // nothing is lost without positions
    const GolfRecording recording = GolfRecordingBuilder(kRate, 1200).swing(shape).build();
    const auto json = analyzeGolfSwingsToJson(recording.plate1, recording.plate2, kRate);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["plot_start_index"], 300);
    EXPECT_NEAR(json[0]["metric_table"]["total_swing_time"].get<double>(), 1.25, 1e-9);
    EXPECT_FALSE(json[0]["metric_table"].contains("cop_sway_area"));
    EXPECT_THROW(analyzeGolfSwingsToJson(recording.plate1, std::vector<double>(3), kRate),
                 ArgumentError);
}

// Compares key lists as vectors, so a reordered key fails just as a missing one does. The
// algorithm's map names the weight metrics by trail and lead and has transition_duration, where
// the analyser's table says left, right and transition_time; the two key sets must not be mixed
// up.
TEST(GolfSwingAlgorithm, WritesTheSwingMapWithItsKeysInOrder) {
    const GolfRecording recording = GolfRecordingBuilder(kRate, 1200).swing(swingAt(5.0)).build();
    const auto series = GolfSwingAnalyzer::seriesOf(samplesOf(recording));
    const auto swings = GolfSwingAlgorithm(kRate).analyzeSwings(series);
    ASSERT_EQ(swings.size(), 1u);
    const auto map = swings[0].toJson();
    EXPECT_EQ(keysOf(map),
              (std::vector<std::string>{
                  "start_time", "swing_start_time", "backswing_peak_time", "transition_time",
                  "impact_time", "swing_end_time", "start_index", "end_index", "swing_start_index",
                  "is_right_handed", "metrics", "time_data", "total_force_data", "left_plate_data",
                  "right_plate_data", "weight_distribution_percent", "torque_data",
                  "horizontal_force_x", "cop_data"}));
    // The reference points differ between fields. start_index and end_index are the window's
    // limits in the recording, and swing_start_index counts from the window's start. start_time,
    // despite its name, belongs to the swing start and not to start_index: about sample 450, 3.75
    // s, and not sample 300.
    EXPECT_EQ(map["start_index"], 300);
    EXPECT_EQ(map["end_index"], 720);
    EXPECT_EQ(map["swing_start_index"], recording.events[0].swingStart - 300);
    EXPECT_NEAR(map["start_time"].get<double>(), recording.time[recording.events[0].swingStart],
                1e-12);
    EXPECT_EQ(keysOf(map["metrics"]), (std::vector<std::string>{"backswing_weight_trail",
                                                                "backswing_weight_lead",
                                                                "impact_weight_trail",
                                                                "impact_weight_lead",
                                                                "peak_weight_shift",
                                                                "backswing_duration",
                                                                "downswing_duration",
                                                                "total_swing_time",
                                                                "transition_duration",
                                                                "tempo_ratio",
                                                                "peak_impact_force",
                                                                "average_swing_force",
                                                                "force_rate_of_development",
                                                                "peak_torque",
                                                                "peak_torque_timing",
                                                                "peak_torque_rate_of_development",
                                                                "torque_rtd_100ms",
                                                                "torque_rtd_200ms",
                                                                "cop_backswing_x",
                                                                "cop_backswing_y",
                                                                "cop_transition_x",
                                                                "cop_transition_y",
                                                                "cop_impact_x",
                                                                "cop_impact_y",
                                                                "cop_path_length",
                                                                "cop_sway_area",
                                                                "cop_peak_velocity",
                                                                "cop_lateral_sway_range",
                                                                "cop_anteroposterior_sway_range",
                                                                "cop_shift_magnitude"}));
    EXPECT_EQ(keysOf(map["cop_data"]),
              (std::vector<std::string>{"has_cop_data", "left_cop_x", "left_cop_y", "right_cop_x",
                                        "right_cop_y", "combined_cop_x", "combined_cop_y"}));

    // Without load cells the position block is still written, but it holds only the flag set to
    // false, so readers must test has_cop_data before they look for a series.
    const auto bare = GolfSwingAlgorithm(kRate).analyzeSwings(
        GolfSwingAnalyzer::seriesOf(samplesOf(recording, false)));
    ASSERT_FALSE(bare.empty());
    EXPECT_EQ(bare[0].toJson()["cop_data"], (nlohmann::ordered_json{{"has_cop_data", false}}));
}

}  // namespace
}  // namespace vg
