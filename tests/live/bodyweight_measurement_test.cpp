// The bodyweight measurement's state machine, trimmed mean and auto-confirm countdown, polled
// on a manual clock over a force the test sets.
#include "live/bodyweight_measurement.h"

#include <gtest/gtest.h>

#include <numeric>

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using State = BodyweightMeasurementState;

class BodyweightMeasurementTest : public testing::Test {
  protected:
    BodyweightMeasurementTest() { test::qtApplication(); }

    // One poll at the current time with the given force, then 100 ms pass.
    State pollAndStep(bool stable, double mean) {
        force_ = {stable, mean};
        measurement_.pollForceData();
        clock_.advance(100ms);
        return measurement_.state();
    }

    // Polls a stable load until the measurement is complete (or 100 polls passed).
    void measureStable(double mean) {
        for (int i = 0; i < 100 && measurement_.state() != State::complete; ++i)
            pollAndStep(true, mean);
    }

    test::ManualClock clock_;
    ForceStability force_;
    BodyweightMeasurement measurement_{[this] { return force_; }, clock_};
};

TEST_F(BodyweightMeasurementTest, ALoadBelow20NeverLeavesBelowThreshold) {
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(pollAndStep(true, 19.0), State::belowThreshold);
    EXPECT_EQ(measurement_.measurementProgress(), 0.0);
    EXPECT_FALSE(measurement_.avgForce());
}

TEST_F(BodyweightMeasurementTest, StableLoadWaitsOneSecondMeasuresFourAndCompletes) {
    // Times are counted from the first poll.
    for (int t = 0; t <= 5100; t += 100) {
        const State state = pollAndStep(true, 800.0);
        if (t < 1000)
            EXPECT_EQ(state, State::waitingForStability) << t;
        else if (t < 5000)
            EXPECT_EQ(state, State::measuring) << t;
        else
            EXPECT_EQ(state, State::complete) << t;
    }
    // Polls at 1000..4900 ms collected a value each.
    EXPECT_EQ(measurement_.measuredValues().size(), 40u);
    EXPECT_DOUBLE_EQ(measurement_.avgForce().value_or(0), 800.0);
    EXPECT_DOUBLE_EQ(measurement_.measurementProgress(), 1.0);
}

TEST_F(BodyweightMeasurementTest, AWobbleOf200MsKeepsMeasuringALongerOneRestarts) {
    for (int i = 0; i < 15; ++i)
        pollAndStep(true, 800.0);
    ASSERT_EQ(measurement_.state(), State::measuring);
    // Unstable at +0, +100 and +200 ms: 200 ms, not more.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pollAndStep(false, 790.0), State::measuring);
    EXPECT_EQ(pollAndStep(true, 800.0), State::measuring);
    // 5 stable polls, the 3 of the wobble and 1 more: the values of the wobble count too.
    EXPECT_EQ(measurement_.measuredValues().size(), 9u);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pollAndStep(false, 790.0), State::measuring);
    EXPECT_EQ(pollAndStep(false, 790.0), State::waitingForStability) << "unstable for 300 ms";
    // The values start again, with the force of the poll that noticed it.
    EXPECT_EQ(measurement_.measuredValues().size(), 1u);
    EXPECT_EQ(measurement_.measurementProgress(), 0.0);
    // The load was stable before the wobble: the next stable poll starts a new measurement.
    EXPECT_EQ(pollAndStep(true, 800.0), State::measuring);
    EXPECT_EQ(measurement_.measuredValues().size(), 1u);
}

TEST_F(BodyweightMeasurementTest, SteppingOffBeforeCompletionRestartsFromBelowThreshold) {
    for (int i = 0; i < 30; ++i)
        pollAndStep(true, 800.0);
    ASSERT_EQ(measurement_.state(), State::measuring);
    EXPECT_EQ(pollAndStep(true, 5.0), State::belowThreshold);
    EXPECT_TRUE(measurement_.measuredValues().empty());
    EXPECT_EQ(measurement_.measurementProgress(), 0.0);
    EXPECT_EQ(pollAndStep(true, 800.0), State::waitingForStability);
}

