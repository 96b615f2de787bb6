// The text form of caught failures and how wrapped failures nest their prefixes.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "platform/failure.h"

namespace vg {
namespace {

TEST(FailureTextTest, EachKindOfFailureHasItsPrefix) {
    EXPECT_EQ(failureText(Failure("Device not found")), "Exception: Device not found");
    EXPECT_EQ(failureText(ArgumentError("Current gain must be positive: 0.0")),
              "Invalid argument(s): Current gain must be positive: 0.0");
    EXPECT_EQ(failureText(StateError("No element")), "Bad state: No element");
    EXPECT_EQ(failureText(TimeoutFailure("No reply within 30 seconds")),
              "TimeoutException: No reply within 30 seconds");
    // Failures of other libraries read as plain failures.
    EXPECT_EQ(failureText(std::runtime_error("boom")), "Exception: boom");
    EXPECT_EQ(failureText(std::exception_ptr()), "");
}

TEST(FailureTextTest, TheMessageAloneHasNoPrefix) {
    EXPECT_EQ(failureMessage(std::make_exception_ptr(StateError("No element"))), "No element");
    EXPECT_EQ(failureMessage(std::make_exception_ptr(42)), "unknown failure");
    EXPECT_EQ(failureMessage(std::exception_ptr()), "");
}

TEST(FailureTextTest, WrappersNestTheInnerTextForm) {
    std::string text;
    try {
        try {
            throw Failure("Device is locked and cannot be reprogrammed");
        } catch (...) {
            throw Failure("Failed to program device: " + currentFailureText());
        }
    } catch (...) {
        text = "Failed to program device: " + currentFailureText();
    }
    EXPECT_EQ(text,
              "Failed to program device: Exception: Failed to program device: Exception: Device "
              "is locked and cannot be reprogrammed");
}

}  // namespace
}  // namespace vg
