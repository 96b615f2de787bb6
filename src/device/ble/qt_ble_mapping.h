#pragma once

#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QByteArray>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <cstdint>
#include <map>
#include <optional>

#include "device/ble/ble_types.h"

namespace vg {

// How the QtBluetooth central turns Qt's values into the central interface's and back; the
// parts of it that need no adapter.
class QtBleMapping {
  public:
    // The UUID in the interface's text form ("2a24", or the full lower-case text).
    static QString uuidText(const QBluetoothUuid& uuid);
    // The value written to a characteristic's 0x2902 descriptor: 01 00 switches notifications
    // on, 00 00 off.
    static QByteArray notificationConfiguration(bool enabled);
    // Whether a 0x2902 value has notifications (or indications) on.
    static bool isNotifying(const QByteArray& configuration);
    static QLowEnergyService::WriteMode writeMode(BleWriteMode mode);
    // Connected from the moment the link is up (while discovering too), disconnected before
    // and after.
    static BleConnectionState connectionState(QLowEnergyController::ControllerState state);
    // No valid adapter: unavailable; powered off: off; any other host mode: on.
    static BleAdapterState adapterState(bool adapterValid, QBluetoothLocalDevice::HostMode mode);
    // The signal strength of the last advertisement; none when the system has none (Qt
    // reports 0). Qt 6.4 cannot read the strength of a connected peripheral, so this is all
    // the central can tell.
    static std::optional<int> advertisedRssi(const QBluetoothDeviceInfo& info);
    // The advertisement's manufacturer data, the newest value per company identifier.
    static std::map<std::uint16_t, BleBytes> manufacturerData(const QBluetoothDeviceInfo& info);
    static BleBytes bytes(const QByteArray& value);
    static QByteArray byteArray(const BleBytes& value);
};

}  // namespace vg
