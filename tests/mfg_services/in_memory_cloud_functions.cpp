/*
 * Answers cloud function calls from memory. A call is recorded, waits if calls are held, and then
 * ends in a set failure, a set reply or, failing those, an answer worked out from the stored rows
 * and records. The recording functions add to the same lists that the queries read, so a later
 * call sees what an earlier one stored.
 */
#include "mfg_services/in_memory_cloud_functions.h"

#include "platform/failure.h"

namespace vg::test {

QCoro::Task<nlohmann::ordered_json> InMemoryCloudFunctions::callFunctionViaRest(
    std::string functionName, nlohmann::ordered_json data) {
    calls_.push_back({functionName, data});
    // A failure or reply set while the call is held still applies, as both are looked at after the
    // release.
    if (held_) {
        Completion<bool> released;
        waiting_.push_back(released);
        co_await released;
    }
    // Used up by one call, while everyCallFails_ stays. Either failure leaves reply_ untouched for
    // a later call.
    if (failure_)
        throw Failure(*std::exchange(failure_, std::nullopt));
    if (everyCallFails_)
        throw Failure(*everyCallFails_);
    if (reply_)
        co_return *std::exchange(reply_, std::nullopt);
    co_return answer(functionName, data);
}

void InMemoryCloudFunctions::release() {
    // Cleared before any waiter resumes, and the list is swapped out, so a resumed caller can call
    // again without being held or disturbing this loop.
    held_ = false;
    for (Completion<bool>& waiting : std::exchange(waiting_, {}))
        waiting.complete(true);
}

void InMemoryCloudFunctions::addSerialRow(const std::string& deviceTypeKey,
                                          nlohmann::ordered_json row) {
    serialRows_.emplace_back(deviceTypeKey, std::move(row));
}

nlohmann::ordered_json InMemoryCloudFunctions::answer(const std::string& functionName,
                                                      const nlohmann::ordered_json& data) {
    if (functionName == "get_serial_numbers") {
        // The most recent rows first, at most "limit".
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        const auto limit = data.at("limit").get<std::size_t>();
        for (auto it = serialRows_.rbegin(); it != serialRows_.rend() && rows.size() < limit; ++it)
            if (it->first == data.at("device_type"))
                rows.push_back(it->second);
        return {{"serial_numbers", rows}};
    }
    if (functionName == "record_serial_number") {
        // Looks through the rows of all device types, so a serial is refused even if recorded
        // under another type.
        for (const auto& [key, row] : serialRows_)
            if (row.value("serial_number", "") == data.at("serial_number"))
                return {{"success", false},
                        {"error", "Serial number " + data.at("serial_number").get<std::string>() +
                                      " is already recorded"}};
        serialRows_.emplace_back(data.at("device_type").get<std::string>(), data);
        return {{"success", true}};
    }
    if (functionName == "get_device_calibration") {
        for (const auto& record : records_)
            if (record.at("serial_number") == data.at("serial_number"))
                return {{"calibrated", true}, {"message", "Device is calibrated"}};
        return {{"calibrated", false}, {"message", "No calibration found for this device"}};
    }
    if (functionName == "record_channel_calibration") {
        records_.push_back(data);
        return {{"success", true}};
    }
    throw Failure("Request failed");
}

}  // namespace vg::test
