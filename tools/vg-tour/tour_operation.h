#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>

#include "tour.h"

namespace vg::tour {

// An operation of the application started by a step's action and awaited by its check.
struct Operation {
    bool done = false;
    QString failure;
};

inline QCoro::Task<> runOperation(QCoro::Task<> task, std::shared_ptr<Operation> operation) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        operation->failure = QString::fromUtf8(e.what());
    }
    operation->done = true;
}

// Starts the operation; it runs on by itself and records its end.
inline void track(QCoro::Task<> task, const std::shared_ptr<Operation>& operation) {
    [[maybe_unused]] auto running = runOperation(std::move(task), operation);
}

// Waits for the operation's end; its failure, or `silence` when it did not end in time.
inline QString waitFor(const std::shared_ptr<Operation>& operation, int milliseconds,
                       const QString& silence) {
    if (!Tour::waitUntil([&] { return operation->done; }, milliseconds))
        return silence;
    return operation->failure;
}

}  // namespace vg::tour
