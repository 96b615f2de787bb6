// The live jump analysis: windows cut from the growing recording on sample time, grouped into
// confident jumps, the full analysis after a stop with the user's overrides, late replies,
// and the comparison selection. The worker is answered by the test, except in the one test
// that runs the real worker thread.
#include "live/live_jump_analysis_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cmath>

#include "device/force_data_container.h"
#include "live/jump_window_grouping.h"
#include "support/jump_test_records.h"
#include "support/manual_clock.h"
#include "support/manual_jump_analysis_executor.h"
#include "support/qt_application.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_feed.h"
#include "synthetic/synthetic_jump.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Standing still: about 350 N on each plate, each reading a little different (a plate whose
// readings never change counts as disconnected).
std::vector<ForceSample> standing(double seconds, double rate) {
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * rate); ++i)
        samples.emplace_back(350.0 + 0.1 * static_cast<double>(i % 7),
                             350.0 + 0.1 * static_cast<double>(i % 5));
    return samples;
}

// Three countermovement jumps of different flight times, standing between them.
synthetic::SyntheticRecording threeJumps(double rate = 960) {
    synthetic::RecordingBuilder builder(78, rate);
    builder.stand(2.0);
    for (const double flight : {0.50, 0.53, 0.48}) {
        builder.jump({.flightTime = flight});
        builder.stand(4.0);
    }
    return builder.noise(2.0).build();
}

// The flight-time height of a jump in metres (the table holds centimetres).
double heightFt(const SingleJumpResult& jump) {
    return jump.metricTable.field("jump_height_ft").rawValue.value_or(0.0) / 100.0;
}

class LiveJumpAnalysisTest : public testing::Test {
  protected:
    LiveJumpAnalysisTest() {
        test::qtApplication();
        test::loadJumpDefinitions();
        auto executor = std::make_unique<test::ManualJumpAnalysisExecutor>();
        worker_ = executor.get();
        provider_ = std::make_unique<LiveJumpAnalysisProvider>(container_, choice_, clock_, nullptr,
                                                               std::move(executor));
    }

    // Starts a recording and lets its reset reach the provider.
    void startRecording(const std::shared_ptr<Device>& device) {
        device_ = device;
        container_.startLogging(device);
        deliverEvents();
    }
    void stopRecording() {
        container_.stopLogging();
        deliverEvents();
    }
    static void deliverEvents() { QCoreApplication::processEvents(); }

    // An answer to a window request: its generation and frame times, with the given jumps.
    static WindowAnalysisReply replyTo(const WindowAnalysisRequest& request, JumpList jumps = {},
                                       std::optional<double> peakHeight = std::nullopt) {
        WindowAnalysisReply reply;
        reply.generation = request.generation;
        reply.startTime = request.frame.time().data()[0];
        reply.endTime = request.frame.time().data()[request.frame.length() - 1];
        reply.resultCount = jumps.size();
        reply.jumps = std::move(jumps);
        reply.usedPeakHeight = peakHeight;
        return reply;
    }

    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::RecordingAnalysisChoice choice_;
    test::ManualJumpAnalysisExecutor* worker_ = nullptr;
    std::unique_ptr<LiveJumpAnalysisProvider> provider_;
    std::shared_ptr<Device> device_;
};

// --- windows ---

struct RateCase {
    BaseRate rate;
    ADCType chip;
    double fs;
    std::size_t windowSamples;
    double seconds;  // long enough for a full window
};

TEST_F(LiveJumpAnalysisTest, WindowsStartAtSixSecondsThenFollowEverySecondOfSampleTime) {
    for (const RateCase& c :
         {RateCase{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220, 988.4, 5930, 12},
          RateCase{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530, 960, 5760, 12},
          RateCase{BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220, 173.09, 1038, 12},
          RateCase{BaseRate::ADS1220_50HZ_CS5530_60HZ, ADCType::CS5530, 60, 5760, 100}}) {
        SCOPED_TRACE(c.fs);
        startRecording(test::plateAt(c.rate, c.chip));
        std::vector<WindowAnalysisRequest> requests;
        // USB delivers about every 10 ms; at low rates that is one sample at a time.
        const std::size_t perDelivery = c.fs < 100 ? 1 : 10;
        test::feed(container_, device_, standing(c.seconds, c.fs), perDelivery, [&] {
            while (!worker_->windows.empty()) {
                requests.push_back(worker_->takeWindow());
                worker_->answerWindow(replyTo(requests.back()));
            }
        });
        ASSERT_FALSE(requests.empty());
        // The container tells of new samples about every 0.03 s of sample time.
        const double notificationStep = std::max(0.05, 2.0 / c.fs);
        double previous = 0;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const DataFrame& frame = requests[i].frame;
            const double end = frame.time().data()[frame.length() - 1];
            const double start = frame.time().data()[0];
            if (i == 0) {
                EXPECT_GE(end, 6.0);
                EXPECT_LT(end, 6.0 + notificationStep);
            } else {
                EXPECT_GE(end - previous, 1.0);
                EXPECT_LT(end - previous, 1.0 + notificationStep);
            }
            previous = end;
            EXPECT_EQ(
                frame.length(),
                std::min(c.windowSamples, static_cast<std::size_t>(std::llround(end * c.fs)) + 1));
            EXPECT_EQ(frame.fs(), c.fs);
            EXPECT_EQ(requests[i].sampleRate, c.fs);
            EXPECT_EQ(requests[i].sjThreshold, 5.0);
            EXPECT_TRUE(requests[i].zeroCorrection);
            EXPECT_NEAR(end - start, (frame.length() - 1) / c.fs, 1e-6);
        }
        EXPECT_EQ(requests.back().frame.length(), c.windowSamples);
        EXPECT_GT(previous, c.seconds - 1.0 - notificationStep);
        stopRecording();
    }
}

