#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/failure.h"

namespace vg {

// A conversation with a device failed: it did not answer, or answered something malformed.
// The text is the one shown to the user ("Failed to fetch metadata").
class DeviceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A device did not finish within the time it is given ("Failed to discard whole serial
// buffer"). Callers that tell "not responding" from other failures look for this type.
class TimeoutError : public DeviceError {
  public:
    using DeviceError::DeviceError;
};

// The failure's kind, as crash reports name it ("DeviceError", "TimeoutError", "StateError").
std::string failureType(const std::exception_ptr& failure);

}  // namespace vg
