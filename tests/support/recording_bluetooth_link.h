#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "device/bluetooth_link.h"
#include "platform/clock.h"
#include "platform/completion.h"

namespace vg::test {

// A Bluetooth link that reaches no radio: connect() holds the device the test set (a cable
// device or a plate behind the hub) under a connection number of its own, as a real connection
// numbers what it reads, and every command is recorded with the clock time it
// came at ("300 ms: start logging"). A rate command can be made to fail or to hang; hanging
// commands end when the link is destroyed, so no waiting coroutine is left behind.
class RecordingBluetoothLink final : public BluetoothLink {
    Q_OBJECT

  public:
    explicit RecordingBluetoothLink(const Clock& clock) : clock_(clock) {}
    ~RecordingBluetoothLink() override;

    // The device the next connect holds.
    void setDevice(Device device) { nextDevice_ = std::move(device); }
    // The battery level and charging state the link reports from now on.
    void setBattery(std::optional<int> percent, std::optional<bool> charging = std::nullopt) {
        battery_ = percent;
        charging_ = charging;
        emit changed();
    }
    // How the rate commands from now on end.
    void setRateCommandFails(std::optional<QString> message) { rateFailure_ = std::move(message); }
    void setRateCommandHangs(bool hangs) { rateHangs_ = hangs; }
    // The commands so far, "<ms> ms: <command>".
    const QStringList& commands() const { return commands_; }
    int connects() const { return connects_; }

    bool isConnected() const override { return device_ != nullptr; }
    bool isConnecting() const override { return false; }
    std::shared_ptr<const Device> connectedDevice() const override { return device_; }
    std::optional<int> batteryLevel() const override { return battery_; }
    std::optional<bool> isCharging() const override { return charging_; }
    QCoro::Task<> sendSamplerateToDevice(SampleRate rate) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> connect(std::shared_ptr<BlePeripheral> peripheral) override;
    std::shared_ptr<BlePeripheral> peripheral() const override { return peripheral_; }
    QCoro::Task<> powerOnLoadCells() override;
    QCoro::Task<> powerOffLoadCells() override;
    QCoro::Task<> startDeviceLogging(bool start) override;
    QCoro::Task<> setChannelMode(bool individualChannels) override;
    void clearScanResults() override { record(QStringLiteral("clear scan results")); }

  private:
    void record(const QString& command);

    const Clock& clock_;
    std::optional<Device> nextDevice_;
    std::shared_ptr<Device> device_;
    std::shared_ptr<BlePeripheral> peripheral_;
    std::optional<QString> rateFailure_;
    bool rateHangs_ = false;
    std::optional<int> battery_;
    std::optional<bool> charging_;
    std::vector<Completion<bool>> hanging_;
    QStringList commands_;
    int connects_ = 0;
};

}  // namespace vg::test
