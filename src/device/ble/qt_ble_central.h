#pragma once

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QPointer>
#include <map>
#include <memory>

#include "device/ble/ble_central.h"
#include "device/ble/qt_ble_peripheral.h"
#include "platform/clock.h"

namespace vg {

// The computer's Bluetooth LE central through QtBluetooth: the local adapter's state, scans
// with QBluetoothDeviceDiscoveryAgent (Bluetooth LE only, 15 s), and peripherals reached
// through QLowEnergyController. The system devices are the LE devices the adapter reports as
// connected. Written against the QtBluetooth 6.4 documentation; it has not been tried with real
// devices.
class QtBleCentral final : public BleCentral {
    Q_OBJECT

  public:
    explicit QtBleCentral(Clock& clock, QObject* parent = nullptr);
    ~QtBleCentral() override;

    QCoro::Task<bool> isSupported() override;
    BleAdapterState adapterState() const override { return adapterState_; }
    bool isScanning() const override { return scanning_; }
    QCoro::Task<> startScan() override;
    QCoro::Task<> stopScan() override;
    const std::vector<BleScanResult>& scanResults() const override { return results_; }
    QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> systemDevices() override;

  private:
    QBluetoothDeviceDiscoveryAgent& agent();
    std::shared_ptr<QtBlePeripheral> peripheralFor(const QBluetoothDeviceInfo& info);
    void onDeviceSeen(const QBluetoothDeviceInfo& info);
    void onAdapterChanged();
    void setScanning(bool scanning);

    Clock& clock_;
    QBluetoothLocalDevice* local_;
    QPointer<QBluetoothDeviceDiscoveryAgent> agent_;
    std::map<QString, std::shared_ptr<QtBlePeripheral>> peripherals_;
    std::vector<BleScanResult> results_;
    BleAdapterState adapterState_ = BleAdapterState::unknown;
    bool scanning_ = false;
};

}  // namespace vg
