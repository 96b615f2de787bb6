#include "platform/run_detached.h"

#include <exception>

#include "core/debug_log.h"

namespace vg {

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, std::string component, std::string what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        DebugLog::write(component, what + " failed: " + e.what());
    } catch (...) {
        DebugLog::write(component, what + " failed");
    }
}

}  // namespace

void runDetached(QCoro::Task<> task, std::string component, std::string what) {
    // The returned task may go: a coroutine left unawaited runs on and frees itself.
    [[maybe_unused]] auto running = guarded(std::move(task), std::move(component), std::move(what));
}

}  // namespace vg
