#include "device/no_bluetooth_link.h"

namespace vg {

QCoro::Task<> NoBluetoothLink::sendSamplerateToDevice(SampleRate) {
    co_return;
}

// There never is a link to release, so there is no disconnect to report either.
QCoro::Task<> NoBluetoothLink::disconnect() {
    co_return;
}

QCoro::Task<> NoBluetoothLink::connect(std::shared_ptr<BlePeripheral>) {
    emit connectionChanged();
    emit changed();
    co_return;
}

QCoro::Task<> NoBluetoothLink::powerOnLoadCells() {
    co_return;
}

QCoro::Task<> NoBluetoothLink::powerOffLoadCells() {
    co_return;
}

QCoro::Task<> NoBluetoothLink::startDeviceLogging(bool) {
    co_return;
}

QCoro::Task<> NoBluetoothLink::setChannelMode(bool) {
    co_return;
}

}  // namespace vg
