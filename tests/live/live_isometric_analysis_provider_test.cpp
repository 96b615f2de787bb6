// The live isometric analysis on a manual clock over synthetic pulls: the sample-time gate, the
// runner's stale replies, the final analysis, the threshold and bodyweight, the analysis mode
// by rate and the comparison selection.
#include "live/live_isometric_analysis_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>

#include "account/user_settings_provider_local.h"
#include "core/debug_log.h"
#include "device/force_data_container.h"
#include "support/isometric_test_trials.h"
#include "support/manual_analysis_job_executor.h"
#include "support/manual_clock.h"
#include "support/preferences_folder.h"
#include "support/qt_application.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_feed.h"
#include "support/test_plates.h"
#include "synthetic/synthetic_pull.h"

namespace vg {
namespace {

using synthetic::PullRecordingBuilder;
using synthetic::PullShape;

std::vector<ForceSample> samplesOfPulls(const synthetic::PullRecording& recording) {
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < recording.size(); ++i)
        samples.emplace_back(recording.channel1[i],
                             recording.channel2.empty()
                                 ? std::nullopt
                                 : std::optional<double>(recording.channel2[i]));
    return samples;
}

// Quiet standing on both channels, each reading a little different.
std::vector<ForceSample> resting(double seconds, double rate) {
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * rate); ++i)
        samples.emplace_back(5.0 + 0.1 * static_cast<double>(i % 7),
                             5.0 + 0.1 * static_cast<double>(i % 5));
    return samples;
}

std::shared_ptr<Device> deviceOf(DeviceType type) {
    auto device = test::plateAt();
    device->deviceType = type;
    device->metaData.reset();
    return device;
}

class LiveIsometricAnalysisTest : public testing::Test {
  protected:
    LiveIsometricAnalysisTest() {
        test::qtApplication();
        test::loadIsometricDefinitions();
        choice_.picked = AnalysisType::isometric;
        useManualWorker();
    }

    void useManualWorker() {
        provider_.reset();
        auto executor = std::make_unique<test::ManualAnalysisJobExecutor>();
        worker_ = executor.get();
        provider_ = std::make_unique<LiveIsometricAnalysisProvider>(
            container_, choice_, settings_, clock_, nullptr, std::move(executor));
    }
    void useInlineWorker() {
        provider_.reset();
        worker_ = nullptr;
        provider_ = std::make_unique<LiveIsometricAnalysisProvider>(
            container_, choice_, settings_, clock_, nullptr,
            std::make_unique<InlineAnalysisJobExecutor>());
    }

    void startRecording(const std::shared_ptr<Device>& device) {
        device_ = device;
        container_.startLogging(device);
        deliverEvents();
    }
    void stopRecording() {
        container_.stopLogging();
        deliverEvents();
    }
    void feedSamples(const std::vector<ForceSample>& samples, std::size_t perDelivery = 10) {
        test::feed(container_, device_, samples, perDelivery, [] { deliverEvents(); });
    }
    static void deliverEvents() { QCoreApplication::processEvents(); }
    std::size_t trialCount() const {
        return provider_->isometricResults() ? provider_->isometricResults()->trials.size() : 0;
    }
    void setPlateSettings(const IsometricSettingsUpdate& update) {
        settings_.setIsometricSettingsForDevice(DeviceType::plate, update);
        deliverEvents();
    }
    // Records the pulls on the inline worker with a minimum force of 100 N; the analysis
    // after the stop is in.
    void recordPullsAt100N(const std::vector<ForceSample>& samples) {
        useInlineWorker();
        setPlateSettings({.minFrcThres = 100, .findBw = false});
        startRecording(test::plateAt());
        feedSamples(samples, 96);
        stopRecording();
    }

