#pragma once

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device_type.h"
#include "device/serial_number_for_cloud.h"
#include "mfg_services/cloud_function_caller.h"
#include "platform/clock.h"
#include "platform/failure.h"

namespace vg {

// The registry answered a record and did not take it (its reply's "success" is not true):
// asking again changes nothing. Its message is the reply's "error".
class SerialRecordRefused : public Failure {
  public:
    using Failure::Failure;
    // Whether the registry already holds a record of the serial: its answer names the serial
    // "already recorded".
    bool alreadyRecorded() const;
};

// The manufacturing tools' client of the cloud's serial-number registry: lists the serials
// recorded for a device type, records a programmed one with who programmed it and where, and
// proposes the next free one. Every failure is logged and reaches the caller unchanged;
// nothing is retried and a failed call changes nothing here.
class SerialNumberService {
  public:
    explicit SerialNumberService(CloudFunctionCaller& cloud, Clock& clock = Clock::system())
        : cloud_(cloud), clock_(clock) {}
    // The same over a caller of its own (the application's, over HTTPS).
    explicit SerialNumberService(std::unique_ptr<CloudFunctionCaller> cloud,
                                 Clock& clock = Clock::system())
        : ownedCloud_(std::move(cloud)), cloud_(*ownedCloud_), clock_(clock) {}

    // The signed-in user's e-mail, set by the screens that record serials (absent: nobody).
    std::optional<std::string> userEmail;

    // "get_serial_numbers" with {"device_type", "limit"}: the records in the reply's order.
    QCoro::Task<std::vector<SerialNumberForCloud>> getRecentSerialNumbers(DeviceType deviceType,
                                                                          int limit);

    // "record_serial_number" with "serial_number", "device_type", "user_email", "pc_name"
    // and then the extra entries (which replace any of the first four of the same key), and
    // the record's key as "recordKey" when given: the registry answers a repeat of the user's
    // key (the transport's own resend after an answer lost, a retry) with the record it made,
    // so a station's own record is never taken for another's.
    // Fails with SerialRecordRefused carrying the reply's "error", or "Failed to record serial
    // number", unless the reply's "success" is the JSON value true; a call that gets no reply
    // fails with the caller's failure.
    QCoro::Task<> recordSerialNumber(
        std::string serialNumber, DeviceType deviceType,
        nlohmann::ordered_json extra = nlohmann::ordered_json::object(),
        std::optional<std::string> recordKey = std::nullopt);

    // The next free serial number of the current local month among the last 1000 records of
    // the device type (see SerialNumberGenerator for the forms).
    QCoro::Task<std::string> getNextSerialNumber(
        DeviceType deviceType, std::optional<std::string> customRevision = std::nullopt);

    static std::string getPCName();
    // The registry's key: "adlox", "harnex", "tenvo", "stadex", "vgwireless". Throws Failure
    // "Unsupported device type for serial numbers: DeviceType.notOurDevice".
    static std::string deviceTypeToString(DeviceType deviceType);

    // The record payload in its key order.
    nlohmann::ordered_json recordPayload(const std::string& serialNumber, DeviceType deviceType,
                                         const nlohmann::ordered_json& extra) const;

  private:
    // The reply's "serial_numbers" array.
    QCoro::Task<nlohmann::ordered_json> fetchRows(DeviceType deviceType, int limit);

    std::unique_ptr<CloudFunctionCaller> ownedCloud_;
    CloudFunctionCaller& cloud_;
    Clock& clock_;
};

}  // namespace vg