TEST_F(LiveJumpAnalysisTest, CutsNothingUnlessAJumpRecordingRuns) {
    startRecording(test::plateAt());
    choice_.picked = AnalysisType::isometric;
    test::feed(container_, device_, standing(8, 960));
    EXPECT_EQ(worker_->windowsRequested, 0);

    choice_.picked = AnalysisType::jump;
    stopRecording();
    // Not logging: samples that still come change nothing.
    test::feed(container_, device_, standing(8, 960));
    EXPECT_EQ(worker_->windowsRequested, 0);
}

// Every jump record is stamped with its plate's serial; a plate whose USB bridge reports none
// (the link holds "?" in its place) stamps the empty text records hold for none.
TEST_F(LiveJumpAnalysisTest, JumpRecordsCarryTheSerialOnlyOfAPlateThatHasOne) {
    const struct {
        const char* serial;
        const char* stamped;
    } cases[] = {{"PLATE-TEST-01", "PLATE-TEST-01"}, {"?", ""}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        auto plate = test::plateAt();
        plate->serialNumber = c.serial;
        startRecording(plate);
        test::feed(container_, device_, standing(6.2, 960));
        ASSERT_FALSE(worker_->windows.empty());
        const WindowAnalysisRequest window = worker_->takeWindow();
        EXPECT_EQ(window.stamp.deviceSerial, c.stamped);
        worker_->answerWindow(replyTo(window));
        stopRecording();
        ASSERT_FALSE(worker_->recordings.empty());
        EXPECT_EQ(worker_->takeRecording().stamp.deviceSerial, c.stamped);
        worker_->windows.clear();
        worker_->recordings.clear();
    }
}

TEST_F(LiveJumpAnalysisTest, OneWindowAtATimeGoesToTheWorkerInArrivalOrder) {
    worker_->readyNow = false;
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(8.2, 960));
    // Not ready yet: the windows wait, retried every 100 ms.
    EXPECT_EQ(provider_->queuedWindows(), 3u);
    EXPECT_EQ(worker_->windowsRequested, 0);
    clock_.advance(100ms);
    EXPECT_EQ(worker_->windowsRequested, 0);

    worker_->becomeReady();
    clock_.advance(100ms);
    EXPECT_EQ(worker_->windowsRequested, 1);
    EXPECT_TRUE(provider_->isWindowInFlight());
    clock_.advance(500ms);
    EXPECT_EQ(worker_->windowsRequested, 1);

    // Each reply sends the next window at once.
    const double firstEnd = worker_->windows.front().frame.time().values().back();
    worker_->answerWindow(replyTo(worker_->takeWindow()));
    EXPECT_EQ(worker_->windowsRequested, 2);
    EXPECT_GT(worker_->windows.front().frame.time().values().back(), firstEnd);
    worker_->answerWindow(replyTo(worker_->takeWindow()));
    worker_->answerWindow(replyTo(worker_->takeWindow()));
    EXPECT_EQ(worker_->windowsRequested, 3);
    EXPECT_EQ(provider_->queuedWindows(), 0u);
    EXPECT_FALSE(provider_->isWindowInFlight());
    EXPECT_EQ(provider_->windowResults().size(), 3u);
}

TEST_F(LiveJumpAnalysisTest, AWorkerErrorIsShownAndTheNextWindowStillGoes) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(7.2, 960));
    ASSERT_EQ(worker_->windowsRequested, 1);
    ASSERT_EQ(provider_->queuedWindows(), 1u);
    WindowAnalysisReply failed = replyTo(worker_->takeWindow());
    failed.error = "Bad window";
    worker_->answerWindow(failed);
    EXPECT_EQ(provider_->errorText(), "Bad window");
    EXPECT_EQ(worker_->windowsRequested, 2);
    EXPECT_TRUE(provider_->windowResults().empty());

    worker_->answerWindow(replyTo(worker_->takeWindow()));
    EXPECT_EQ(provider_->errorText(), std::nullopt);
}

// --- grouping ---

