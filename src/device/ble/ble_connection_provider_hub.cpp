// The wireless hub's side of the Bluetooth link: its discovery, the serial of the device it
// relays, its own serial and the channel-mode command.
#include <cstdio>

#include "core/debug_log.h"
#include "device/ble/ble_connection_provider.h"
#include "device/ble/ble_gatt.h"
#include "device/ble/ble_support.h"
#include "device/ble/ble_uuid.h"
#include "device/byte_text.h"
#include "device/device_errors.h"
#include "platform/dialog_host.h"
#include "platform/time_limit.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Turns a connected hub's service list into stored characteristics, reads the two serials and
// drives the channel mode. Discovery fills the characteristic members, attaches the handlers,
// enables notifications and then starts reading; the later reads and writes depend on those
// members. The serial of the device behind the hub decides whether the connection holds, so its
// failure reaches the caller, while the hub's own serial is read in a detached task that deals
// with its own failure. A channel-mode command is answered separately through
// handleEsp32CmdResponse, which logs the outcome.
constexpr const char* kBleConnectionProviderHubComponent = "BleConnectionProvider";
constexpr std::uint8_t kChannelModeCommand = 2;
// The status in the third byte of a channel-mode response; any other value there is logged as a
// failed change.
constexpr std::uint8_t kBleConnectionProviderHubChannelModeSuccess = 0xFF;

void logBleConnectionProviderHub(const std::string& message) {
    DebugLog::write(kBleConnectionProviderHubComponent, message);
}

std::exception_ptr serialTimedOut() {
    return std::make_exception_ptr(TimeoutError("Reading the wireless serial number timed out"));
}

std::string modeText(bool individual) {
    return individual ? "Individual (8-channel)" : "Combined (2-channel)";
}

// "[0x02, 0x01, 0x00]"
std::string hexList(const BleBytes& bytes) {
    std::string text = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The longest piece, ", 0xff", takes six characters and a terminator, so eight bytes are
        // enough. An empty input yields "[]".
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : ", ", bytes[i]);
        text += hex;
    }
    return text + "]";
}

}  // namespace

QCoro::Task<> BleConnectionProvider::discoverBridgeServices(
    const std::vector<BleService>& services) {
    using namespace ble_gatt;
    const BleService* hub = findService(services, hubService);
    const BleService* information = findService(services, deviceInformationService);
    const BleService* battery = findService(services, batteryService);

    // A lookup wrapped in required() supplies the error text for its absence. The channel command
    // and the power state are optional instead: they may stay null and are tested before use
    // below.
    dataCharacteristic_ =
        required(findCharacteristic(hub, hubData), "No data characteristic found");
    cmdCharacteristic_ =
        required(findCharacteristic(hub, hubCommand), "No cmd characteristic found");
    hubCmdCharacteristic_ = findCharacteristic(hub, hubChannelCommand);
    serialCharacteristic_ =
        required(findCharacteristic(hub, hubDeviceSerial), "No serial number characteristic found");
    deviceInfoCharacteristic_ = required(findCharacteristic(information, serialNumberString),
                                         "No device info characteristic found");
    // The battery level is taken from the service's first characteristic, not looked up by its
    // UUID, so it depends on the order of discovery.
    batteryCharacteristic_ =
        required(firstCharacteristic(battery), "No battery characteristic found");
    chargingCharacteristic_ = findCharacteristic(battery, batteryPowerState);
    firmwareCharacteristic_ = findCharacteristic(information, firmwareRevisionString);

    // Handlers are attached before notifications are switched on, so a value sent right after the
    // switch already finds its receiver.
    subscribe(cmdCharacteristic_, &BleConnectionProvider::handleCmdResponse);
    subscribe(dataCharacteristic_, &BleConnectionProvider::handleDataResponse);
    if (hubCmdCharacteristic_)
        subscribe(hubCmdCharacteristic_, &BleConnectionProvider::handleEsp32CmdResponse);
    if (chargingCharacteristic_)
        subscribe(chargingCharacteristic_, &BleConnectionProvider::handleChargingStatus);
    co_await clock_.sleepFor(100ms);

    // The steps below work on local copies, because other code can run during each co_await and
    // change the members between a test and its use.
    const Characteristic data = dataCharacteristic_;
    const Characteristic command = cmdCharacteristic_;
    const Characteristic hubCommandChannel = hubCmdCharacteristic_;
    const Characteristic charging = chargingCharacteristic_;
    // An exception while enabling data or command notifications leaves this method and fails the
    // discovery. For the two optional characteristics further down it is logged and discovery goes
    // on.
    if (!data->isNotifying())
        co_await enableNotifications(data, {"data notifications", 100ms, 100ms});
    if (!command->isNotifying())
        co_await enableNotifications(command, {"cmd notifications", 100ms, 100ms});
    if (hubCommandChannel && !hubCommandChannel->isNotifying()) {
        try {
            co_await hubCommandChannel->setNotifyValue(true);
        } catch (const std::exception& e) {
            logBleConnectionProviderHub(std::string("Failed to enable ESP32 cmd notifications: ") +
                                        e.what());
        }
        co_await clock_.sleepFor(200ms);
    }
    // Charging notifications are requested even if already active; the other three are skipped
    // when isNotifying() says so.
    if (charging) {
        try {
            co_await charging->setNotifyValue(true);
        } catch (const std::exception& e) {
            logBleConnectionProviderHub(
                std::string("Failed to enable charging status notifications: ") + e.what());
        }
        co_await clock_.sleepFor(200ms);
    }
    // With both optional characteristics present and the channel command not yet notifying, the
    // fixed pauses here add up to 100 + 200 + 200 + 300 = 800 ms before the first read, besides
    // any made inside enableNotifications.
    co_await clock_.sleepFor(300ms);

    // Awaited first because it throws when no known device sits behind the hub; the firmware and
    // hub serial reads are then not started.
    co_await readDeviceInfoFromSerialNumberFromCharacteristic();
    co_await readBleFirmwareVersion();
    // Detached, so a slow or failing read of the hub's serial neither delays nor fails discovery.
    // The log line below prints "null" if the serial has not arrived by then.
    startDetached(readBridgeSerialNumber());
    const std::shared_ptr<Device> device = device_;
    logBleConnectionProviderHub("Wireless Serial Number: " + (device && device->bridgeSerialNumber
                                                                  ? *device->bridgeSerialNumber
                                                                  : "null"));
}

