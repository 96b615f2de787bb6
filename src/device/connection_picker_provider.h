#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "device/available_simulated_device.h"
#include "device/available_usb_device.h"

namespace vg {

struct BleScanResult;

// What the user chose in one tab of the connect dialog (a Bluetooth scan result, a USB port
// or a simulated device) until the connect button is pressed. Each tab creates its own, empty
// picker when it is built and drops it with the tab. changed() follows every choice made
// with `notify` left true.
class ConnectionPickerProvider : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    const std::shared_ptr<const BleScanResult>& chosenBleDevice() const { return chosenBle_; }
    const std::optional<AvailableUsbDevice>& chosenUsbPort() const { return chosenUsb_; }
    const std::optional<AvailableSimulatedDevice>& chosenSimDevice() const { return chosenSim_; }

    void setChosenBleDevice(std::shared_ptr<const BleScanResult> result, bool notify = true);
    void setChosenUsbPort(std::optional<AvailableUsbDevice> port, bool notify = true);
    void setChosenSimDevice(std::optional<AvailableSimulatedDevice> device, bool notify = true);

  signals:
    void changed();

  private:
    std::shared_ptr<const BleScanResult> chosenBle_;
    std::optional<AvailableUsbDevice> chosenUsb_;
    std::optional<AvailableSimulatedDevice> chosenSim_;
};

}  // namespace vg
