// The golf swings of a growing recording: when the live analysis runs, which swing stays
// chosen, the full analysis and its failure texts, and the discarded marks.
#include "live/live_golf_swing_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "device/force_data_container.h"
#include "live/choice_provider.h"
#include "support/in_memory_organisation.h"
#include "support/manual_clock.h"
#include "support/qt_application.h"
#include "support/recording_feed.h"
#include "support/test_plates.h"
#include "synthetic/synthetic_golf.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// The samples of a synthetic golf recording at 120 Hz with the plates' load cells.
std::vector<ForceSample> golfSamples(const synthetic::GolfRecording& recording) {
    std::vector<ForceSample> samples;
    // One index reads both plates and the load cells, so the three series must be equally long.
    for (std::size_t i = 0; i < recording.size(); ++i) {
        samples.emplace_back(recording.plate1[i], recording.plate2[i],
                             LoadCells(std::span<const double>(recording.loadCells[i])));
    }
    return samples;
}

// 16 s at 120 Hz with impacts at 4, 8 and 12 s. The swings are found in this order, so indices 0,
// 1 and 2 below are the early, middle and late one.
synthetic::GolfRecording threeSwings() {
    synthetic::GolfRecordingBuilder builder(120, 16 * 120);
    for (const double impact : {4.0, 8.0, 12.0}) {
        synthetic::GolfSwingShape shape;
        shape.impact = impact;
        builder.swing(shape);
    }
    return builder.build();
}

// Standing still: 400 N per plate with a little variation on plate 2.
std::vector<ForceSample> standing(double seconds) {
    std::vector<ForceSample> list;
    // Plate 2 steps through 400.0 to 400.4 N, far too little to be taken for a swing.
    for (int i = 0; i < static_cast<int>(seconds * 120); ++i)
        list.emplace_back(400.0, 400.0 + 0.1 * (i % 5));
    return list;
}

// Runs the provider in golf swing mode and notes the newest sample time whenever it reports that
// it is analysing. The provider is a member here, so it lives through all recordings of a test.
class LiveGolfSwingProviderTest : public testing::Test {
  protected:
    LiveGolfSwingProviderTest() {
        test::qtApplication();
        choice_.setPickedAnalysisType(AnalysisType::movement);
        choice_.setMovementAnalysisMode(MovementAnalysisMode::golfSwing);
        device_ = test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
        device_->isSimulated = true;
        QObject::connect(&provider_, &LiveGolfSwingProvider::changed, [this] {
            // The signal also comes for other changes; only those sent while an analysis runs
            // count as a start.
            if (provider_.analysing())
                analysedAt_.push_back(lastTime());
        });
    }

    double lastTime() const {
        const auto& logged = container_.loggedSamples();
        // Gives 0 for an empty recording or a sample without a time.
        return logged.empty() ? 0 : logged.back().sampleTimeSec().value_or(0);
    }
    void start() {
        container_.startLogging(device_);
        QCoreApplication::processEvents();
    }
    void stop() {
        container_.stopLogging();
        QCoreApplication::processEvents();
    }
    // Unlike the clock, sample time moves on here: nothing advances clock_, so the live analyses
    // are paced by the samples alone.
    void play(const std::vector<ForceSample>& list) { test::feed(container_, device_, list); }
    void fullAnalysis() {
        // The full analysis first waits fullAnalysisYield on the clock, so without the advance it
        // would stay pending. The task is held until that wait is over.
        auto task = provider_.triggerFullAnalysis();
        clock_.advance(LiveGolfSwingProvider::fullAnalysisYield);
        QCoreApplication::processEvents();
    }

    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::InMemoryOrganisation org_;
    ChoiceProvider choice_{org_, nullptr, clock_};
    // Declared after the clock, container and choice it refers to, so it is built after them and
    // destroyed before them.
    LiveGolfSwingProvider provider_{container_, choice_, clock_};
    std::shared_ptr<Device> device_;
    std::vector<double> analysedAt_;
};