// Discovery and the periodic check behind the hub both rely on the exception as the sign that the
// device is gone. A missing characteristic, an empty value and an unrecognised serial give the
// same text; an error from the read itself passes through unchanged.
QCoro::Task<> BleConnectionProvider::readDeviceInfoFromSerialNumberFromCharacteristic() {
    const Characteristic characteristic = serialCharacteristic_;
    // Held across the read, so the result goes to the device that was current when the read began.
    const std::shared_ptr<Device> device = device_;
    if (!characteristic)
        throw DeviceError(noDeviceBehindHubText);
    const BleBytes value = co_await characteristic->read();
    if (value.empty())
        throw DeviceError(noDeviceBehindHubText);
    const std::string serial = convertUsbStringDescriptorToString(value);
    const DeviceType type = deviceTypeFromSerialNumber(serial);
    // The fields are filled before the type is judged, so a rejected device also carries its
    // serial and type; changed() is emitted only for an accepted one.
    if (device) {
        device->serialNumber = serial;
        device->deviceType = type;
        device->productName = displayName(type);
    }
    if (type == DeviceType::notOurDevice)
        throw DeviceError(noDeviceBehindHubText);
    emit changed();
}

std::string BleConnectionProvider::convertUsbStringDescriptorToString(
    std::span<const std::uint8_t> bytes) {
    // Keeps the bytes at even positions, starting with byte 0, and drops the others: 41 00 42 00
    // (hex) becomes "AB". With an odd length the last byte still counts, so three bytes give two
    // characters.
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text.push_back(static_cast<char>(bytes[i]));
    return text;
}

