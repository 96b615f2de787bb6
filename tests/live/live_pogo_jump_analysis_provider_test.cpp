// The live pogo analysis: its gate on logging, analysis type, bodyweight and sample time, the
// background analyses during the recording with their stale replies, the final analysis at the
// stop, and the failures it records.
#include "live/live_pogo_jump_analysis_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "device/force_data_container.h"
#include "support/manual_analysis_job_executor.h"
#include "support/manual_clock.h"
#include "support/pogo_fixtures.h"
#include "support/qt_application.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_feed.h"

namespace vg {
namespace {

// The forces as a device delivers them; a little noise keeps the plates from looking
// disconnected (a plate whose readings never change counts as gone).
std::vector<ForceSample> pogoSamples(const test::PogoForces& forces) {
    std::vector<ForceSample> samples;
    samples.reserve(forces.fp1.size());
    for (std::size_t i = 0; i < forces.fp1.size(); ++i) {
        samples.emplace_back(forces.fp1[i] + 0.01 * static_cast<double>(i % 5),
                             forces.fp2[i] + 0.01 * static_cast<double>(i % 7));
    }
    return samples;
}

class LivePogoAnalysisTest : public testing::Test {
  protected:
    LivePogoAnalysisTest() {
        test::qtApplication();
        choice_.picked = AnalysisType::pogo;
        auto executor = std::make_unique<test::ManualAnalysisJobExecutor>();
        worker_ = executor.get();
        provider_ = std::make_unique<LivePogoJumpAnalysisProvider>(container_, choice_, clock_,
                                                                   nullptr, std::move(executor));
        QObject::connect(provider_.get(), &LivePogoJumpAnalysisProvider::changed,
                         [this] { analysingSeen_ = analysingSeen_ || provider_->analysing(); });
    }

