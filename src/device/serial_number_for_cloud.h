#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vg {

// One entry of the cloud's log of issued serial numbers.
class SerialNumberForCloud {
  public:
    std::string serialNumber;
    std::string timestamp;
    std::string userEmail = "unknown";
    std::string pcName = "unknown";

    // Reads "serial_number", "timestamp", "user_email" and "pc_name". Missing or null members
    // keep the defaults (empty serial and time stamp, "unknown" user and PC); a number is
    // taken as its text.
    static SerialNumberForCloud fromJson(const nlohmann::json& json);
};

}  // namespace vg
