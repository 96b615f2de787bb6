// The names crash reports give the device link's failures.
#include "device/device_errors.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace vg {
namespace {

TEST(DeviceErrorsTest, EveryFailureIsReportedUnderItsKind) {
    // Each failure travels as an exception_ptr, so its kind has to be found from the stored
    // exception. Other standard exceptions share the name "Exception"; a thrown value that is no
    // exception, here the int 7, becomes "UnknownError".
    const std::pair<std::exception_ptr, const char*> cases[] = {
        {std::make_exception_ptr(TimeoutError("late")), "TimeoutError"},
        {std::make_exception_ptr(DeviceError("refused")), "DeviceError"},
        {std::make_exception_ptr(StateError("closed")), "StateError"},
        {std::make_exception_ptr(ArgumentError("bad rate")), "ArgumentError"},
        {std::make_exception_ptr(FormatError("bad packet")), "FormatError"},
        {std::make_exception_ptr(std::runtime_error("other")), "Exception"},
        {std::make_exception_ptr(7), "UnknownError"},
    };
    // Each error class is reported under its own name and not under that of a more general one.
    for (const auto& [failure, kind] : cases)
        EXPECT_EQ(failureType(failure), kind);
}

}  // namespace
}  // namespace vg
