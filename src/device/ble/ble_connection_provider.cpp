/*
 * Runs one Bluetooth LE link as a chain of coroutines: connect() quiets the previous link,
 * runConnect() connects, discovers and proves the new one, and failConnect() undoes a failed
 * attempt. Notifications arrive through subscribe() and end as samples in the container or as
 * cmdResponse(). failConnect(), disconnectNow() and a lost link in onConnectionState() share
 * forgetLink(). The flags isConnecting_ and isDisconnecting_ tell onConnectionState() whether a
 * state change belongs to a running step or is a loss. Members can be reset during a co_await, so
 * several steps keep local copies of them.
 */
#include "device/ble/ble_connection_provider.h"

#include <algorithm>
#include <array>

#include "core/debug_log.h"
#include "device/ble/ble_gatt.h"
#include "device/ble/ble_scanner.h"
#include "device/ble/ble_support.h"
#include "device/ble/ble_uuid.h"
#include "device/ble/device_from_ble_device.h"
#include "device/ble/stadex_meta_data_completer.h"
#include "device/byte_text.h"
#include "device/data_parser_extension.h"
#include "device/device_errors.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

constexpr const char* kBleConnectionProviderComponent = "BleConnectionProvider";
// Pause between the end of discovery and the start-logging command.
constexpr auto kFirstPacketStartDelay = 200ms;
// Pause before the second and last attempt to switch the cable's data notifications on.
constexpr auto kCableNotificationRetryWait = 500ms;
// Pause after each stop command around the metadata request, and once more before the second stop.
constexpr auto kMetadataSettleTime = 300ms;

void logBleConnectionProvider(const std::string& message) {
    DebugLog::write(kBleConnectionProviderComponent, message);
}

}  // namespace

// Only stores its collaborators. They are kept as references, so each must outlive this object; no
// radio call happens before connect().
BleConnectionProvider::BleConnectionProvider(BleCentral& central, BleScanner& scanner,
                                             ForceDataContainer& container, DialogHost& dialogs,
                                             ConnectDialogCloser& connectDialog,
                                             CrashReportSink& reports, Clock& clock,
                                             QObject* parent)
    : BluetoothLink(parent),
      central_(central),
      scanner_(scanner),
      container_(container),
      dialogs_(dialogs),
      reports_(reports),
      clock_(clock),
      connectDialog_(connectDialog),
      lostLinkNotice_(dialogs, clock) {}

// The connected lambdas capture this. QObject's own destructor would cut them only after the
// members here are gone, so they are cut while the members still exist.
BleConnectionProvider::~BleConnectionProvider() {
    QObject::disconnect(stateSubscription_);
    dropSubscriptions();
    cancelRssiTimer();
}

void BleConnectionProvider::clearScanResults() {
    scanner_.clearScanList();
}

// The state alone is not enough: the platform can report connected before discovery has found the
// data characteristic, and disconnectNow() clears the characteristic without waiting for the
// platform.
bool BleConnectionProvider::isConnected() const {
    return connectionState_ == BleConnectionState::connected && dataCharacteristic_ != nullptr;
}

// --- connect ---

