/*
 * Asks the cloud for serial-number rows, picks a new serial from them, and sends the record of a
 * written one. Listing and proposing both get their rows through fetchRows, while recording builds
 * its request in recordPayload and judges the reply itself. These three coroutines catch failures
 * only to log them and then rethrow the same exception, so a caller can still tell
 * SerialRecordRefused from a call that got no answer.
 */
#include "mfg_services/serial_number_service.h"

#include <string_view>

#include "core/debug_log.h"
#include "mfg_services/cloud_function_caller.h"
#include "mfg_services/cloud_product_key.h"
#include "mfg_services/computer_name.h"
#include "mfg_services/serial_number_generator.h"
#include "platform/failure.h"

namespace vg {

namespace {

// Passed as the row limit when proposing, so a serial outside the rows returned has no influence
// on the proposal.
constexpr int kGeneratorLimit = 1000;

}  // namespace

bool SerialRecordRefused::alreadyRecorded() const {
    // Only the end of the message counts: "X is already recorded" matches, while the same text
    // with a full stop after it does not. SerialRecordKeeper relies on this to tell a duplicate
    // from other refusals.
    return std::string_view(what()).ends_with(" is already recorded");
}

QCoro::Task<std::vector<SerialNumberForCloud>> SerialNumberService::getRecentSerialNumbers(
    DeviceType deviceType, int limit) {
    try {
        const nlohmann::ordered_json rows = co_await fetchRows(deviceType, limit);
        std::vector<SerialNumberForCloud> records;
        for (const auto& row : rows) {
            // One malformed row fails the whole listing, whereas getNextSerialNumber passes over
            // such rows.
            if (!row.is_object())
                throw Failure("A serial-number record is not an object: " + row.dump());
            records.push_back(SerialNumberForCloud::fromJson(nlohmann::json(row)));
        }
        co_return records;
    } catch (...) {
        DebugLog::write("Error getting serial numbers: " + currentFailureText());
        throw;
    }
}

QCoro::Task<nlohmann::ordered_json> SerialNumberService::fetchRows(DeviceType deviceType,
                                                                   int limit) {
    nlohmann::ordered_json payload;
    payload["device_type"] = deviceTypeToString(deviceType);
    payload["limit"] = limit;
    std::string function = "get_serial_numbers";
    nlohmann::ordered_json reply =
        co_await cloud_.callFunctionViaRest(std::move(function), std::move(payload));
    const auto rows = reply.find("serial_numbers");
    // A reply that is not a JSON object ends here too, since find then returns end().
    if (rows == reply.end() || !rows->is_array())
        throw Failure("The reply holds no list of serial numbers");
    co_return std::move(*rows);
}

nlohmann::ordered_json SerialNumberService::recordPayload(
    const std::string& serialNumber, DeviceType deviceType,
    const nlohmann::ordered_json& extra) const {
    nlohmann::ordered_json payload;
    payload["serial_number"] = serialNumber;
    payload["device_type"] = deviceTypeToString(deviceType);
    payload["user_email"] = userEmail.value_or("unknown");
    payload["pc_name"] = getPCName();
    // An existing key keeps its position and takes the new value; a new key goes to the end. With
    // {"pc_name": "A", "notes": "x"}, "pc_name" stays fourth and "notes" becomes fifth. A null
    // extra adds nothing.
    if (extra.is_object())
        for (const auto& [key, value] : extra.items())
            payload[key] = value;
    return payload;
}

QCoro::Task<> SerialNumberService::recordSerialNumber(std::string serialNumber,
                                                      DeviceType deviceType,
                                                      nlohmann::ordered_json extra,
                                                      std::optional<std::string> recordKey) {
    try {
        nlohmann::ordered_json payload = recordPayload(serialNumber, deviceType, extra);
        // Set after the extra entries, so the given key wins over an extra entry named
        // "recordKey".
        if (recordKey)
            payload["recordKey"] = *recordKey;
        std::string function = "record_serial_number";
        const nlohmann::ordered_json reply =
            co_await cloud_.callFunctionViaRest(std::move(function), std::move(payload));
        const auto success = reply.find("success");
        // The text "true" or the number 1 does not count as success.
        if (success != reply.end() && success->is_boolean() && success->get<bool>()) {
            DebugLog::write("Serial number recorded successfully");
            co_return;
        }
        const auto error = reply.find("error");
        if (error == reply.end())
            throw SerialRecordRefused("Failed to record serial number");
        throw SerialRecordRefused(error->is_string() ? error->get<std::string>() : error->dump());
    } catch (...) {
        DebugLog::write("Error recording serial number: " + currentFailureText());
        throw;
    }
}

QCoro::Task<std::string> SerialNumberService::getNextSerialNumber(
    DeviceType deviceType, std::optional<std::string> customRevision) {
    try {
        // Read before the request is awaited, so a call that runs past midnight at a month's end
        // still uses the date on which it began.
        const std::string dateCode = SerialNumberGenerator::dateCode(clock_.now().date());
        const SerialNumberForm form = SerialNumberGenerator::formFor(deviceType, customRevision);
        const nlohmann::ordered_json rows = co_await fetchRows(deviceType, kGeneratorLimit);
        // Rows without a text serial number are skipped.
        std::vector<std::string> serials;
        for (const auto& row : rows)
            if (row.is_object() && row.contains("serial_number") &&
                row["serial_number"].is_string())
                serials.push_back(row["serial_number"].get<std::string>());
        // Nothing is reserved by this: until a serial is recorded, another call can propose it
        // again.
        co_return SerialNumberGenerator::nextSerialNumber(form, dateCode, serials);
    } catch (...) {
        DebugLog::write("Error getting next serial number: " + currentFailureText());
        throw;
    }
}

std::string SerialNumberService::getPCName() {
    return ComputerName::get();
}

std::string SerialNumberService::deviceTypeToString(DeviceType deviceType) {
    // Answered before cloudProductKey is consulted, so this type's key does not depend on that
    // lookup.
    if (deviceType == DeviceType::bleHub)
        return "vgwireless";
    if (const auto key = cloudProductKey(deviceType))
        return *key;
    // SerialRecordKeeper uses this exception as its test of whether the registry files serials
    // under a type.
    throw Failure("Unsupported device type for serial numbers: " + toString(deviceType));
}

}  // namespace vg
