/*
 * Imitates a device connection without hardware. A connect creates a device, holds it at once and,
 * after a wait on the injected clock, closes the dialog and hands the container one zero sample.
 * Connects and disconnects share a generation counter, which decides whether a waiting attempt may
 * still finish.
 */
#include "device/simulated_device_provider.h"

#include <QPointer>

#include "core/debug_log.h"
#include "device/device_from_simulated_device.h"

namespace vg {

const std::vector<AvailableSimulatedDevice>& SimulatedDeviceProvider::availableDevices() {
    static const std::vector<AvailableSimulatedDevice> devices{
        {"Stadex", "PLATE00", DeviceType::plate, std::nullopt, {1, 6, 0}},
        {"Stadex (single plate)", "PLATE00 (sim)", DeviceType::plate, false, {1, 6, 0}},
        {"Adlox", "GROIN00 (sim)", DeviceType::groin, std::nullopt, {4, 0, 0}},
        {"Tenvo", "CABLE00 (sim)", DeviceType::cable, std::nullopt, {12, 0, 0}},
    };
    return devices;
}

SimulatedDeviceProvider::SimulatedDeviceProvider(ForceDataContainer& container,
                                                 ConnectDialogCloser& connectDialog, Clock& clock,
                                                 QObject* parent)
    : DeviceConnectionInterface(parent),
      container_(container),
      connectDialog_(connectDialog),
      clock_(clock) {}

QCoro::Task<> SimulatedDeviceProvider::connect(AvailableSimulatedDevice entry) {
    // Each attempt keeps its own number. If this connect takes 1 and a disconnect during the wait
    // raises the counter to 2, the attempt wakes up, finds 1 != 2 and stops.
    const std::uint64_t attempt = ++generation_;
    isConnecting_ = true;
    emit changed();

    auto device = std::make_shared<Device>(deviceFromSimulatedDevice(
        entry.firmwareVersion(), entry.deviceType(), entry.name(), entry.serialNumber()));
    device->connectionNumber = Device::nextConnectionNumber();
    if (entry.deviceType() == DeviceType::plate) {
        // A plate without a stated second plate is the dual set-up.
        device->metaData = StadexMetaData(entry.firmwareVersion(),
                                          entry.anotherConnected().value_or(true), ADCType::CS5530);
    }
    // Every simulated device, groin and cable included, counts as a 960-Hz CS5530 device.
    device->setLastSentSampleRate(
        SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530));
    device_ = device;

    // The provider may be destroyed during the wait, so the guard has to be tested before
    // generation_ or another member is read. An overtaken attempt also leaves isConnecting_ alone,
    // because the newer call has set it by then.
    const QPointer<SimulatedDeviceProvider> self(this);
    co_await clock_.sleepFor(connectTime);
    if (!self || attempt != generation_)
        co_return;

    connectDialog_.closeConnectDeviceDialog();
    // Makes the device known to the container's views and gives the tare check a zero.
    container_.add(ForceSample(0.0, 0.0, std::nullopt, 0.0), device);
    // Cleared before the signals, so that a directly connected listener already sees the finished
    // state.
    isConnecting_ = false;
    emit connectionChanged();
    emit changed();
}

QCoro::Task<> SimulatedDeviceProvider::disconnect() {
    DebugLog::write("SimulatedDeviceProvider", "disconnecting...");
    ++generation_;
    container_.stopLogging();
    device_.reset();
    isConnecting_ = false;
    emit connectionChanged();
    emit changed();
    co_return;
}

QCoro::Task<> SimulatedDeviceProvider::sendSamplerateToDevice(SampleRate rate) {
    if (device_)
        device_->setLastSentSampleRate(rate);
    co_return;
}

}  // namespace vg

#include "moc_simulated_device_provider.cpp"