    test::ManualClock clock_;
    test::PreferencesFolder folder_;
    UserSettingsProviderLocal settings_{folder_.preferences()};
    ForceDataContainer container_{clock_};
    test::RecordingAnalysisChoice choice_;
    test::ManualAnalysisJobExecutor* worker_ = nullptr;
    std::unique_ptr<LiveIsometricAnalysisProvider> provider_;
    std::shared_ptr<Device> device_;
};

// Three pulls at 960 Hz on two channels: both sides, the left alone, both sides.
synthetic::PullRecording threePulls(double rate = 960, double seconds = 15) {
    PullShape both;
    both.start = 1.0;
    both.plateau = 1200;
    PullShape left = both;
    left.start = 6.0;
    left.leftShare = 1.0;
    PullShape again = both;
    again.start = 11.0;
    return PullRecordingBuilder(rate, seconds, 2)
        .pull(both)
        .pull(left)
        .pull(again)
        .noise(1.0)
        .build();
}

// --- the gate ---

TEST_F(LiveIsometricAnalysisTest, ShortRecordingsGetOnlyTheFinalAnalysis) {
    useInlineWorker();
    startRecording(test::plateAt());
    feedSamples(resting(2.9, 960));
    EXPECT_EQ(provider_->liveAnalysesStarted(), 0);
    EXPECT_FALSE(provider_->isometricResults());
    // The analyse-now button needs 3 s too.
    stopRecording();
    EXPECT_EQ(provider_->fullAnalyses(), 1);
    ASSERT_TRUE(provider_->isometricResults());
    provider_->forceAnalyse();
    EXPECT_EQ(provider_->fullAnalyses(), 1);
}

TEST_F(LiveIsometricAnalysisTest, LiveAnalysesStartAtThreeSecondsThenEveryThreeTenths) {
    useInlineWorker();
    // 120 Hz, delivered 12 samples (0.1 s) at a time.
    startRecording(test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ));
    const auto samples = resting(6.0, 120);
    std::vector<double> starts;
    std::vector<double> expected;
    std::optional<double> previous;
    for (std::size_t at = 0; at < samples.size(); at += 12) {
        const std::size_t end = std::min(samples.size(), at + 12);
        container_.addBatch(std::span(samples).subspan(at, end - at), device_);
        deliverEvents();
        const double newest = container_.loggedSamples().back().sampleTimeSec().value_or(0);
        if (newest >= 3.0 && (!previous || newest - *previous >= 0.3)) {
            expected.push_back(newest);
            previous = newest;
        }
        if (provider_->lastAnalysedSampleTime() &&
            (starts.empty() || starts.back() != *provider_->lastAnalysedSampleTime()))
            starts.push_back(*provider_->lastAnalysedSampleTime());
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(starts, expected);
    EXPECT_GE(starts.front(), 3.0);
    EXPECT_LT(starts.front(), 3.1);
    EXPECT_EQ(provider_->liveAnalysesStarted(), static_cast<int>(expected.size()));
}

TEST_F(LiveIsometricAnalysisTest, NothingHappensForAnotherAnalysisType) {
    choice_.picked = AnalysisType::jump;
    startRecording(test::plateAt());
    feedSamples(resting(4, 960));
    stopRecording();
    EXPECT_EQ(provider_->liveAnalysesStarted(), 0);
    EXPECT_EQ(provider_->fullAnalyses(), 0);
}

// --- the runner ---

TEST_F(LiveIsometricAnalysisTest, GatesDuringAJobLeaveOneWaitingJobTheNewest) {
    startRecording(test::plateAt());
    feedSamples(resting(4.0, 960), 96);  // 0.1 s per delivery
    // From 3.0 s every 0.3 s: the first runs, the later ones replaced each other.
    EXPECT_GE(provider_->liveAnalysesStarted(), 3);
    EXPECT_EQ(worker_->jobs.size(), 1u);
    EXPECT_TRUE(provider_->runner().hasWaitingJob());
    worker_->runNext();
    ASSERT_TRUE(provider_->isometricResults());
    EXPECT_EQ(worker_->jobs.size(), 1u);
    worker_->runNext();
    EXPECT_TRUE(worker_->jobs.empty());
    EXPECT_FALSE(provider_->runner().hasWaitingJob());
}

