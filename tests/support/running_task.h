#pragma once

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/failure.h"

namespace vg::test {

// A task started by a test that waits on real events (a child process, a socket): the test
// processes Qt's events until the task has ended and then reads its value or failure.
// Destroying it before the end destroys the task.
template <typename T>
class RunningTask {
  public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    explicit RunningTask(QCoro::Task<T> task)
        : state_(std::make_shared<State>()), runner_(run(std::move(task), state_)) {}

    bool isDone() const { return state_->done; }

    // Processes events until the task has ended or `limit` of real time has passed (a guard
    // against a hung test, not a timing); true when it ended.
    bool waitUntilDone(std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        const QDeadlineTimer deadline(limit);
        while (!state_->done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return state_->done;
    }

    bool failed() const { return state_->error != nullptr; }
    // The failure's full text form ("Exception: …"), empty when the task did not fail.
    std::string errorText() const { return failureText(state_->error); }
    // The task's value; rethrows its failure.
    const Value& value() const {
        if (state_->error)
            std::rethrow_exception(state_->error);
        return *state_->value;
    }

  private:
    struct State {
        bool done = false;
        std::optional<Value> value;
        std::exception_ptr error;
    };

    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value = std::monostate{};
            } else {
                state->value = co_await std::move(task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }

    std::shared_ptr<State> state_;
    QCoro::Task<> runner_;
};

// Processes events until the condition holds or `limit` of real time has passed.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const QDeadlineTimer deadline(limit);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return condition();
}

}  // namespace vg::test
