#pragma once

#include <string>

namespace vg {

// The name of this computer as the cloud registries record it ("pc_name").
class ComputerName {
  public:
    // The environment variable COMPUTERNAME (set on Windows); where it is unset or empty, the
    // host name; only then "Unknown-PC".
    static std::string get();
};

}  // namespace vg