TEST_F(LiveIsometricAnalysisTest, RepliesAfterAResetOrAStopAreDropped) {
    startRecording(test::plateAt());
    feedSamples(samplesOfPulls(threePulls(960, 5.0)), 96);
    ASSERT_EQ(worker_->jobs.size(), 1u);
    // A new recording resets the container: the running reply is stale.
    container_.reset();
    deliverEvents();
    worker_->runAll();
    EXPECT_FALSE(provider_->isometricResults());

    // The stop: the waiting live job is dropped, the running reply ignored, and the final
    // analysis, waiting behind it, covers every sample at once.
    startRecording(test::plateAt());
    const auto samples = samplesOfPulls(threePulls());
    feedSamples(samples, 96);
    ASSERT_EQ(worker_->jobs.size(), 1u);
    EXPECT_TRUE(provider_->runner().hasWaitingJob());
    const std::size_t liveTrials = trialCount();
    DebugLog::Capture log;
    stopRecording();
    EXPECT_TRUE(log.contains("Samples: " + std::to_string(samples.size())))
        << "the final analysis covers every sample";
    EXPECT_TRUE(provider_->isAnalysing());
    worker_->runNext();  // the late live reply (of the first seconds) changes nothing
    EXPECT_EQ(trialCount(), liveTrials);
    EXPECT_TRUE(provider_->isAnalysing());
    worker_->runAll();
    EXPECT_FALSE(provider_->isAnalysing());
    ASSERT_EQ(trialCount(), 3u);
    EXPECT_EQ(provider_->fullAnalyses(), 1);
}

TEST_F(LiveIsometricAnalysisTest, TheAnalysisAfterTheStopRunsOnTheWorkerUntilSomethingNewer) {
    const auto samples = samplesOfPulls(threePulls());
    const auto recordAndStop = [&] {
        startRecording(test::plateAt());
        feedSamples(samples, 96);
        worker_->runAll();
        stopRecording();
    };
    QSignalSpy changes(provider_.get(), &LiveIsometricAnalysisProvider::changed);
    recordAndStop();
    ASSERT_TRUE(provider_->isAnalysing());
    ASSERT_EQ(worker_->jobs.size(), 1u) << "the stop leaves the UI thread at once";
    worker_->runNext();
    EXPECT_FALSE(provider_->isAnalysing());
    EXPECT_EQ(trialCount(), 3u);
    EXPECT_GE(changes.count(), 2) << "views hear of the start and of the end";

    // A reset or a new recording in the meantime wins: the late reply is dropped and nothing
    // is analysing any more.
    for (const auto& newer :
         std::vector<std::function<void()>>{[&] {
                                                container_.reset();
                                                deliverEvents();
                                            },
                                            [&] { startRecording(test::plateAt()); }}) {
        recordAndStop();
        ASSERT_TRUE(provider_->isAnalysing());
        provider_->setChosenTrialIndex(2);
        newer();
        EXPECT_FALSE(provider_->isAnalysing());
        const int chosen = provider_->chosenTrialIndex();
        const std::size_t trials = trialCount();
        worker_->runAll();
        EXPECT_FALSE(provider_->isAnalysing());
        EXPECT_EQ(provider_->chosenTrialIndex(), chosen);
        EXPECT_EQ(trialCount(), trials);
        if (container_.isLogging())
            stopRecording();
        worker_->runAll();
    }
}

