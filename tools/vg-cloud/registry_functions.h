#pragma once

#include <QByteArray>

#include "platform/clock.h"
#include "vg-cloud/function_call.h"

namespace vg::cloud {

class OrganisationRights;
class RegistryTable;

// The manufacturing registry's cloud functions, for administrators only (the flag of the
// server's user record): get_serial_numbers, record_serial_number, get_device_calibration and
// record_channel_calibration. Rows are stored as received, with "user_email" taken from the
// caller's token and the serial number's "timestamp" from the server's clock.
class RegistryFunctions {
  public:
    RegistryFunctions(RegistryTable& registry, const OrganisationRights& rights, const Clock& clock)
        : registry_(registry), rights_(rights), clock_(clock) {}

    QByteArray getSerialNumbers(const FunctionCall& call);
    QByteArray recordSerialNumber(const FunctionCall& call);
    QByteArray getDeviceCalibration(const FunctionCall& call);
    QByteArray recordChannelCalibration(const FunctionCall& call);

    // Channels a device of the calibration key has: tenvo 1, adlox 2, every other 4.
    static int channelCount(const QString& deviceType);

  private:
    void requireAdmin(const FunctionCall& call) const;
    // The call's "data" as received, with the caller's e-mail in place of any given one and,
    // when `timestamp` is set, the server's time of receipt.
    QByteArray receivedRow(const FunctionCall& call, bool timestamp) const;

    RegistryTable& registry_;
    const OrganisationRights& rights_;
    const Clock& clock_;
};

}  // namespace vg::cloud
