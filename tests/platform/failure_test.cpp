// The text form of caught failures and how wrapped failures nest their prefixes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/errors.h"
#include "platform/failure.h"

namespace vg {
namespace {

// The prefix follows from the type of the failure, and the message comes after it unchanged.
TEST(FailureTextTest, EachKindOfFailureHasItsPrefix) {
    EXPECT_EQ(failureText(Failure("Device not found")), "Exception: Device not found");
    EXPECT_EQ(failureText(ArgumentError("Current gain must be positive: 0.0")),
              "Invalid argument(s): Current gain must be positive: 0.0");
    EXPECT_EQ(failureText(StateError("No element")), "Bad state: No element");
    EXPECT_EQ(failureText(TimeoutFailure("No reply within 30 seconds")),
              "TimeoutException: No reply within 30 seconds");
    // Failures of other libraries read as plain failures.
    EXPECT_EQ(failureText(std::runtime_error("boom")), "Exception: boom");
    // A null exception pointer means there is no failure, and it gives an empty text.
    EXPECT_EQ(failureText(std::exception_ptr()), "");
}

// What the screens show: the reason, without the type words at the start of each nested part.
TEST(FailureTextTest, ShownTextsDropTheTypeWordsOfEveryNestedPart) {
    // "Exception: " and "TimeoutException: " are dropped at the start of the text and after a
    // colon, an opening bracket or a line break. "Error: " and "Bad state: " stay. In "Unhandled
    // Exception: text" the word follows another word and opens no part, so it stays too.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Exception: No STLink device found", "No STLink device found"},
        {"Error: Exception: No STLink device found", "Error: No STLink device found"},
        {"Failed to select firmware option: Exception: Image missing",
         "Failed to select firmware option: Image missing"},
        {"Error: Failed to save (Exception: Network error)",
         "Error: Failed to save (Network error)"},
        {"Error during firmware update: Exception: Error writing packet: TimeoutException: "
         "No reply",
         "Error during firmware update: Error writing packet: No reply"},
        // Only where a part opens: a word that merely ends in it stays.
        {"Unhandled Exception: text, MyException: kept",
         "Unhandled Exception: text, MyException: kept"},
        {"Missing required firmware files!\n\nException: CRITICAL: no partition table",
         "Missing required firmware files!\n\nCRITICAL: no partition table"},
        {"Bad state: No element", "Bad state: No element"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(shownFailureText(text), shown) << text;
}

TEST(FailureTextTest, TheMessageAloneHasNoPrefix) {
    EXPECT_EQ(failureMessage(std::make_exception_ptr(StateError("No element"))), "No element");
    // C++ can throw values that are not exceptions, such as this int; they carry no message, so a
    // fixed text stands in.
    EXPECT_EQ(failureMessage(std::make_exception_ptr(42)), "unknown failure");
    EXPECT_EQ(failureMessage(std::exception_ptr()), "");
}

TEST(FailureTextTest, WrappersNestTheInnerTextForm) {
    std::string text;
    try {
        try {
            throw Failure("Device is locked and cannot be reprogrammed");
        } catch (...) {
            // currentFailureText() reads the exception being handled, so it has to be called
            // inside the catch block. The text it returns already has its prefix, which becomes
            // part of the new message.
            throw Failure("Failed to program device: " + currentFailureText());
        }
    } catch (...) {
        // This level adds its words to a string and throws nothing, so it contributes no
        // "Exception: " of its own. Two throws therefore leave exactly two such prefixes in the
        // result.
        text = "Failed to program device: " + currentFailureText();
    }
    EXPECT_EQ(text,
              "Failed to program device: Exception: Failed to program device: Exception: Device "
              "is locked and cannot be reprogrammed");
}

}  // namespace
}  // namespace vg