TEST_F(LiveIsometricAnalysisTest, AnAskedForAnalysisRunsOnTheWorkerAndOutdatesTheStopsOne) {
    const auto samples = samplesOfPulls(threePulls());
    startRecording(test::plateAt());
    feedSamples(samples, 96);
    worker_->runAll();
    stopRecording();
    ASSERT_TRUE(provider_->isAnalysing());

    // View results: the whole recording again, on the worker; saving waits meanwhile.
    provider_->setChosenTrialIndex(2);
    DebugLog::Capture log;
    provider_->forceAnalyse();
    EXPECT_TRUE(log.contains("Samples: " + std::to_string(samples.size())));
    EXPECT_TRUE(provider_->isAnalysing());
    EXPECT_FALSE(provider_->hasDataToSave()) << "the live results are not saved as final";
    EXPECT_EQ(provider_->fullAnalyses(), 2);
    EXPECT_EQ(provider_->chosenTrialIndex(), 2) << "nothing ran on the UI thread";
    worker_->runNext();  // the stop's reply is out of date
    EXPECT_TRUE(provider_->isAnalysing());
    EXPECT_EQ(provider_->chosenTrialIndex(), 2);
    worker_->runAll();
    EXPECT_FALSE(provider_->isAnalysing());
    EXPECT_EQ(trialCount(), 3u);
    EXPECT_EQ(provider_->chosenTrialIndex(), 0);
    EXPECT_TRUE(provider_->hasDataToSave());

    // A reset while it runs ends the wait, and its reply is dropped.
    provider_->forceAnalyse();
    ASSERT_TRUE(provider_->isAnalysing());
    container_.reset();
    deliverEvents();
    EXPECT_FALSE(provider_->isAnalysing());
    worker_->runAll();
    EXPECT_FALSE(provider_->isometricResults());
}

TEST_F(LiveIsometricAnalysisTest, SettingsChangesGoThroughTheRunnerWhileLogging) {
    startRecording(test::plateAt());
    feedSamples(resting(3.5, 960), 96);
    worker_->runAll();
    const int live = provider_->liveAnalysesStarted();
    setPlateSettings({.minFrcThres = 80});
    EXPECT_EQ(provider_->liveAnalysesStarted(), live + 1);
    EXPECT_EQ(provider_->fullAnalyses(), 0);
    worker_->runAll();
    stopRecording();
    EXPECT_EQ(provider_->fullAnalyses(), 1);
    setPlateSettings({.minFrcThres = 90});
    EXPECT_EQ(provider_->fullAnalyses(), 2);
}

TEST_F(LiveIsometricAnalysisTest, ASettingsChangeAfterLoggingRunsOnTheWorkerAndTheNewestWins) {
    // 3000 N is above every pull: no trials; 100 N finds all three.
    setPlateSettings({.minFrcThres = 3000, .findBw = false});
    startRecording(test::plateAt());
    feedSamples(samplesOfPulls(threePulls()), 96);
    stopRecording();
    worker_->runAll();
    ASSERT_FALSE(provider_->isAnalysing());
    ASSERT_EQ(trialCount(), 0u);

    QSignalSpy changes(provider_.get(), &LiveIsometricAnalysisProvider::changed);
    setPlateSettings({.minFrcThres = 100});
    EXPECT_TRUE(provider_->isAnalysing()) << "the results wait as after a stop";
    EXPECT_FALSE(provider_->hasDataToSave());
    ASSERT_EQ(worker_->jobs.size(), 1u) << "nothing was analysed on the UI thread";
    EXPECT_EQ(trialCount(), 0u);
    EXPECT_GE(changes.count(), 1) << "views hear that the results wait";

    // A second change while the first runs: the first's reply is older than the settings.
    setPlateSettings({.minFrcThres = 3000});
    worker_->runNext();
    EXPECT_EQ(trialCount(), 0u) << "the reply for 100 N was dropped";
    EXPECT_TRUE(provider_->isAnalysing());
    worker_->runAll();
    EXPECT_FALSE(provider_->isAnalysing());
    EXPECT_EQ(trialCount(), 0u);

    setPlateSettings({.minFrcThres = 100});
    worker_->runAll();
    EXPECT_FALSE(provider_->isAnalysing());
    EXPECT_EQ(trialCount(), 3u);
    EXPECT_EQ(provider_->fullAnalyses(), 4);
}

