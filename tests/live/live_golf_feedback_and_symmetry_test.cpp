// The movement page's short-lived providers: the golfer's readiness at address and the live
// left/right symmetry, both on a manual clock.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "live/live_golf_swing_feedback_provider.h"
#include "live/live_movement_symmetry_provider.h"
#include "support/in_memory_organisation.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_feed.h"
#include "support/test_plates.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Turns the kilograms of the symmetry cases into plate forces: 20 kg becomes 196.2 N. The expected
// kilograms are checked to 1e-9, so the provider has to divide by the same factor.
constexpr double kNewtonsPerKg = 9.81;

// Samples at 120 Hz: channel 1 alternates by ± sd1 around mean1 (a population standard
// deviation of sd1), channel 2 likewise, or is absent.
std::vector<ForceSample> alternating(double seconds, double mean1, double sd1,
                                     std::optional<double> mean2, double sd2 = 0) {
    std::vector<ForceSample> list;
    for (int i = 0; i < static_cast<int>(seconds * 120); ++i) {
        // Both channels share the sign, so they rise and fall together. An even number of samples
        // has as many highs as lows, which puts the mean exactly on mean1 and mean2.
        const double sign = i % 2 == 0 ? 1 : -1;
        list.emplace_back(mean1 + sign * sd1,
                          mean2 ? std::optional<double>(*mean2 + sign * sd2) : std::nullopt);
    }
    return list;
}

// Sets up a golf swing session on simulated 120 Hz plates. Each test builds its own provider after
// this and before start(), so the provider sees the recording from its beginning.
class MovementProvidersTest : public testing::Test {
  protected:
    MovementProvidersTest() {
        test::qtApplication();
        choice_.setPickedAnalysisType(AnalysisType::movement);
        choice_.setMovementAnalysisMode(MovementAnalysisMode::golfSwing);
        device_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
        device_->isSimulated = true;
    }
    void start() {
        container_.startLogging(device_);
        QCoreApplication::processEvents();
    }
    // 10 samples per delivery, 20 ms of wall-clock time apart.
    void play(const std::vector<ForceSample>& list) {
        // Ten samples cover 83 ms of sample time but only 20 ms of clock time, so one played
        // second moves the clock by just 240 ms. The 20 ms step is longer than the 16 ms pause
        // between evaluations.
        test::feed(container_, device_, list, 10, [&] { clock_.advance(20ms); });
    }

    // Declared first because the container and the choice are built on it.
    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::InMemoryOrganisation org_;
    ChoiceProvider choice_{org_, nullptr, clock_};
    std::shared_ptr<Device> device_;
};

using GolfFeedbackTest = MovementProvidersTest;

TEST_F(GolfFeedbackTest, BelowTheWeightThresholdNothingFills) {
    LiveGolfSwingFeedbackProvider feedback(container_, choice_, clock_);
    start();
    // 0.7 s of samples is too short a recording to leave the off state; the next 1.5 s are enough
    // to judge the 250 N total.
    play(alternating(0.7, 125, 1, 125, 1));
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::off);
    play(alternating(1.5, 125, 1, 125, 1));
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::belowWeightThreshold);
    EXPECT_NEAR(feedback.meanForce(), 250, 0.5);
    EXPECT_EQ(feedback.stablePercentage(), 0);
}

