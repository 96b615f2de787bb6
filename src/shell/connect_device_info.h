#pragma once

#include <QWidget>

class QLabel;

namespace vg {

class DeviceConnectionProvider;

// The connected device's details in the USB and Bluetooth tabs, centred: the product name
// (or "Unknown") in the title style, then "Serial: …" in small dimmed text, then (Bluetooth
// only) the hub's "Bridge Serial: …", then the firmware version when it is valid and (Bluetooth
// only) the battery, separated by a thin divider when both show. The firmware version is the
// plate metadata's when there is metadata, else the device's own. Hidden while nothing is
// connected.
class ConnectDeviceInfo : public QWidget {
    Q_OBJECT

  public:
    enum class Extent { usb, bluetooth };
    // Below this level the battery reads red.
    static constexpr int lowBatteryPercent = 20;

    explicit ConnectDeviceInfo(Extent extent, QWidget* parent = nullptr);

    void refresh(const DeviceConnectionProvider& connection);

    QLabel* nameLabel() const { return name_; }
    QLabel* serialLabel() const { return serial_; }
    QLabel* bridgeSerialLabel() const { return bridgeSerial_; }
    QLabel* firmwareLabel() const { return firmware_; }
    QLabel* batteryLabel() const { return battery_; }
    QWidget* divider() const { return divider_; }

  private:
    Extent extent_;
    QLabel* name_;
    QLabel* serial_;
    QLabel* bridgeSerial_;
    QWidget* statusRow_;
    QLabel* firmware_;
    QWidget* divider_;
    QLabel* battery_;
};

}  // namespace vg