TEST_F(LiveJumpAnalysisTest, AJumpSeenInOneWindowOnlyIsNotListed) {
    const auto once = test::jumpAt(7.0);
    const auto twice1 = test::jumpAt(9.0);
    const auto twice2 = test::jumpAt(9.02);
    const std::vector<WindowResult> windows{{3, 9, {once}}, {4, 10, {twice1}}, {5, 11, {twice2}}};
    const JumpList jumps = JumpWindowGrouping::confidentJumps(windows);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_NE(jumps.front(), once);
}

TEST_F(LiveJumpAnalysisTest, AJumpSeenInFiveWindowsIsTakenFromTheWindowNearestItsTakeoff) {
    // Takeoff about 8.0 s; the window centres are 6, 7, 8.5, 9 and 10 s.
    std::vector<WindowResult> windows;
    JumpList detections;
    for (int i = 0; i < 5; ++i) {
        detections.push_back(test::jumpAt(8.0 + 0.01 * i));
        const double centre = std::array{6.0, 7.0, 8.5, 9.0, 10.0}[i];
        windows.push_back({centre - 3, centre + 3, {detections.back()}});
    }
    // Distances: 2.0, 1.01, 0.48, 0.97, 1.96 → the third window's.
    JumpList jumps = JumpWindowGrouping::confidentJumps(windows);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps.front(), detections[2]);

    // Two detections equally near their centres: the earlier window's is kept.
    const auto early = test::jumpAt(8.0);
    const auto late = test::jumpAt(8.0);
    jumps = JumpWindowGrouping::confidentJumps({{5, 10, {early}}, {6, 9, {late}}});
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps.front(), early);
}

TEST_F(LiveJumpAnalysisTest, TakeoffsATenthOfASecondApartAreOneJump) {
    struct Case {
        double second;
        std::size_t groups;
    };
    for (const Case& c : {Case{5.10, 1}, Case{5.11, 2}, Case{4.90, 1}, Case{4.89, 2}}) {
        SCOPED_TRACE(c.second);
        const std::vector<WindowResult> windows{
            {0, 6, {test::jumpAt(5.0), test::jumpAt(c.second)}},
            {1, 7, {test::jumpAt(5.0), test::jumpAt(c.second)}}};
        const auto groups = JumpWindowGrouping::getConfidentJumps(windows);
        EXPECT_EQ(groups.size(), c.groups);
    }
    // The list comes sorted by takeoff, whatever order the groups opened in.
    const auto a = test::jumpAt(12.0);
    const auto b = test::jumpAt(8.0);
    const JumpList jumps = JumpWindowGrouping::confidentJumps(
        {{7, 13, {a}}, {8, 14, {a}}, {5, 11, {b}}, {6, 12, {b}}});
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[0], b);
    EXPECT_EQ(jumps[1], a);
}

TEST_F(LiveJumpAnalysisTest, TheMinimumPeakHeightNeverFallsAndIsNoneAfterClear) {
    startRecording(test::plateAt());
    struct Step {
        std::optional<double> used;
        bool withJump;
        std::optional<double> expected;
    };
    const Step steps[] = {{900, true, 900},
                          {800, true, 900},
                          {1000, false, 900},
                          {std::nullopt, true, 900},
                          {1000, true, 1000}};
    std::size_t step = 0;
    test::feed(container_, device_, standing(11.2, 960), 10, [&] {
        while (!worker_->windows.empty() && step < std::size(steps)) {
            WindowAnalysisRequest request = worker_->takeWindow();
            EXPECT_EQ(request.minPeakHeight, step == 0 ? std::nullopt : steps[step - 1].expected);
            JumpList jumps;
            if (steps[step].withJump)
                jumps.push_back(test::jumpAt(request.frame.time().values().back() - 3));
            worker_->answerWindow(replyTo(request, jumps, steps[step].used));
            EXPECT_EQ(provider_->minPeakHeight(), steps[step].expected) << step;
            ++step;
        }
    });
    EXPECT_EQ(step, std::size(steps));
    provider_->clear();
    EXPECT_EQ(provider_->minPeakHeight(), std::nullopt);
}

TEST_F(LiveJumpAnalysisTest, ConfidentJumpsAppearAsTheWindowsComeBack) {
    startRecording(test::plateAt());
    int notifications = 0;
    QObject::connect(provider_.get(), &LiveJumpAnalysisProvider::changed, [&] { ++notifications; });
    test::feed(container_, device_, standing(7.2, 960));
    const auto first = test::jumpAt(4.0);
    worker_->answerWindow(replyTo(worker_->takeWindow(), {first}));
    EXPECT_TRUE(provider_->jumpResults().empty());
    EXPECT_GT(notifications, 0);
    const auto second = test::jumpAt(4.01);
    worker_->answerWindow(replyTo(worker_->takeWindow(), {second}));
    ASSERT_EQ(provider_->jumpResults().size(), 1u);
}

// --- stopping ---

