/*
 * Builds a log entry from JSON by overwriting a default-constructed record field by field, so a
 * member the input lacks, or input that is no object, leaves the defaults standing.
 */
#include "device/serial_number_for_cloud.h"

namespace vg {
namespace {

void readText(const nlohmann::json& json, const char* key, std::string& target) {
    if (!json.is_object())
        return;
    const auto it = json.find(key);
    if (it == json.end())
        return;
    // A boolean, array or nested object matches neither branch and leaves the default too.
    if (it->is_string())
        target = it->get<std::string>();
    else if (it->is_number())
        target = it->dump();
}

}  // namespace

SerialNumberForCloud SerialNumberForCloud::fromJson(const nlohmann::json& json) {
    SerialNumberForCloud record;
    readText(json, "serial_number", record.serialNumber);
    readText(json, "timestamp", record.timestamp);
    readText(json, "user_email", record.userEmail);
    readText(json, "pc_name", record.pcName);
    return record;
}

}  // namespace vg