TEST_F(GolfFeedbackTest, StandingStillFillsTheGaugeInTwoSecondsAndMovingEmptiesIt) {
    LiveGolfSwingFeedbackProvider feedback(container_, choice_, clock_);
    start();
    // Twelve deliveries move the clock by 240 ms, a small part of the two seconds needed, hence a
    // percentage above 0 and below 50.
    play(alternating(1.0, 400, 10, 400, 12));
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::unstable);
    EXPECT_NEAR(feedback.meanForce(), 800, 0.5);
    EXPECT_NEAR(feedback.channel1Sd(), 10, 0.05);
    EXPECT_NEAR(feedback.channel2Sd(), 12, 0.05);
    const double early = feedback.stablePercentage();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 50);

    play(alternating(1.0, 400, 10, 400, 12));
    EXPECT_GT(feedback.stablePercentage(), early);
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::unstable);
    // No samples arrive here, yet the gauge reads 100: the percentage follows the clock at the
    // moment it is asked for. The feedback state is checked after further samples.
    clock_.advance(2s);
    EXPECT_EQ(feedback.stablePercentage(), 100);
    play(alternating(0.2, 400, 10, 400, 12));
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::readyForJump);

    // Only channel 2 gets restless, its deviation going from 12 to 41 N. One moving plate is
    // enough to empty the gauge.
    play(alternating(0.9, 400, 10, 400, 41));
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::unstable);
    EXPECT_EQ(feedback.stablePercentage(), 0);

    // After the recording the last state stays.
    container_.stopLogging();
    // Perfectly still samples, which would count as stable if they were still evaluated.
    play(alternating(1.0, 400, 0, 400, 0));
    EXPECT_EQ(feedback.feedback(), LiveJumpFeedback::unstable);
}

TEST_F(GolfFeedbackTest, EvaluatesAtMostEvery16Milliseconds) {
    LiveGolfSwingFeedbackProvider feedback(container_, choice_, clock_);
    int evaluations = 0;
    QObject::connect(&feedback, &LiveGolfSwingFeedbackProvider::changed, [&] { ++evaluations; });
    start();
    // All at one instant of wall-clock time.
    test::feed(container_, device_, alternating(2.0, 400, 1, 400, 1));
    // The clock has not moved since the provider was built, so even 2 s of samples cause no
    // evaluation. The 17 ms step then allows exactly one.
    EXPECT_EQ(evaluations, 0);
    clock_.advance(17ms);
    test::feed(container_, device_, alternating(0.2, 400, 1, 400, 1));
    EXPECT_EQ(evaluations, 1);
}

using SymmetryTest = MovementProvidersTest;

TEST_F(SymmetryTest, MeansTheNewestThreeSamples) {
    LiveMovementSymmetryProvider symmetry(container_, choice_, clock_);
    start();
    struct Case {
        double leftKg;
        std::optional<double> rightKg;
        double meanKg;
        double rightShare;
    };
    // 60 of 80 kg on the right is 75 %. 20 of 29 kg would be 69 %, but so light a total reports an
    // even 50. Without a right channel the left carries everything, so the share is 0.
    for (const Case& c : {Case{20, 60, 80, 75}, Case{9, 20, 29, 50}, Case{35, std::nullopt, 35, 0},
                          Case{15, 15, 30, 50}}) {
        // 36 steady samples per case push the previous case out of the newest three, although the
        // recording runs on.
        play(alternating(
            0.3, c.leftKg * kNewtonsPerKg, 0,
            c.rightKg ? std::optional<double>(*c.rightKg * kNewtonsPerKg) : std::nullopt));
        EXPECT_NEAR(symmetry.meanTotalKg(), c.meanKg, 1e-9) << c.leftKg;
        EXPECT_NEAR(symmetry.rightSharePercent(), c.rightShare, 1e-9) << c.leftKg;
    }
}

TEST_F(SymmetryTest, WaitsForTheFirstSamplesAndComputesOnlyForMovement) {
    LiveMovementSymmetryProvider symmetry(container_, choice_, clock_);
    int notifications = 0;
    QObject::connect(&symmetry, &LiveMovementSymmetryProvider::changed, [&] { ++notifications; });
    start();
    notifications = 0;
    // Three samples end at 0.0167 s: too early.
    clock_.advance(20ms);
    // One delivery of three samples. 200 of 600 N would give 33.3 %, so the 50 below shows that
    // nothing was computed.
    test::feed(container_, device_, alternating(3.0 / 120, 400, 0, 200), 3);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(symmetry.rightSharePercent(), 50);

    choice_.setPickedAnalysisType(AnalysisType::jump);
    notifications = 0;
    // These forces would give a right share of 75 % if they were evaluated under the jump type.
    play(alternating(0.5, 200, 0, 600));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(symmetry.rightSharePercent(), 50);
    // A changed threshold is passed on even while another analysis type is picked.
    choice_.setMovementSymmetryThreshold(15);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(symmetry.threshold(), 15);
}

}  // namespace
}  // namespace vg