QCoro::Task<> BleConnectionProvider::connect(std::shared_ptr<BlePeripheral> peripheral) {
    logBleConnectionProvider("connectToDevice()");
    // Not awaited, so a slow or failing stop of the scan does not hold up the connect.
    startDetached(stopScanQuietly());
    // Raised before the first co_await, so that state changes during set-up are left to this
    // sequence instead of being handled as a lost link. The values of the previous link go at the
    // same time, so listeners of changed() never see them beside the new attempt.
    isConnecting_ = true;
    rssi_.reset();
    batteryLevel_.reset();
    isCharging_.reset();
    readingBridgeSerial_ = false;
    bridgeSerialReadFailed_ = false;
    emit changed();

    // Must come before runConnect(), which replaces the characteristic members that this step
    // still needs to reach.
    co_await cleanUpNotifications();

    // Only one peripheral's state may drive this object. Without this step, a second connect to
    // the same peripheral would run onConnectionState() twice for each change.
    QObject::disconnect(stateSubscription_);
    stateSubscription_ =
        QObject::connect(peripheral.get(), &BlePeripheral::connectionStateChanged, this,
                         [this](BleConnectionState state) { onConnectionState(state); });

    // C++ does not allow co_await inside a catch handler, so the exception is carried out of it
    // and failConnect() is awaited afterwards. The same pattern returns in other methods below.
    std::exception_ptr failure;
    try {
        co_await runConnect(peripheral);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // If the failure handling throws as well, isConnecting_ still has to be lowered before the
        // exception leaves; otherwise onConnectionState() would go on ignoring lost links.
        std::exception_ptr handlingFailure;
        try {
            co_await failConnect(failure);
        } catch (...) {
            handlingFailure = std::current_exception();
        }
        if (handlingFailure) {
            isConnecting_ = false;
            emit changed();
            std::rethrow_exception(handlingFailure);
        }
    }
    isConnecting_ = false;
    emit changed();
}

// Logs errors instead of passing them on, because connect() starts it detached and nobody awaits
// the result.
QCoro::Task<> BleConnectionProvider::stopScanQuietly() {
    try {
        co_await central_.stopScan();
    } catch (const std::exception& e) {
        logBleConnectionProvider(std::string("Error stopping scan: ") + e.what());
    }
}

QCoro::Task<> BleConnectionProvider::cleanUpNotifications() {
    // The array holds shared pointers of its own, so the characteristics outlive a reset of the
    // members while a write is pending.
    const std::array<Characteristic, 4> held{dataCharacteristic_, cmdCharacteristic_,
                                             hubCmdCharacteristic_, chargingCharacteristic_};
    // A failure is only logged: the old link may already be gone, and that must not stop the new
    // connect.
    try {
        for (const Characteristic& characteristic : held) {
            if (characteristic && characteristic->isNotifying())
                co_await characteristic->setNotifyValue(false);
        }
    } catch (const std::exception& e) {
        logBleConnectionProvider(std::string("Error cleaning up notifications: ") + e.what());
    }
}

QCoro::Task<> BleConnectionProvider::runConnect(std::shared_ptr<BlePeripheral> peripheral) {
    // device_ and peripheral_ are set after the platform's connect succeeded and before discovery.
    // failConnect() disconnects whatever peripheral_ holds, and the reads during discovery store
    // their results in device_.
    co_await connectAndUpdateStream(peripheral);
    auto device = std::make_shared<Device>(deviceFromBleDevice(
        peripheral->platformName().toStdString(), peripheral->advertisedName().toStdString()));
    device->connectionNumber = Device::nextConnectionNumber();
    device_ = device;
    peripheral_ = peripheral;
    emit changed();
    // The link keeps the transfer unit the system negotiated.
    co_await connectToDataCharacteristics(peripheral, device);
    // Leaves the device logging. For a plate, the metadata read further down then leaves it
    // stopped.
    co_await waitFor1stDataPacket();
    // An exception from this first signal reading fails the whole connect, like any other set-up
    // step.
    rssi_ = co_await peripheral->readRssi(rssiTimeout);
    emit changed();
    if (device->deviceType == DeviceType::plate)
        co_await readStadexMetaData();
    // A disconnect while the set-up waited took the link away.
    if (peripheral_ != peripheral || device_ != device)
        throw DeviceError("The connection was closed during set-up");
    // Reached only when the link is proven. The rate command may still be under way when the poll
    // starts and the connection is announced.
    sendDefaultSampleRate(device);
    startRssiTimer();
    emit connectionChanged();
    connectDialog_.closeConnectDeviceDialog();
    emit changed();
}

