/*
 * Keeps scheduled actions in an unsorted list, from which advance() repeatedly runs the earliest
 * until none is due within the step.
 */
#include "support/manual_clock.h"

#include <algorithm>

namespace vg::test {

void ManualClock::callAfter(std::chrono::milliseconds delay, QObject* context,
                            std::function<void()> action) {
    pending_.push_back({now_ + std::max(delay, std::chrono::milliseconds(0)), nextOrder_++,
                        context != nullptr, context, std::move(action)});
}

void ManualClock::advance(std::chrono::milliseconds step) {
    const std::chrono::milliseconds target = now_ + step;
    for (;;) {
        const auto next = std::min_element(
            pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == pending_.end() || next->due > target) {
            break;
        }
        // Taken out before it runs, since the action may call callAfter() and so reallocate
        // pending_.
        Pending due = std::move(*next);
        pending_.erase(next);
        now_ = due.due;
        // A context destroyed meanwhile has nulled its QPointer, and its action is dropped.
        if (!due.hasContext || due.context) {
            due.action();
        }
    }
    now_ = target;
}

}  // namespace vg::test
