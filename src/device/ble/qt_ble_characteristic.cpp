/*
 * Forwards the reads, writes and notification switches of one characteristic to the GATT service
 * wrapper it shares with its siblings, converting values with QtBleMapping on the way. The wrapper
 * is held by a QPointer, so this object may outlive it. Incoming notifications travel the other
 * way, from the wrapper's signal to valueReceived.
 */
#include "device/ble/qt_ble_characteristic.h"

#include "device/ble/qt_ble_mapping.h"
#include "device/device_errors.h"

namespace vg {

QtBleCharacteristic::QtBleCharacteristic(QtBleGattService* service,
                                         QLowEnergyCharacteristic characteristic)
    : service_(service), characteristic_(std::move(characteristic)) {
    // The wrapper signals changes for its whole service, so each characteristic must pick out its
    // own by comparing.
    QObject::connect(service, &QtBleGattService::notified, this,
                     [this](const QLowEnergyCharacteristic& changed, const QByteArray& value) {
                         if (changed == characteristic_)
                             emit valueReceived(QtBleMapping::bytes(value));
                     });
}

QString QtBleCharacteristic::uuid() const {
    return QtBleMapping::uuidText(characteristic_.uuid());
}

// The awaitable operations reach the wrapper through here, so a link that has ended surfaces as a
// DeviceError instead of a null dereference.
QtBleGattService& QtBleCharacteristic::service() const {
    if (!service_)
        throw DeviceError("The link to the peripheral is gone");
    return *service_;
}

QCoro::Task<BleBytes> QtBleCharacteristic::read() {
    const QByteArray value = co_await service().read(characteristic_);
    co_return QtBleMapping::bytes(value);
}

QCoro::Task<> QtBleCharacteristic::write(BleBytes value, BleWriteMode mode) {
    QByteArray bytes = QtBleMapping::byteArray(value);
    co_await service().write(characteristic_, std::move(bytes), QtBleMapping::writeMode(mode));
}

QCoro::Task<> QtBleCharacteristic::setNotifyValue(bool enabled) {
    const QLowEnergyDescriptor configuration = characteristic_.clientCharacteristicConfiguration();
    // Without this descriptor there is nothing to write the setting to.
    if (!configuration.isValid())
        throw DeviceError("The characteristic cannot notify");
    QByteArray value = QtBleMapping::notificationConfiguration(enabled);
    co_await service().writeDescriptor(configuration, std::move(value));
}

bool QtBleCharacteristic::isNotifying() const {
    // A lost link reads as not notifying; unlike the operations, this query does not throw.
    if (!service_ || !service_->service())
        return false;
    // The service keeps the descriptor's last written or read value.
    const QLowEnergyCharacteristic current =
        service_->service()->characteristic(characteristic_.uuid());
    return QtBleMapping::isNotifying(current.clientCharacteristicConfiguration().value());
}

}  // namespace vg

#include "moc_qt_ble_characteristic.cpp"
