#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "device/ble/ble_central.h"

namespace vg {

class BleScanner;

// One entry of the Bluetooth tab's drop-down.
struct ConnectBleEntry {
    std::shared_ptr<const BleScanResult> result;
    // The system knows the device (paired or connected by another program).
    bool paired = false;
    // The label as rich text: the kind and the hub's serial (dimmed), or the system's name,
    // with a green " [Paired]" for a system device.
    QString label;
};

// The Bluetooth tab's entries: the scanner's results, then every system device that did not
// advertise, as a made-up result (its advertised name the system's name, no manufacturer
// data, signal 0). The scanner's own lists stay as they are.
std::vector<ConnectBleEntry> connectBleEntries(const BleScanner& scanner);

// The label of a scan result (see ConnectBleEntry::label).
QString connectBleLabel(const BleScanResult& result, bool paired);

// The drop-down's name of a device kind: "" for none, else the product family's name.
QString connectBleKindName(const BleScanResult& result);

// Whether two results are of the same device (same remote identifier).
bool sameBleDevice(const BleScanResult& a, const BleScanResult& b);

}  // namespace vg