// --- one recording's analyses ---

// Athlete A's pulls recorded on isometrics, then athlete B recorded for longer on jumps: the
// isometric analysis of B's recording, asked for afterwards, reads B's forces alone.
TEST_F(LiveIsometricAnalysisTest, AnAnalysisReadsTheRecordingItNamesAndNothingBefore) {
    recordPullsAt100N(samplesOfPulls(threePulls()));
    ASSERT_EQ(trialCount(), 3u);

    choice_.picked = AnalysisType::jump;
    startRecording(test::plateAt());
    feedSamples(resting(20, 960), 96);
    stopRecording();
    choice_.picked = AnalysisType::isometric;
    provider_->forceAnalyse();
    deliverEvents();
    ASSERT_TRUE(provider_->isometricResults());
    EXPECT_EQ(trialCount(), 0u) << "B stood still: none of A's pulls is B's";
}

// The coach's edits of the trials (discarded, tags, comment) stay on the trials that every
// new analysis of the same recording finds again, whoever asks for it: View results again,
// or a new minimum force that moves each trial's window a little. A new recording starts
// without them.
TEST_F(LiveIsometricAnalysisTest, AnotherAnalysisOfTheSameRecordingKeepsTheTrialEdits) {
    const auto samples = samplesOfPulls(threePulls());
    recordPullsAt100N(samples);
    ASSERT_EQ(trialCount(), 3u);
    IsometricAnalysisResults& edited = *provider_->editableResults();
    edited.trials[0].tags = {"t-left"};
    edited.trials[0].comment = "slow start";
    edited.trials[1].isArchived = true;
    const double firstStart = edited.trials[0].startTime;

    const std::vector<std::pair<std::string, std::function<void()>>> reanalyses = {
        {"View results", [&] { provider_->forceAnalyse(); }},
        {"a new minimum force", [&] { setPlateSettings({.minFrcThres = 400}); }},
    };
    for (const auto& [name, reanalyse] : reanalyses) {
        reanalyse();
        deliverEvents();
        ASSERT_FALSE(provider_->isAnalysing()) << name;
        ASSERT_EQ(trialCount(), 3u) << name;
        const auto& trials = provider_->isometricResults()->trials;
        EXPECT_EQ(trials[0].tags, std::vector<std::string>{"t-left"}) << name;
        EXPECT_EQ(trials[0].comment, std::optional<std::string>("slow start")) << name;
        EXPECT_FALSE(trials[0].isArchived) << name;
        EXPECT_TRUE(trials[1].isArchived) << name;
        EXPECT_TRUE(trials[2].tags.empty()) << name;
        EXPECT_FALSE(trials[2].isArchived) << name;
    }
    EXPECT_NE(provider_->isometricResults()->trials[0].startTime, firstStart)
        << "the trials were found with the new threshold";

    startRecording(test::plateAt());
    feedSamples(samples, 96);
    stopRecording();
    ASSERT_EQ(trialCount(), 3u);
    for (const IsometricTrial& trial : provider_->isometricResults()->trials) {
        EXPECT_FALSE(trial.isArchived);
        EXPECT_TRUE(trial.tags.empty());
        EXPECT_FALSE(trial.comment);
    }
}

// Pulls of 1,200 N, 300 N and 1,200 N.
synthetic::PullRecording strongWeakStrong() {
    PullShape strong;
    strong.start = 1.0;
    strong.plateau = 1200;
    PullShape weak = strong;
    weak.start = 6.0;
    weak.plateau = 300;
    PullShape again = strong;
    again.start = 11.0;
    return PullRecordingBuilder(960, 15, 2).pull(strong).pull(weak).pull(again).noise(1.0).build();
}

