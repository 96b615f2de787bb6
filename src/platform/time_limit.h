#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/clock.h"
#include "platform/completion.h"

namespace vg {

namespace detail {

template <typename T>
struct RaceOutcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
};

template <typename T>
using RaceFinish = Completion<std::shared_ptr<RaceOutcome<T>>>;

template <typename T>
QCoro::Task<> runRacer(QCoro::Task<T> task, RaceFinish<T> finish) {
    auto outcome = std::make_shared<RaceOutcome<T>>();
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    finish.complete(std::move(outcome));
}

}  // namespace detail

// Waits for `task` at most `limit` of the clock's time. When the task ends first, its value or
// failure passes on; when the time runs out first, the failure `timeoutError` makes is thrown
// and the task is left to end by itself, its outcome dropped. So a task that may outlive the
// wait must hold what it uses (no references into the waiting coroutine's frame).
template <typename T>
QCoro::Task<T> withTimeLimit(Clock& clock, QCoro::Task<T> task, std::chrono::milliseconds limit,
                             std::function<std::exception_ptr()> timeoutError) {
    detail::RaceFinish<T> finish;
    // Runs detached once this frame ends, should the time run out first.
    QCoro::Task<> racer = detail::runRacer<T>(std::move(task), finish);
    if (!finish.isCompleted()) {
        clock.callAfter(limit, nullptr, [finish, timeoutError = std::move(timeoutError)] {
            auto outcome = std::make_shared<detail::RaceOutcome<T>>();
            outcome->error = timeoutError();
            finish.complete(std::move(outcome));
        });
    }
    const std::shared_ptr<detail::RaceOutcome<T>> outcome = co_await finish;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome->value);
}

}  // namespace vg
