/*
 * Races a task against a limit on a manual clock and checks that whichever ends first decides the
 * outcome: the task's value or exception, or the exception made for the time-out. Small coroutines
 * turn each outcome into a text, so that success and both kinds of failure compare alike. Tasks
 * with a value and tasks without one are both covered.
 */
#include "platform/time_limit.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/completion.h"
#include "support/manual_clock.h"
#include "support/task_result.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

QCoro::Task<int> answerAfter(Clock& clock, std::chrono::milliseconds delay, int value) {
    co_await clock.sleepFor(delay);
    co_return value;
}

QCoro::Task<int> failAfter(Clock& clock, std::chrono::milliseconds delay) {
    co_await clock.sleepFor(delay);
    throw std::runtime_error("refused");
}

// Handed over as a function, so the exception is built by calling it rather than passed in
// ready-made.
std::exception_ptr timedOut() {
    return std::make_exception_ptr(std::runtime_error("timed out"));
}

// Runs the race and records how it ended.
QCoro::Task<std::string> race(Clock& clock, QCoro::Task<int> task) {
    try {
        std::function<std::exception_ptr()> onTimeout = timedOut;
        const int value =
            co_await withTimeLimit(clock, std::move(task), 1000ms, std::move(onTimeout));
        co_return "value " + std::to_string(value);
    } catch (const std::exception& e) {
        co_return std::string(e.what());
    }
}

TEST(TimeLimit, TheFirstToEndDecides) {
    struct Case {
        std::chrono::milliseconds taskTime;
        bool taskFails;
        std::string outcome;
        std::chrono::milliseconds decidedAt;
    };
    // The limit is 1000 ms, so 999 and 1001 lie just on either side of it. The task failing at
    // 5000 ms must still give "timed out" at 1000, its own error coming too late.
    for (const Case& c :
         {Case{0ms, false, "value 7", 0ms}, Case{999ms, false, "value 7", 999ms},
          Case{400ms, true, "refused", 400ms}, Case{1001ms, false, "timed out", 1000ms},
          Case{5000ms, true, "timed out", 1000ms}}) {
        test::ManualClock clock;
        test::TaskResult<std::string> result(race(
            clock, c.taskFails ? failAfter(clock, c.taskTime) : answerAfter(clock, c.taskTime, 7)));
        std::chrono::milliseconds elapsed{0};
        // Steps of 1 ms make the moment of the decision exact. The 0 ms case must be done before
        // the first step, as its expected time is 0. The bound of 10 s ends the loop if a race
        // never finishes.
        while (!result.isDone() && elapsed < 10s) {
            clock.advance(1ms);
            elapsed += 1ms;
        }
        ASSERT_TRUE(result.isDone());
        EXPECT_EQ(result.value(), c.outcome) << c.taskTime.count();
        EXPECT_EQ(clock.steadyTime(), c.decidedAt) << c.taskTime.count();
        // The loser ends by itself later, its outcome dropped.
        clock.advance(10s);
    }
}

QCoro::Task<> waitFor(Completion<bool> signal) {
    co_await signal;
}

QCoro::Task<std::string> raceVoid(Clock& clock, Completion<bool> signal) {
    try {
        // The signal is passed by value, yet completing the test's own object wakes this wait, so
        // the copies share one state.
        QCoro::Task<> waiting = waitFor(signal);
        std::function<std::exception_ptr()> onTimeout = timedOut;
        co_await withTimeLimit(clock, std::move(waiting), 50ms, std::move(onTimeout));
        co_return "done";
    } catch (const std::exception& e) {
        co_return std::string(e.what());
    }
}

TEST(TimeLimit, TasksWithoutValue) {
    test::ManualClock clock;
    Completion<bool> late;
    test::TaskResult<std::string> timedOutRace(raceVoid(clock, late));
    clock.advance(50ms);
    ASSERT_TRUE(timedOutRace.isDone());
    EXPECT_EQ(timedOutRace.value(), "timed out");
    // The task now ends after its race was lost, which must do no harm.
    late.complete(true);

    Completion<bool> early;
    test::TaskResult<std::string> finishedRace(raceVoid(clock, early));
    early.complete(true);
    ASSERT_TRUE(finishedRace.isDone());
    EXPECT_EQ(finishedRace.value(), "done");
    // Lets the limit of the finished race run out as well, after the task has already decided it.
    clock.advance(50ms);
}

}  // namespace
}  // namespace vg
