#include "calibration/detached_task.h"

#include "core/debug_log.h"
#include "platform/failure.h"

namespace vg {
namespace {

QCoro::Task<> guarded(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        DebugLog::write("Calibration", "Unexpected failure: " + currentFailureText());
    }
}

}  // namespace

void runDetached(QCoro::Task<> task) {
    // A task that has not finished keeps running when its handle goes.
    const QCoro::Task<> running = guarded(std::move(task));
}

}  // namespace vg