// The coach's edits belong to the recording, not to the analysis before: a trial lost to a
// higher minimum force, or to a minimum force no pull reaches, comes back with them when a
// lower one finds it again, and what is saved leaves the discarded pull out. A later edit of
// the trial wins.
TEST_F(LiveIsometricAnalysisTest, ATrialLostToAHigherMinimumForceComesBackWithItsEdits) {
    recordPullsAt100N(samplesOfPulls(strongWeakStrong()));
    ASSERT_EQ(trialCount(), 3u);
    IsometricAnalysisResults* edited = provider_->editableResults();
    edited->trials[1].isArchived = true;
    edited->trials[1].tags = {"weak"};
    edited->trials[0].tags = {"t-1"};
    provider_->notifyRecordsChanged();
    const auto minimumForce = [&](double newtons) {
        setPlateSettings({.minFrcThres = newtons});
        deliverEvents();
        ASSERT_FALSE(provider_->isAnalysing());
    };

    for (const double lost : {600.0, 5000.0}) {
        SCOPED_TRACE(lost);
        ASSERT_NO_FATAL_FAILURE(minimumForce(lost));
        ASSERT_EQ(trialCount(), lost < 1000 ? 2u : 0u);
        ASSERT_NO_FATAL_FAILURE(minimumForce(100));
        ASSERT_EQ(trialCount(), 3u);
        const auto& trials = provider_->isometricResults()->trials;
        EXPECT_EQ(trials[0].tags, std::vector<std::string>{"t-1"});
        EXPECT_FALSE(trials[0].isArchived);
        EXPECT_TRUE(trials[1].isArchived);
        EXPECT_EQ(trials[1].tags, std::vector<std::string>{"weak"});
        EXPECT_FALSE(trials[2].isArchived);
        EXPECT_TRUE(trials[2].tags.empty());
        const std::vector<IsometricTrial> saved =
            provider_->isometricResults()->trialsExcludingDiscardedOnes();
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_LT(saved[0].startTime, 6.0);
        EXPECT_GT(saved[1].startTime, 10.0);
    }

    // The coach takes the discard and the tag back.
    provider_->editableResults()->trials[1].isArchived = false;
    provider_->editableResults()->trials[1].tags.clear();
    ASSERT_NO_FATAL_FAILURE(minimumForce(600));
    ASSERT_NO_FATAL_FAILURE(minimumForce(100));
    ASSERT_EQ(trialCount(), 3u);
    EXPECT_FALSE(provider_->isometricResults()->trials[1].isArchived);
    EXPECT_TRUE(provider_->isometricResults()->trials[1].tags.empty());
    EXPECT_TRUE(provider_->hasDataToSave());
}

// The trials picked for a comparison are records, not places in the list: a new analysis that
// no longer finds a trial between them moves the later pick to where its trial is now.
TEST_F(LiveIsometricAnalysisTest, ThePicksForAComparisonFollowTheirTrialsThroughAReanalysis) {
    recordPullsAt100N(samplesOfPulls(strongWeakStrong()));
    ASSERT_EQ(trialCount(), 3u);
    const double lastStart = provider_->isometricResults()->trials[2].startTime;
    provider_->toggleComparisonMode();
    provider_->toggleTrialForComparison(0);
    provider_->toggleTrialForComparison(2);

    setPlateSettings({.minFrcThres = 600, .findBw = false});
    deliverEvents();
    ASSERT_EQ(trialCount(), 2u);
    EXPECT_EQ(provider_->getComparisonSelectionOrder(0), 1);
    EXPECT_EQ(provider_->getComparisonSelectionOrder(1), 2);
    const IsometricTrialList picked = provider_->selectedTrialsForComparison();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_NEAR(picked[1].startTime, lastStart, 1.0);
}

