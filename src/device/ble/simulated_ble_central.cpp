/*
 * Plays scans and support checks on a clock instead of a radio. startScan lays out the whole scan
 * at once as delayed calls, one per peripheral in range plus one for the end, and results_ grows
 * as they fire. scanGeneration_ ties these calls to their scan: endScan raises it, so calls left
 * over from an ended scan do nothing. Starting, stopping and switching the adapter off all go
 * through endScan.
 */
#include "device/ble/simulated_ble_central.h"

#include "device/device_errors.h"

namespace vg {

SimulatedBleCentral::SimulatedBleCentral(Clock& clock, QObject* parent)
    : BleCentral(parent), clock_(clock) {}

SimulatedBleCentral::~SimulatedBleCentral() {
    // A support check that was never answered ends now rather than stay suspended for ever.
    for (const Completion<bool>& check : std::exchange(unansweredSupportChecks_, {}))
        check.complete(false);
}

QCoro::Task<bool> SimulatedBleCentral::isSupported() {
    if (supported_)
        co_return *supported_;
    Completion<bool> answer;
    // The stored copy and the awaited one stand for the same answer, so completing the copy in the
    // destructor resumes this coroutine.
    unansweredSupportChecks_.push_back(answer);
    co_return co_await answer;
}

void SimulatedBleCentral::setAdapterState(BleAdapterState state) {
    adapterState_ = state;
    // The scan ends before the state is signalled, so a listener to adapterStateChanged finds no
    // scan running.
    if (state != BleAdapterState::on)
        endScan();
    emit adapterStateChanged(state);
}

void SimulatedBleCentral::setScanning(bool scanning) {
    if (scanning_ == scanning)
        return;
    scanning_ = scanning;
    emit scanningChanged(scanning);
}

void SimulatedBleCentral::endScan() {
    ++scanGeneration_;
    setScanning(false);
}

QCoro::Task<> SimulatedBleCentral::startScan() {
    ++startScanCount_;
    // Thrown before endScan, so a refused start leaves a running scan and its results as they
    // were.
    if (startScanFailure_)
        throw DeviceError(*startScanFailure_);
    if (adapterState_ != BleAdapterState::on)
        throw DeviceError("Bluetooth adapter is not on");
    endScan();
    const std::uint64_t generation = ++scanGeneration_;
    results_.clear();
    emit scanResultsChanged(results_);
    setScanning(true);
    for (std::size_t i = 0; i < inRange_.size(); ++i) {
        // The third peripheral appears after 300 ms; one added during the scan waits for the next
        // scan.
        clock_.callAfter(discoveryDelay * static_cast<int>(i + 1), this, [this, generation, i] {
            if (generation != scanGeneration_ || i >= inRange_.size())
                return;
            const InRange& found = inRange_[i];
            results_.push_back({found.peripheral, found.peripheral->advertisedName(),
                                found.manufacturerData, found.peripheral->profile().rssi});
            emit scanResultsChanged(results_);
        });
    }
    clock_.callAfter(scanDuration, this, [this, generation] {
        if (generation == scanGeneration_)
            endScan();
    });
    co_return;
}

QCoro::Task<> SimulatedBleCentral::stopScan() {
    ++stopScanCount_;
    if (stopScanFailure_)
        throw DeviceError(*stopScanFailure_);
    endScan();
    co_return;
}

QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> SimulatedBleCentral::systemDevices() {
    if (systemDevicesFailure_)
        throw DeviceError(*systemDevicesFailure_);
    std::vector<std::shared_ptr<BlePeripheral>> known;
    for (const InRange& peripheral : inRange_) {
        if (peripheral.knownToSystem)
            known.push_back(peripheral.peripheral);
    }
    co_return known;
}

void SimulatedBleCentral::addPeripheral(std::shared_ptr<SimulatedBlePeripheral> peripheral,
                                        std::map<std::uint16_t, BleBytes> manufacturerData,
                                        bool knownToSystem) {
    inRange_.push_back({std::move(peripheral), std::move(manufacturerData), knownToSystem});
}

std::map<std::uint16_t, BleBytes> SimulatedBleCentral::hubManufacturerData(
    std::uint8_t kindIndex, const std::string& serial) {
    // Always ten bytes: the kind, then nine of the serial, a longer one cut and a shorter one
    // filled with zeros.
    BleBytes data{kindIndex};
    for (std::size_t i = 0; i < 9; ++i)
        data.push_back(i < serial.size() ? static_cast<std::uint8_t>(serial[i]) : 0);
    return {{0xFFFF, data}};
}

}  // namespace vg

#include "moc_simulated_ble_central.cpp"