TEST_F(LiveJumpAnalysisTest, StopWaitsUpToTwoSecondsForTheWindowInFlightThenAnalysesTheWhole) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(9.2, 960));
    ASSERT_TRUE(provider_->isWindowInFlight());
    ASSERT_EQ(provider_->queuedWindows(), 3u);
    const WindowAnalysisRequest late = worker_->takeWindow();

    stopRecording();
    EXPECT_EQ(provider_->queuedWindows(), 0u);  // the queue goes with the stop
    clock_.advance(1990ms);
    EXPECT_TRUE(worker_->recordings.empty());
    clock_.advance(10ms);
    ASSERT_EQ(worker_->recordings.size(), 1u);
    EXPECT_TRUE(provider_->isAnalysingFullDataset());
    EXPECT_EQ(worker_->windowsRequested, 1);

    FullAnalysisRequest full = worker_->takeRecording();
    ASSERT_NE(full.forces, nullptr);
    EXPECT_EQ(full.forces->size(), container_.loggedSamples().size());
    EXPECT_EQ(full.forces->cha1.back(), container_.loggedSamples().back().forceChan1().newtons());
    EXPECT_TRUE(full.forces->cha2.back().has_value());
    EXPECT_EQ(full.stamp.sampleRate, 960);
    EXPECT_FALSE(full.stamp.singlePlate);
    FullAnalysisReply reply;
    reply.generation = full.generation;
    reply.jumps = {test::jumpAt(3.0, "CMJ", "dual_leg", 0),
                   test::jumpAt(6.0, "CMJ", "dual_leg", 1)};
    provider_->setChosenJumpIndex(1);
    worker_->answerRecording(reply);
    EXPECT_FALSE(provider_->isAnalysingFullDataset());
    EXPECT_EQ(provider_->jumpResults(), reply.jumps);
    EXPECT_EQ(provider_->chosenJumpIndex(), 0);

    // The window's reply comes after all: it changes nothing.
    worker_->answerWindow(replyTo(late, {test::jumpAt(7.0), test::jumpAt(7.0)}, 2000.0));
    EXPECT_EQ(provider_->jumpResults(), reply.jumps);
    EXPECT_TRUE(provider_->windowResults().empty());
    EXPECT_EQ(provider_->minPeakHeight(), std::nullopt);
    EXPECT_FALSE(provider_->isWindowInFlight());

    // The columns handed over stay as they were while the next recording comes in.
    const std::size_t handedOver = full.forces->size();
    startRecording(device_);
    test::feed(container_, device_, standing(2.0, 960));
    EXPECT_EQ(full.forces->size(), handedOver);
}

TEST_F(LiveJumpAnalysisTest, AReplyDuringTheWaitStartsTheFullAnalysisAtTheNextStep) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(6.2, 960));
    const WindowAnalysisRequest inFlight = worker_->takeWindow();
    stopRecording();
    clock_.advance(100ms);
    worker_->answerWindow(replyTo(inFlight));
    EXPECT_TRUE(worker_->recordings.empty());
    clock_.advance(20ms);  // the wait looks every 30 ms: 0, 30, 60, 90, 120
    EXPECT_EQ(worker_->recordings.size(), 1u);
}

TEST_F(LiveJumpAnalysisTest, ANewRecordingDuringTheWaitDropsTheFullAnalysisAndLateReplies) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(6.2, 960));
    const WindowAnalysisRequest old = worker_->takeWindow();
    stopRecording();
    startRecording(device_);
    clock_.advance(2500ms);
    EXPECT_TRUE(worker_->recordings.empty());
    worker_->answerWindow(replyTo(old, {test::jumpAt(3.0)}));
    EXPECT_TRUE(provider_->windowResults().empty());
    // The new recording's windows go as usual.
    test::feed(container_, device_, standing(6.2, 960));
    EXPECT_EQ(worker_->windows.size(), 1u);
}

