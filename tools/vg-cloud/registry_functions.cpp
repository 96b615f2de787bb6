#include "vg-cloud/registry_functions.h"

#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "vg-cloud/json_text.h"
#include "vg-cloud/organisation_rights.h"
#include "vg-cloud/registry_table.h"

namespace vg::cloud {

namespace {

const QStringList kSerialDeviceTypes{"adlox", "harnex", "tenvo", "stadex", "vgwireless"};
const QStringList kCalibrationDeviceTypes{"adlox", "harnex", "tenvo", "stadex", "unknown"};

}  // namespace

int RegistryFunctions::channelCount(const QString& deviceType) {
    if (deviceType == u"tenvo") {
        return 1;
    }
    return deviceType == u"adlox" ? 2 : 4;
}

void RegistryFunctions::requireAdmin(const FunctionCall& call) const {
    if (!rights_.isAdmin(call.caller.uid)) {
        refusePermission(QStringLiteral("administrators only"));
    }
}

QByteArray RegistryFunctions::receivedRow(const FunctionCall& call, bool timestamp) const {
    // Read again with a reader that keeps the members' order and how numbers were written.
    nlohmann::ordered_json row;
    try {
        row = nlohmann::ordered_json::parse(call.body.constData(),
                                            call.body.constData() + call.body.size())
                  .at("data");
    } catch (const nlohmann::json::exception&) {
        refuseArgument(QStringLiteral("the body is not a JSON object with data"));
    }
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
    const int limit = int(arguments.integer(QStringLiteral("limit"), 1, 1000));
    // The rows go out as they were stored.
    return "{\"serial_numbers\":[" + registry_.newestSerialNumbers(deviceType, limit).join(',') +
           "]}";
}

QByteArray RegistryFunctions::recordSerialNumber(const FunctionCall& call) {
    requireAdmin(call);
    const FunctionArguments arguments(call.data);
    const QString serialNumber = arguments.key(QStringLiteral("serial_number"));
    const QString deviceType = arguments.oneOf(QStringLiteral("device_type"), kSerialDeviceTypes);
    arguments.optionalText(QStringLiteral("pc_name"));
    if (registry_.hasSerialNumber(serialNumber)) {
        return jsonText(QJsonObject{
            {"success", false},
            {"error", QStringLiteral("Serial number %1 is already recorded").arg(serialNumber)}});
    }
    registry_.addSerialNumber(serialNumber, deviceType, receivedRow(call, true));
    return jsonText(QJsonObject{{"success", true}});
}

QByteArray RegistryFunctions::getDeviceCalibration(const FunctionCall& call) {
    requireAdmin(call);
    const FunctionArguments arguments(call.data);
    const QString serialNumber = arguments.key(QStringLiteral("serial_number"));
    const QString deviceType =
        arguments.oneOf(QStringLiteral("device_type"), kCalibrationDeviceTypes);
    const std::map<int, double> latest = registry_.latestReferenceWeights(serialNumber, deviceType);
    const int channels = channelCount(deviceType);
    QStringList missing;
    for (int channel = 0; channel < channels; ++channel) {
        const auto found = latest.find(channel);
        if (found == latest.end() || !(found->second > 0)) {
            missing.append(QString::number(channel + 1));
        }
    }
    QString message;
    if (missing.isEmpty()) {
        message =
            QStringLiteral("All %1 channels of %2 are calibrated").arg(channels).arg(serialNumber);
    } else if (latest.empty()) {
        message = QStringLiteral("No calibration recorded for ") + serialNumber;
    } else {
        message = QStringLiteral("Channels of %1 without a calibration: %2")
                      .arg(serialNumber, missing.join(QStringLiteral(", ")));
    }
    return jsonText(QJsonObject{{"calibrated", missing.isEmpty()}, {"message", message}});
}

QByteArray RegistryFunctions::recordChannelCalibration(const FunctionCall& call) {
    requireAdmin(call);
    const FunctionArguments arguments(call.data);
    const QString serialNumber = arguments.key(QStringLiteral("serial_number"));
    const QString deviceType =
        arguments.oneOf(QStringLiteral("device_type"), kCalibrationDeviceTypes);
    const int channel = int(arguments.integer(QStringLiteral("channel"), 0, 3));
    arguments.number(QStringLiteral("gain"));
    arguments.number(QStringLiteral("tare_offset"));
    const double referenceWeight = arguments.number(QStringLiteral("reference_weight"));
    arguments.text(QStringLiteral("timestamp"));
    arguments.optionalText(QStringLiteral("pc_name"));
    arguments.optionalText(QStringLiteral("method"));
    registry_.addCalibration(serialNumber, deviceType, channel, referenceWeight,
                             receivedRow(call, false));
    return jsonText(QJsonObject{{"success", true}});
}

}  // namespace vg::cloud
