#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/failure.h"

namespace vg::test {

// How a task a test started ended, or that it has not yet.
template <typename T>
struct TaskOutcome {
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;
    // Clock time from the start of the run to the end of the task (runOnClock only).
    std::chrono::milliseconds took{0};

    bool failed() const { return error != nullptr; }
    // The failure's message, empty when the task did not fail.
    std::string errorText() const { return failureMessage(error); }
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

}  // namespace vg::test