// View results waits for the trials; a reanalysis asked for while one runs never lets
// isAnalysing() drop in between, so nothing waiting for the results takes the gap for them.
TEST_F(LiveIsometricAnalysisTest, AReanalysisKeepsTheWaitUnbrokenUntilItsTrialsAreIn) {
    startRecording(test::plateAt());
    feedSamples(samplesOfPulls(threePulls()), 96);
    worker_->runAll();
    stopRecording();
    ASSERT_TRUE(provider_->isAnalysing());
    std::vector<bool> seen;
    QObject::connect(provider_.get(), &LiveIsometricAnalysisProvider::changed, provider_.get(),
                     [&] { seen.push_back(provider_->isAnalysing()); });
    provider_->forceAnalyse();
    setPlateSettings({.minFrcThres = 400});
    EXPECT_TRUE(std::ranges::all_of(seen, [](bool analysing) { return analysing; }));
    worker_->runAll();
    EXPECT_FALSE(provider_->isAnalysing());
}

// --- results ---

TEST_F(LiveIsometricAnalysisTest, TheFinalAnalysisBuildsTrialsWithTheBodyweight) {
    useInlineWorker();
    setPlateSettings({.minFrcThres = 100, .findBw = false});
    choice_.picked = AnalysisType::jump;  // no live analyses on the way
    startRecording(test::plateAt());
    feedSamples(samplesOfPulls(threePulls()), 96);
    provider_->setCurrentBodyweightN(700);
    choice_.picked = AnalysisType::isometric;
    DebugLog::Capture log;
    stopRecording();
    EXPECT_TRUE(log.contains("Mode: Advanced"));
    ASSERT_EQ(trialCount(), 3u);
    const auto& results = *provider_->isometricResults();
    EXPECT_EQ(results.channelAmount, 2);
    for (const IsometricTrial& trial : results.trials) {
        EXPECT_FALSE(trial.isBasic()) << "a plate at 960 Hz analyses in advanced mode";
        EXPECT_EQ(trial.chosenMetrics().metric("system_weight").rawValue, 700.0);
    }
    EXPECT_EQ(results.trials[1].stance, Stance::LEFT);
    EXPECT_TRUE(provider_->hasDataToSave());
    for (IsometricTrial& trial : provider_->editableResults()->trials)
        trial.isArchived = true;
    EXPECT_FALSE(provider_->hasDataToSave());

    const auto last = provider_->lastTrial();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->endTime, results.trials.back().endTime);
    EXPECT_FALSE(last->stillActive);

    provider_->clear();
    EXPECT_FALSE(provider_->isometricResults());
    EXPECT_EQ(provider_->bodyweightN(), 700.0) << "clear keeps the bodyweight";
}

TEST_F(LiveIsometricAnalysisTest, PlatesBelow480HzAnalyseInBasicModeWhichRefusesTheirTrials) {
    // The basic analysis needs 480 Hz as well: a slow plate's trials end in a reported
    // failure that leaves no results, and the listeners hear of it.
    useInlineWorker();
    setPlateSettings({.minFrcThres = 100, .findBw = false});
    choice_.picked = AnalysisType::jump;
    startRecording(test::plateAt(BaseRate::ADS1220_150HZ_CS5530_120HZ));
    feedSamples(samplesOfPulls(threePulls(120)), 12);
    choice_.picked = AnalysisType::isometric;
    provider_->setCurrentBodyweightN(800);
    QSignalSpy changes(provider_.get(), &LiveIsometricAnalysisProvider::changed);
    DebugLog::Capture log;
    stopRecording();
    EXPECT_TRUE(log.contains("Mode: Basic"));
    EXPECT_TRUE(
        log.contains("Isometric Analysis Error: Sample rate must be at least 480.0 Hz | "
                     "Device:  (PLATE-TEST-01), Type: DeviceType.plate, Sample rate: "
                     "120 Hz, ADC: ADCType.CS5530, Mode: Basic"));
    EXPECT_FALSE(provider_->isometricResults());
    EXPECT_FALSE(provider_->isAnalysing());
    EXPECT_EQ(changes.count(), 2) << "the analysis after the stop starting, then its failure";
}

// --- threshold and bodyweight ---

