/*
 * Converts values between QtBluetooth and the central interface in static functions that keep no
 * state. Calls therefore need no order, and missing input maps to an empty or "none" result.
 */
#include "device/ble/qt_ble_mapping.h"

#include <QLowEnergyCharacteristic>

#include "device/ble/ble_uuid.h"

namespace vg {

QString QtBleMapping::uuidText(const QBluetoothUuid& uuid) {
    return BleUuid::shortForm(uuid.toString(QUuid::WithoutBraces));
}

QByteArray QtBleMapping::notificationConfiguration(bool enabled) {
    return enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                   : QLowEnergyCharacteristic::CCCDDisable;
}

// Only the first byte counts: 01 00 and 02 00 give true, 00 00 gives false. An empty value, as
// from a descriptor that is missing or not yet read, also gives false.
bool QtBleMapping::isNotifying(const QByteArray& configuration) {
    // Bit 0 of the little-endian value: notifications, bit 1: indications.
    return !configuration.isEmpty() && (static_cast<std::uint8_t>(configuration[0]) & 0x03) != 0;
}

QLowEnergyService::WriteMode QtBleMapping::writeMode(BleWriteMode mode) {
    return mode == BleWriteMode::withResponse ? QLowEnergyService::WriteWithResponse
                                              : QLowEnergyService::WriteWithoutResponse;
}

// A closing link already counts as disconnected, so the change shows before Qt reports
// UnconnectedState.
BleConnectionState QtBleMapping::connectionState(QLowEnergyController::ControllerState state) {
    switch (state) {
        case QLowEnergyController::ConnectedState:
        case QLowEnergyController::DiscoveringState:
        case QLowEnergyController::DiscoveredState:
            return BleConnectionState::connected;
        case QLowEnergyController::UnconnectedState:
        case QLowEnergyController::ConnectingState:
        case QLowEnergyController::ClosingState:
        case QLowEnergyController::AdvertisingState:
            break;
    }
    return BleConnectionState::disconnected;
}

BleAdapterState QtBleMapping::adapterState(bool adapterValid,
                                           QBluetoothLocalDevice::HostMode mode) {
    // Validity comes first, because the host mode says nothing useful without an adapter.
    if (!adapterValid)
        return BleAdapterState::unavailable;
    return mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off
                                                         : BleAdapterState::on;
}

std::optional<int> QtBleMapping::advertisedRssi(const QBluetoothDeviceInfo& info) {
    const qint16 rssi = info.rssi();
    // Zero is Qt's mark for no reading, so it must not pass as a very strong signal; -60 is
    // returned as it is.
    if (rssi == 0)
        return std::nullopt;
    return rssi;
}

std::map<std::uint16_t, BleBytes> QtBleMapping::manufacturerData(const QBluetoothDeviceInfo& info) {
    std::map<std::uint16_t, BleBytes> data;
    // An identifier listed twice looks up the same value again and still leaves one entry.
    for (const quint16 id : info.manufacturerIds())
        data[id] = bytes(info.manufacturerData(id));
    return data;
}

BleBytes QtBleMapping::bytes(const QByteArray& value) {
    return BleBytes(value.begin(), value.end());
}

// Copies the data with an explicit length, so zero bytes inside the value are kept.
QByteArray QtBleMapping::byteArray(const BleBytes& value) {
    return QByteArray(reinterpret_cast<const char*>(value.data()),
                      static_cast<qsizetype>(value.size()));
}

}  // namespace vg
