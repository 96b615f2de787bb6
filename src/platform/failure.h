#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vg {

// A failure raised with a message, as the manufacturing tools and their screens report it: its
// text form is "Exception: " followed by the message. A failure that wraps another one embeds
// the inner failure's full text form in its message, so prefixes nest
// ("Failed to program device: Exception: Device is locked …").
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A wait that ran out of time; its text form is "TimeoutException: " followed by the message.
class TimeoutFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The full text form of a caught failure: "Invalid argument(s): " for an argument error,
// "Bad state: " for a state error, "TimeoutException: " for a time-out and "Exception: " for
// every other failure, each followed by the failure's message.
std::string failureText(const std::exception& failure);
std::string failureText(const std::exception_ptr& failure);

// A failure text as the user sees it: the reason without the programmer's type words. Every
// "Exception: " and "TimeoutException: " that opens the text or one of its nested parts (after
// ": ", an opening parenthesis or a line break) is dropped: "Error: Failed to save (Exception:
// Network error)" shows as "Error: Failed to save (Network error)".
std::string shownFailureText(std::string_view text);

// The failure currently being handled (call inside a catch block).
std::string currentFailureText();

// The message of a caught failure alone, without the prefix of its text form, as the device
// link's logs and dialogs show it; "unknown failure" for one that is no std::exception, empty
// for none.
std::string failureMessage(const std::exception_ptr& failure);

}  // namespace vg
