#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <memory>
#include <stdexcept>

#include "platform/time_limit.h"

namespace vg {

// The work's owner went while the work waited: the work ends there and then, while what it
// points at is still there, and whatever it waited for runs on by itself, its outcome dropped.
class OwnerGone : public std::runtime_error {
  public:
    OwnerGone() : std::runtime_error("ended with its owner") {}
};

// Waits for `task` for as long as `owner` lives. When the task ends first, its value or failure
// passes on; when the owner goes first (or has gone), OwnerGone is thrown as it is being
// destroyed. So a task that may outlive the wait must hold what it uses (no references into the
// waiting coroutine's frame).
template <typename T>
QCoro::Task<T> whileOwned(QPointer<QObject> owner, QCoro::Task<T> task) {
    if (!owner)
        throw OwnerGone();
    detail::RaceFinish<T> finish;
    // Runs detached once this frame ends, should the owner go first.
    QCoro::Task<> racer = detail::runRacer<T>(std::move(task), finish);
    QMetaObject::Connection gone;
    if (!finish.isCompleted()) {
        gone = QObject::connect(owner.data(), &QObject::destroyed, [finish] {
            auto outcome = std::make_shared<detail::RaceOutcome<T>>();
            outcome->error = std::make_exception_ptr(OwnerGone());
            finish.complete(std::move(outcome));
        });
    }
    const std::shared_ptr<detail::RaceOutcome<T>> outcome = co_await finish;
    QObject::disconnect(gone);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*outcome->value);
}

}  // namespace vg
