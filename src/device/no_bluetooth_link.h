#pragma once

#include "device/bluetooth_link.h"

namespace vg {

// The Bluetooth link of a build without Bluetooth: never connected, every command does
// nothing, a connect completes at once without a device (and reports its completed attempt,
// as every interface does); a disconnect has nothing to release and reports nothing.
class NoBluetoothLink final : public BluetoothLink {
    Q_OBJECT

  public:
    using BluetoothLink::BluetoothLink;

    bool isConnected() const override { return false; }
    bool isConnecting() const override { return false; }
    std::shared_ptr<const Device> connectedDevice() const override { return nullptr; }
    QCoro::Task<> sendSamplerateToDevice(SampleRate rate) override;
    QCoro::Task<> disconnect() override;

    QCoro::Task<> connect(std::shared_ptr<BlePeripheral> peripheral) override;
    std::shared_ptr<BlePeripheral> peripheral() const override { return nullptr; }
    QCoro::Task<> powerOnLoadCells() override;
    QCoro::Task<> powerOffLoadCells() override;
    QCoro::Task<> startDeviceLogging(bool start) override;
    QCoro::Task<> setChannelMode(bool individualChannels) override;
    void clearScanResults() override {}
};

}  // namespace vg
