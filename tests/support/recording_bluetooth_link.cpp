/*
 * Stands in for the Bluetooth link by changing its own state and logging commands instead of
 * sending anything. The device set by the test becomes the connected one on connect() and is
 * dropped on disconnect(), and both signal the change after the state is updated. Rate commands
 * are logged first and then succeed, hang or fail as the test has set.
 */
#include "support/recording_bluetooth_link.h"

#include "device/device_errors.h"

namespace vg::test {

RecordingBluetoothLink::~RecordingBluetoothLink() {
    // Ends the wait of each hung rate command, which then returns without touching the link again.
    for (const Completion<bool>& command : hanging_)
        command.complete(false);
}

void RecordingBluetoothLink::record(const QString& command) {
    commands_ << QStringLiteral("%1 ms: %2").arg(clock_.steadyTime().count()).arg(command);
}

QCoro::Task<> RecordingBluetoothLink::sendSamplerateToDevice(SampleRate rate) {
    record(QStringLiteral("rate ") + QString::fromStdString(rate.toString()));
    // The device takes the rate before the outcome is decided, so it is noted even for a command
    // that hangs or fails.
    if (device_)
        device_->setLastSentSampleRate(rate);
    // Hanging is checked first and wins when a failure is set as well.
    if (rateHangs_) {
        Completion<bool> never;
        hanging_.push_back(never);
        co_await never;
        co_return;
    }
    if (rateFailure_)
        throw DeviceError(rateFailure_->toStdString());
}

QCoro::Task<> RecordingBluetoothLink::disconnect() {
    // Without a device nothing is recorded and no signal is sent.
    if (!device_)
        co_return;
    record(QStringLiteral("disconnect"));
    device_.reset();
    emit connectionChanged();
    emit changed();
}

QCoro::Task<> RecordingBluetoothLink::connect(std::shared_ptr<BlePeripheral> peripheral) {
    ++connects_;
    peripheral_ = std::move(peripheral);
    // With no device set, the attempt is still counted and signalled, but device_ stays as it was.
    if (nextDevice_) {
        // A copy, so nextDevice_ remains for later connects and changes to the connected device do
        // not reach it.
        device_ = std::make_shared<Device>(*nextDevice_);
        // As the real link does: each connection reads its device anew.
        device_->connectionNumber = Device::nextConnectionNumber();
    }
    emit connectionChanged();
    emit changed();
    co_return;
}

QCoro::Task<> RecordingBluetoothLink::powerOnLoadCells() {
    record(QStringLiteral("load cells on"));
    co_return;
}

QCoro::Task<> RecordingBluetoothLink::powerOffLoadCells() {
    record(QStringLiteral("load cells off"));
    co_return;
}

QCoro::Task<> RecordingBluetoothLink::startDeviceLogging(bool start) {
    record(start ? QStringLiteral("start logging") : QStringLiteral("stop logging"));
    co_return;
}

QCoro::Task<> RecordingBluetoothLink::setChannelMode(bool individualChannels) {
    record(individualChannels ? QStringLiteral("individual channels")
                              : QStringLiteral("combined channels"));
    co_return;
}

}  // namespace vg::test

#include "moc_recording_bluetooth_link.cpp"