// Brings the object back to idle first and shows the dialog last, so listeners already see no
// device while the dialog is open.
QCoro::Task<> BleConnectionProvider::failConnect(std::exception_ptr failure) {
    const std::string text = failureMessage(failure);
    logBleConnectionProvider("Connection failed: " + text);
    // Keeps the state change caused by the disconnect below from being handled as a lost link.
    isDisconnecting_ = true;
    // Empty when the platform's connect itself failed with no earlier peripheral held; then there
    // is nothing to disconnect. An error here is only logged, so the user is shown the original
    // failure.
    if (peripheral_) {
        try {
            co_await disconnectAndUpdateStream(peripheral_);
        } catch (const std::exception& e) {
            logBleConnectionProvider(std::string("Error during disconnect: ") + e.what());
        }
    }
    forgetLink();
    // These are not covered by forgetLink() and would otherwise keep objects of the failed link
    // alive.
    deviceInfoCharacteristic_.reset();
    serialCharacteristic_.reset();
    firmwareCharacteristic_.reset();
    chargingCharacteristic_.reset();
    isCharging_.reset();
    // Set by hand, because the platform may not have reported the end, for instance when the
    // disconnect above failed.
    connectionState_ = BleConnectionState::disconnected;
    cancelRssiTimer();
    emit connectionChanged();
    isDisconnecting_ = false;
    emit changed();
    QString message = QString::fromStdString(text);
    co_await dialogs_.showErrorDialog(std::move(message));
}

QCoro::Task<> BleConnectionProvider::connectAndUpdateStream(
    std::shared_ptr<BlePeripheral> peripheral) {
    co_await announcedLinkCall(std::move(peripheral), true);
}

QCoro::Task<> BleConnectionProvider::disconnectAndUpdateStream(
    std::shared_ptr<BlePeripheral> peripheral) {
    co_await announcedLinkCall(std::move(peripheral), false);
}