TEST_F(LiveJumpAnalysisTest, TheFullAnalysisFindsTheRecordedJumps) {
    const synthetic::SyntheticRecording recording = threeJumps();
    startRecording(test::plateAt());
    test::feed(container_, device_, test::samplesOf(recording), 10,
               [&] { worker_->runAllWindows(); });
    // Live: each jump is seen in several windows, listed once.
    ASSERT_EQ(provider_->jumpResults().size(), 3u);
    stopRecording();
    clock_.advance(30ms);
    worker_->runNextRecording();
    const JumpList& jumps = provider_->jumpResults();
    ASSERT_EQ(jumps.size(), 3u);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        EXPECT_EQ(jumps[i]->jumpIndex, static_cast<std::int64_t>(i));
        EXPECT_EQ(jumps[i]->detectedJumpIndex, static_cast<std::int64_t>(i));
        EXPECT_EQ(jumps[i]->sampleRate, 960);
        EXPECT_EQ(jumps[i]->deviceSerial, "PLATE-TEST-01");
        EXPECT_NEAR(heightFt(*jumps[i]), recording.jumps[i].jumpHeight, 0.01);
        EXPECT_FALSE(jumps[i]->plotAnnotations.jumpTypeWasOverridden);
    }
    EXPECT_EQ(provider_->errorText(), std::nullopt);

    // The user calls the second jump a squat jump: the whole recording is analysed again.
    provider_->setJumpTypeOverride(1, JumpType::sj);
    EXPECT_TRUE(provider_->isAnalysingFullDataset());
    ASSERT_EQ(worker_->recordings.size(), 1u);
    EXPECT_EQ(worker_->recordings.front().overrides, (JumpTypeOverrides{{1, JumpType::sj}}));
    worker_->runNextRecording();
    ASSERT_EQ(provider_->jumpResults().size(), 3u);
    EXPECT_EQ(provider_->jumpResults()[1]->plotAnnotations.jumpType(), JumpType::sj);
    EXPECT_TRUE(provider_->jumpResults()[1]->plotAnnotations.jumpTypeWasOverridden);
    EXPECT_FALSE(provider_->jumpResults()[0]->plotAnnotations.jumpTypeWasOverridden);

    // Positions outside the list are ignored; none removes the override.
    provider_->setJumpTypeOverride(3, JumpType::dj);
    provider_->setJumpTypeOverride(-1, JumpType::dj);
    EXPECT_TRUE(worker_->recordings.empty());
    provider_->setJumpTypeOverride(1, std::nullopt);
    EXPECT_TRUE(worker_->recordings.front().overrides.empty());
}

TEST_F(LiveJumpAnalysisTest, AnOverrideAfterAFailedDetectionReachesTheJumpMeant) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(1, 960));
    stopRecording();
    const FullAnalysisRequest request = worker_->takeRecording();
    // Detected jump 0 gave no result: the list starts at detected jump 1.
    FullAnalysisReply reply;
    reply.generation = request.generation;
    reply.jumps = {test::jumpAt(3.0, "CMJ", "dual_leg", 1),
                   test::jumpAt(6.0, "CMJ", "dual_leg", 2)};
    worker_->answerRecording(reply);

    provider_->setJumpTypeOverride(0, JumpType::sj);
    EXPECT_EQ(worker_->takeRecording().overrides, (JumpTypeOverrides{{1, JumpType::sj}}));
    provider_->setJumpTypeOverride(1, JumpType::dj);
    EXPECT_EQ(worker_->takeRecording().overrides,
              (JumpTypeOverrides{{1, JumpType::sj}, {2, JumpType::dj}}));
}

TEST_F(LiveJumpAnalysisTest, TheOverriddenFlagFollowsTheDetectedIndex) {
    // The worker's own work: overrides keyed by detected index mark exactly those records.
    const synthetic::SyntheticRecording recording = threeJumps();
    FullAnalysisRequest request;
    request.forces =
        std::make_shared<const ForceColumns>(ForceColumns::of(test::samplesOf(recording)));
    request.stamp.sampleRate = 960;
    request.overrides = {{2, JumpType::sj}};
    const FullAnalysisReply reply = analyseJumpRecording(request);
    ASSERT_FALSE(reply.error) << *reply.error;
    ASSERT_EQ(reply.jumps.size(), 3u);
    EXPECT_FALSE(reply.jumps[0]->plotAnnotations.jumpTypeWasOverridden);
    EXPECT_FALSE(reply.jumps[1]->plotAnnotations.jumpTypeWasOverridden);
    EXPECT_TRUE(reply.jumps[2]->plotAnnotations.jumpTypeWasOverridden);
    EXPECT_EQ(reply.jumps[2]->plotAnnotations.jumpType(), JumpType::sj);
}

TEST_F(LiveJumpAnalysisTest, FullAnalysisFailuresLeaveNoJumpsAndShowTheError) {
    // Without a recording device.
    provider_->triggerFullAnalysis();
    EXPECT_EQ(provider_->errorText(), "No device connected");
    EXPECT_FALSE(provider_->isAnalysingFullDataset());

    startRecording(test::plateAt());
    test::feed(container_, device_, standing(1, 960));
    stopRecording();
    FullAnalysisReply reply;
    reply.generation = worker_->takeRecording().generation;
    reply.error = "No data loaded for analysis";
    worker_->answerRecording(reply);
    EXPECT_TRUE(provider_->jumpResults().empty());
    EXPECT_EQ(provider_->errorText(), "No data loaded for analysis");
    EXPECT_FALSE(provider_->isAnalysingFullDataset());

    // Not ready, or another analysis picked: nothing starts.
    worker_->readyNow = false;
    provider_->triggerFullAnalysis();
    worker_->readyNow = true;
    choice_.picked = AnalysisType::pogo;
    provider_->triggerFullAnalysis();
    EXPECT_TRUE(worker_->recordings.empty());
}

// --- one recording's analyses ---