TEST_F(LiveIsometricAnalysisTest, TheThresholdByDeviceAndBodyweight) {
    struct Case {
        DeviceType device;
        IsometricSettingsUpdate update;
        std::optional<double> bodyweight;
        ForceUnit unit;
        double threshold;
    };
    const Case cases[] = {
        {DeviceType::plate,
         {.bwPercentageThreshold = 20, .findBw = true},
         800,
         ForceUnit::newton,
         960},
        {DeviceType::plate,
         {.bwPercentageThreshold = 20, .findBw = true},
         800,
         ForceUnit::kilogram,
         97.892756448},
        {DeviceType::plate, {.findBw = true}, std::nullopt, ForceUnit::newton, 0},
        {DeviceType::plate, {.minFrcThres = 70, .findBw = false}, 800, ForceUnit::newton, 70},
        {DeviceType::cable, {.minFrcThres = 20}, 800, ForceUnit::newton, 20},
    };
    for (const Case& c : cases) {
        settings_.setIsometricSettingsForDevice(c.device, c.update);
        provider_->setCurrentBodyweightN(c.bodyweight);
        startRecording(deviceOf(c.device));
        EXPECT_NEAR(provider_->getThreshold(c.unit), c.threshold, 1e-9) << name(c.device);
        stopRecording();
    }
}

TEST_F(LiveIsometricAnalysisTest, TheCurrentBodyweightOnlyForAPlateThatFindsIt) {
    provider_->setCurrentBodyweightN(750);
    EXPECT_FALSE(provider_->currentBodyweightN()) << "no logging device";
    setPlateSettings({.findBw = true, .isometricMode = IsometricMode::advanced});
    startRecording(test::plateAt());
    EXPECT_EQ(provider_->currentBodyweightN(), 750.0);
    stopRecording();
    setPlateSettings({.findBw = false});
    startRecording(test::plateAt());
    EXPECT_FALSE(provider_->currentBodyweightN());
}

// --- comparison ---

TEST_F(LiveIsometricAnalysisTest, TheComparisonSelection) {
    useInlineWorker();
    setPlateSettings({.minFrcThres = 100, .findBw = false});
    choice_.picked = AnalysisType::jump;
    startRecording(test::plateAt());
    feedSamples(samplesOfPulls(threePulls()), 96);
    choice_.picked = AnalysisType::isometric;
    stopRecording();
    ASSERT_EQ(trialCount(), 3u);
    QSignalSpy ready(provider_.get(), &LiveIsometricAnalysisProvider::comparisonReady);

    provider_->toggleComparisonMode();
    provider_->toggleTrialForComparison(0);  // DUAL
    EXPECT_FALSE(provider_->canSelectForComparison(1)) << "LEFT after DUAL";
    provider_->toggleTrialForComparison(1);
    EXPECT_EQ(provider_->comparisonSelection(), std::vector<int>{0});
    provider_->toggleTrialForComparison(2);
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).value<IsometricTrialList>().size(), 2u);
    EXPECT_EQ(provider_->getComparisonSelectionOrder(2), 2);
    EXPECT_FALSE(provider_->canSelectForComparison(1)) << "a third is refused";
    EXPECT_FALSE(provider_->canSelectForComparison(7));
    provider_->toggleTrialForComparison(0);
    EXPECT_EQ(provider_->comparisonSelection(), std::vector<int>{2});
    EXPECT_EQ(provider_->getComparisonSelectionOrder(2), 1);
    provider_->toggleTrialForComparison(0);
    EXPECT_EQ(ready.count(), 2);

    // Clearing tells the listeners only when something was selected.
    QSignalSpy changed(provider_.get(), &LiveIsometricAnalysisProvider::changed);
    provider_->clearComparisonSelection();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(provider_->comparisonSelection().empty());
    provider_->clearComparisonSelection();
    EXPECT_EQ(changed.count(), 1);
    provider_->toggleComparisonMode();
    EXPECT_TRUE(provider_->comparisonSelection().empty());
}

}  // namespace
}  // namespace vg
