// The isometric steadiness feedback: the window of the newest 768 samples, the 0.8 s start,
// the 16 ms throttle on the manual clock and the steadiness rule.
#include "live/isometric_feedback_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "device/force_data_container.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_analysis_choice.h"
#include "support/test_plates.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

class IsometricFeedbackTest : public testing::Test {
  protected:
    IsometricFeedbackTest() {
        test::qtApplication();
        choice_.picked = AnalysisType::isometric;
        container_.startLogging(device_);
        QCoreApplication::processEvents();
    }

    // Adds `count` samples (a steady pull unless told) `after` the previous ones.
    void add(std::size_t count, double cha1 = 400, std::optional<double> cha2 = 390,
             double wobble = 0, std::chrono::milliseconds after = 20ms) {
        clock_.advance(after);
        std::vector<ForceSample> samples;
        // Readings that never change would count as a disconnected second plate.
        for (std::size_t i = 0; i < count; ++i)
            samples.emplace_back(
                cha1 + (i % 2 ? wobble : -wobble),
                cha2 ? std::optional<double>(*cha2 + (i % 2 ? 0.01 : -0.01)) : std::nullopt);
        container_.addBatch(samples, device_);
        QCoreApplication::processEvents();
    }

    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::RecordingAnalysisChoice choice_;
    std::shared_ptr<Device> device_ = test::plateAt();
    IsometricFeedbackProvider feedback_{container_, choice_, clock_};
};

TEST_F(IsometricFeedbackTest, NothingBeforePointEightSecondsThenTheNewest768Samples) {
    add(700);  // 0.73 s at 960 Hz
    EXPECT_EQ(feedback_.evaluations(), 0);
    add(300);  // 1000 samples: over 0.8 s
    EXPECT_EQ(feedback_.evaluations(), 1);
    EXPECT_EQ(feedback_.windowSize(), 768u);
    EXPECT_DOUBLE_EQ(feedback_.meanForce(), 790.0);
    EXPECT_TRUE(feedback_.steadySince());

    // A fresh recording of 500 samples... at 960 Hz that is below 0.8 s, so a slower plate.
    IsometricFeedbackTest::container_.reset();
    auto slow = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ);
    container_.startLogging(slow);
    QCoreApplication::processEvents();
    device_ = slow;
    add(500);
    EXPECT_EQ(feedback_.windowSize(), 500u);
    add(1500);
    EXPECT_EQ(feedback_.windowSize(), 768u);
}

TEST_F(IsometricFeedbackTest, EvaluatesAtMostOncePer16Ms) {
    add(900);
    const int before = feedback_.evaluations();
    add(100, 400, 390, 0, 15ms);
    EXPECT_EQ(feedback_.evaluations(), before);
    add(100, 400, 390, 0, 1ms);
    EXPECT_EQ(feedback_.evaluations(), before + 1);
}

TEST_F(IsometricFeedbackTest, SteadinessByVarianceAndForce) {
    add(900);
    const auto since = feedback_.steadySince();
    ASSERT_TRUE(since);
    add(100);
    EXPECT_EQ(feedback_.steadySince(), since) << "steady since the first steady evaluation";
    // ±20 N on both channels: variance 400 N² on each.
    add(900, 400, 390, 20);
    EXPECT_NEAR(feedback_.channel1Variance(), 400, 1e-6);
    EXPECT_FALSE(feedback_.steadySince());
    // Steady but nobody pulls.
    add(900, 5, 4);
    EXPECT_FALSE(feedback_.steadySince());
    // One channel (a plate without its second plate): the sum of the variances, channel 2's
    // kept from the last window that had it.
    container_.stopLogging();
    device_ = test::plateAt(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530, false);
    container_.startLogging(device_);
    QCoreApplication::processEvents();
    const int evaluated = feedback_.evaluations();
    add(900, 400, std::nullopt);
    EXPECT_EQ(feedback_.evaluations(), evaluated + 1);
    EXPECT_NEAR(feedback_.channel2Variance(), 0.0001, 1e-6);
    EXPECT_TRUE(feedback_.steadySince());
}

TEST_F(IsometricFeedbackTest, OnlyWhileAnIsometricRecordingRuns) {
    choice_.picked = AnalysisType::jump;
    add(900);
    EXPECT_EQ(feedback_.evaluations(), 0);
    choice_.picked = AnalysisType::isometric;
    feedback_.dispose();
    add(100);
    EXPECT_EQ(feedback_.evaluations(), 0);
}

}  // namespace
}  // namespace vg