TEST_F(LiveGolfSwingProviderTest, AnalysesFromASpanOf2_5SecondsThenEvery0_3Seconds) {
    start();
    // 288 samples end at 2.39 s, just short of the 2.5 s span.
    play(standing(2.4));
    EXPECT_TRUE(analysedAt_.empty());
    play(standing(1.6));
    // Starts near 2.5, 2.8, 3.1, 3.4 and 3.7 s fit into the 4 s. A start can slip to a later
    // delivery, so only four are required.
    ASSERT_GE(analysedAt_.size(), 4u);
    EXPECT_GE(analysedAt_.front(), 2.5);
    EXPECT_LT(analysedAt_.front(), 2.6);
    for (std::size_t i = 1; i < analysedAt_.size(); ++i)
        EXPECT_GE(analysedAt_[i] - analysedAt_[i - 1], 0.3 - 1e-9);
    EXPECT_TRUE(provider_.swings().empty());
    EXPECT_FALSE(provider_.errorMessage());

    // A second, shorter recording starts its count again.
    stop();
    // Clears only the test's own list; the provider has to reset its count itself at the start.
    // Had it kept a time near 4 s, the 2.6 s recording below would get no analysis.
    analysedAt_.clear();
    start();
    EXPECT_EQ(provider_.lastAnalysedSampleTime(), 0);
    play(standing(2.6));
    ASSERT_FALSE(analysedAt_.empty());
    EXPECT_LT(analysedAt_.front(), 2.6);
}

TEST_F(LiveGolfSwingProviderTest, NothingRunsOutsideTheGolfSwingMode) {
    // The type is still movement, so the mode alone switches the analysis off.
    choice_.setMovementAnalysisMode(MovementAnalysisMode::none);
    start();
    play(standing(3));
    stop();
    EXPECT_TRUE(analysedAt_.empty());
}

TEST_F(LiveGolfSwingProviderTest, KeepsTheChosenSwingWhileItExistsElseTakesTheLast) {
    const auto samples = golfSamples(threeSwings());
    start();
    play(samples);
    ASSERT_EQ(provider_.swings().size(), 3u);
    provider_.setChosenSwingIndex(1);
    // Half a second is longer than the 0.3 s interval, so another live analysis runs and has to
    // decide about the chosen index: 1 still exists and stays, 7 does not and becomes 2, the last.
    play(standing(0.5));
    EXPECT_EQ(provider_.chosenSwingIndex(), 1);
    provider_.setChosenSwingIndex(7);
    play(standing(0.5));
    EXPECT_EQ(provider_.chosenSwingIndex(), 2);
    stop();
    EXPECT_EQ(provider_.swings().size(), 3u);
    EXPECT_EQ(provider_.chosenSwingIndex(), 2);
    // Out of range the getter falls back to the first swing without notifying.
    provider_.setChosenSwingIndex(9);
    EXPECT_EQ(provider_.chosenSwing(), provider_.swings().front());
    EXPECT_EQ(provider_.chosenSwingIndex(), 0);

    // The full analysis chooses the first swing and keeps what was discarded and tagged.
    provider_.setChosenSwingIndex(2);
    provider_.swings()[1]->isArchived = true;
    provider_.swings()[0]->tags = {"t-drive"};
    // Kept to show below that the full analysis puts a new swing object in this place. The tag
    // found on it was therefore carried over, not simply left untouched.
    const auto before = provider_.swings()[0];
    fullAnalysis();
    ASSERT_EQ(provider_.swings().size(), 3u);
    ASSERT_NE(provider_.swings()[0], before);
    EXPECT_EQ(provider_.chosenSwingIndex(), 0);
    EXPECT_FALSE(provider_.swings()[0]->isArchived);
    EXPECT_EQ(provider_.swings()[0]->tags, std::vector<std::string>{"t-drive"});
    EXPECT_TRUE(provider_.swings()[1]->isArchived);
    const auto toSave = provider_.swingsToSave();
    // Swing 1 is discarded, so swings 0 and 2 remain, in recording order.
    ASSERT_EQ(toSave.size(), 2u);
    EXPECT_EQ(toSave[0], provider_.swings()[0]);
    EXPECT_EQ(toSave[1], provider_.swings()[2]);
    EXPECT_TRUE(provider_.hasDataToSave());
    for (const auto& swing : provider_.swings())
        swing->isArchived = true;
    EXPECT_FALSE(provider_.hasDataToSave());

    // Stopping another analysis leaves the swings; a new recording clears them.
    choice_.setPickedAnalysisType(AnalysisType::jump);
    start();
    EXPECT_TRUE(provider_.swings().empty());

    // The same swings recorded again are a new recording's: nothing of the edits before.
    choice_.setPickedAnalysisType(AnalysisType::movement);
    // The recording begun under the jump type is still running; it gets the golf samples only
    // after the type is switched back.
    play(samples);
    stop();
    fullAnalysis();
    ASSERT_EQ(provider_.swings().size(), 3u);
    EXPECT_TRUE(provider_.hasDataToSave());
    EXPECT_EQ(provider_.swingsToSave().size(), 3u);
    EXPECT_TRUE(provider_.swings()[0]->tags.empty());
}

