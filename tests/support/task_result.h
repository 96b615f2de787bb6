#pragma once

#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>

namespace vg::test {

// Awaits a task in a coroutine of its own and keeps what it gave: lets a test start an
// operation that waits (for a dialog, a reply) and look at the outcome once it finished.
template <typename T>
class TaskResult {
  public:
    explicit TaskResult(QCoro::Task<T> task)
        : value_(std::make_shared<std::optional<T>>()), runner_(run(std::move(task), value_)) {}

    bool isDone() const { return value_->has_value(); }
    const T& value() const { return **value_; }

  private:
    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> value) {
        *value = co_await std::move(task);
    }

    std::shared_ptr<std::optional<T>> value_;
    QCoro::Task<> runner_;
};

template <>
class TaskResult<void> {
  public:
    explicit TaskResult(QCoro::Task<> task)
        : done_(std::make_shared<bool>(false)), runner_(run(std::move(task), done_)) {}

    bool isDone() const { return *done_; }

  private:
    static QCoro::Task<> run(QCoro::Task<> task, std::shared_ptr<bool> done) {
        co_await std::move(task);
        *done = true;
    }

    std::shared_ptr<bool> done_;
    QCoro::Task<> runner_;
};

}  // namespace vg::test