TEST(BodyweightTrimmedMeanTest, DropsATenthAtEachEndFromTenValuesOn) {
    std::vector<double> forty(40);
    std::iota(forty.begin(), forty.end(), 800.0);
    std::reverse(forty.begin(), forty.end());  // the order does not matter
    EXPECT_DOUBLE_EQ(BodyweightMeasurement::calculateTrimmedMean(forty).value_or(0), 819.5);

    const std::vector<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 100};
    EXPECT_DOUBLE_EQ(BodyweightMeasurement::calculateTrimmedMean(nine).value_or(0), 136.0 / 9);
    // Ten values: one dropped at each end.
    const std::vector<double> ten{0, 10, 10, 10, 10, 10, 10, 10, 10, 1000};
    EXPECT_DOUBLE_EQ(BodyweightMeasurement::calculateTrimmedMean(ten).value_or(0), 10.0);
    EXPECT_FALSE(BodyweightMeasurement::calculateTrimmedMean({}));
}

TEST_F(BodyweightMeasurementTest, PollsEvery100MsUntilCompleteThenCountsDownAndConfirms) {
    int confirmations = 0;
    measurement_.setOnAutoConfirm([&confirmations] { ++confirmations; });
    force_ = {true, 700.0};
    measurement_.initialize();
    clock_.advance(100ms);
    EXPECT_EQ(measurement_.state(), State::waitingForStability);
    clock_.advance(1000ms);
    EXPECT_EQ(measurement_.state(), State::measuring);
    clock_.advance(4000ms);
    ASSERT_EQ(measurement_.state(), State::complete);
    EXPECT_FALSE(measurement_.isPolling());
    EXPECT_EQ(measurement_.autoConfirmCountdown(), 3);

    clock_.advance(1000ms);
    EXPECT_EQ(measurement_.autoConfirmCountdown(), 2);
    clock_.advance(1000ms);
    EXPECT_EQ(measurement_.autoConfirmCountdown(), 1);
    EXPECT_EQ(confirmations, 0);
    clock_.advance(1000ms);
    EXPECT_EQ(measurement_.autoConfirmCountdown(), 0);
    EXPECT_EQ(confirmations, 1);
    clock_.advance(5000ms);
    EXPECT_EQ(confirmations, 1);
    EXPECT_DOUBLE_EQ(measurement_.avgForce().value_or(0), 700.0);
}

TEST_F(BodyweightMeasurementTest, CancellingTheCountdownOrDisposingStopsEveryTimer) {
    int confirmations = 0;
    measurement_.setOnAutoConfirm([&confirmations] { ++confirmations; });
    measureStable(650.0);
    ASSERT_EQ(measurement_.state(), State::complete);
    clock_.advance(1000ms);
    measurement_.cancelAutoConfirm();
    EXPECT_EQ(measurement_.autoConfirmCountdown(), 0);
    clock_.advance(10s);
    EXPECT_EQ(confirmations, 0);

    BodyweightMeasurement other([this] { return force_; }, clock_);
    other.initialize();
    other.dispose();
    force_ = {true, 900.0};
    clock_.advance(10s);
    EXPECT_EQ(other.state(), State::belowThreshold);
}

TEST_F(BodyweightMeasurementTest, StatusMessagesAndStateTexts) {
    LocalizationScope scope;
    scope.load(Locale("en"));
    const auto texts = AppLocalizations::of();
    EXPECT_EQ(measurement_.getStatusMessage(*texts), texts->bodyweightMeasurementBelowThreshold());
    pollAndStep(true, 500.0);
    EXPECT_EQ(measurement_.getStatusMessage(*texts),
              texts->bodyweightMeasurementWaitingForStability());
    EXPECT_EQ(toString(State::measuring), "BodyweightMeasurementState.measuring");
}

}  // namespace
}  // namespace vg