    void startRecording(std::shared_ptr<Device> device = test::plateAt()) {
        device_ = std::move(device);
        container_.startLogging(device_);
        QCoreApplication::processEvents();
    }
    void stopRecording() {
        container_.stopLogging();
        QCoreApplication::processEvents();
    }
    // Feeds the recording 10 samples at a time, answering every background job at once.
    void record(const test::PogoForces& forces, bool answerJobs = true) {
        test::feed(container_, device_, pogoSamples(forces), 10, [&] {
            if (answerJobs)
                worker_->runAll();
        });
        QCoreApplication::processEvents();
    }

    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::RecordingAnalysisChoice choice_;
    test::ManualAnalysisJobExecutor* worker_ = nullptr;
    std::unique_ptr<LivePogoJumpAnalysisProvider> provider_;
    std::shared_ptr<Device> device_;
    bool analysingSeen_ = false;
};

TEST_F(LivePogoAnalysisTest, WithoutABodyweightNothingRunsLiveAndTheAnalysisSaysWhy) {
    startRecording();
    record(test::pogoForces(10));
    EXPECT_EQ(worker_->executed, 0);
    EXPECT_FALSE(provider_->pogoResults());
    provider_->analyseData();
    EXPECT_EQ(provider_->errorMessage(),
              "Bodyweight not set. Please set bodyweight before starting pogo analysis.");
    EXPECT_FALSE(provider_->pogoResults());
    EXPECT_FALSE(provider_->analysing());
}

TEST_F(LivePogoAnalysisTest, LiveAnalysesStartAtFiveSecondsThenFollowEveryHalfSecond) {
    startRecording();
    provider_->setBodyweightN(800);
    std::vector<double> analysedAt;
    int seen = 0;
    test::feed(container_, device_, pogoSamples(test::pogoForces(10)), 10, [&] {
        if (worker_->executed > seen) {
            seen = worker_->executed;
            analysedAt.push_back(*provider_->lastAnalysedSampleTime());
            // The live analyses never raise the flag of the synchronous ones.
            EXPECT_FALSE(provider_->analysing());
        }
        worker_->runAll();
    });
    // The container notifies when its plot buffer changes: every 20 samples or so here.
    ASSERT_GE(analysedAt.size(), 3u);
    EXPECT_GE(analysedAt[0], 5.0);
    EXPECT_LT(analysedAt[0], 5.0 + 0.03);
    for (std::size_t i = 1; i < analysedAt.size(); ++i) {
        EXPECT_GE(analysedAt[i] - analysedAt[i - 1], 0.5 - 1e-9);
        EXPECT_LT(analysedAt[i] - analysedAt[i - 1], 0.5 + 0.03);
    }
    ASSERT_TRUE(provider_->pogoResults());
    EXPECT_FALSE(provider_->pogoResults()->jumps.empty());
    EXPECT_FALSE(analysingSeen_);
    EXPECT_FALSE(provider_->errorMessage());
}

TEST_F(LivePogoAnalysisTest, StoppingAPogoRecordingAnalysesItOnceMoreButNotInAnotherType) {
    startRecording();
    provider_->setBodyweightN(800);
    record(test::pogoForces(10), false);
    const int liveJobs = worker_->executed;
    stopRecording();
    EXPECT_EQ(worker_->executed, liveJobs);
    EXPECT_TRUE(analysingSeen_);
    EXPECT_FALSE(provider_->analysing());
    ASSERT_TRUE(provider_->pogoResults());
    EXPECT_EQ(provider_->pogoResults()->jumps.size(), 10u);
    EXPECT_TRUE(provider_->hasDataToSave());
    ASSERT_TRUE(provider_->pogoResults()->rawData());
    EXPECT_EQ(provider_->pogoResults()->rawData()->fp2()->size(),
              provider_->pogoResults()->rawData()->fp1().size());
    EXPECT_EQ(provider_->pogoResults()->deviceSerial, device_->serialNumber);

    // The live replies still out belong to the state before the final analysis.
    const auto finalResults = provider_->pogoResults();
    worker_->runAll();
    EXPECT_EQ(provider_->pogoResults(), finalResults);

    // A new recording clears them; stopping it in another analysis type analyses nothing.
    choice_.picked = AnalysisType::jump;
    startRecording();
    EXPECT_FALSE(provider_->pogoResults());
    record(test::pogoForces(3));
    analysingSeen_ = false;
    stopRecording();
    EXPECT_FALSE(analysingSeen_);
    EXPECT_FALSE(provider_->pogoResults());
    EXPECT_FALSE(provider_->hasDataToSave());
}

// The results keep their plate's serial; a plate whose USB bridge reports none (the link
// holds "?" in its place) leaves the empty text results hold for none.
TEST_F(LivePogoAnalysisTest, ResultsCarryTheSerialOnlyOfAPlateThatHasOne) {
    const struct {
        const char* serial;
        const char* kept;
    } cases[] = {{"PLATE-TEST-01", "PLATE-TEST-01"}, {"?", ""}};
    provider_->setBodyweightN(800);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        auto plate = test::plateAt();
        plate->serialNumber = c.serial;
        startRecording(plate);
        record(test::pogoForces(3));
        stopRecording();
        ASSERT_TRUE(provider_->pogoResults());
        EXPECT_EQ(provider_->pogoResults()->deviceSerial, c.kept);
    }
}

TEST_F(LivePogoAnalysisTest, ARecordingWithoutHopsGivesResultsWithoutHopsAndNoError) {
    startRecording();
    provider_->setBodyweightN(800);
    test::PogoForces standing = test::pogoForces(0);
    standing.fp1.assign(standing.fp1.size(), 400);
    standing.fp2.assign(standing.fp2.size(), 400);
    record(standing);
    stopRecording();
    ASSERT_TRUE(provider_->pogoResults());
    EXPECT_TRUE(provider_->pogoResults()->jumps.empty());
    EXPECT_FALSE(provider_->errorMessage());
    EXPECT_FALSE(provider_->hasDataToSave());
}

TEST_F(LivePogoAnalysisTest, OtherDevicesGiveTheDualPlateMessageAndKeepEarlierResults) {
    startRecording();
    provider_->setBodyweightN(800);
    record(test::pogoForces(5));
    stopRecording();
    const auto earlier = provider_->pogoResults();
    ASSERT_TRUE(earlier);
    // The stopped recording keeps its own copy of the device: that copy is made another kind.
    auto recorded = std::const_pointer_cast<Device>(container_.loggedDevice());
    for (const DeviceType type : {DeviceType::groin, DeviceType::plate}) {
        recorded->deviceType = type;
        if (type == DeviceType::plate)
            recorded->metaData->anotherConnected = false;  // a single plate
        provider_->analyseData();
        EXPECT_EQ(provider_->errorMessage(),
                  "Pogo analysis only available for dual Stadex devices");
        EXPECT_EQ(provider_->pogoResults(), earlier);
        EXPECT_FALSE(provider_->analysing());
    }
}

// View results again analyses the whole recording again and replaces the record: the coach's
// tags, comment, arm swing, average count and left-out hops stay, each hop by its flight in the
// recording, and the averages follow them, also after an analysis that found no hop. A new
// recording starts without them.
TEST_F(LivePogoAnalysisTest, ViewResultsAgainKeepsTheSeriesEdits) {
    startRecording();
    provider_->setBodyweightN(800);
    record(test::pogoForces(10), false);
    stopRecording();
    const auto first = provider_->pogoResults();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->jumps.size(), 10u);
    first->tags = {"t-pogo"};
    first->comment = "stiff";
    first->withArmswing = true;
    first->avgCount = 3;
    first->excludedJumpIndices.insert(first->jumps[2].numberInSequence);
    first->recalculateAverages();
    const auto averages = first->avgMetrics;