// Answers the full analysis asked for last with three fresh records, detected jumps 0 to 2.
void answerWithThreeJumps(test::ManualJumpAnalysisExecutor& worker) {
    FullAnalysisReply reply;
    reply.generation = worker.takeRecording().generation;
    reply.jumps = {test::jumpAt(2.0, "CMJ", "dual_leg", 0), test::jumpAt(6.0, "CMJ", "dual_leg", 1),
                   test::jumpAt(10.0, "CMJ", "dual_leg", 2)};
    worker.answerRecording(reply);
}

// Every new full analysis of the recording the coach has edited keeps the hand edits of the
// jumps it finds again, whichever way it was asked for; a new recording starts without them.
TEST_F(LiveJumpAnalysisTest, EveryFullAnalysisOfTheSameRecordingKeepsTheHandEdits) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(1, 960));
    stopRecording();
    answerWithThreeJumps(*worker_);
    ASSERT_EQ(provider_->jumpResults().size(), 3u);
    provider_->jumpResults()[0]->tags = {"t-1"};
    provider_->jumpResults()[0]->comment = "deep";
    provider_->jumpResults()[0]->withArmswing = true;
    provider_->jumpResults()[1]->isArchived = true;

    const std::vector<std::pair<std::string, std::function<void()>>> reanalyses = {
        {"View results", [&] { provider_->triggerFullAnalysis(); }},
        {"an override", [&] { provider_->setJumpTypeOverride(2, JumpType::sj); }},
        {"View results after the override", [&] { provider_->triggerFullAnalysis(); }},
    };
    for (const auto& [name, reanalyse] : reanalyses) {
        const JumpList before = provider_->jumpResults();
        reanalyse();
        ASSERT_TRUE(provider_->isAnalysingFullDataset()) << name;
        answerWithThreeJumps(*worker_);
        const JumpList& jumps = provider_->jumpResults();
        ASSERT_EQ(jumps.size(), 3u) << name;
        ASSERT_NE(jumps[0], before[0]) << name << ": new records";
        EXPECT_EQ(jumps[0]->tags, std::vector<std::string>{"t-1"}) << name;
        EXPECT_EQ(jumps[0]->comment, std::optional<std::string>("deep")) << name;
        EXPECT_TRUE(jumps[0]->withArmswing) << name;
        EXPECT_TRUE(jumps[1]->isArchived) << name;
        EXPECT_FALSE(jumps[2]->isArchived) << name;
        EXPECT_EQ(provider_->jumpsToSave().size(), 2u) << name;
    }

    startRecording(test::plateAt());
    test::feed(container_, device_, standing(1, 960));
    stopRecording();
    answerWithThreeJumps(*worker_);
    for (const auto& jump : provider_->jumpResults()) {
        EXPECT_FALSE(jump->isArchived);
        EXPECT_TRUE(jump->tags.empty());
        EXPECT_FALSE(jump->comment);
    }
}

// A jump an analysis of the recording loses keeps its edits until a later one finds it
// again: under an override of the jump before it (its jump window swallows the next takeoff)
// and back on the revert, and after an analysis that fails.
TEST_F(LiveJumpAnalysisTest, AJumpAnAnalysisLosesComesBackWithItsEdits) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(1, 960));
    stopRecording();
    answerWithThreeJumps(*worker_);
    provider_->jumpResults()[0]->tags = {"t-1"};
    provider_->jumpResults()[2]->isArchived = true;
    provider_->jumpResults()[2]->tags = {"t-3"};
    const auto answer = [&](JumpList jumps) {
        FullAnalysisReply reply;
        reply.generation = worker_->takeRecording().generation;
        reply.jumps = std::move(jumps);
        worker_->answerRecording(reply);
    };

    provider_->setJumpTypeOverride(1, JumpType::sj);
    answer({test::jumpAt(2.0, "CMJ", "dual_leg", 0), test::jumpAt(6.0, "SJ", "dual_leg", 1)});
    ASSERT_EQ(provider_->jumpResults().size(), 2u);
    EXPECT_EQ(provider_->jumpResults()[0]->tags, std::vector<std::string>{"t-1"});
    provider_->jumpResults()[0]->tags = {"t-1", "again"};
    provider_->setJumpTypeOverride(1, std::nullopt);
    answerWithThreeJumps(*worker_);
    ASSERT_EQ(provider_->jumpResults().size(), 3u);
    EXPECT_EQ(provider_->jumpResults()[0]->tags, (std::vector<std::string>{"t-1", "again"}));
    EXPECT_TRUE(provider_->jumpResults()[2]->isArchived);
    EXPECT_EQ(provider_->jumpResults()[2]->tags, std::vector<std::string>{"t-3"});
    EXPECT_EQ(provider_->jumpsToSave().size(), 2u);

    provider_->triggerFullAnalysis();
    FullAnalysisReply failed;
    failed.generation = worker_->takeRecording().generation;
    failed.error = "No data loaded for analysis";
    worker_->answerRecording(failed);
    ASSERT_TRUE(provider_->jumpResults().empty());
    provider_->triggerFullAnalysis();
    answerWithThreeJumps(*worker_);
    EXPECT_TRUE(provider_->jumpResults()[2]->isArchived);
    EXPECT_EQ(provider_->jumpsToSave().size(), 2u);
}

