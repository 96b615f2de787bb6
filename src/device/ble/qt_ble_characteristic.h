#pragma once

#include <QLowEnergyCharacteristic>
#include <QPointer>

#include "device/ble/ble_characteristic.h"
#include "device/ble/qt_ble_gatt_service.h"

namespace vg {

// A characteristic of a QtBluetooth link; its operations go through its service. Once the
// link is gone, every operation fails.
class QtBleCharacteristic final : public BleCharacteristic {
    Q_OBJECT

  public:
    QtBleCharacteristic(QtBleGattService* service, QLowEnergyCharacteristic characteristic);

    QString uuid() const override;
    QCoro::Task<BleBytes> read() override;
    QCoro::Task<> write(BleBytes value, BleWriteMode mode) override;
    QCoro::Task<> setNotifyValue(bool enabled) override;
    bool isNotifying() const override;

  private:
    QtBleGattService& service() const;

    QPointer<QtBleGattService> service_;
    QLowEnergyCharacteristic characteristic_;
};

}  // namespace vg