QCoro::Task<> BleConnectionProvider::readBridgeSerialNumber() {
    const Characteristic characteristic = deviceInfoCharacteristic_;
    const std::shared_ptr<Device> device = device_;
    // A serial already stored is not read again, and returning here leaves the reading flag
    // untouched.
    if (connectionState_ != BleConnectionState::connected || !dataCharacteristic_ ||
        !characteristic || !device || device->bridgeSerialNumber)
        co_return;
    readingBridgeSerial_ = true;
    // C++ does not allow co_await inside a catch handler, so the exception is kept and handled
    // after it, where the dialog can be awaited.
    std::exception_ptr failure;
    try {
        QCoro::Task<BleBytes> read = characteristic->read();
        std::function<std::exception_ptr()> onTimeout = serialTimedOut;
        // On expiry serialTimedOut supplies the exception, so a timeout takes the same path as a
        // failed read.
        const BleBytes value = co_await withTimeLimit(clock_, std::move(read), bridgeSerialTimeout,
                                                      std::move(onTimeout));
        // An empty value is not treated as a failure: the serial stays unset, nothing is reported,
        // and a later call may try again.
        if (!value.empty()) {
            device->bridgeSerialNumber = charCodes(value);
            logBleConnectionProviderHub("Read Wireless Serial Number: " +
                                        *device->bridgeSerialNumber);
            emit changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string text = failureMessage(failure);
        logBleConnectionProviderHub("Wireless serial read failed (likely partition table bug): " +
                                    text);
        // The link may have gone while the read was waiting, so the peripheral can be null here.
        const std::shared_ptr<BlePeripheral> peripheral = peripheral_;
        std::string advertisedName;
        std::string remoteId = "unknown";
        if (peripheral) {
            advertisedName = peripheral->advertisedName().toStdString();
            remoteId = peripheral->remoteId().toStdString();
        }
        CrashReportSink::Report report;
        report.type = "BridgeSerialReadFailedException";
        report.message = std::string("BridgeSerialReadFailedException(") + bridgeFirmwareErrorCode +
                         "): " + text;
        report.context = {
            {"context",
             "VG Wireless serial number (0x2A24) read failed - likely firmware partition table "
             "bug"},
            {"bridge_adv_name", peripheral ? advertisedName : std::string("unknown")},
            {"bridge_remote_id", remoteId}};
        // The report and the failure flag come before the dialog is awaited, so both are in place
        // even if showing it fails.
        reports_.report(std::move(report));
        bridgeSerialReadFailed_ = true;
        const QString message = QString::fromStdString(
            std::string("VG Wireless firmware error (") + bridgeFirmwareErrorCode +
            "). This unit likely needs to be returned for replacement. Please contact Orvane "
            "support and reference this code along with the Wireless name: " +
            advertisedName + ".");
        try {
            co_await dialogs_.showErrorDialog(message);
        } catch (const std::exception& e) {
            logBleConnectionProviderHub(std::string("Error showing the wireless firmware error: ") +
                                        e.what());
        }
    }
    // On the failure path the flag stays set until the dialog call has completed.
    readingBridgeSerial_ = false;
}

// Completing without an exception does not prove that the mode changed: a missing characteristic
// and a failed write are only logged.
QCoro::Task<> BleConnectionProvider::setChannelMode(bool individual) {
    const Characteristic characteristic = hubCmdCharacteristic_;
    if (!characteristic) {
        logBleConnectionProviderHub("ESP32 command characteristic not available");
        co_return;
    }
    // Individual mode sends 02 01 00 and combined mode 02 00 00.
    const BleBytes command{kChannelModeCommand, static_cast<std::uint8_t>(individual ? 1 : 0), 0};
    logBleConnectionProviderHub("Setting channel mode: " + modeText(individual));
    logBleConnectionProviderHub("Sending ESP32 command: " + hexList(command));
    try {
        co_await characteristic->write(command, BleWriteMode::withResponse);
        co_await clock_.sleepFor(100ms);
    } catch (const std::exception& e) {
        logBleConnectionProviderHub(std::string("Failed to set channel mode: ") + e.what());
    }
}

void BleConnectionProvider::handleEsp32CmdResponse(const BleBytes& value) {
    // Guards the three bytes read below: command, mode and status. For example, 02 01 ff logs a
    // successful change to individual mode, and 02 00 00 a failed change to combined.
    if (value.size() < 3) {
        logBleConnectionProviderHub("ESP32 command response too short: " + byteListText(value));
        return;
    }
    if (value[0] != kChannelModeCommand) {
        logBleConnectionProviderHub("Unknown ESP32 command response: " +
                                    hexList(BleBytes(value.begin(), value.begin() + 3)));
        return;
    }
    // Any mode byte other than 1 is described as combined.
    const std::string mode = modeText(value[1] == 1);
    if (value[2] == kBleConnectionProviderHubChannelModeSuccess)
        logBleConnectionProviderHub("ESP32 channel mode successfully changed to: " + mode);
    else
        logBleConnectionProviderHub("ESP32 channel mode change failed for: " + mode);
}

}  // namespace vg