// Wraps the platform call in a pair of signals. The closing false is emitted before a failure is
// rethrown, so a listener showing progress is released either way.
QCoro::Task<> BleConnectionProvider::announcedLinkCall(std::shared_ptr<BlePeripheral> peripheral,
                                                       bool connecting) {
    // A local copy in the coroutine's frame; the lambda refers to it both before and after the
    // suspension.
    const QString id = peripheral->remoteId();
    const auto announce = [this, &id, connecting](bool running) {
        if (connecting)
            emit peripheralConnecting(id, running);
        else
            emit peripheralDisconnecting(id, running);
    };
    announce(true);
    std::exception_ptr failure;
    try {
        if (connecting)
            co_await peripheral->connectToDevice();
        else
            co_await peripheral->disconnectFromDevice();
    } catch (...) {
        failure = std::current_exception();
    }
    announce(false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> BleConnectionProvider::connectToDataCharacteristics(
    std::shared_ptr<BlePeripheral> peripheral, std::shared_ptr<Device> device) {
    // Lowered again below on success and on failure alike, since the exception is held back until
    // after the flag is reset.
    isDiscovering_ = true;
    // Subscriptions of an earlier link to the same characteristics would deliver every value
    // twice.
    dropSubscriptions();
    emit changed();
    std::exception_ptr failure;
    try {
        const std::vector<BleService> services = co_await peripheral->discoverServices();
        // Each of these throws ends the connect. isBridge is tested first, so a hub takes the
        // bridge path whatever its device type is.
        if (services.empty())
            throw DeviceError("No services found");
        if (device->isBridge)
            co_await discoverBridgeServices(services);
        else if (device->deviceType == DeviceType::cable)
            co_await discoverCableServices(services);
        else
            throw DeviceError("Unknown device type");
    } catch (...) {
        failure = std::current_exception();
    }
    isDiscovering_ = false;
    emit changed();
    if (failure)
        std::rethrow_exception(failure);
}

// Fills the characteristic members from the discovered services. Data, serial number and battery
// are required and fail the connect when absent; command and firmware are optional, and without a
// command characteristic sendCmd() sends nothing.
QCoro::Task<> BleConnectionProvider::discoverCableServices(
    const std::vector<BleService>& services) {
    using namespace ble_gatt;
    // Points into the caller's vector, which stays alive because the caller is suspended until
    // this coroutine ends.
    const BleService* information = findService(services, deviceInformationService);
    dataCharacteristic_ = required(firstCharacteristic(findService(services, cableDataService)),
                                   "No data characteristic found");
    cmdCharacteristic_ = firstCharacteristic(findService(services, cableCommandService));
    if (cmdCharacteristic_)
        subscribe(cmdCharacteristic_, &BleConnectionProvider::handleCmdResponse);
    deviceInfoCharacteristic_ = required(findCharacteristic(information, serialNumberString),
                                         "No device info characteristic found");
    batteryCharacteristic_ = required(firstCharacteristic(findService(services, batteryService)),
                                      "No battery characteristic found");
    firmwareCharacteristic_ = findCharacteristic(information, firmwareRevisionString);

    // Serial number and battery are fetched alongside and not waited for. The firmware version is
    // awaited, and a failed read of it fails the connect.
    startDetached(readDeviceInfo());
    startDetached(readBatteryLevel());
    co_await readBleFirmwareVersion();

    // The handler is attached before notifications are switched on, so the first value cannot slip
    // by unheard.
    subscribe(dataCharacteristic_, &BleConnectionProvider::handleDataResponse);
    if (!dataCharacteristic_->isNotifying()) {
        co_await enableNotifications(
            dataCharacteristic_, {"cable data notifications", kCableNotificationRetryWait, 0ms});
    }
}

// Tries twice, then gives up with a DeviceError naming what was being enabled. For the cable: a
// failure at 0 ms is logged, the second attempt starts at about 500 ms, and a success there
// returns with a settle time of 0 ms. A first success skips the retry wait altogether.
QCoro::Task<> BleConnectionProvider::enableNotifications(Characteristic characteristic,
                                                         NotificationSwitch how) {
    const std::string what = how.what;
    std::exception_ptr firstFailure;
    try {
        co_await characteristic->setNotifyValue(true);
    } catch (...) {
        firstFailure = std::current_exception();
    }
    if (!firstFailure) {
        co_await clock_.sleepFor(how.settleTime);
        co_return;
    }
    logBleConnectionProvider("Failed to enable " + what +
                             ", retrying: " + failureMessage(firstFailure));
    co_await clock_.sleepFor(how.retryWait);
    std::exception_ptr retryFailure;
    try {
        co_await characteristic->setNotifyValue(true);
    } catch (...) {
        retryFailure = std::current_exception();
    }
    if (retryFailure) {
        const std::string text = failureMessage(retryFailure);
        logBleConnectionProvider("Retry failed for " + what + ": " + text);
        throw DeviceError("Failed to enable " + what + ": " + text);
    }
    co_await clock_.sleepFor(how.settleTime);
}

QCoro::Task<> BleConnectionProvider::readDeviceInfo() {
    // Copies taken before the read: if the link is forgotten meanwhile, the serial still goes to
    // the device it was read from and not to a later one.
    const Characteristic characteristic = deviceInfoCharacteristic_;
    const std::shared_ptr<Device> device = device_;
    if (!characteristic)
        co_return;
    try {
        const BleBytes value = co_await characteristic->read();
        // An empty value leaves the serial as it was.
        if (!value.empty() && device) {
            device->serialNumber = charCodes(value);
            logBleConnectionProvider("Read Device Info: " + device->serialNumber);
            emit changed();
        }
    } catch (const std::exception& e) {
        logBleConnectionProvider(std::string("Error reading device info: ") + e.what());
    }
}

// Does nothing when the peripheral has no firmware characteristic, but an empty, too short or
// unreadable value is logged and rethrown.
QCoro::Task<> BleConnectionProvider::readBleFirmwareVersion() {
    const Characteristic characteristic = firmwareCharacteristic_;
    const std::shared_ptr<Device> device = device_;
    if (!characteristic || !device)
        co_return;
    std::exception_ptr failure;
    try {
        const BleBytes value = co_await characteristic->read();
        if (value.empty())
            throw DeviceError("Failed to read firmware version");
        const std::string text = charCodes(value);
        logBleConnectionProvider("Firmware Version String: " + text);
        std::string versionText;
        // A cable value whose first byte is 4 gives the text "4". Other devices send text of which
        // the first three characters count: "1.2.7" becomes "1.2", while "12" is rejected as too
        // short.
        if (device->deviceType == DeviceType::cable) {
            // The cable device reports its major version as one byte.
            versionText = std::to_string(value[0]);
        } else {
            if (text.size() < 3)
                throw DeviceError("Firmware version text too short: " + text);
            versionText = text.substr(0, 3);
        }
        const DeviceFirmwareVersion version = DeviceFirmwareVersion::fromString(versionText);
        logBleConnectionProvider("Parsed Firmware Version: " + version.versionString());
        device->firmwareVersion = version;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logBleConnectionProvider("Error reading firmware version: " + failureMessage(failure));
        std::rethrow_exception(failure);
    }
}

// Starts logging and then polls a flag that handleDataResponse() raises. With 50 ms between checks
// and a limit of 10,500 ms there are at most about 210 checks before the TimeoutError.
QCoro::Task<> BleConnectionProvider::waitFor1stDataPacket() {
    logBleConnectionProvider("Waiting for 1st data packet");
    co_await clock_.sleepFor(kFirstPacketStartDelay);
    co_await startDeviceLogging(true);
    const std::chrono::milliseconds start = clock_.steadyTime();
    // Cleared after the start command has been written, so a packet from before that moment, or
    // from an earlier link, does not count as proof.
    firstPacketReceived_ = false;
    while (clock_.steadyTime() - start < firstPacketTimeout) {
        if (firstPacketReceived_)
            co_return;
        logBleConnectionProvider("No data packet yet");
        co_await clock_.sleepFor(firstPacketPollInterval);
    }
    throw TimeoutError("Failed to fetch 1st data packet - timeout");
}

// Frames the metadata request with stop commands. The three settle pauses alone take 900 ms, on
// top of the time the request needs.
QCoro::Task<> BleConnectionProvider::readStadexMetaData() {
    const std::shared_ptr<Device> device = device_;
    if (!device)
        co_return;
    std::exception_ptr failure;
    try {
        co_await sendCmd(DeviceCommands::stopLogging());
        co_await clock_.sleepFor(kMetadataSettleTime);
        // The completer works through this object and lives in the coroutine's frame until the
        // reply is in or the request has failed.
        StadexMetaDataCompleter request(*this, clock_);
        const StadexMetaData metaData = co_await request.readMetaData();
        device->metaData = metaData;
        logBleConnectionProvider(metaData.toString());
    } catch (...) {
        failure = std::current_exception();
    }
    // The device is left not logging, whatever the request gave.
    co_await clock_.sleepFor(kMetadataSettleTime);
    co_await sendCmd(DeviceCommands::stopLogging());
    co_await clock_.sleepFor(kMetadataSettleTime);
    // Held back until the closing stop command was sent. The cause goes to the log, and the caller
    // gets one fixed text.
    if (failure) {
        logBleConnectionProvider("Error reading Stadex metadata: " + failureMessage(failure));
        throw DeviceError("Failed to read Stadex metadata");
    }
}

// Completes when the request is written; it does not wait for the metadata itself.
QCoro::Task<> BleConnectionProvider::requestStadexMetadata() {
    co_await sendCmd(DeviceCommands::requestMetadata());
}

// Chooses the rate by device type and completes it with the device's ADC type. A plate's rate is
// recorded without a command, cable, groin and nordic devices are sent theirs, and the remaining
// types get none. The sends are detached, so the connect does not wait for them.
void BleConnectionProvider::sendDefaultSampleRate(const std::shared_ptr<Device>& device) {
    switch (device->deviceType) {
        case DeviceType::plate:
            // A plate behind the hub runs at its default rate; it is only recorded.
            device->setLastSentSampleRate(
                SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, device->adcType()));
            break;
        case DeviceType::cable:
            startDetached(
                sendRateQuietly(SampleRate(BaseRate::ADS1220_20HZ_CS5530_30HZ, device->adcType())));
            break;
        case DeviceType::groin:
        case DeviceType::nordic:
            startDetached(sendRateQuietly(
                SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, device->adcType())));
            break;
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
}

// Started detached, so a failed write has no caller to reach and ends in the log; the connection
// stays up.
QCoro::Task<> BleConnectionProvider::sendRateQuietly(SampleRate rate) {
    try {
        co_await sendSamplerateToDevice(rate);
    } catch (const std::exception& e) {
        logBleConnectionProvider(std::string("Error sending default sample rate: ") + e.what());
    }
}

// --- commands and notifications ---

QCoro::Task<> BleConnectionProvider::sendSamplerateToDevice(SampleRate rate) {
    // Recorded before the write, so the device keeps this rate as its last sent one even if the
    // write throws.
    if (device_)
        device_->setLastSentSampleRate(rate);
    co_await sendCmd(rate.toCmdIntList());
}

QCoro::Task<> BleConnectionProvider::startDeviceLogging(bool start) {
    const DeviceCommand command =
        start ? DeviceCommands::startLogging() : DeviceCommands::stopLogging();
    co_await sendCmd(command);
}

QCoro::Task<> BleConnectionProvider::powerOnLoadCells() {
    co_await sendCmd({DeviceCommands::CMD_LOAD_CELLS, 1, 0});
}

QCoro::Task<> BleConnectionProvider::powerOffLoadCells() {
    co_await sendCmd({DeviceCommands::CMD_LOAD_CELLS, 0, 0});
}

QCoro::Task<> BleConnectionProvider::sendCmd(DeviceCommand command) {
    logBleConnectionProvider("Sending command: " + byteListText(command) +
                             " length: " + std::to_string(command.size()));
    // The local copy keeps the characteristic alive until the peripheral has answered, even if the
    // link is forgotten meanwhile. Without one the command is dropped silently and the caller sees
    // success.
    const Characteristic characteristic = cmdCharacteristic_;
    if (!characteristic)
        co_return;
    BleBytes bytes(command.begin(), command.end());
    co_await characteristic->write(std::move(bytes), BleWriteMode::withResponse);
}

// Does not check for an existing subscription: subscribing twice delivers each value twice. The
// connection is stored so that dropSubscriptions() can undo it.
void BleConnectionProvider::subscribe(const Characteristic& characteristic,
                                      void (BleConnectionProvider::*handler)(const BleBytes&)) {
    subscriptions_.push_back(
        QObject::connect(characteristic.get(), &BleCharacteristic::valueReceived, this,
                         [this, handler](const BleBytes& value) { (this->*handler)(value); }));
}

void BleConnectionProvider::dropSubscriptions() {
    // The list is emptied before the first disconnect, so calling this again, as several
    // end-of-link paths do, finds nothing left to do.
    for (const QMetaObject::Connection& subscription : std::exchange(subscriptions_, {}))
        QObject::disconnect(subscription);
}

void BleConnectionProvider::handleDataResponse(const BleBytes& value) {
    const std::shared_ptr<const Device> device = device_;
    if (!device)
        return;
    // Raised before parsing: a packet that turns out unreadable still proves that the device is
    // sending. Values that arrive without a device are ignored and do not count.
    firstPacketReceived_ = true;
    // Cable values hold text lines whose errors are reported one by one; values of other devices
    // go to the bridge parser, which reports at most one failure per value.
    if (device->deviceType == DeviceType::cable) {
        const SampleLineParse parse =
            DataParserExtension::parseBleData1And2Channel(container_, value, device);
        for (const std::string& error : parse.errors)
            logBleConnectionProvider("Dropped sample line: " + error);
        return;
    }
    const BridgeDataParse parse = DataParserExtension::parseBridgeData(container_, value, device);
    if (parse.failure)
        logBleConnectionProvider("Error in data notification handler: " + *parse.failure);
}

void BleConnectionProvider::handleCmdResponse(const BleBytes& value) {
    // The bytes are passed on as received; their meaning is left to the listeners of
    // cmdResponse().
    logBleConnectionProvider("Received command response: " + byteListText(value));
    emit cmdResponse(value);
}

// --- the link's end ---

QCoro::Task<> BleConnectionProvider::disconnect() {
    // A QCoro task starts running when it is called, and nothing here suspends, so the link is
    // already forgotten when a caller gets the task back, awaited or not.
    disconnectNow();
    co_return;
}

void BleConnectionProvider::disconnectNow() {
    try {
        container_.stopLogging();
        isDisconnecting_ = true;
        // Cut before the platform is asked to disconnect, so the resulting state change does not
        // reach onConnectionState().
        QObject::disconnect(stateSubscription_);
        cancelRssiTimer();
        // The coroutine receives its own shared pointer, so the peripheral survives forgetLink()
        // until the platform has finished.
        if (peripheral_)
            startDetached(disconnectAndUpdateStream(peripheral_));
        forgetLink();
        chargingCharacteristic_.reset();
        isCharging_.reset();
        lostLinkNotice_.forget();
        // Sent while isDisconnecting_ is still true but the device is already gone. The platform's
        // disconnect may finish later; peripheralDisconnecting() reports that.
        emit connectionChanged();
        isDisconnecting_ = false;
        emit changed();
    } catch (const std::exception& e) {
        isDisconnecting_ = false;
        logBleConnectionProvider(std::string("Disconnect Error: ") + e.what());
    }
}

// What every end of a link forgets: the device, the peripheral, the characteristics that
// carry samples, commands and the battery, with their subscriptions, and the polled values.
void BleConnectionProvider::forgetLink() {
    // Clears members only. Stopping the container, cancelling the poll and emitting signals remain
    // with the caller.
    dropSubscriptions();
    device_.reset();
    peripheral_.reset();
    dataCharacteristic_.reset();
    cmdCharacteristic_.reset();
    hubCmdCharacteristic_.reset();
    batteryCharacteristic_.reset();
    rssi_.reset();
    batteryLevel_.reset();
}

void BleConnectionProvider::onConnectionState(BleConnectionState state) {
    connectionState_ = state;
    // The characteristics' subscriptions end with the link, as the platform ends them.
    if (state == BleConnectionState::disconnected)
        dropSubscriptions();
    // During a connect or disconnect of our own, only the state is recorded and the subscriptions
    // are dropped; the running sequence does the clean-up and reports the error.
    if (isConnecting_ || isDisconnecting_)
        return;
    if (state == BleConnectionState::disconnected) {
        logBleConnectionProvider("Connection lost");
        container_.stopLogging();
        // The link is over, so a further report from this peripheral must not count as a second
        // loss.
        QObject::disconnect(stateSubscription_);
        forgetLink();
        cancelRssiTimer();
        emit changed();
        // A hub whose own serial cannot be read drops its link on purpose; its error dialog
        // says what to do.
        lostLinkNotice_.linkLost(
            QString::fromStdString(AppLocalizations::of()->bluetoothConnectionLost()),
            readingBridgeSerial_ || bridgeSerialReadFailed_);
    }
    emit changed();
}

}  // namespace vg

#include "moc_ble_connection_provider.cpp"
