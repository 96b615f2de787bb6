#pragma once

#include <qcoro/qcorotask.h>
#include <memory>

#include "device/device_connection_interface.h"

namespace vg {

class BlePeripheral;

// The Bluetooth Low Energy connection as the device connection facade and the analysis choice
// use it: the connection interface plus the few commands of a recording that only a Bluetooth
// device (the cable device, or a plate behind the wireless hub) takes. BleConnectionProvider
// implements it; the facade's tests put a recording double in its place.
//
// "Connected" here is the interface's isConnected(): the link is up and the data
// characteristic is held.
class BluetoothLink : public DeviceConnectionInterface {
    Q_OBJECT

  public:
    using DeviceConnectionInterface::DeviceConnectionInterface;

    // Connects to the peripheral a scan found; failures are handled inside (the error dialog),
    // like every interface's connect.
    virtual QCoro::Task<> connect(std::shared_ptr<BlePeripheral> peripheral) = 0;
    // The peripheral of the current or last link, none before the first connect.
    virtual std::shared_ptr<BlePeripheral> peripheral() const = 0;

    // The hub switches its plates' load cells on or off.
    virtual QCoro::Task<> powerOnLoadCells() = 0;
    virtual QCoro::Task<> powerOffLoadCells() = 0;
    // The device starts (true) or stops (false) streaming samples.
    virtual QCoro::Task<> startDeviceLogging(bool start) = 0;
    // The hub sends each load cell (true, for centre of pressure) or the two plate sums
    // (false). A failed write is logged inside and goes no further.
    virtual QCoro::Task<> setChannelMode(bool individualChannels) = 0;

    // Empties the scanner's result list (the connect dialog opens with an empty list).
    virtual void clearScanResults() = 0;
};

}  // namespace vg
