#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "device/ble/ble_peripheral.h"
#include "device/ble/ble_types.h"

namespace vg {

// One peripheral as a scan saw it.
struct BleScanResult {
    std::shared_ptr<BlePeripheral> peripheral;
    // The advertised name; empty when none was advertised.
    QString advertisedName;
    // Manufacturer data by 16-bit company identifier.
    std::map<std::uint16_t, BleBytes> manufacturerData;
    // The advertisement's signal strength in dBm; none when the system did not tell.
    std::optional<int> rssi;
};

// The computer's Bluetooth LE central: the adapter, scanning and the peripherals it finds or
// the system already knows. The device link talks to Bluetooth only through this interface;
// the application uses the QtBluetooth implementation (QtBleCentral) or, by a setting, the
// simulated one (SimulatedBleCentral), which tests drive on a manual clock.
//
// Operations fail with DeviceError; everything runs on the UI thread.
class BleCentral : public QObject {
    Q_OBJECT

  public:
    // A scan started without a duration ends by itself after this time.
    static constexpr std::chrono::milliseconds scanDuration{15'000};

    using QObject::QObject;

    // Whether the computer supports Bluetooth LE at all.
    virtual QCoro::Task<bool> isSupported() = 0;
    // The adapter's current state; every change is signalled by adapterStateChanged().
    virtual BleAdapterState adapterState() const = 0;
    virtual bool isScanning() const = 0;
    // Starts a scan without filters for scanDuration; a running scan is stopped first. The
    // results so far are replaced by an empty list.
    virtual QCoro::Task<> startScan() = 0;
    virtual QCoro::Task<> stopScan() = 0;
    // The results of the running or last scan, one per peripheral.
    virtual const std::vector<BleScanResult>& scanResults() const = 0;
    // The peripherals the system already knows (paired or connected by another program).
    virtual QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> systemDevices() = 0;

  signals:
    void adapterStateChanged(vg::BleAdapterState state);
    void scanningChanged(bool isScanning);
    // The whole result list after every change.
    void scanResultsChanged(const std::vector<vg::BleScanResult>& results);
    // The running scan reported an error; the scan may go on.
    void scanResultsFailed(const QString& message);
};

}  // namespace vg
