/*
 * Builds JSON requests for two cloud functions, awaits the caller's reply and logs the outcome.
 * Both requests derive the device type text through deviceTypeKey(), so a lookup uses the same key
 * as the record written earlier. The service holds only references to the cloud caller and the
 * clock, and its coroutines use them through this object, so it must outlive any task it has
 * started.
 */
#include "mfg_services/calibration_service.h"

#include <QUuid>

#include "core/debug_log.h"
#include "core/number_format.h"
#include "mfg_services/cloud_function_caller.h"
#include "mfg_services/cloud_product_key.h"
#include "mfg_services/computer_name.h"
#include "platform/failure.h"

namespace vg {

// The serial number is taken by value so that it lives in the coroutine frame and is still valid
// for the log line after the await.
QCoro::Task<nlohmann::ordered_json> CalibrationService::getDeviceCalibration(
    DeviceType deviceType, std::string serialNumber) {
    nlohmann::ordered_json query;
    query["serial_number"] = serialNumber;
    query["device_type"] = deviceTypeKey(deviceType);
    try {
        std::string function = "get_device_calibration";
        nlohmann::ordered_json reply =
            co_await cloud_.callFunctionViaRest(std::move(function), std::move(query));
        std::string message = "Success";
        // A missing or null message keeps "Success", and a message that is not a string is logged
        // as its JSON text, because get<std::string>() would throw on it.
        if (const auto it = reply.find("message"); it != reply.end() && !it->is_null())
            message = it->is_string() ? it->get<std::string>() : it->dump();
        DebugLog::write("Calibration check for " + serialNumber + ": " + message);
        co_return reply;
    } catch (...) {
        DebugLog::write("Error getting calibration data: " + currentFailureText());
        throw;
    }
}

QCoro::Task<> CalibrationService::recordChannelCalibration(int channel, DeviceType deviceType,
                                                           std::string serialNumber, double gain,
                                                           double referenceWeight,
                                                           double tareOffset,
                                                           std::optional<std::string> method) {
    // This check stands before the try block, so a bad channel fails without the log line that
    // later failures get.
    if (channel < 0 || channel > 3)
        throw Failure("Invalid channel number. Must be 0-3.");
    try {
        nlohmann::ordered_json record =
            calibrationRecord(channel, deviceType, serialNumber, gain, referenceWeight, tareOffset,
                              timestampText(clock_.now()), getPCName(), method);
        // One key per row: the cloud stores the row once however often the request reaches it
        // (the transport sends it again by itself when the answer is lost after the cloud acted).
        record["recordKey"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        std::string function = "record_channel_calibration";
        co_await cloud_.callFunctionViaRest(std::move(function), std::move(record));
        // The log counts channels from 1 while the record keeps the zero-based number: channel 0
        // is sent as 0 and logged as channel 1.
        DebugLog::write("Calibration recorded for " + serialNumber + " channel " +
                        std::to_string(channel + 1) + ": gain=" + formatShortest(gain));
    } catch (...) {
        DebugLog::write("Error recording calibration: " + currentFailureText());
        throw;
    }
}

std::string CalibrationService::deviceTypeKey(DeviceType type) {
    return cloudProductKey(type).value_or("unknown");
}

std::string CalibrationService::getPCName() {
    return ComputerName::get();
}

std::string CalibrationService::timestampText(const QDateTime& time) {
    // The conversion to UTC has to come first, because the "Z" is appended as plain text: 16:05 at
    // UTC+2 becomes 14:05 with "Z".
    return time.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString() + "Z";
}

nlohmann::ordered_json CalibrationService::calibrationRecord(
    int channel, DeviceType deviceType, const std::string& serialNumber, double gain,
    double referenceWeight, double tareOffset, const std::string& timestamp,
    const std::string& pcName, const std::optional<std::string>& method) {
    nlohmann::ordered_json record;
    record["serial_number"] = serialNumber;
    record["device_type"] = deviceTypeKey(deviceType);
    record["channel"] = channel;
    record["gain"] = gain;
    record["tare_offset"] = tareOffset;
    record["reference_weight"] = referenceWeight;
    record["timestamp"] = timestamp;
    record["user_email"] = "unknown";
    record["pc_name"] = pcName;
    // Without a method the key is left out altogether rather than sent as null.
    if (method)
        record["method"] = *method;
    return record;
}

}  // namespace vg
