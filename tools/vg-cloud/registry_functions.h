#pragma once

#include <QByteArray>

#include <optional>

#include "platform/clock.h"
#include "vg-cloud/create_key_table.h"
#include "vg-cloud/function_call.h"

namespace vg::cloud {

class CloudStore;
class OrganisationRights;
class RegistryTable;

// The manufacturing registry's cloud functions, for administrators only (the flag of the
// server's user record): get_serial_numbers, record_serial_number, get_device_calibration and
// record_channel_calibration. Rows are stored as received, with "user_email" taken from the
// caller's token and the serial number's "timestamp" from the server's clock.
//
// A record that carries a "recordKey" is made once per key of its user: a repeat of the key (the
// transport's own resend after an answer lost, the station's retry) stores nothing and is
// answered as the key's first call was, so a station's own serial is not refused as "already
// recorded"; a serial recorded under another key, or by another user, is. A key given before
// to another record is refused (already-exists, 409). The key is not part of the stored row.
class RegistryFunctions {
  public:
    RegistryFunctions(CloudStore& store, RegistryTable& registry, const OrganisationRights& rights,
                      const Clock& clock)
        : store_(store), registry_(registry), rights_(rights), clock_(clock), keys_(store) {}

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
    // Whether the call repeats the caller's key of the record `made`; refused when the key
    // was given to another record.
    bool repeatsKey(const FunctionCall& call, const std::optional<QString>& key,
                    const CreateKeyTable::Created& made) const;

    CloudStore& store_;
    RegistryTable& registry_;
    const OrganisationRights& rights_;
    const Clock& clock_;
    CreateKeyTable keys_;
};

}  // namespace vg::cloud
