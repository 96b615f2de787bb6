/*
 * Serves the registry's four calls, two that read and two that record. Each checks the
 * administrator flag first, then reads its arguments, then turns to the tables. The recording
 * calls open a transaction before looking up the record key, so that lookup, the new row and the
 * key's own entry belong together. The row is built from the raw request body and not from the
 * parsed arguments, which serve for checks and for the columns used in searches.
 */
#include "vg-cloud/registry_functions.h"

#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "vg-cloud/cloud_store.h"
#include "vg-cloud/json_text.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/registry_table.h"

namespace vg::cloud {

namespace {

// The two lists differ on purpose of use: "vgwireless" is accepted for serial numbers only,
// "unknown" for calibrations only.
const QStringList kSerialDeviceTypes{"adlox", "harnex", "tenvo", "stadex", "vgwireless"};
const QStringList kCalibrationDeviceTypes{"adlox", "harnex", "tenvo", "stadex", "unknown"};

// The device a call names: its serial number and its kind's key.
struct Device {
    QString serialNumber;
    QString type;
};

Device deviceOf(const FunctionArguments& arguments, const QStringList& types) {
    return {arguments.key(QStringLiteral("serial_number")),
            arguments.oneOf(QStringLiteral("device_type"), types)};
}

// "All 4 channels of X are calibrated", or which ones are not.
QString calibrationMessage(const Device& device, int channels, const QStringList& missing,
                           bool anyRecord) {
    // `missing` holds channel numbers as people count them, from 1. An adlox with a weight for its
    // first channel only gives "Channels of X without a calibration: 2".
    if (missing.isEmpty()) {
        return QStringLiteral("All %1 channels of %2 are calibrated")
            .arg(channels)
            .arg(device.serialNumber);
    }
    // `anyRecord` is also true when the only records have a weight that does not count; the
    // channels are then listed instead.
    if (!anyRecord) {
        return QStringLiteral("No calibration recorded for ") + device.serialNumber;
    }
    return QStringLiteral("Channels of %1 without a calibration: %2")
        .arg(device.serialNumber, missing.join(QStringLiteral(", ")));
}

}  // namespace

int RegistryFunctions::channelCount(const QString& deviceType) {
    if (deviceType == u"tenvo") {
        return 1;
    }
    // Any type not named here, "unknown" included, is taken to have 4 channels.
    return deviceType == u"adlox" ? 2 : 4;
}

void RegistryFunctions::requireAdmin(const FunctionCall& call) const {
    if (!rights_.isAdmin(call.caller.uid)) {
        refusePermission(QStringLiteral("administrators only"));
    }
}

// Must run inside the transaction that later stores the key. Returns false for a call without a
// key or with a new one, and true only when function, organisation and record id all match the
// earlier use.
bool RegistryFunctions::repeatsKey(const FunctionCall& call, const std::optional<QString>& key,
                                   const CreateKeyTable::Created& made) const {
    if (!key) {
        return false;
    }
    // Keys are kept per user, so the same key from another caller is not a repeat.
    const std::optional<CreateKeyTable::Created> earlier = keys_.created(call.caller.uid, *key);
    if (!earlier) {
        return false;
    }
    // The registry has no organisation to record, so its callers put the device type in that
    // field. The same serial under another device type therefore counts as another record.
    if (earlier->function != made.function || earlier->organisation != made.organisation ||
        earlier->recordId != made.recordId) {
        throw FunctionError{409, QStringLiteral("already-exists: the recordKey %1 was given to "
                                                "another record")
                                     .arg(*key)};
    }
    return true;
}

QByteArray RegistryFunctions::receivedRow(const FunctionCall& call, bool timestamp) const {
    // Read again with a reader that keeps the members' order and how numbers were written.
    nlohmann::ordered_json row;
    try {
        // A missing "data" member throws from at(), so it is refused in the same way as text that
        // does not parse.
        row = nlohmann::ordered_json::parse(call.body.constData(),
                                            call.body.constData() + call.body.size())
                  .at("data");
    } catch (const nlohmann::json::exception&) {
        refuseArgument(QStringLiteral("the body is not a JSON object with data"));
    }
    row.erase("recordKey");
    // Assignment overwrites a "user_email" the client sent, keeping its place in the row, or
    // appends one if there was none.
    row["user_email"] = call.caller.email.toStdString();
    if (timestamp) {
        row["timestamp"] = clock_.now().toUTC().toString(Qt::ISODateWithMs).toStdString();
    }
    return QByteArray::fromStdString(row.dump());
}

QByteArray RegistryFunctions::getSerialNumbers(const FunctionCall& call) {
    requireAdmin(call);
    const FunctionArguments arguments(call.data);
    const QString deviceType = arguments.oneOf(QStringLiteral("device_type"), kSerialDeviceTypes);
    // The stored rows are JSON texts already, so they are joined with commas and not parsed again.
    // With no rows the result is an empty array.
    const int limit = int(arguments.integer(QStringLiteral("limit"), 1, 1000));
    // The rows go out as they were stored.
    return "{\"serial_numbers\":[" + registry_.newestSerialNumbers(deviceType, limit).join(',') +
           "]}";
}

QByteArray RegistryFunctions::recordSerialNumber(const FunctionCall& call) {
    requireAdmin(call);
    const FunctionArguments arguments(call.data);
    const Device device = deviceOf(arguments, kSerialDeviceTypes);
    // The value is not used here; it reaches the stored row through receivedRow.
    arguments.optionalText(QStringLiteral("pc_name"));
    const std::optional<QString> key = arguments.optionalKey(QStringLiteral("recordKey"));
    const CreateKeyTable::Created made{QStringLiteral("record_serial_number"), device.type,
                                       device.serialNumber};
    CloudStore::Transaction transaction(store_);
    // The key is checked before the serial number. In the other order, a resent call would find
    // its own earlier row and be told that the serial is already recorded.
    if (repeatsKey(call, key, made)) {
        return jsonText(QJsonObject{{"success", true}});
    }
    if (registry_.hasSerialNumber(device.serialNumber)) {
        return jsonText(QJsonObject{
            {"success", false},
            {"error",
             QStringLiteral("Serial number %1 is already recorded").arg(device.serialNumber)}});
    }
    registry_.addSerialNumber(device.serialNumber, device.type, receivedRow(call, true));
    // The key is stored only once its row has been added, and under the same transaction, so a key
    // never stands for a row that was not kept.
    if (key) {
        keys_.put(call.caller.uid, *key, made);
    }
    transaction.commit();
    return jsonText(QJsonObject{{"success", true}});
}

QByteArray RegistryFunctions::getDeviceCalibration(const FunctionCall& call) {
    requireAdmin(call);
    const Device device = deviceOf(FunctionArguments(call.data), kCalibrationDeviceTypes);
    const std::map<int, double> latest =
        registry_.latestReferenceWeights(device.serialNumber, device.type);
    const int channels = channelCount(device.type);
    QStringList missing;
    for (int channel = 0; channel < channels; ++channel) {
        const auto found = latest.find(channel);
        // Written as a negation so that NaN also counts as missing, along with zero and negative
        // weights.
        if (found == latest.end() || !(found->second > 0)) {
            // Channels are stored from 0 but reported from 1.
            missing.append(QString::number(channel + 1));
        }
    }
    return jsonText(
        QJsonObject{{"calibrated", missing.isEmpty()},
                    {"message", calibrationMessage(device, channels, missing, !latest.empty())}});
}

QByteArray RegistryFunctions::recordChannelCalibration(const FunctionCall& call) {
    requireAdmin(call);
    const FunctionArguments arguments(call.data);
    const Device device = deviceOf(arguments, kCalibrationDeviceTypes);
    const int channel = int(arguments.integer(QStringLiteral("channel"), 0, 3));
    // Gain and offset are not kept in columns of their own; they are stored only within the row.
    // The reference weight gets a column because getDeviceCalibration judges by it.
    arguments.number(QStringLiteral("gain"));
    arguments.number(QStringLiteral("tare_offset"));
    const double referenceWeight = arguments.number(QStringLiteral("reference_weight"));
    arguments.text(QStringLiteral("timestamp"));
    arguments.optionalText(QStringLiteral("pc_name"));
    arguments.optionalText(QStringLiteral("method"));
    const std::optional<QString> key = arguments.optionalKey(QStringLiteral("recordKey"));
    // The channel is part of the record id, for example "S1/2", so one key cannot serve two
    // channels of the same device.
    const CreateKeyTable::Created made{QStringLiteral("record_channel_calibration"), device.type,
                                       device.serialNumber + u'/' + QString::number(channel)};
    CloudStore::Transaction transaction(store_);
    if (repeatsKey(call, key, made)) {
        return jsonText(QJsonObject{{"success", true}});
    }
    // There is no check for an earlier calibration: each new one is added beside the old, and the
    // latest counts. The row keeps the station's own timestamp, hence false.
    registry_.addCalibration(device.serialNumber, device.type, channel, referenceWeight,
                             receivedRow(call, false));
    if (key) {
        keys_.put(call.caller.uid, *key, made);
    }
    transaction.commit();
    return jsonText(QJsonObject{{"success", true}});
}

}  // namespace vg::cloud
