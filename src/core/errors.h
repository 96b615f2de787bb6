#pragma once

#include <stdexcept>
#include <string>

namespace vg {

// A stored or received value has the wrong JSON type ("type error" of the records' readers).
class TypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An argument outside what an operation accepts (an unknown unit text, an unknown column).
class ArgumentError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// An operation called in a state that does not allow it ("No element", "No data loaded").
class StateError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Text that cannot be read as the format it claims to be (a malformed CSV line or number).
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vg