// The live jumps of the windows are numbered by their windows, the jumps of the full analysis
// by the whole recording: what the coach did to a live jump (a discard, tags through "Tags"
// while the first full analysis runs) reaches the analysed jump at the same takeoff, and only
// that one. A live jump of the next recording at the same second takes nothing of it.
TEST_F(LiveJumpAnalysisTest, TheFullAnalysisAfterTheStopTakesTheLiveJumpsEditsByTheirTakeoffs) {
    const auto recordOneLiveJump = [&] {
        startRecording(test::plateAt());
        test::feed(container_, device_, standing(7.2, 960));
        worker_->answerWindow(
            replyTo(worker_->takeWindow(), {test::jumpAt(4.0, "CMJ", "dual_leg", 0)}));
        worker_->answerWindow(
            replyTo(worker_->takeWindow(), {test::jumpAt(4.01, "CMJ", "dual_leg", 0)}));
        ASSERT_EQ(provider_->jumpResults().size(), 1u);
    };
    const auto answerAfterTheStop = [&] {
        FullAnalysisReply reply;
        reply.generation = worker_->takeRecording().generation;
        reply.jumps = {test::jumpAt(1.0, "CMJ", "dual_leg", 0),
                       test::jumpAt(4.003, "CMJ", "dual_leg", 1)};
        worker_->answerRecording(reply);
        ASSERT_EQ(provider_->jumpResults().size(), 2u);
    };
    ASSERT_NO_FATAL_FAILURE(recordOneLiveJump());
    provider_->jumpResults()[0]->isArchived = true;
    stopRecording();
    clock_.advance(30ms);
    ASSERT_TRUE(provider_->isAnalysingFullDataset());
    provider_->jumpResults()[0]->tags = {"t-1"};
    ASSERT_NO_FATAL_FAILURE(answerAfterTheStop());
    const JumpList& jumps = provider_->jumpResults();
    EXPECT_FALSE(jumps[0]->isArchived);
    EXPECT_TRUE(jumps[0]->tags.empty());
    EXPECT_TRUE(jumps[1]->isArchived);
    EXPECT_EQ(jumps[1]->tags, std::vector<std::string>{"t-1"});

    ASSERT_NO_FATAL_FAILURE(recordOneLiveJump());
    EXPECT_FALSE(provider_->jumpResults()[0]->isArchived);
    stopRecording();
    clock_.advance(30ms);
    ASSERT_NO_FATAL_FAILURE(answerAfterTheStop());
    for (const auto& jump : provider_->jumpResults()) {
        EXPECT_FALSE(jump->isArchived);
        EXPECT_TRUE(jump->tags.empty());
    }
}

// A reply that comes in after the container took another recording, before its reset
// reached the provider, belongs to the recording before: it is dropped, and the next
// recording's live page shows no error of the one before.
TEST_F(LiveJumpAnalysisTest, TheNextRecordingStartsWithoutTheResultsOrErrorOfTheOneBefore) {
    startRecording(test::plateAt());
    test::feed(container_, device_, standing(1, 960));
    stopRecording();
    FullAnalysisReply failed;
    failed.generation = worker_->takeRecording().generation;
    failed.error = "No data loaded for analysis";
    worker_->answerRecording(failed);
    ASSERT_EQ(provider_->errorText(), "No data loaded for analysis");
    provider_->triggerFullAnalysis();
    const FullAnalysisRequest pending = worker_->takeRecording();

    container_.startLogging(test::plateAt());
    FullAnalysisReply late;
    late.generation = pending.generation;
    late.jumps = {test::jumpAt(2.0, "CMJ", "dual_leg", 0)};
    worker_->answerRecording(late);
    EXPECT_TRUE(provider_->jumpResults().empty()) << "a reply of the recording before";
    deliverEvents();
    EXPECT_EQ(provider_->errorText(), std::nullopt);
    EXPECT_FALSE(provider_->isAnalysingFullDataset());
}

// --- choosing, saving and comparing ---

class LiveJumpSelectionTest : public LiveJumpAnalysisTest {
  protected:
    // Jumps 0 and 1 are dual CMJs, 2 a dual SJ, 3 a left CMJ, 4 a right CMJ.
    void SetUp() override {
        startRecording(test::plateAt());
        test::feed(container_, device_, standing(1, 960));
        stopRecording();
        FullAnalysisReply reply;
        reply.generation = worker_->takeRecording().generation;
        reply.jumps = {test::jumpAt(2.0), test::jumpAt(4.0), test::jumpAt(6.0, "SJ"),
                       test::jumpAt(8.0, "CMJ", "left_leg"),
                       test::jumpAt(10.0, "CMJ", "right_leg")};
        worker_->answerRecording(reply);
    }
};

