// The background analysis runner on a worker the test drives: one job at a time, the newest
// waiting job replacing older ones, and replies of an older generation dropped.
#include "live/background_analysis_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/manual_analysis_job_executor.h"
#include "support/qt_application.h"

namespace vg {
namespace {

class BackgroundAnalysisRunnerTest : public testing::Test {
  protected:
    BackgroundAnalysisRunnerTest() {
        test::qtApplication();
        auto executor = std::make_unique<test::ManualAnalysisJobExecutor>();
        worker_ = executor.get();
        runner_ = std::make_unique<BackgroundAnalysisRunner>(std::move(executor));
    }

    // A job that records on the worker that it ran and, when applied, what it computed.
    void submitValue(int value) {
        runner_->submit([this, value]() -> BackgroundAnalysisRunner::Apply {
            ran_.push_back(value);
            return [this, value] { applied_.push_back(value); };
        });
    }

    test::ManualAnalysisJobExecutor* worker_ = nullptr;
    std::unique_ptr<BackgroundAnalysisRunner> runner_;
    std::vector<int> ran_;
    std::vector<int> applied_;
};

TEST_F(BackgroundAnalysisRunnerTest, RunsOneJobAtATimeAndTheNewestWaitingOneReplacesOlderOnes) {
    submitValue(1);
    submitValue(2);
    submitValue(3);
    submitValue(4);
    // Only the first went to the worker; one job waits, the newest.
    EXPECT_EQ(worker_->jobs.size(), 1u);
    EXPECT_TRUE(runner_->isRunning());
    EXPECT_TRUE(runner_->hasWaitingJob());

    worker_->runNext();
    EXPECT_EQ(applied_, std::vector<int>{1});
    EXPECT_EQ(worker_->jobs.size(), 1u) << "the waiting job starts when the first is applied";
    worker_->runNext();
    EXPECT_EQ(ran_, (std::vector<int>{1, 4}));
    EXPECT_EQ(applied_, (std::vector<int>{1, 4}));
    EXPECT_FALSE(runner_->isRunning());
    EXPECT_FALSE(runner_->hasWaitingJob());
}

TEST_F(BackgroundAnalysisRunnerTest, ARepliesAfterAnInvalidationIsDroppedAndTheWaitingJobWithIt) {
    // A reset, a clear, a stop or a synchronous analysis of newer state invalidates.
    submitValue(1);
    submitValue(2);
    runner_->invalidate();
    EXPECT_FALSE(runner_->hasWaitingJob());
    worker_->runNext();
    EXPECT_EQ(ran_, std::vector<int>{1});
    EXPECT_TRUE(applied_.empty());
    EXPECT_TRUE(worker_->jobs.empty());

    // The next job belongs to the new generation and is applied.
    submitValue(3);
    worker_->runNext();
    EXPECT_EQ(applied_, std::vector<int>{3});
}

TEST_F(BackgroundAnalysisRunnerTest, AJobSubmittedAfterAnInvalidationWhileAnOldOneRunsIsApplied) {
    submitValue(1);
    runner_->invalidate();
    submitValue(2);
    worker_->runAll();
    EXPECT_EQ(applied_, std::vector<int>{2});
}

TEST_F(BackgroundAnalysisRunnerTest, FailuresOfTheWorkReachTheHandlerOnTheUiThreadUnlessStale) {
    std::vector<std::string> failures;
    const auto failing = []() -> BackgroundAnalysisRunner::Apply {
        throw std::runtime_error("channels of different lengths");
    };
    const auto record = [&failures](const std::string& message) { failures.push_back(message); };
    runner_->submit(failing, record);
    worker_->runNext();
    EXPECT_EQ(failures, std::vector<std::string>{"channels of different lengths"});

    runner_->submit(failing, record);
    runner_->invalidate();
    worker_->runNext();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(BackgroundAnalysisRunnerTest, AnApplyThatThrowsStaysInsideTheRunner) {
    runner_->submit([]() -> BackgroundAnalysisRunner::Apply {
        return [] { throw std::runtime_error("record could not be built"); };
    });
    EXPECT_NO_THROW(worker_->runNext());
    submitValue(5);
    worker_->runNext();
    EXPECT_EQ(applied_, std::vector<int>{5});
}

TEST_F(BackgroundAnalysisRunnerTest, AnInlineWorkerAppliesBeforeSubmitReturns) {
    BackgroundAnalysisRunner inlineRunner(std::make_unique<InlineAnalysisJobExecutor>());
    int applied = 0;
    inlineRunner.submit(
        [&applied]() -> BackgroundAnalysisRunner::Apply { return [&applied] { ++applied; }; });
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(inlineRunner.isRunning());
}

}  // namespace
}  // namespace vg
