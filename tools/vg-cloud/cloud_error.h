#pragma once

#include <stdexcept>

namespace vg::cloud {

// A failure of the server itself (its data folder, seed, fault rules or port), with a message
// for the person who started it.
class CloudError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vg::cloud
