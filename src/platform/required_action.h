#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vg {

// An action a view is handed by whoever builds it: a press that opens a dialog, pushes a page,
// saves or exports. It has no default, so a services struct that leaves one out does not
// compile, and an empty function is refused as soon as the struct is built. A view's action
// that defaulted to "do nothing" is how a button that does nothing reaches the application.
template <class Signature>
class RequiredAction;

template <class R, class... Args>
class RequiredAction<R(Args...)> {
  public:
    using Function = std::function<R(Args...)>;

    template <class F>
    requires(std::is_constructible_v<Function, F> &&
             !std::is_same_v<std::remove_cvref_t<F>, RequiredAction> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t>)
        RequiredAction(F&& action)  // NOLINT(google-explicit-constructor): filled like a function
        : action_(std::forward<F>(action)) {
        if (!action_)
            throw std::invalid_argument("A view was built without one of its actions");
    }
    RequiredAction(std::nullptr_t) = delete;

    R operator()(Args... args) const { return action_(std::forward<Args>(args)...); }
    const Function& function() const { return action_; }

  private:
    Function action_;
};

}  // namespace vg
