// The status poll of the Bluetooth link: every 10 s the signal strength, battery level and
// charging state, and through the hub whether a device is still attached behind it.
#include "core/debug_log.h"
#include "device/ble/ble_connection_provider.h"
#include "device/ble/ble_support.h"
#include "platform/dialog_host.h"

namespace vg {
namespace {

// Keeps the status values of a live link fresh and ends the link when the device check fails. A
// timer chain that rearms itself starts a detached poll each interval; the poll reads the signal
// strength, then starts the battery, charging and device checks as separate tasks. Results land in
// members and are announced through changed(). The charging state is also written by
// notifications, so two paths share that member.
constexpr const char* kBleConnectionProviderStatusComponent = "BleConnectionProvider";

void logBleConnectionProviderStatus(const std::string& message) {
    DebugLog::write(kBleConnectionProviderStatusComponent, message);
}

const char* chargingText(bool charging) {
    return charging ? "Charging" : "Not Charging";
}

}  // namespace

void BleConnectionProvider::startRssiTimer() {
    // Each start gets a new number. After a second start the current number is 2, so a pending
    // callback holding 1 sees the mismatch and ends, leaving one running chain.
    const std::uint64_t timer = ++rssiTimerStarts_;
    rssiTimer_ = timer;
    schedulePollTick(timer);
}

void BleConnectionProvider::cancelRssiTimer() {
    // The pending callback is not removed; when it fires it finds no current number and stops
    // without rearming. A poll already under way continues.
    rssiTimer_.reset();
}

void BleConnectionProvider::schedulePollTick(std::uint64_t timer) {
    clock_.callAfter(statusPollInterval, this, [this, timer] {
        if (rssiTimer_ != timer)
            return;
        // Rearmed before the poll starts, so slow reads do not stretch the interval. The first
        // poll comes one full interval after the start.
        schedulePollTick(timer);
        startDetached(pollTick());
    });
}

QCoro::Task<> BleConnectionProvider::pollTick() {
    const std::shared_ptr<BlePeripheral> peripheral = peripheral_;
    // Skips only this poll; the timer chain goes on.
    if (!peripheral || peripheral->connectionState() != BleConnectionState::connected)
        co_return;
    // A peripheral that can only repeat its advertised strength keeps the value of the
    // connection: asking again would not refresh it.
    if (peripheral->readsLiveRssi()) {
        try {
            rssi_ = co_await peripheral->readRssi(rssiTimeout);
            emit changed();
        } catch (const std::exception& e) {
            logBleConnectionProviderStatus(std::string("Error reading RSSI: ") + e.what());
        }
    }
    startDetached(readBatteryLevel());
    startDetached(readChargingStatus());
    // A missing device counts as not being a cable. The check is held back during discovery,
    // connecting and disconnecting because its failure would disconnect in the middle of them.
    const bool cable = device_ && device_->deviceType == DeviceType::cable;
    if (!cable && !isDiscovering_ && !isConnecting_ && !isDisconnecting_ &&
        deviceInfoCharacteristic_)
        startDetached(checkDeviceBehindHub());
}

QCoro::Task<> BleConnectionProvider::checkDeviceBehindHub() {
    std::exception_ptr failure;
    try {
        // Any exception counts, including a single failed read: there is no second try before the
        // disconnect.
        co_await readDeviceInfoFromSerialNumberFromCharacteristic();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const std::string text = failureMessage(failure);
    logBleConnectionProviderStatus("Device check failed: " + text);
    // Disconnecting comes first, so it does not wait for the user to answer the dialog.
    disconnectNow();
    startDetached(dialogs_.showErrorDialog(QString::fromStdString(text)));
}

// An unusable link, a missing characteristic, an empty value and a failed read all give nullopt,
// on which the callers keep their last value. Both parameters are taken by value so that they live
// in the coroutine across the read.
QCoro::Task<std::optional<std::uint8_t>> BleConnectionProvider::readStatusByte(
    Characteristic characteristic, std::string what) {
    if (connectionState_ != BleConnectionState::connected || !dataCharacteristic_ ||
        !characteristic)
        co_return std::nullopt;
    try {
        const BleBytes value = co_await characteristic->read();
        if (!value.empty())
            co_return value[0];
    } catch (const std::exception& e) {
        logBleConnectionProviderStatus("Error reading " + what + ": " + e.what());
    }
    co_return std::nullopt;
}

QCoro::Task<> BleConnectionProvider::readBatteryLevel() {
    std::string what = "battery level";
    const std::optional<std::uint8_t> level =
        co_await readStatusByte(batteryCharacteristic_, std::move(what));
    if (!level)
        co_return;
    // Stored as the raw byte, without scaling or a range check.
    batteryLevel_ = *level;
    logBleConnectionProviderStatus("Read Battery Level: " + std::to_string(*level));
    emit changed();
}

QCoro::Task<> BleConnectionProvider::readChargingStatus() {
    std::string what = "charging status";
    const std::optional<std::uint8_t> state =
        co_await readStatusByte(chargingCharacteristic_, std::move(what));
    if (!state)
        co_return;
    // Only 1 means charging; 0, 2 or any other byte does not. The notification handler applies the
    // same rule.
    isCharging_ = *state == 1;
    logBleConnectionProviderStatus(std::string("Charging Status: ") + chargingText(*isCharging_));
    emit changed();
}

void BleConnectionProvider::handleChargingStatus(const BleBytes& value) {
    if (value.empty())
        return;
    isCharging_ = value[0] == 1;
    logBleConnectionProviderStatus(std::string("Charging Status Changed: ") +
                                   chargingText(*isCharging_));
    emit changed();
}

}  // namespace vg
