#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <functional>
#include <memory>

#include "support/manual_clock.h"
#include "support/task_outcome.h"

namespace vg::test {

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