TEST_F(LiveGolfSwingProviderTest, StoppingInAnotherTypeLeavesTheSwings) {
    start();
    play(golfSamples(threeSwings()));
    ASSERT_EQ(provider_.swings().size(), 3u);
    // The type changes while the recording still runs, so the stop itself happens under jump and
    // must not touch the swings found live.
    choice_.setPickedAnalysisType(AnalysisType::jump);
    stop();
    EXPECT_EQ(provider_.swings().size(), 3u);
}

TEST_F(LiveGolfSwingProviderTest, FullAnalysisFailuresBecomeItsErrorText) {
    // Nothing has been recorded yet, which gives a different text from a recording without swings.
    fullAnalysis();
    EXPECT_EQ(provider_.errorMessage(), std::optional<std::string>("No data to analyze"));

    start();
    play(standing(3));
    stop();
    bool sawAnalysing = false;
    QObject::connect(&provider_, &LiveGolfSwingProvider::changed,
                     [&] { sawAnalysing = sawAnalysing || provider_.analysing(); });
    auto task = provider_.triggerFullAnalysis();
    // The provider is analysing from the call on, before the clock moves. Advancing by the yield
    // completes the analysis, here without handling events.
    EXPECT_TRUE(provider_.analysing());
    clock_.advance(LiveGolfSwingProvider::fullAnalysisYield);
    EXPECT_FALSE(provider_.analysing());
    EXPECT_TRUE(sawAnalysing);
    EXPECT_TRUE(provider_.swings().empty());
    EXPECT_EQ(provider_.errorMessage(), std::optional<std::string>("No swings detected"));

    // In another mode the full analysis does nothing at all.
    choice_.setMovementAnalysisMode(MovementAnalysisMode::none);
    int notifications = 0;
    // Connected after the mode change, so that only notifications from the full analysis are
    // counted.
    QObject::connect(&provider_, &LiveGolfSwingProvider::changed, [&] { ++notifications; });
    fullAnalysis();
    EXPECT_EQ(notifications, 0);
}

TEST_F(LiveGolfSwingProviderTest, AResetDuringTheFullAnalysisWaitDropsIt) {
    start();
    play(golfSamples(threeSwings()));
    stop();
    auto task = provider_.triggerFullAnalysis();
    // The reset falls between the trigger and the end of its wait. When the wait then elapses, the
    // three swings of the dropped recording must not come back, and the provider must not stay in
    // its analysing state.
    container_.reset();
    QCoreApplication::processEvents();
    clock_.advance(LiveGolfSwingProvider::fullAnalysisYield);
    EXPECT_FALSE(provider_.analysing());
    EXPECT_TRUE(provider_.swings().empty());
}

}  // namespace
}  // namespace vg
