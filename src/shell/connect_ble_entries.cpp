/*
 * Turns a scanner's results and the system's known devices into one list of labelled entries. Scan
 * results come first in their order, followed by the system devices not found among them, matched
 * by remote identifier. With results A and B and system devices B and C, the list is A, B marked
 * as paired, and C.
 */
#include "shell/connect_ble_entries.h"

#include <algorithm>

#include "device/ble/ble_scanner.h"
#include "shell/connect_style.h"

namespace vg {

namespace {

// The system's name of the device, empty when it has none.
QString bleSystemName(const BleScanResult& result) {
    return result.peripheral ? result.peripheral->platformName() : QString();
}

QString bleRemoteId(const BleScanResult& result) {
    return result.peripheral ? result.peripheral->remoteId() : QString();
}

}  // namespace

// A result without a peripheral matches nothing, not even itself.
bool sameBleDevice(const BleScanResult& a, const BleScanResult& b) {
    return a.peripheral && b.peripheral && a.peripheral->remoteId() == b.peripheral->remoteId();
}

QString connectBleKindName(const BleScanResult& result) {
    const auto kind = BleScanner::getDeviceTypeFromScanResult(result);
    return kind ? QString::fromStdString(displayName(*kind)) : QString();
}

// Gives "kind (serial)" if both are known, "system name (kind)" without a serial, and the bare
// system name without a kind, even if there is a serial. The label is rich text, so names and
// serials are escaped, or a "<" in one would be read as markup.
QString connectBleLabel(const BleScanResult& result, bool paired) {
    const QString kind = connectBleKindName(result);
    const auto serial = BleScanner::getConnectedDeviceSerialFromScanResult(result);
    QString label;
    if (serial && !kind.isEmpty()) {
        // Both values go into one arg() call, so a "%1" inside a serial is not replaced in turn.
        label = kind.toHtmlEscaped() + QStringLiteral("<span style=\"color: %1;\"> (%2)</span>")
                                           .arg(connect_style::cssColor(connect_style::grey),
                                                QString::fromStdString(*serial).toHtmlEscaped());
    } else if (!kind.isEmpty()) {
        label = bleSystemName(result).toHtmlEscaped() + QStringLiteral(" (") +
                kind.toHtmlEscaped() + QStringLiteral(")");
    } else {
        label = bleSystemName(result).toHtmlEscaped();
    }
    if (paired) {
        label += QStringLiteral("<span style=\"color: %1; font-size: 11px;\"> [Paired]</span>")
                     .arg(connect_style::cssColor(connect_style::green));
    }
    return label;
}

std::vector<ConnectBleEntry> connectBleEntries(const BleScanner& scanner) {
    std::vector<ConnectBleEntry> entries;
    const auto& results = scanner.scanResults();
    for (const BleScanResult& result : results) {
        const bool paired = result.peripheral && scanner.isSystemDevice(*result.peripheral);
        // Each entry owns a copy of its result, so it stays valid when the scanner's list changes.
        entries.push_back({std::make_shared<const BleScanResult>(result), paired,
                           connectBleLabel(result, paired)});
    }
    for (const auto& device : scanner.systemDevices()) {
        if (!device)
            continue;
        const bool advertised = std::any_of(
            results.begin(), results.end(),
            [&](const BleScanResult& result) { return bleRemoteId(result) == device->remoteId(); });
        if (advertised)
            continue;
        auto madeUp = std::make_shared<BleScanResult>();
        madeUp->peripheral = device;
        madeUp->advertisedName = device->platformName();
        madeUp->rssi = 0;
        entries.push_back({madeUp, true, connectBleLabel(*madeUp, true)});
    }
    return entries;
}

}  // namespace vg