TEST_F(LiveJumpSelectionTest, ComparisonTakesTwoJumpsOfOneTypeAndStance) {
    QSignalSpy ready(provider_.get(), &LiveJumpAnalysisProvider::comparisonReady);
    provider_->toggleComparisonMode();
    provider_->toggleJumpForComparison(0);
    EXPECT_FALSE(provider_->canSelectForComparison(2));  // another jump type
    EXPECT_FALSE(provider_->canSelectForComparison(3));  // single-leg against dual
    EXPECT_FALSE(provider_->canSelectForComparison(7));
    provider_->toggleJumpForComparison(2);
    EXPECT_EQ(provider_->comparisonSelection(), std::vector<int>{0});

    provider_->toggleJumpForComparison(1);
    ASSERT_EQ(ready.count(), 1);
    const auto pair = ready.takeFirst().front().value<JumpList>();
    EXPECT_EQ(pair, (JumpList{provider_->jumpResults()[0], provider_->jumpResults()[1]}));
    EXPECT_EQ(provider_->getComparisonSelectionOrder(1), 2);
    EXPECT_EQ(provider_->getComparisonSelectionOrder(2), std::nullopt);

    // A third is refused; deselecting and selecting again emits again.
    EXPECT_FALSE(provider_->canSelectForComparison(4));
    provider_->toggleJumpForComparison(1);
    EXPECT_EQ(ready.count(), 0);
    provider_->toggleJumpForComparison(1);
    EXPECT_EQ(ready.count(), 1);

    // Left against right is allowed: both single-leg. Clearing tells the listeners only when
    // something was selected.
    QSignalSpy changed(provider_.get(), &LiveJumpAnalysisProvider::changed);
    provider_->clearComparisonSelection();
    EXPECT_EQ(changed.count(), 1);
    provider_->clearComparisonSelection();
    EXPECT_EQ(changed.count(), 1);
    provider_->toggleJumpForComparison(3);
    EXPECT_TRUE(provider_->canSelectForComparison(4));

    provider_->toggleComparisonMode();
    EXPECT_FALSE(provider_->comparisonMode());
    EXPECT_TRUE(provider_->comparisonSelection().empty());
}

TEST_F(LiveJumpSelectionTest, SavingLeavesOutArchivedJumpsAndTheChosenJumpFallsBack) {
    EXPECT_EQ(provider_->jumpsToSave().size(), 5u);
    for (const auto& jump : provider_->jumpResults())
        jump->isArchived = true;
    provider_->jumpResults()[3]->isArchived = false;
    EXPECT_EQ(provider_->jumpsToSave(), JumpList{provider_->jumpResults()[3]});
    provider_->jumpResults()[3]->isArchived = true;
    EXPECT_FALSE(provider_->hasDataToSave());

    provider_->setChosenJumpIndex(4);
    EXPECT_EQ(provider_->chosenPlateResults(), provider_->jumpResults()[4]);
    provider_->setChosenJumpIndex(9);
    EXPECT_EQ(provider_->chosenPlateResults(), provider_->jumpResults()[0]);
    EXPECT_EQ(provider_->chosenJumpIndex(), 0);

    // A reset of the container forgets everything.
    provider_->toggleComparisonMode();
    provider_->toggleJumpForComparison(0);
    container_.clearLoggedData();
    deliverEvents();
    EXPECT_TRUE(provider_->jumpResults().empty());
    EXPECT_FALSE(provider_->comparisonMode());
    EXPECT_TRUE(provider_->comparisonSelection().empty());
    EXPECT_EQ(provider_->chosenPlateResults(), nullptr);
}

// --- the real worker thread ---

TEST(LiveJumpAnalysisThread, TheWorkerThreadAnalysesWindowsAndTheWholeRecording) {
    test::qtApplication();
    test::loadJumpDefinitions();
    ForceDataContainer container;
    test::RecordingAnalysisChoice choice;
    LiveJumpAnalysisProvider provider(container, choice);
    QSignalSpy changes(&provider, &LiveJumpAnalysisProvider::changed);

    const synthetic::SyntheticRecording recording = threeJumps();
    const auto device = test::plateAt();
    container.startLogging(device);
    QCoreApplication::processEvents();
    test::feed(container, device, test::samplesOf(recording), 10);
    // The windows come back from the worker one by one.
    while (provider.windowResults().size() < 3 && changes.wait(20'000)) {
    }
    EXPECT_GE(provider.windowResults().size(), 3u);

    container.stopLogging();
    while (!(provider.jumpResults().size() == 3 && !provider.isAnalysingFullDataset() &&
             provider.jumpResults().front()->jumpIndex == 0 &&
             provider.jumpResults().back()->jumpIndex == 2) &&
           changes.wait(20'000)) {
    }
    ASSERT_EQ(provider.jumpResults().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(heightFt(*provider.jumpResults()[i]), recording.jumps[i].jumpHeight, 0.01);
    }
}

}  // namespace
}  // namespace vg
