#include "platform/failure.h"

#include "core/errors.h"

namespace vg {

std::string failureText(const std::exception& failure) {
    if (dynamic_cast<const ArgumentError*>(&failure) != nullptr)
        return std::string("Invalid argument(s): ") + failure.what();
    if (dynamic_cast<const StateError*>(&failure) != nullptr)
        return std::string("Bad state: ") + failure.what();
    if (dynamic_cast<const TimeoutFailure*>(&failure) != nullptr)
        return std::string("TimeoutException: ") + failure.what();
    return std::string("Exception: ") + failure.what();
}

std::string failureText(const std::exception_ptr& failure) {
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return failureText(e);
    } catch (...) {
        return "Exception: unknown failure";
    }
}

std::string currentFailureText() {
    return failureText(std::current_exception());
}

}  // namespace vg
