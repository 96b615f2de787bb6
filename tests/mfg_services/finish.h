#pragma once

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/failure.h"
#include "support/task_result.h"

namespace vg::test {

// How a task ended: its value, or its failure's full text form.
template <typename T>
struct Finished {
    std::optional<T> value;
    std::string error;
};

template <typename T>
QCoro::Task<Finished<T>> captureOutcome(QCoro::Task<T> task) {
    Finished<T> result;
    try {
        result.value = co_await std::move(task);
    } catch (...) {
        result.error = currentFailureText();
    }
    co_return result;
}

inline QCoro::Task<Finished<bool>> captureVoidOutcome(QCoro::Task<> task) {
    Finished<bool> result;
    try {
        co_await std::move(task);
        result.value = true;
    } catch (...) {
        result.error = currentFailureText();
    }
    co_return result;
}

// Runs a task that waits on nothing outside the test to its end.
template <typename T>
Finished<T> finish(QCoro::Task<T> task) {
    TaskResult<Finished<T>> result(captureOutcome(std::move(task)));
    EXPECT_TRUE(result.isDone());
    return result.isDone() ? result.value() : Finished<T>{};
}

inline Finished<bool> finishVoid(QCoro::Task<> task) {
    TaskResult<Finished<bool>> result(captureVoidOutcome(std::move(task)));
    EXPECT_TRUE(result.isDone());
    return result.isDone() ? result.value() : Finished<bool>{};
}

}  // namespace vg::test
