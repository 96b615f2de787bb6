#pragma once

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <QDateTime>
#include <memory>
#include <optional>
#include <string>

#include "core/device_type.h"
#include "mfg_services/cloud_function_caller.h"
#include "platform/clock.h"

namespace vg {

// The cloud records of calibration: asks whether a serial number was calibrated
// ("get_device_calibration") and records one channel's calibration
// ("record_channel_calibration"). Keeps no state; failures reach the caller after their log
// line, unchanged, and nothing is retried.
class CalibrationService {
  public:
    explicit CalibrationService(CloudFunctionCaller& cloud, Clock& clock = Clock::system())
        : cloud_(cloud), clock_(clock) {}
    // The same over a caller of its own (the application's, over HTTPS).
    explicit CalibrationService(std::unique_ptr<CloudFunctionCaller> cloud,
                                Clock& clock = Clock::system())
        : ownedCloud_(std::move(cloud)), cloud_(*ownedCloud_), clock_(clock) {}

    // The reply payload of "get_device_calibration" for {"serial_number", "device_type"}:
    // "calibrated" (true when calibrated) and maybe "message".
    QCoro::Task<nlohmann::ordered_json> getDeviceCalibration(DeviceType deviceType,
                                                             std::string serialNumber);

    // Records one channel. A channel outside 0..3 fails with "Invalid channel number. Must be
    // 0-3." before anything is sent. Any reply counts as recorded. The record goes with a key
    // of its own ("recordKey"), made for this call: the cloud keeps one row per key.
    QCoro::Task<> recordChannelCalibration(int channel, DeviceType deviceType,
                                           std::string serialNumber, double gain,
                                           double referenceWeight, double tareOffset,
                                           std::optional<std::string> method = std::nullopt);

    // "adlox", "harnex", "tenvo", "stadex"; "unknown" for every other type.
    static std::string deviceTypeKey(DeviceType type);
    static std::string getPCName();
    // The time in UTC: "2025-01-31T14:05:09.123Z".
    static std::string timestampText(const QDateTime& time);
    // The record in its key order; the reals are written with a fractional part (32768.0)
    // and "method" is present only when given.
    static nlohmann::ordered_json calibrationRecord(int channel, DeviceType deviceType,
                                                    const std::string& serialNumber, double gain,
                                                    double referenceWeight, double tareOffset,
                                                    const std::string& timestamp,
                                                    const std::string& pcName,
                                                    const std::optional<std::string>& method);

  private:
    std::unique_ptr<CloudFunctionCaller> ownedCloud_;
    CloudFunctionCaller& cloud_;
    Clock& clock_;
};

}  // namespace vg
