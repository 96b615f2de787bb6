/*
 * Passes reads, writes and notification switches on to the peripheral, and turns the values it
 * sends into signals. The QPointer becomes null when the peripheral is destroyed, so each
 * operation tests it first and throws instead of following a dangling pointer.
 */
#include "device/ble/simulated_ble_characteristic.h"

#include "device/ble/simulated_ble_peripheral.h"
#include "device/device_errors.h"

namespace vg {

SimulatedBleCharacteristic::SimulatedBleCharacteristic(SimulatedBlePeripheral* peripheral,
                                                       QString serviceUuid, QString uuid)
    : peripheral_(peripheral), serviceUuid_(std::move(serviceUuid)), uuid_(std::move(uuid)) {}

QCoro::Task<BleBytes> SimulatedBleCharacteristic::read() {
    if (!peripheral_)
        throw DeviceError("Peripheral is gone");
    co_return co_await peripheral_->readCharacteristic(this);
}

QCoro::Task<> SimulatedBleCharacteristic::write(BleBytes value, BleWriteMode mode) {
    if (!peripheral_)
        throw DeviceError("Peripheral is gone");
    co_await peripheral_->writeCharacteristic(this, std::move(value), mode);
}

QCoro::Task<> SimulatedBleCharacteristic::setNotifyValue(bool enabled) {
    if (!peripheral_)
        throw DeviceError("Peripheral is gone");
    co_await peripheral_->switchNotifications(this, enabled);
}

void SimulatedBleCharacteristic::notify(const BleBytes& value) {
    // A value arriving while notifications are off is dropped, not kept for a later switch-on.
    if (notifying_)
        emit valueReceived(value);
}

}  // namespace vg

#include "moc_simulated_ble_characteristic.cpp"
