#pragma once

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "platform/event_wait.h"
#include "platform/failure.h"
#include "support/task_outcome.h"

namespace vg::test {

// A task started by a test that waits on real events (a child process, a socket): the test
// processes Qt's events until the task has ended and then reads its value or failure.
// Destroying it before the end destroys the task.
template <typename T>
class RunningTask {
  public:
    using Value = OutcomeValue<T>;

    explicit RunningTask(QCoro::Task<T> task)
        : outcome_(std::make_shared<TaskOutcome<Value>>()),
          runner_(awaitInto(std::move(task), outcome_)) {}

    bool isDone() const { return outcome_->finished; }

    // Processes events until the task has ended or `limit` of real time has passed (a guard
    // against a hung test, not a timing); true when it ended.
    bool waitUntilDone(std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        const QDeadlineTimer deadline(limit);
        while (!outcome_->finished && !deadline.hasExpired())
            processEventsOrWait(std::chrono::milliseconds(20));
        return outcome_->finished;
    }

    bool failed() const { return outcome_->failed(); }
    // The failure's full text form ("Exception: …"), empty when the task did not fail.
    std::string errorText() const { return failureText(outcome_->error); }
    // The task's value; rethrows its failure.
    const Value& value() const {
        if (outcome_->error)
            std::rethrow_exception(outcome_->error);
        return *outcome_->value;
    }

  private:
    std::shared_ptr<TaskOutcome<Value>> outcome_;
    QCoro::Task<> runner_;
};

// Processes events until the condition holds or `limit` of real time has passed.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const QDeadlineTimer deadline(limit);
    while (!condition() && !deadline.hasExpired())
        processEventsOrWait(std::chrono::milliseconds(20));
    return condition();
}

}  // namespace vg::test
