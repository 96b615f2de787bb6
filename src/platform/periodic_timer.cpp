#include "platform/periodic_timer.h"

namespace vg {

// Shared with the scheduled ticks, so a tick that falls due after the timer is gone finds it
// inactive instead of a destroyed object. The generation tells a restarted timer's ticks from
// those of its earlier run.
struct PeriodicTimer::State {
    Clock& clock;
    std::chrono::milliseconds interval;
    std::function<void()> action;
    bool active = false;
    std::uint64_t generation = 0;
};

PeriodicTimer::PeriodicTimer(Clock& clock, std::chrono::milliseconds interval)
    : state_(std::make_shared<State>(State{clock, interval, {}})) {}

PeriodicTimer::~PeriodicTimer() {
    stop();
}

void PeriodicTimer::start(std::function<void()> action) {
    state_->action = std::move(action);
    state_->active = true;
    schedule(state_, ++state_->generation);
}

void PeriodicTimer::stop() {
    state_->active = false;
    ++state_->generation;
}

bool PeriodicTimer::isActive() const {
    return state_->active;
}

void PeriodicTimer::schedule(const std::shared_ptr<State>& state, std::uint64_t generation) {
    state->clock.callAfter(state->interval, nullptr, [state, generation] {
        if (!state->active || state->generation != generation)
            return;
        // A copy: the action may restart the timer with another action while it runs.
        const std::function<void()> action = state->action;
        action();
        if (state->active && state->generation == generation)
            schedule(state, generation);
    });
}

}  // namespace vg
