#include "analysis/isometric/isometric_trial_analyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/errors.h"

namespace vg {
namespace {

constexpr double kIsometricTrialAnalyserRate =
    1000;  // one sample per millisecond: indexes read as times

// A slice built segment by segment, one sample per millisecond.
class Slice {
  public:
    Slice& hold(double force, std::size_t samples) {
        values_.insert(values_.end(), samples, force);
        return *this;
    }
    // Straight line from the last sample, `step` newtons per sample.
    Slice& ramp(double step, std::size_t samples) {
        for (std::size_t i = 0; i < samples; ++i)
            values_.push_back(last() + step);
        return *this;
    }
    Slice& apply(const std::function<double(std::size_t)>& force, std::size_t samples) {
        for (std::size_t i = 0; i < samples; ++i)
            values_.push_back(force(i));
        return *this;
    }
    double last() const { return values_.empty() ? 0.0 : values_.back(); }
    const std::vector<double>& values() const { return values_; }

  private:
    std::vector<double> values_;
};

IsometricTrialChannelResult analyse(const std::vector<double>& slice,
                                    double rate = kIsometricTrialAnalyserRate) {
    IsometricTrialAnalyser analyser;
    auto result = analyser.analyzeSingleChannel(slice, rate);
    EXPECT_TRUE(result.has_value());
    return result.value_or(IsometricTrialChannelResult{});
}

TEST(IsometricChannelAnalysis, RefusesLowOrUndefinedSampleRatesAndMismatchedChannels) {
    const std::vector<double> slice(100, 50.0);
    IsometricTrialAnalyser analyser;
    try {
        analyser.analyzeSingleChannel(slice, 479.9);
        FAIL() << "479.9 Hz accepted";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Sample rate must be at least 480.0 Hz");
    }
    EXPECT_TRUE(IsometricTrialAnalyser().analyzeSingleChannel(slice, 480).has_value());
    EXPECT_THROW(IsometricTrialAnalyser().analyzeSingleChannel(slice, std::nan("")), ArgumentError);
    EXPECT_THROW(IsometricTrialAnalyser().analyzeSingleChannel(slice, INFINITY), ArgumentError);

    const std::vector<double> shorter(99, 25.0);
    try {
        IsometricTrialAnalyser().analyzeSingleChannel(slice, kIsometricTrialAnalyserRate, shorter,
                                                      slice);
        FAIL() << "short channel accepted";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Channel data must have the same length as total data");
    }
    // With only one channel slice given there is nothing to split and nothing to check.
    EXPECT_TRUE(IsometricTrialAnalyser()
                    .analyzeSingleChannel(slice, kIsometricTrialAnalyserRate, shorter)
                    .has_value());
}

TEST(IsometricChannelAnalysis, AnEmptySliceGivesNoResultBeforeAnyCheck) {
    IsometricTrialAnalyser analyser;
    EXPECT_FALSE(analyser.analyzeSingleChannel({}, 100).has_value());
    EXPECT_FALSE(analyser.analyzeSingleChannelBasic({}, 20, 100).has_value());
    EXPECT_THROW(analyser.sampleRate(), StateError);
}

TEST(IsometricChannelAnalysis, AQuietPointWellAfterAnEarlyCreepBecomesTheOnset) {
    // A creep from 0.5 s (RFD above 350 N/s for at least 50 ms), a rest, then a 5000 N/s pull.
    const auto creepThenPull = [](double creepStep, std::size_t creepSamples,
                                  std::size_t restSamples) {
        Slice slice;
        slice.hold(0, 501).ramp(creepStep, creepSamples);
        const double rest = slice.last();
        return slice.hold(rest, restSamples)
            .ramp(5, 200)
            .hold(rest + 1000, 800)
            .ramp(-20, 50)
            .hold(rest, 200)
            .values();
    };
    // 0.3 s of creep to 150 N and 0.3 s of rest: the pull starts from the quiet point.
    const IsometricTrialChannelResult later = analyse(creepThenPull(0.5, 300, 300));
    EXPECT_DOUBLE_EQ(later.dtOnset, 1.1);  // the last sample at rest before the pull
    EXPECT_DOUBLE_EQ(later.forceOnset, 150);
    EXPECT_DOUBLE_EQ(*later.rfdMax, 5000);
    EXPECT_DOUBLE_EQ(*later.dtOnsetToPeakRfd, 0.001);

    // The quiet point within 0.15 s of the creep's start, or less than 20 N above it: the
    // creep's first rising sample stays the onset.
    for (const std::vector<double>& slice :
         {creepThenPull(0.5, 60, 80), creepThenPull(0.4, 50, 300)}) {
        const IsometricTrialChannelResult early = analyse(slice);
        EXPECT_DOUBLE_EQ(early.dtOnset, 0.501);
        EXPECT_DOUBLE_EQ(early.forceOnset, slice[501]);
    }
}

TEST(IsometricChannelAnalysis, ASlowRiseTakesItsOnsetFromTheBaselineLevel) {
    // Accelerating rise, RFD growing to 340 N/s over 2 s: never 50 ms above 350 N/s.
    // F = 85 t² N, so it first exceeds the baseline's 10 N margin 0.343 s into the rise.
    const std::vector<double> slice =
        Slice()
            .hold(0, 600)
            .apply(
                [](std::size_t i) {
                    return 85.0 * std::pow((i + 1) / kIsometricTrialAnalyserRate, 2);
                },
                2000)
            .hold(340, 100)
            .values();
    const IsometricTrialChannelResult result = analyse(slice);
    const double firstAboveTen =
        600 + std::ceil(std::sqrt(10.0 / 85.0) * kIsometricTrialAnalyserRate) - 1;
    EXPECT_DOUBLE_EQ(result.dtOnset, firstAboveTen / kIsometricTrialAnalyserRate);
    EXPECT_GT(result.forceOnset, 10.0);
    EXPECT_LT(result.forceOnset, 10.2);
}

TEST(IsometricChannelAnalysis, NoOnsetBeforeTheLargestRfdFallsBackToTheNoiseBand) {
    // Chatter between 0 and 4 N (noise band 2.5 x 2 N = 5 N), a step to 8 N at 0.6 s,
    // then the jump to 100 N at 0.7 s that carries the largest RFD.
    const std::vector<double> chatter =
        Slice()
            .apply([](std::size_t i) { return i % 2 == 1 ? 4.0 : 0.0; }, 600)
            .hold(8, 100)
            .hold(100, 800)
            .values();
    const IsometricTrialChannelResult result = analyse(chatter);
    EXPECT_DOUBLE_EQ(*result.dtOnsetToPeakRfd + result.dtOnset, 0.7);
    EXPECT_DOUBLE_EQ(result.dtOnset, 0.595);  // 4 samples before the last chatter sample

    // A flat trace: nothing lies below a zero noise band, so five samples before the jump.
    const std::vector<double> flat = Slice().hold(0, 700).hold(100, 800).values();
    EXPECT_DOUBLE_EQ(analyse(flat).dtOnset, 0.695);
    // Entirely constant: the largest RFD is the first sample and the onset is raised to 0.
    const IsometricTrialChannelResult constant = analyse(std::vector<double>(300, 42.0));
    EXPECT_EQ(constant.dtOnset, 0);
    EXPECT_EQ(constant.forcePeak, 42);
    EXPECT_EQ(*constant.rfdMax, 0);
}

TEST(IsometricChannelAnalysis, SteadinessAfterTheEndOfRiseMeasuresDipsBelowThePlateau) {
    // A 10 N-per-sample rise to 1000 N, a plateau with a 2 N dip every tenth sample, a drop.
    const std::vector<double> slice =
        Slice()
            .hold(0, 501)
            .ramp(10, 100)
            .apply([](std::size_t i) { return i % 10 == 4 ? 998.0 : 1000.0; }, 1400)
            .ramp(-20, 40)
            .hold(200, 100)
            .values();
    const IsometricTrialChannelResult result = analyse(slice);
    // The pull is one straight line, so the strong window starts at the largest RFD and the
    // onset comes from the noise band: five samples before it.
    EXPECT_DOUBLE_EQ(result.dtOnset, 0.496);
    EXPECT_DOUBLE_EQ(result.forcePeak, 1000);
    EXPECT_DOUBLE_EQ(result.dtOnsetToPeakForce, 0.104);
    EXPECT_DOUBLE_EQ(*result.forceEndOfRise, 1000);  // the sample after the last rising one
    EXPECT_DOUBLE_EQ(*result.dtOnsetToForceEndOfRise,
                     (580.0 - 496.0) / kIsometricTrialAnalyserRate);  // 800 N
    // Span: 1000 samples from the peak holding 100 dips of 2 N; its RFD is 10000 N/s once
    // (the peak sample) and -2000 and +2000 N/s at every dip.
    EXPECT_NEAR(*result.steadinessRsmeForce, std::sqrt(100 * 4.0 / 1000), 1e-12);
    EXPECT_NEAR(*result.steadinessRsmeRfd, std::sqrt((1e8 + 200 * 4e6) / 1000), 1e-6);
    EXPECT_NEAR(*result.impulseRfd, (0.5 * (0 + 1000) * 0.1) + 5 * 0.0, 1e-9);
}

TEST(IsometricChannelAnalysis, TimePointForcesRfdsAndImpulsesOfAStraightPull) {
    // 2 N per sample (2000 N/s) from 0.5 s to 0.9 s, then held at 800 N.
    const std::vector<double> slice = Slice().hold(0, 501).ramp(2, 400).hold(800, 1100).values();
    const IsometricTrialChannelResult r = analyse(slice);
    const double onset = r.dtOnset * kIsometricTrialAnalyserRate;
    ASSERT_DOUBLE_EQ(onset, 496);  // again the noise-band fallback of a straight pull
    for (std::size_t k = 0; k < r.timePoints.size(); ++k) {
        const double w = IsometricTrialChannelResult::kTimePoints[k];
        const auto force = [&](double i) {
            return i <= 500 ? 0.0 : std::min(800.0, 2 * (i - 500));
        };
        const double end = onset + w * kIsometricTrialAnalyserRate;
        EXPECT_DOUBLE_EQ(*r.timePoints[k].force, force(end)) << w;
        EXPECT_DOUBLE_EQ(*r.timePoints[k].rfd, (force(end) - r.forceOnset) / w) << w;
        // Trapezoids from the onset up to the sample before onset + w.
        double impulse = 0;
        for (double i = onset; i + 1 < end; ++i)
            impulse += (force(i) + force(i + 1)) / 2 / kIsometricTrialAnalyserRate;
        EXPECT_NEAR(*r.timePoints[k].impulse, impulse, 1e-9) << w;
    }
}

TEST(IsometricChannelAnalysis, ANegativeSliceIsMeasuredOnItsMagnitude) {
    const std::vector<double> pull = Slice().hold(0, 501).ramp(3, 300).hold(900, 700).values();
    std::vector<double> push;
    for (double v : pull)
        push.push_back(-v);
    IsometricTrialChannelResult up = analyse(pull);
    IsometricTrialChannelResult down = analyse(push);
    EXPECT_FALSE(up.forceIsNegative);
    EXPECT_TRUE(down.forceIsNegative);
    down.forceIsNegative = false;
    EXPECT_EQ(down.toJson(), up.toJson());
}

TEST(IsometricChannelAnalysis, EdgesOfTheSliceStayInside) {
    // The largest RFD on the last sample: the rise ends there.
    const std::vector<double> rising =
        Slice().hold(0, 300).apply([](std::size_t i) { return 0.01 * i * i; }, 300).values();
    const IsometricTrialChannelResult r = analyse(rising);
    EXPECT_DOUBLE_EQ(*r.forceEndOfRise, rising.back());
    EXPECT_DOUBLE_EQ(r.forcePeak, rising.back());
    // Time points beyond the end: last force, no RFD.
    const IsometricTrialChannelResult tiny = analyse({5, 40, 90});
    EXPECT_DOUBLE_EQ(*tiny.timePoints[0].force, 90);
    EXPECT_DOUBLE_EQ(*tiny.timePoints[4].rfd, 0);
    const IsometricTrialChannelResult single = analyse({12});
    EXPECT_DOUBLE_EQ(single.forcePeak, 12);
    EXPECT_DOUBLE_EQ(*single.impulseRfd, 0);
    EXPECT_EQ(single.rfdFiltered, std::vector<double>{0});
}

TEST(IsometricChannelAnalysis, NotANumberSamplesGiveAResultWithoutReadingOutside) {
    std::vector<double> slice = Slice().hold(0, 501).ramp(3, 300).hold(900, 700).values();
    slice[650] = std::nan("");
    EXPECT_TRUE(IsometricTrialAnalyser()
                    .analyzeSingleChannel(slice, kIsometricTrialAnalyserRate)
                    .has_value());
    const std::vector<double> allBad(400, std::nan(""));
    const auto bad =
        IsometricTrialAnalyser().analyzeSingleChannel(allBad, kIsometricTrialAnalyserRate);
    ASSERT_TRUE(bad.has_value());
    EXPECT_TRUE(std::isnan(bad->forcePeak));
}

TEST(IsometricSupportingOperations, RfdMeanStdAndTrapezoids) {
    IsometricTrialAnalyser analyser;
    EXPECT_THROW(analyser.calculateRFD(std::vector<double>{1, 2}), StateError);
    analyser.analyzeSingleChannel(std::vector<double>{1}, 500);
    EXPECT_EQ(analyser.calculateRFD(std::vector<double>{1, 3, 2}),
              (std::vector<double>{0, 1000, -500}));
    EXPECT_EQ(analyser.calculateRFD(std::vector<double>{7}), std::vector<double>{0});
    EXPECT_TRUE(analyser.calculateRFD(std::vector<double>{}).empty());

    EXPECT_EQ(IsometricTrialAnalyser::calculateMean(std::vector<double>{}), 0);
    EXPECT_EQ(IsometricTrialAnalyser::calculateStd(std::vector<double>{}), 0);
    EXPECT_DOUBLE_EQ(
        IsometricTrialAnalyser::calculateStd(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9}), 2);

