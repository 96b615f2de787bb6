#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <memory>
#include <optional>

#include "device/device.h"
#include "device/sample_rate.h"

namespace vg {

// One way of reaching a device: USB serial, Bluetooth Low Energy or the simulator. The device
// connection facade owns one of each and reaches them through this interface; only connecting
// takes a target of the implementation's own kind, so connect() belongs to each
// implementation.
//
// changed() is emitted after every change of the values below; connectionChanged() once after
// every completed connect attempt, successful or not, and once after every disconnect.
//
// Implementations inherit QObject's static connect(), which their own connect() hides:
// inside them, signal connections are made with QObject::connect.
class DeviceConnectionInterface : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // True exactly while a device is connected and able to stream.
    virtual bool isConnected() const = 0;
    // True from the start of a connect attempt until it has finished.
    virtual bool isConnecting() const = 0;
    // The connected device, present while connected. The interface updates it in place
    // (metadata, firmware, the rate last sent); everyone else reads it.
    virtual std::shared_ptr<const Device> connectedDevice() const = 0;

    // Stores the rate as the connected device's last sent rate and commands the device to
    // use it.
    virtual QCoro::Task<> sendSamplerateToDevice(SampleRate rate) = 0;

    // Signal strength, battery and charging state; only a Bluetooth link reports them.
    virtual std::optional<int> rssi() const { return std::nullopt; }
    virtual std::optional<int> batteryLevel() const { return std::nullopt; }
    virtual std::optional<bool> isCharging() const { return std::nullopt; }

    // Stops logging of the force data container, releases the link and forgets the device;
    // harmless when nothing is connected.
    virtual QCoro::Task<> disconnect() = 0;

  signals:
    void changed();
    void connectionChanged();
};

}  // namespace vg
