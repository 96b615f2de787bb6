/*
 * Turns caught exceptions into text. The functions taking an exception_ptr share one helper, which
 * rethrows the failure to learn its type and passes it to a formatter, while shownFailureText
 * works purely on finished text and strips type words from it.
 */
#include "platform/failure.h"

#include "core/errors.h"

namespace vg {

namespace {

// What `describe` says of the caught std::exception, `other` for any other failure, empty for
// none.
template <typename Describe>
std::string describeFailure(const std::exception_ptr& failure, Describe describe,
                            const char* other) {
    if (!failure)
        return {};
    // An exception_ptr can't be inspected directly, so the failure is thrown again here and caught
    // by type.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return other;
    }
}

}  // namespace

std::string failureText(const std::exception& failure) {
    // The casts also match derived classes, so an HttpTimeoutError reads "TimeoutException: ..."
    // without a case of its own.
    if (dynamic_cast<const ArgumentError*>(&failure) != nullptr)
        return std::string("Invalid argument(s): ") + failure.what();
    if (dynamic_cast<const StateError*>(&failure) != nullptr)
        return std::string("Bad state: ") + failure.what();
    if (dynamic_cast<const TimeoutFailure*>(&failure) != nullptr)
        return std::string("TimeoutException: ") + failure.what();
    return std::string("Exception: ") + failure.what();
}

std::string failureText(const std::exception_ptr& failure) {
    return describeFailure(
        failure, [](const std::exception& e) { return failureText(e); },
        "Exception: unknown failure");
}

std::string shownFailureText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        // Tested on the output, not the input: after a dropped prefix the position still opens a
        // part, so "Exception: Exception: x" shrinks to "x". "Bad state: Exception: x" becomes
        // "Bad state: x", as other prefixes stay.
        const bool opensPart =
            shown.empty() || shown.ends_with(": ") || shown.back() == '(' || shown.back() == '\n';
        bool dropped = false;
        for (const std::string_view type :
             {std::string_view("Exception: "), std::string_view("TimeoutException: ")}) {
            if (opensPart && text.starts_with(type)) {
                text.remove_prefix(type.size());
                dropped = true;
                break;
            }
        }
        if (!dropped) {
            shown.push_back(text.front());
            text.remove_prefix(1);
        }
    }
    return shown;
}

// Outside a catch block there is no current exception, and the result is empty.
std::string currentFailureText() {
    return failureText(std::current_exception());
}

std::string failureMessage(const std::exception_ptr& failure) {
    return describeFailure(
        failure, [](const std::exception& e) { return std::string(e.what()); }, "unknown failure");
}

}  // namespace vg
