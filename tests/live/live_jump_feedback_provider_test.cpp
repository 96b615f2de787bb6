// The readiness of a jump: somebody on the plate, standing still, for how long; evaluated at
// most every 16 ms of wall-clock time.
#include "live/live_jump_feedback_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "device/force_data_container.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_feed.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Samples of 960 Hz; `swing` alternates the plate-1 force by ± swing, which gives a
// channel-1 variance of swing².
std::vector<ForceSample> samples(double seconds, double perPlate, double swing = 0.5,
                                 bool secondPlate = true) {
    std::vector<ForceSample> list;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * 960); ++i) {
        const double jitter = (i % 2 == 0 ? swing : -swing);
        list.emplace_back(perPlate + jitter,
                          secondPlate
                              ? std::optional<double>(perPlate + 0.1 * static_cast<double>(i % 7))
                              : std::nullopt);
    }
    return list;
}

class LiveJumpFeedbackTest : public testing::Test {
  protected:
    LiveJumpFeedbackTest() { test::qtApplication(); }

    void start(bool secondPlate = true) {
        device_ =
            test::plateAt(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530, secondPlate);
        container_.startLogging(device_);
        QCoreApplication::processEvents();
    }
    // Delivers the samples 10 at a time, 10 ms of wall-clock time apart (as USB does).
    void play(const std::vector<ForceSample>& list) {
        test::feed(container_, device_, list, 10, [&] { clock_.advance(10ms); });
    }

    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::RecordingAnalysisChoice choice_;
    LiveJumpFeedbackProvider provider_{container_, choice_, clock_};
    std::shared_ptr<Device> device_;
    int evaluations_ = 0;
};

TEST_F(LiveJumpFeedbackTest, StandingStillFillsTheGaugeInOneSecond) {
    QObject::connect(&provider_, &LiveJumpFeedbackProvider::changed, [&] { ++evaluations_; });
    start();
    play(samples(0.79, 350));
    // Nothing is judged before 0.8 s of recording.
    EXPECT_EQ(evaluations_, 0);
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::off);

    play(samples(0.05, 350));
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::unstable);
    EXPECT_NEAR(provider_.meanTotalForce(), 700, 1);
    EXPECT_NEAR(provider_.varianceCha1(), 0.25, 1e-6);
    EXPECT_LT(provider_.stablePercentage(), 10);

    // Steady: the gauge fills with the wall-clock time, ready from 99 %.
    play(samples(0.9, 350));
    EXPECT_GT(provider_.stablePercentage(), 85);
    EXPECT_LT(provider_.stablePercentage(), 99);
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::unstable);
    play(samples(0.3, 350));
    EXPECT_EQ(provider_.stablePercentage(), 100);
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::readyForJump);

    // A tenth of a second of 60 N swings lifts the window's variance far over 80 N² and
    // empties the gauge at once.
    play(samples(0.1, 350, 60));
    EXPECT_EQ(provider_.stablePercentage(), 0);
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::unstable);
}

TEST_F(LiveJumpFeedbackTest, AnEmptyPlateShowsNoPersonAndRestartsTheSteadyTime) {
    start();
    play(samples(2.0, 350));
    ASSERT_EQ(provider_.feedback(), LiveJumpFeedback::readyForJump);
    play(samples(1.0, 100));  // 200 N in all
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::belowWeightThreshold);
    EXPECT_EQ(provider_.stablePercentage(), 0);
    play(samples(0.5, 350));
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::unstable);
}

TEST_F(LiveJumpFeedbackTest, OnePlateJudgesChannelOneAlone) {
    start(false);
    // Channel 1 swings by 8 N: 64 N², steady on its own.
    play(samples(2.0, 700, 8, false));
    EXPECT_EQ(provider_.feedback(), LiveJumpFeedback::readyForJump);
    EXPECT_NEAR(provider_.varianceCha1(), 64, 1e-6);
    EXPECT_EQ(provider_.varianceCha2(), 0);
}

TEST_F(LiveJumpFeedbackTest, EvaluatesAtMostEvery16MillisecondsAndOnlyWhileRecordingJumps) {
    QObject::connect(&provider_, &LiveJumpFeedbackProvider::changed, [&] { ++evaluations_; });
    start();
    play(samples(1.0, 350));
    int evaluated = evaluations_;
    EXPECT_GT(evaluated, 0);
    // Many notifications within one millisecond: one evaluation.
    clock_.advance(16ms);
    test::feed(container_, device_, samples(0.2, 350), 10);
    EXPECT_EQ(evaluations_, ++evaluated);
    clock_.advance(15ms);
    test::feed(container_, device_, samples(0.1, 350), 10);
    EXPECT_EQ(evaluations_, evaluated);
    clock_.advance(1ms);
    test::feed(container_, device_, samples(0.1, 350), 10);
    EXPECT_EQ(evaluations_, ++evaluated);

    choice_.picked = AnalysisType::isometric;
    clock_.advance(100ms);
    test::feed(container_, device_, samples(0.1, 350), 10);
    EXPECT_EQ(evaluations_, evaluated);

    choice_.picked = AnalysisType::jump;
    const LiveJumpFeedback before = provider_.feedback();
    container_.stopLogging();
    clock_.advance(100ms);
    test::feed(container_, device_, samples(0.5, 50), 10);
    EXPECT_EQ(evaluations_, evaluated);
    EXPECT_EQ(provider_.feedback(), before);
}

}  // namespace
}  // namespace vg
