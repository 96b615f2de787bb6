#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "support/manual_clock.h"

namespace vg::test {

// How a task driven by a manual clock ended.
template <typename T>
struct TaskOutcome {
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;
    // Clock time from the start of the run to the end of the task.
    std::chrono::milliseconds took{0};

    bool failed() const { return error != nullptr; }
    // The failure's text, empty when the task did not fail.
    std::string errorText() const {
        if (!error)
            return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown failure";
        }
    }
    // True when the task failed with an exception of type E.
    template <typename E>
    bool failedWith() const {
        if (!error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

template <typename T>
using OutcomeValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Awaits the task and keeps how it ended in `out`.
template <typename T>
QCoro::Task<> awaitInto(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<OutcomeValue<T>>> out) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value = std::monostate{};
        } else {
            out->value = co_await std::move(task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->finished = true;
}

// The tasks a test started and left running: each runs on by itself (the test moves the
// clock or the events), and its outcome is read once it has ended. Destroying the keeper
// destroys the tasks still running.
class StartedTasks {
  public:
    template <typename T>
    std::shared_ptr<TaskOutcome<OutcomeValue<T>>> start(QCoro::Task<T> task) {
        auto outcome = std::make_shared<TaskOutcome<OutcomeValue<T>>>();
        runners_.push_back(awaitInto(std::move(task), outcome));
        return outcome;
    }

  private:
    std::vector<QCoro::Task<>> runners_;
};

// Advances the clock one millisecond at a time until the task has ended, running
// `eachStep` before every step (a test moves bytes over a real line there). Gives up after
// `limit` of clock time; the outcome then reads not finished.
template <typename T>
TaskOutcome<OutcomeValue<T>> runOnClock(
    ManualClock& clock, QCoro::Task<T> task, const std::function<void()>& eachStep = {},
    std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    using namespace std::chrono_literals;
    auto out = std::make_shared<TaskOutcome<OutcomeValue<T>>>();
    const QDateTime start = clock.now();
    QCoro::Task<> runner = awaitInto(std::move(task), out);
    while (!out->finished && std::chrono::milliseconds(start.msecsTo(clock.now())) < limit) {
        if (eachStep)
            eachStep();
        clock.advance(1ms);
    }
    out->took = std::chrono::milliseconds(start.msecsTo(clock.now()));
    return *out;
}

}  // namespace vg::test
