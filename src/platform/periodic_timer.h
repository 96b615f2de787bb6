#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace vg {

// A repeating action on the injectable clock: the action runs every interval while the timer
// is active. Stopping it, or destroying it, drops the ticks still scheduled; an action may stop
// or restart its own timer. Runs on the thread of its clock's event loop.
class PeriodicTimer {
  public:
    PeriodicTimer(Clock& clock, std::chrono::milliseconds interval);
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Starts the ticks with this action, the first one interval from now. A running timer is
    // restarted with the new action.
    void start(std::function<void()> action);
    void stop();
    bool isActive() const;

  private:
    struct State;
    static void schedule(const std::shared_ptr<State>& state, std::uint64_t generation);

    std::shared_ptr<State> state_;
};

}  // namespace vg
