#pragma once

#include <qcoro/qcorotask.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/available_simulated_device.h"
#include "device/connect_dialog_closer.h"
#include "device/device_connection_interface.h"
#include "device/force_data_container.h"
#include "platform/clock.h"

namespace vg {

// The simulator: four devices that need no hardware, so the application can be shown and
// tried without a force device. A connected simulated device streams nothing by itself; it
// delivers one zero sample when it connects, and the example-recording playback plays a
// recording through it when a recording starts.
//
// One instance lives for the whole process, owned by the device connection facade.
// connectionChanged() follows every completed connect and every disconnect (true and false
// in the facade's terms; the facade reads no value). Nothing here fails: there is no input
// or output.
class SimulatedDeviceProvider final : public DeviceConnectionInterface {
    Q_OBJECT

  public:
    // How long a connect takes; the device already reports connected meanwhile.
    static constexpr std::chrono::milliseconds connectTime{1000};

    // "Stadex" (two plates), "Stadex (single plate)", "Adlox", "Tenvo", in this order.
    static const std::vector<AvailableSimulatedDevice>& availableDevices();

    SimulatedDeviceProvider(ForceDataContainer& container, ConnectDialogCloser& connectDialog,
                            Clock& clock = Clock::system(), QObject* parent = nullptr);

    bool isConnected() const override { return device_ != nullptr; }
    bool isConnecting() const override { return isConnecting_; }
    std::shared_ptr<const Device> connectedDevice() const override { return device_; }
    // Stores the rate as the held device's last sent rate; nothing without a device. Sends
    // nothing and completes at once. The only writer of the device's rate.
    QCoro::Task<> sendSamplerateToDevice(SampleRate rate) override;
    // Stops logging in the container and forgets the device; also when none is held.
    QCoro::Task<> disconnect() override;

    // Holds the entry's device at once (replacing one held before, without a disconnect),
    // waits connectTime, closes the connect dialog and adds one zero sample of the device to
    // the container. A newer connect or a disconnect during the wait takes over: the older
    // attempt then ends without effect.
    QCoro::Task<> connect(AvailableSimulatedDevice entry);

  private:
    ForceDataContainer& container_;
    ConnectDialogCloser& connectDialog_;
    Clock& clock_;
    std::shared_ptr<Device> device_;
    bool isConnecting_ = false;
    // Counts connects and disconnects, so that an attempt overtaken during its wait stops.
    std::uint64_t generation_ = 0;
};

}  // namespace vg
