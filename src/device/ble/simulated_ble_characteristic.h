#pragma once

#include <QPointer>

#include "device/ble/ble_characteristic.h"

namespace vg {

class SimulatedBlePeripheral;

// A characteristic of a simulated peripheral: every operation is played by its peripheral,
// which also decides what it notifies. Outlives its peripheral harmlessly: operations then
// fail as on a lost link.
class SimulatedBleCharacteristic final : public BleCharacteristic {
    Q_OBJECT

  public:
    SimulatedBleCharacteristic(SimulatedBlePeripheral* peripheral, QString serviceUuid,
                               QString uuid);

    QString uuid() const override { return uuid_; }
    const QString& serviceUuid() const { return serviceUuid_; }

    QCoro::Task<BleBytes> read() override;
    QCoro::Task<> write(BleBytes value, BleWriteMode mode) override;
    QCoro::Task<> setNotifyValue(bool enabled) override;
    bool isNotifying() const override { return notifying_; }

    // Set by the peripheral once a switch of the notifications took effect, or when the link
    // ended (notifications off).
    void setNotifying(bool notifying) { notifying_ = notifying; }
    // Delivers a value as a notification when notifications are on.
    void notify(const BleBytes& value);

  private:
    QPointer<SimulatedBlePeripheral> peripheral_;
    QString serviceUuid_;
    QString uuid_;
    bool notifying_ = false;
};

}  // namespace vg
