#pragma once

#include <qcoro/qcorotask.h>
#include <QMetaObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/ble/ble_central.h"
#include "device/bluetooth_link.h"
#include "device/connect_dialog_closer.h"
#include "device/device.h"
#include "device/device_commands.h"
#include "device/force_data_container.h"
#include "device/lost_link_notice.h"
#include "platform/clock.h"
#include "platform/crash_report_sink.h"

namespace vg {

class BleScanner;
class DialogHost;

// The Bluetooth LE link: connects one peripheral at a time, either the cable device (ASCII
// sample lines) or the wireless hub (binary packets of the plate, groin or nordic device it
// relays). A connect discovers the services, switches the notifications on, proves that
// samples arrive, reads a plate's metadata, sends the default sample rate, starts the 10-s
// status poll (signal strength, battery, charging, the device behind the hub) and announces
// the connection. From then on every data notification becomes force samples in the
// container, and the device commands go to the device.
//
// One instance lives for the whole process, owned by the device connection facade (it fills
// the facade's Bluetooth slot), which starts connect() without waiting and reaches the rest
// through the Bluetooth link's operations. Everything runs on the UI thread.
//
// Failures: a failed connect disconnects, emits connectionChanged() and shows its text in the
// error dialog; connect() itself completes normally. A lost link shows "Bluetooth connection
// lost" at most once every 30 s. Read failures of the status poll are only logged; a hub that
// no longer relays a device is disconnected with "No device connected to bridge".
class BleConnectionProvider final : public BluetoothLink {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds firstPacketTimeout{10'500};
    static constexpr std::chrono::milliseconds firstPacketPollInterval{50};
    static constexpr std::chrono::milliseconds rssiTimeout{5'000};
    static constexpr std::chrono::milliseconds statusPollInterval{10'000};
    static constexpr std::chrono::milliseconds bridgeSerialTimeout{6'000};
    static constexpr const char* noDeviceBehindHubText = "No device connected to bridge";
    static constexpr const char* bridgeFirmwareErrorCode = "BRIDGE-FW-001";

    // `connectDialog` is closed after a successful connect; the scanner's list is the one
    // clearScanResults() empties.
    BleConnectionProvider(BleCentral& central, BleScanner& scanner, ForceDataContainer& container,
                          DialogHost& dialogs, ConnectDialogCloser& connectDialog,
                          CrashReportSink& reports = CrashReportSink::none(),
                          Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~BleConnectionProvider() override;

    // --- the connection interface ---

    // The link is up and the data characteristic was found.
    bool isConnected() const override;
    // From the start of connect() to its end; after a failure, until its dialog is closed.
    bool isConnecting() const override { return isConnecting_; }
    std::shared_ptr<const Device> connectedDevice() const override { return device_; }
    // Records the rate as the device's last sent rate (when a device is held) and writes its
    // command [1, code, 0]; nothing is written without a command characteristic.
    QCoro::Task<> sendSamplerateToDevice(SampleRate rate) override;
    std::optional<int> rssi() const override { return rssi_; }
    std::optional<int> batteryLevel() const override { return batteryLevel_; }
    std::optional<bool> isCharging() const override { return isCharging_; }
    // Stops logging in the container and ends the link; runs completely before it returns.
    QCoro::Task<> disconnect() override;

    // --- the Bluetooth link (what the device connection facade calls) ---

    // Runs the connect sequence with the peripheral; see the class comment for failures.
    QCoro::Task<> connect(std::shared_ptr<BlePeripheral> peripheral) override;
    // The start-logging command [13, 1, 0] when `start`, else stop-logging [13, 0, 0].
    QCoro::Task<> startDeviceLogging(bool start) override;
    // The load-cell power commands [14, 1, 0] / [14, 0, 0], sent around the recordings of a
    // device behind the hub.
    QCoro::Task<> powerOnLoadCells() override;
    QCoro::Task<> powerOffLoadCells() override;
    // The hub command [2, 1 or 0, 0] (individual or combined channels), then 100 ms; only
    // logged when the hub has no command characteristic or the write fails.
    QCoro::Task<> setChannelMode(bool individual) override;
    // The connected peripheral, for the Bluetooth firmware uploader; none when idle.
    std::shared_ptr<BlePeripheral> peripheral() const override { return peripheral_; }
    // Empties the scanner's result and system-device lists.
    void clearScanResults() override;

    // --- more of the link ---

    // Stops logging, asks the plate for its metadata (1 s), stores it in the device and
    // leaves the device not logging. Fails with "Failed to read Stadex metadata".
    QCoro::Task<> readStadexMetaData();
    // The request-metadata command [10, 0, 0].
    QCoro::Task<> requestStadexMetadata();
    // Reads the serial of the device behind the hub into the device (its kind and product
    // follow); fails with "No device connected to bridge" when there is none.
    QCoro::Task<> readDeviceInfoFromSerialNumberFromCharacteristic();
    // The text of the bytes at even positions (the low bytes of UTF-16LE code units).
    static std::string convertUsbStringDescriptorToString(std::span<const std::uint8_t> bytes);

    BleConnectionState connectionState() const { return connectionState_; }
    bool isDiscovering() const { return isDiscovering_; }
    bool isDisconnecting() const { return isDisconnecting_; }
    bool readingBridgeSerial() const { return readingBridgeSerial_; }
    bool bridgeSerialReadFailed() const { return bridgeSerialReadFailed_; }
    // Whether the 10-s status poll runs.
    bool isPolling() const { return rssiTimer_.has_value(); }

  signals:
    // Every value the command characteristic notified (the command replies).
    void cmdResponse(const vg::BleBytes& value);
    // Around the platform's connect and disconnect of a peripheral: true before, false after
    // (also when it failed).
    void peripheralConnecting(const QString& remoteId, bool connecting);
    void peripheralDisconnecting(const QString& remoteId, bool disconnecting);

  private:
    using Characteristic = std::shared_ptr<BleCharacteristic>;

    // What enableNotifications() says in its logs and failure, and how long it waits.
    struct NotificationSwitch {
        const char* what;  // "cable data notifications"
        std::chrono::milliseconds retryWait;
        std::chrono::milliseconds settleTime;
    };

    // connect
    QCoro::Task<> stopScanQuietly();
    QCoro::Task<> cleanUpNotifications();
    QCoro::Task<> runConnect(std::shared_ptr<BlePeripheral> peripheral);
    QCoro::Task<> failConnect(std::exception_ptr failure);
    QCoro::Task<> connectAndUpdateStream(std::shared_ptr<BlePeripheral> peripheral);
    QCoro::Task<> disconnectAndUpdateStream(std::shared_ptr<BlePeripheral> peripheral);
    // The platform's connect (or disconnect), announced before and after.
    QCoro::Task<> announcedLinkCall(std::shared_ptr<BlePeripheral> peripheral, bool connecting);
    QCoro::Task<> connectToDataCharacteristics(std::shared_ptr<BlePeripheral> peripheral,
                                               std::shared_ptr<Device> device);
    QCoro::Task<> discoverCableServices(const std::vector<BleService>& services);
    QCoro::Task<> discoverBridgeServices(const std::vector<BleService>& services);
    QCoro::Task<> enableNotifications(Characteristic characteristic, NotificationSwitch how);
    QCoro::Task<> readBleFirmwareVersion();
    QCoro::Task<> readDeviceInfo();
    QCoro::Task<> waitFor1stDataPacket();
    void sendDefaultSampleRate(const std::shared_ptr<Device>& device);
    QCoro::Task<> sendRateQuietly(SampleRate rate);

    // the hub
    QCoro::Task<> readBridgeSerialNumber();
    void handleEsp32CmdResponse(const BleBytes& value);

    // notifications and commands
    void subscribe(const Characteristic& characteristic,
                   void (BleConnectionProvider::*handler)(const BleBytes&));
    void dropSubscriptions();
    void handleDataResponse(const BleBytes& value);
    void handleCmdResponse(const BleBytes& value);
    void handleChargingStatus(const BleBytes& value);
    QCoro::Task<> sendCmd(DeviceCommand command);

    // the link's end
    void disconnectNow();
    void onConnectionState(BleConnectionState state);
    void forgetLink();

    // status polling
    void startRssiTimer();
    void cancelRssiTimer();
    void schedulePollTick(std::uint64_t timer);
    QCoro::Task<> pollTick();
    QCoro::Task<> checkDeviceBehindHub();
    QCoro::Task<> readBatteryLevel();
    // Byte 0 of a status characteristic while the link is up; none without the characteristic,
    // for an empty value or a failed read (logged as "Error reading <what>: ").
    QCoro::Task<std::optional<std::uint8_t>> readStatusByte(Characteristic characteristic,
                                                            std::string what);
    QCoro::Task<> readChargingStatus();

    BleCentral& central_;
    BleScanner& scanner_;
    ForceDataContainer& container_;
    DialogHost& dialogs_;
    CrashReportSink& reports_;
    Clock& clock_;
    ConnectDialogCloser& connectDialog_;

    std::shared_ptr<Device> device_;
    std::shared_ptr<BlePeripheral> peripheral_;
    BleConnectionState connectionState_ = BleConnectionState::disconnected;
    Characteristic dataCharacteristic_;
    Characteristic cmdCharacteristic_;
    Characteristic hubCmdCharacteristic_;
    Characteristic serialCharacteristic_;
    Characteristic deviceInfoCharacteristic_;
    Characteristic batteryCharacteristic_;
    Characteristic firmwareCharacteristic_;
    Characteristic chargingCharacteristic_;

    std::optional<int> rssi_;
    std::optional<int> batteryLevel_;
    std::optional<bool> isCharging_;
    bool isConnecting_ = false;
    bool isDiscovering_ = false;
    bool isDisconnecting_ = false;
    bool firstPacketReceived_ = false;
    bool readingBridgeSerial_ = false;
    bool bridgeSerialReadFailed_ = false;
    LostLinkNotice lostLinkNotice_;

    QMetaObject::Connection stateSubscription_;
    // The characteristics' value subscriptions of the link; they end with it.
    std::vector<QMetaObject::Connection> subscriptions_;
    // The running status poll, by the number of its start; none when cancelled.
    std::optional<std::uint64_t> rssiTimer_;
    std::uint64_t rssiTimerStarts_ = 0;
};

}  // namespace vg