    const std::vector<double> x = {0, 1, 3};
    EXPECT_DOUBLE_EQ(IsometricTrialAnalyser::trapz(x, std::vector<double>{2, 4, 0}), 3 + 4);
    EXPECT_EQ(IsometricTrialAnalyser::trapz(x, std::vector<double>{2, 4}), 0);
    EXPECT_EQ(IsometricTrialAnalyser::trapz(std::vector<double>{1}, std::vector<double>{1}), 0);
}

TEST(IsometricSupportingOperations, ImpulsesStopBeforeTheirEndSample) {
    IsometricTrialAnalyser analyser;
    analyser.analyzeSingleChannel(std::vector<double>{1}, 1000);
    std::vector<double> time;
    for (int i = 0; i < 120; ++i)
        time.push_back(i / 1000.0);
    const std::vector<double> ones(120, 1.0);
    // 50 ms at 1000 Hz: the 49 intervals from the onset to onset + 49.
    EXPECT_NEAR(analyser.calculateImpulseAtTimepoint(time, ones, 10, 0.05), 0.049, 1e-12);
    // Past the end: the end is the last sample (119), so samples 100 to 118: 18 intervals.
    EXPECT_NEAR(analyser.calculateImpulseAtTimepoint(time, ones, 100, 0.05), 0.018, 1e-12);
    EXPECT_EQ(IsometricTrialAnalyser::calculateImpulse(time, ones, -1, 5), 0);
    EXPECT_EQ(IsometricTrialAnalyser::calculateImpulse(time, ones, 5, 5), 0);
    EXPECT_EQ(IsometricTrialAnalyser::calculateImpulse(time, ones, 5, 120), 0);
    EXPECT_DOUBLE_EQ(analyser.getForceAtTimepoint(std::vector<double>{1, 2, 3}, 1, 0.25), 3);
    EXPECT_EQ(analyser.calculateTimeWindowedRFD(std::vector<double>{1, 2, 3}, 1, 0.05, 2), 0);
}

// The side split of the summed channel at each of its seven moments.
class SideSplit : public testing::Test {
  protected:
    IsometricTrialChannelResult split(double channel1, double channel2, double summed) {
        IsometricTrialAnalyser analyser;
        analyser.analyzeSingleChannel(std::vector<double>{1}, 1000);
        IsometricTrialChannelResult result;
        // Three samples: every time point lies past the end and reads the last one.
        const std::vector<double> c1 = {0, 0, channel1};
        const std::vector<double> c2 = {0, 0, channel2};
        const std::vector<double> f = {0, 0, summed};
        analyser.calcSymmetryMetrics(c1, c2, f, result, 2, 0, 2);
        return result;
    }
};

TEST_F(SideSplit, SharesFollowTheChannelMagnitudesAndAddUpToTheSum) {
    const IsometricTrialChannelResult plain = split(300, 100, 400);
    const IsometricTrialChannelResult mixed = split(300, -100, 200);
    for (const IsometricTrialChannelResult* r : {&plain, &mixed}) {
        const double scale = r == &plain ? 1.0 : 0.5;
        const IsometricSideSplit* moments[] = {&r->peakSides, &r->maxRfdSides,
                                               &r->timePoints[0].sides, &r->timePoints[2].sides,
                                               &r->timePoints[4].sides};
        for (const IsometricSideSplit* s : moments) {
            EXPECT_DOUBLE_EQ(*s->left, 300 * scale);
            EXPECT_DOUBLE_EQ(*s->right, 100 * scale);
            EXPECT_DOUBLE_EQ(*s->symmetryIndex, 50);
        }
    }
}

TEST_F(SideSplit, ZeroChannelsOrAZeroSumLeaveTheIndexOut) {
    const IsometricTrialChannelResult silent = split(0, 0, 0);
    EXPECT_FALSE(silent.peakSides.left || silent.peakSides.right || silent.peakSides.symmetryIndex);
    const IsometricTrialChannelResult cancelled = split(150, -150, 0);
    EXPECT_EQ(cancelled.peakSides.left, 0.0);
    EXPECT_EQ(cancelled.peakSides.right, 0.0);
    EXPECT_FALSE(cancelled.peakSides.symmetryIndex);
    const IsometricTrialChannelResult oneSide = split(0, 250, 250);
    EXPECT_DOUBLE_EQ(*oneSide.timePoints[1].sides.symmetryIndex, -100);
}

TEST(IsometricChannelAnalysis, SummedChannelGetsItsSplitOnlyWithBothChannels) {
    const std::vector<double> left = Slice().hold(0, 501).ramp(3, 300).hold(900, 700).values();
    std::vector<double> right, total;
    for (double v : left) {
        right.push_back(v / 3);
        total.push_back(v + v / 3);
    }
    const auto withSides = IsometricTrialAnalyser().analyzeSingleChannel(
        total, kIsometricTrialAnalyserRate, left, right);
    ASSERT_TRUE(withSides);
    EXPECT_DOUBLE_EQ(*withSides->peakSides.left, 900);
    EXPECT_DOUBLE_EQ(*withSides->peakSides.right, 300);
    EXPECT_DOUBLE_EQ(*withSides->peakSides.symmetryIndex, 50);
    EXPECT_DOUBLE_EQ(*withSides->timePoints[3].sides.symmetryIndex, 50);

    const auto without =
        IsometricTrialAnalyser().analyzeSingleChannel(total, kIsometricTrialAnalyserRate, left);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->peakSides.left);
    EXPECT_FALSE(without->timePoints[3].sides.symmetryIndex);
}

}  // namespace
}  // namespace vg
