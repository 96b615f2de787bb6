#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace vg {

// A result that arrives later, awaited by one coroutine: `co_await completion` suspends until
// complete() is called (or returns at once when it already was). Copies share the result.
// complete() resumes the waiting coroutine right away, so call it last, with the caller's own
// state already settled.
template <typename T>
class Completion {
  public:
    Completion() : state_(std::make_shared<State>()) {}

    // Stores the result and resumes the waiting coroutine. Only the first call counts.
    void complete(T value) const {
        if (state_->value) {
            return;
        }
        state_->value = std::move(value);
        if (auto waiter = std::exchange(state_->waiter, {})) {
            waiter.resume();
        }
    }

    bool isCompleted() const { return state_->value.has_value(); }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { state_->waiter = waiter; }
    T await_resume() const { return *state_->value; }

  private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> state_;
};

}  // namespace vg