    provider_->analyseData();
    const auto again = provider_->pogoResults();
    ASSERT_TRUE(again);
    ASSERT_NE(again, first) << "a new record";
    EXPECT_EQ(again->tags, std::vector<std::string>{"t-pogo"});
    EXPECT_EQ(again->comment, std::optional<std::string>("stiff"));
    EXPECT_TRUE(again->withArmswing);
    EXPECT_EQ(again->avgCount, 3);
    EXPECT_EQ(again->excludedJumpIndices.values(), first->excludedJumpIndices.values());
    ASSERT_TRUE(again->avgMetrics);
    EXPECT_EQ(again->avgMetrics->toJson(), averages->toJson());

    // An analysis that finds no hop (with a bodyweight of 1 N no countermovement dips below
    // it) loses nothing of them either.
    provider_->setBodyweightN(1);
    provider_->analyseData();
    ASSERT_TRUE(!provider_->pogoResults() || provider_->pogoResults()->jumps.empty());
    provider_->setBodyweightN(800);
    provider_->analyseData();
    const auto found = provider_->pogoResults();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tags, std::vector<std::string>{"t-pogo"});
    EXPECT_EQ(found->avgCount, 3);
    EXPECT_EQ(found->excludedJumpIndices.values(), first->excludedJumpIndices.values());
    EXPECT_EQ(found->avgMetrics->toJson(), averages->toJson());

    startRecording();
    record(test::pogoForces(10), false);
    stopRecording();
    ASSERT_TRUE(provider_->pogoResults());
    EXPECT_TRUE(provider_->pogoResults()->tags.empty());
    EXPECT_TRUE(provider_->pogoResults()->excludedJumpIndices.empty());
    EXPECT_EQ(provider_->pogoResults()->avgCount, 5);
}

TEST_F(LivePogoAnalysisTest, RepliesOlderThanAResetOrAClearAreDropped) {
    startRecording();
    provider_->setBodyweightN(800);
    record(test::pogoForces(10), false);
    ASSERT_FALSE(worker_->jobs.empty());
    provider_->clear();
    worker_->runAll();
    EXPECT_FALSE(provider_->pogoResults());
    EXPECT_FALSE(provider_->lastAnalysedSampleTime());
    // The bodyweight outlives a clear.
    EXPECT_EQ(provider_->bodyweightN(), 800);
}

TEST_F(LivePogoAnalysisTest, AnalysingWithoutDataOrDeviceRecordsTheReason) {
    provider_->analyseData();
    EXPECT_EQ(provider_->errorMessage(), "No data to analyse");
    EXPECT_FALSE(analysingSeen_);

    // The trimmed forces of an analysis map become the raw data, when there are any.
    const auto map = test::analysePogoForces(test::pogoForces(4));
    const auto raw = LivePogoJumpAnalysisProvider::trimmedRawData(map);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->fp1().size(), map["trimmed_raw_data"]["fp1"].size());
    EXPECT_DOUBLE_EQ(raw->time().front(), 0.0);
    EXPECT_FALSE(LivePogoJumpAnalysisProvider::trimmedRawData({{"error", "no hops"}}));
    EXPECT_FALSE(LivePogoJumpAnalysisProvider::trimmedRawData({{"trimmed_raw_data", nullptr}}));
}

}  // namespace
}  // namespace vg
