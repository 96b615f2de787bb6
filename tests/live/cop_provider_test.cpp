/*
 * Runs centre of pressure tests from the first sample to the finished trial, on a simulated device
 * link with a manual clock. Samples go into the force data container. The provider follows it,
 * smooths the live paths, computes live metrics and, 100 ms after a stop, hands the final analysis
 * to a worker that the test runs by hand. Two kinds of time are kept apart: feeding samples adds
 * to the recording's own time, while the countdown and the delay move with the clock. The
 * formatter and the position filter are also tested alone.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>

#include "core/debug_log.h"
#include "live/cop_conditions_manager.h"
#include "live/cop_position_filter.h"
#include "live/cop_provider.h"
#include "live/cop_timer_controller.h"
#include "support/device_link_rig.h"
#include "support/manual_analysis_job_executor.h"
#include "support/qt_application.h"
#include "support/test_plates.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Spaces the generated sway in time, and is also the sample rate the finished trial must report
// for the plate used here.
constexpr double kBalanceFs = 173.09;

// A person swaying gently on one or two plates: cell forces in newtons around 150 N per cell,
// moving the centres of pressure a few millimetres.
ForceSample swaySample(std::size_t index, bool secondPlate, double leftScale = 1.0) {
    const double t = static_cast<double>(index) / kBalanceFs;
    const double a = 12 * std::sin(2.1 * t) + 3 * std::sin(7.3 * t);
    const double b = 10 * std::cos(1.4 * t);
    // The sway terms cancel in pairs, so the load shifts between cells while the plate's total
    // stays at 600 N times leftScale. The second plate's cells also add up to 600 N: 140 + 160 +
    // 150 + 150.
    std::vector<double> cells = {leftScale * (150 + a), leftScale * (150 - a),
                                 leftScale * (150 + b), leftScale * (150 - b)};
    if (secondPlate) {
        for (double f : {140 + b, 160 - a, 150 - b, 150 + a})
            cells.push_back(f);
    }
    double left = 0;
    for (std::size_t i = 0; i < 4; ++i)
        left += cells[i];
    // Stays empty for a single plate. A zero would instead describe a second plate that carries no
    // load.
    std::optional<double> right;
    if (secondPlate)
        right = cells[4] + cells[5] + cells[6] + cells[7];
    return ForceSample(left, right, LoadCells(std::span<const double>(cells)));
}

class CopProviderTest : public testing::Test {
  protected:
    // The analysis type is picked before a recording starts, because the provider ignores
    // recordings made for another type.
    CopProviderTest() {
        test::qtApplication();
        rig_.recordedChoice.picked = AnalysisType::centerOfPressure;
        plate_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220);
    }

    // Resets first so that samples and trials of an earlier recording are gone. The zero step
    // moves no time, yet the tests check the provider after it, once the container's change has
    // been passed on.
    void startRecording() {
        rig_.container.reset();
        rig_.container.startLogging(plate_);
        rig_.advance(0ms);
    }

    // Feeds `seconds` of samples in deliveries of five, each followed by a notification.
    void feed(double seconds, bool secondPlate = true, double leftScale = 1.0) {
        // Rounds to whole samples: 2.4 seconds gives 415.4, so 415 samples are fed.
        const auto count = static_cast<std::size_t>(std::lround(seconds * kBalanceFs));
        std::vector<ForceSample> batch;
        for (std::size_t i = 0; i < count; ++i) {
            // The index runs on across calls, so a second feed continues the same sway without a
            // jump in the signal.
            batch.push_back(swaySample(fed_++, secondPlate, leftScale));
            // The second condition sends the last, shorter delivery. Three seconds is 519 samples:
            // 103 deliveries of five and one of four.
            if (batch.size() == 5 || i + 1 == count) {
                rig_.container.addBatch(batch, plate_);
                batch.clear();
            }
        }
        rig_.advance(0ms);
    }

    void stopRecording() {
        rig_.container.stopLogging();
        rig_.advance(0ms);
    }

    test::DeviceLinkRig rig_;
    CopConditionsManager conditions_{rig_.preferences};
    // The analysis after a test waits for the test to run it.
    std::unique_ptr<test::ManualAnalysisJobExecutor> makeWorker() {
        auto worker = std::make_unique<test::ManualAnalysisJobExecutor>();
        // The raw pointer is taken before ownership passes to the provider, so the tests can still
        // reach the queued jobs. It is valid for as long as the provider keeps the worker.
        worker_ = worker.get();
        return worker;
    }
    // The clock moved on, and the worker's analyses done.
    void advance(std::chrono::milliseconds step) {
        // The clock must move first: the delayed analysis is queued when its time comes, and
        // running the jobs before that would find nothing.
        rig_.advance(step);
        worker_->runAll();
    }

    // Must stay declared above the provider. makeWorker() sets it while the provider is being
    // initialised, and a later declaration would overwrite it with null afterwards.
    test::ManualAnalysisJobExecutor* worker_ = nullptr;
    // Declared after the rig and the conditions it refers to, so it is also destroyed before them.
    CopProvider provider_{rig_.container, rig_.recordedChoice, conditions_, rig_.clock,
                          makeWorker()};
    std::shared_ptr<Device> plate_;
    std::size_t fed_ = 0;
};

TEST(CopTimerFormat, ShowsSecondsBelowAMinuteThenMinutesAndTwoDigitSeconds) {
    // The minute form starts at exactly 60. Seconds are then padded to two digits, so 65 gives
    // 1:05, while minutes are not padded.
    const std::pair<int, const char*> cases[] = {{0, "0"},     {15, "15"},   {59, "59"},
                                                 {60, "1:00"}, {65, "1:05"}, {610, "10:10"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CopTimerController::formatRemaining(seconds), QString::fromLatin1(text));
}

TEST(CopPositionFilterTest, SmoothsEachActivePlatePerCallAndSkipsMissingOrEmptyPlates) {
    CopPositionFilter filter;
    EXPECT_FALSE(filter.updatePositions(std::nullopt, true, true));
    // All load on the first cell of each plate: raw points (30, 40).
    const ForceSample corner(100, 100, LoadCells{100, 0, 0, 0, 100, 0, 0, 0});
    const ForceSample centre(400, 400, LoadCells{100, 100, 100, 100, 100, 100, 100, 100});
    // The right plate is inactive in this call, so its corner point is left out and its trace
    // begins with the next sample.
    EXPECT_TRUE(filter.updatePositions(corner, true, false));
    EXPECT_TRUE(filter.updatePositions(centre, true, true));
    ASSERT_EQ(filter.leftPlatePositions().size(), 2u);
    EXPECT_EQ(filter.leftPlatePositions()[0], OffsetOrv(30, 40));
    // Each new point is 0.1295 of the raw value plus 0.8705 of the previous smoothed one. From 30
    // towards 175 this gives 22.6625 + 26.115 = 48.7775.
    EXPECT_NEAR(filter.leftPlatePositions()[1].dx(), 0.1295 * 175 + 0.8705 * 30, 1e-9);
    EXPECT_NEAR(filter.leftPlatePositions()[1].dy(), 0.1295 * 250 + 0.8705 * 40, 1e-9);
    // The right plate starts from its own first point.
    ASSERT_EQ(filter.rightPlatePositions().size(), 1u);
    EXPECT_EQ(filter.rightPlatePositions()[0], OffsetOrv(175, 250));

    // A single plate's sample has no second centre of pressure: the right trace stays.
    const ForceSample single(400, std::nullopt, LoadCells{100, 100, 100, 100});
    EXPECT_TRUE(filter.updatePositions(single, true, true));
    EXPECT_EQ(filter.leftPlatePositions().size(), 3u);
    EXPECT_EQ(filter.rightPlatePositions().size(), 1u);
    // A plate stepped off adds nothing: its position would be a stand-in at its centre.
    const ForceSample rightEmpty(400, 2, LoadCells{100, 100, 100, 100, 1, 0, 0.5, 0.5});
    EXPECT_TRUE(filter.updatePositions(rightEmpty, true, true));
    EXPECT_EQ(filter.leftPlatePositions().size(), 4u);
    EXPECT_EQ(filter.rightPlatePositions().size(), 1u);
    // Clearing must forget the smoothing state as well as the points: the next corner sample gives
    // exactly (30, 40) again, not a blend with the old position.
    filter.clear();
    EXPECT_TRUE(filter.leftPlatePositions().empty());
    EXPECT_TRUE(filter.updatePositions(corner, true, true));
    EXPECT_EQ(filter.leftPlatePositions()[0], OffsetOrv(30, 40));
}

TEST_F(CopProviderTest, AFifteenSecondTestCountsDownAndStopsTheRecordingAtSixteen) {
    // The timer needs this connection to end the recording. Without it the countdown runs out and
    // logging continues.
    provider_.setDeviceConnectionProvider(rig_.facade.get());
    std::vector<int> shown;
    QObject::connect(&provider_.timerController(), &CopTimerController::changed, [&] {
        // Several change signals may carry the same number, so repeats are dropped and the list
        // holds each displayed step once.
        if (shown.empty() || shown.back() != provider_.timeRemainingSecs())
            shown.push_back(provider_.timeRemainingSecs());
    });
    startRecording();
    // After fifteen steps the display reads 0 but the recording still runs. The stop comes one
    // second later, so the zero is shown for a full second.
    for (int second = 1; second <= 15; ++second)
        rig_.advance(1s);
    EXPECT_TRUE(rig_.container.isLogging());
    EXPECT_EQ(provider_.timeRemainingString(), QStringLiteral("0"));
    rig_.advance(1s);
    EXPECT_FALSE(rig_.container.isLogging());
    EXPECT_FALSE(provider_.timerController().isRunning());
    std::vector<int> expected;
    for (int s = 15; s >= 0; --s)
        expected.push_back(s);
    EXPECT_EQ(shown, expected);
}

TEST_F(CopProviderTest, AZeroSecondTestStopsAfterOneSecond) {
    provider_.setDeviceConnectionProvider(rig_.facade.get());
    conditions_.chosenDurationSecs(0);
    startRecording();
    // The same extra second applies here: 0 + 1 gives a stop at 1000 ms, and 999 ms is still too
    // early.
    rig_.advance(999ms);
    EXPECT_TRUE(rig_.container.isLogging());
    rig_.advance(1ms);
    EXPECT_FALSE(rig_.container.isLogging());
}

TEST_F(CopProviderTest, WithoutAConnectionTheTimerStopsAndTheRecordingGoesOn) {
    conditions_.chosenDurationSecs(3);
    startRecording();
    // A three second test would end at four seconds, so ten is well past the point where a
    // connected recording would have stopped.
    rig_.advance(10s);
    EXPECT_FALSE(provider_.timerController().isRunning());
    EXPECT_TRUE(rig_.container.isLogging());
}

TEST_F(CopProviderTest, AStopByHandKeepsTheSecondsLeft) {
    startRecording();
    feed(3);
    // The three seconds of fed samples do not count down, as feeding leaves the clock where it
    // was. Five clock seconds leave 15 - 5 = 10.
    for (int second = 0; second < 5; ++second)
        rig_.advance(1s);
    stopRecording();
    rig_.advance(100ms);
    EXPECT_FALSE(provider_.timerController().isRunning());
    EXPECT_EQ(provider_.timeRemainingSecs(), 10);
}

TEST_F(CopProviderTest, LiveMetricsStartAtTwoAndAHalfSecondsThenFollowEachSecond) {
    startRecording();
    std::vector<double> analysed;
    QObject::connect(&provider_, &CopProvider::changed, [&] {
        const auto at = provider_.liveAnalyzer().lastAnalysisTime();
        // Collects distinct analysis times, since the provider also signals changes that bring no
        // new analysis.
        if (provider_.liveMetrics() && at && (analysed.empty() || analysed.back() != *at))
            analysed.push_back(*at);
    });
    feed(2.4);
    EXPECT_FALSE(provider_.liveMetrics().has_value());
    EXPECT_TRUE(provider_.isLogging());
    EXPECT_GT(provider_.leftPlateFilteredPositions().size(), 50u);
    feed(3.0);
    // The two feeds add up to 5.4 seconds, which leaves room for analyses near 2.5, 3.5 and 4.5.
    ASSERT_GE(analysed.size(), 3u);
    EXPECT_GE(analysed.front(), 2.5);
    // New samples arrive five at a time, about 29 ms apart, so an analysis can land slightly after
    // its due time. The 0.1 second margins here and below allow for that.
    EXPECT_LT(analysed.front(), 2.6);
    for (std::size_t i = 1; i < analysed.size(); ++i) {
        EXPECT_GE(analysed[i] - analysed[i - 1], 1.0);
        EXPECT_LT(analysed[i] - analysed[i - 1], 1.1);
    }
    EXPECT_EQ(provider_.liveMetrics()->stance(), Stance::DUAL);
}

TEST_F(CopProviderTest, AStopBeforeTwoAndAHalfSecondsMakesNoTrial) {
    startRecording();
    feed(2.0);
    stopRecording();
    rig_.advance(100ms);
    EXPECT_FALSE(provider_.currentTrial().has_value());
    EXPECT_FALSE(provider_.liveMetrics().has_value());
    // The stop empties the live trace too, even though no trial replaces it.
    EXPECT_TRUE(provider_.leftPlateFilteredPositions().empty());
}

TEST_F(CopProviderTest, TheTrialComesAHundredMillisecondsAfterTheStop) {
    startRecording();
    feed(6.0);
    // Changed while the recording runs, to show that the trial carries this setting and not the
    // one from the start.
    conditions_.eyesClosed(true);
    stopRecording();
    rig_.advance(99ms);
    EXPECT_FALSE(provider_.currentTrial().has_value());
    EXPECT_FALSE(provider_.isAnalysing());
    // The analysis leaves the UI thread: the trial comes when the worker is done.
    QSignalSpy changes(&provider_, &CopProvider::changed);
    rig_.advance(1ms);
    EXPECT_TRUE(provider_.isAnalysing());
    EXPECT_FALSE(provider_.currentTrial().has_value());
    // The job is queued but not yet run, which is why the provider is analysing and still has no
    // trial.
    ASSERT_EQ(worker_->jobs.size(), 1u);
    const int changesBefore = static_cast<int>(changes.count());
    worker_->runAll();
    EXPECT_FALSE(provider_.isAnalysing());
    EXPECT_GT(changes.count(), changesBefore);
    ASSERT_TRUE(provider_.currentTrial().has_value());
    const CopTrial& trial = *provider_.currentTrial();
    EXPECT_DOUBLE_EQ(trial.sampleRate, kBalanceFs);
    EXPECT_DOUBLE_EQ(trial.durationSeconds, *rig_.container.loggedSamples().back().sampleTimeSec());
    ASSERT_TRUE(trial.testConditions.has_value());
    EXPECT_TRUE(trial.testConditions->eyesClosed());
    const std::size_t samples = rig_.container.loggedSamples().size();
    ASSERT_TRUE(trial.leftPlatePositionsFiltered && trial.rightPlatePositionsFiltered);
    // The filtered path has one point per logged sample, so an index means the same moment in
    // both.
    EXPECT_EQ(trial.leftPlatePositionsFiltered->size(), samples);
    EXPECT_EQ(trial.rightPlatePositionsFiltered->size(), samples);
    EXPECT_TRUE(trial.leftPlateEllipseParameters.has_value());
    EXPECT_TRUE(trial.rightPlateEllipseParameters.has_value());
    EXPECT_EQ(trial.stance(), Stance::DUAL);
    // After the test the page draws the trial's filtered paths, not the live trace.
    EXPECT_EQ(provider_.leftPlateFilteredPositions(), *trial.leftPlatePositionsFiltered);
    EXPECT_FALSE(provider_.liveMetrics().has_value());

    // The next recording drops the trial as soon as logging starts.
    rig_.container.startLogging(plate_);
    rig_.advance(0ms);
    EXPECT_FALSE(provider_.currentTrial().has_value());
}

TEST_F(CopProviderTest, AnAnalysisOvertakenByANewRecordingOrAResetIsDropped) {
    // Both ways of overtaking an analysis must end the same, so the body runs once for each and
    // restores an idle state at its end.
    for (const bool byReset : {false, true}) {
        SCOPED_TRACE(byReset ? "reset" : "new recording");
        startRecording();
        feed(4.0);
        stopRecording();
        rig_.advance(CopProvider::finalAnalysisDelay);
        ASSERT_TRUE(provider_.isAnalysing());
        if (byReset) {
            rig_.container.reset();
            rig_.advance(0ms);
        } else {
            startRecording();
        }
        // The provider gives up the analysis at once, while the old job is still waiting in the
        // worker.
        EXPECT_FALSE(provider_.isAnalysing());
        // Runs the outdated job now, so its result comes in late and has to be discarded.
        worker_->runAll();
        EXPECT_FALSE(provider_.currentTrial().has_value()) << "the late trial is not taken";
        // The new recording is still open in the first round. It is stopped and its delay run out,
        // so nothing pending reaches the second round.
        if (rig_.container.isLogging())
            stopRecording();
        advance(CopProvider::finalAnalysisDelay);
        rig_.container.reset();
        rig_.advance(0ms);
    }
}

TEST_F(CopProviderTest, AnInactiveLeftPlateKeepsItsPathsEmptyButTheMetricsCome) {
    startRecording();
    provider_.setActivePlates(false, true);
    feed(4.0);
    EXPECT_TRUE(provider_.leftPlateFilteredPositions().empty());
    EXPECT_FALSE(provider_.rightPlateFilteredPositions().empty());
    stopRecording();
    advance(100ms);
    ASSERT_TRUE(provider_.currentTrial().has_value());
    const CopTrial& trial = *provider_.currentTrial();
    // The path is present but empty. The optional itself is set, so callers must check for points
    // as well.
    EXPECT_TRUE(trial.leftPlatePositionsFiltered->empty());
    EXPECT_FALSE(trial.leftPlateEllipseParameters.has_value());
    EXPECT_TRUE(trial.rightPlateEllipseParameters.has_value());
    // Switching a plate off does not change the stance: the samples still carry both plates, so it
    // remains dual.
    EXPECT_EQ(trial.stance(), Stance::DUAL);
}

TEST_F(CopProviderTest, ASinglePlateAddsNothingOnTheRight) {
    // The device without a second plate and the samples without a second force have to agree,
    // hence the matching false in the feed below.
    plate_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220, false);
    startRecording();
    feed(4.0, false);
    EXPECT_TRUE(provider_.rightPlateFilteredPositions().empty());
    stopRecording();
    advance(100ms);
    ASSERT_TRUE(provider_.currentTrial().has_value());
    EXPECT_TRUE(provider_.currentTrial()->rightPlatePositionsFiltered->empty());
    EXPECT_FALSE(provider_.currentTrial()->rightPlateEllipseParameters.has_value());
    EXPECT_EQ(provider_.currentTrial()->stance(), Stance::LEFT);
}

TEST_F(CopProviderTest, ARecordingStartedWithinTheHundredMillisecondsIsNotAnalysedAsTheOld) {
    provider_.setDeviceConnectionProvider(rig_.facade.get());
    startRecording();
    feed(4.0);
    stopRecording();
    rig_.advance(50ms);
    startRecording();
    // 50 + 60 = 110 ms after the old stop, so its analysis would have come due by now had the new
    // start not cancelled it.
    rig_.advance(60ms);
    EXPECT_FALSE(provider_.currentTrial().has_value());
    EXPECT_TRUE(provider_.timerController().isRunning());
    EXPECT_TRUE(rig_.container.isLogging());
}

TEST_F(CopProviderTest, OtherAnalysesAreIgnoredButResetsAlwaysDropTheTrial) {
    rig_.recordedChoice.picked = AnalysisType::jump;
    rig_.container.startLogging(plate_);
    rig_.advance(0ms);
    feed(3.0);
    EXPECT_FALSE(provider_.timerController().isRunning());
    EXPECT_FALSE(provider_.liveMetrics().has_value());
    EXPECT_TRUE(provider_.leftPlateFilteredPositions().empty());
    stopRecording();
    advance(100ms);
    EXPECT_FALSE(provider_.currentTrial().has_value());

    // Set by hand because the jump recording produced no trial. The reset must drop it although
    // jump is still the picked type.
    provider_.setTrial(CopTrial(Date{}, CopMetricTable(Stance::DUAL), 15, kBalanceFs));
    rig_.container.reset();
    rig_.advance(0ms);
    EXPECT_FALSE(provider_.currentTrial().has_value());
}

TEST_F(CopProviderTest, TheDeviceLinkHooksSetPlatesAndTrials) {
    QSignalSpy changes(&provider_, &CopProvider::changed);
    provider_.setActivePlates(true, false);
    EXPECT_FALSE(provider_.rightPlateActive());
    provider_.setTrial(CopTrial(Date{}, CopMetricTable(Stance::DUAL), 15, kBalanceFs));
    EXPECT_TRUE(provider_.currentTrial().has_value());
    provider_.clearTrialData();
    EXPECT_FALSE(provider_.currentTrial().has_value());
    // Clearing also makes the right plate active again, which was switched off above.
    EXPECT_TRUE(provider_.leftPlateActive() && provider_.rightPlateActive());
    // At least one change each for the plates, the trial and the clearing.
    EXPECT_GE(changes.count(), 3);
    conditions_.chosenDurationSecs(42);
    EXPECT_EQ(provider_.testDurationSeconds(), 42);
}

}  // namespace
}  // namespace vg
