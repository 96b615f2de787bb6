#pragma once

#include <qcoro/qcorotask.h>
#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/user_settings_provider.h"
#include "device/analysis_choice.h"
#include "device/available_simulated_device.h"
#include "device/available_usb_device.h"
#include "device/ble/ble_central.h"
#include "device/ble/ble_scanner.h"
#include "device/bluetooth_link.h"
#include "device/connect_dialog_closer.h"
#include "device/connected_device_source.h"
#include "device/connection_type.h"
#include "device/force_data_container.h"
#include "device/live_analysis_hooks.h"
#include "device/old_dataset_service.h"
#include "device/recording_end_notices.h"
#include "device/serial_port_enumerator.h"
#include "device/simulated_device_provider.h"
#include "device/usb_provider.h"
#include "platform/asset_locator.h"
#include "platform/clock.h"
#include "platform/crash_report_sink.h"
#include "platform/dialog_host.h"

namespace vg {

class BlePeripheral;

// The single entry point of the device link for the rest of the application. It owns the
// three connections (USB serial, Bluetooth, the simulator) and the Bluetooth scanner, remembers
// which connection is current,
// reads every device property from it at the moment of the call, re-broadcasts every
// connection change, keeps the picked analysis compatible with the connected device, and runs
// the start and stop sequences of a recording: the restart warning, the tare check, the
// bodyweight dialogs, the sample rate, the device start command and the start of logging in
// the force data container.
//
// One instance lives for the whole process, created after the force data container. It also
// answers the zero dialog's question which device is connected.
//
// Everything runs on the UI thread. The connect operations start their work without waiting
// and never fail (each connection handles its own failures); the start operations fail with a
// user-readable message that the recording buttons show. Work started without waiting logs
// its own failures; nothing escapes into the event loop.
class DeviceConnectionProvider : public QObject, public ConnectedDeviceSource {
    Q_OBJECT

  public:
    // How long the device may take to accept the rate of a recording.
    static constexpr std::chrono::milliseconds rateCommandTimeLimit{5000};
    // The pauses that let a device settle after a command at the start and stop of a
    // recording.
    static constexpr std::chrono::milliseconds startCommandPause{300};
    static constexpr std::chrono::milliseconds copHubCommandPause{100};
    static constexpr std::chrono::milliseconds stopCommandPause{200};

    // Texts of the start failures.
    static constexpr const char* notConnectedText = "Device not connected";
    static constexpr const char* noDeviceInformationText = "No device information available";
    static constexpr const char* bodyweightCancelledText = "Bodyweight measurement cancelled";
    static constexpr const char* rateTimeoutText = "Device not responding to sample rate command";
    static constexpr const char* notRespondingText =
        "Device is not responding. Please disconnect and reconnect the device.";
    static constexpr const char* usbLostText =
        "USB connection lost. Please disconnect and reconnect the device.";
    static constexpr const char* failedToStartText = "Failed to start recording: ";

    // What the facade and its connections use; the references must outlive it.
    struct Services {
        ForceDataContainer& container;
        DialogHost& dialogs;
        const SerialPortEnumerator& ports;
        UserSettingsProvider& settings;
        CrashReportSink& crashReporter;
        AnalysisChoice& choice;
        LiveAnalysisHooks& liveAnalysis;
        ConnectDialogCloser& connectDialog;
        const AssetLocator& assets;
        Clock& clock = Clock::system();
        UsbTickWorkerFactory tickWorkers = ThreadTickWorker::factory();
        // The Bluetooth radio (required): the scanner and the Bluetooth link work over it.
        std::unique_ptr<BleCentral> bleCentral{};
        // Tests: a double in place of the Bluetooth link over the central.
        std::unique_ptr<BluetoothLink> bluetooth{};
    };

    // Throws ArgumentError without a Bluetooth central.
    explicit DeviceConnectionProvider(Services services, QObject* parent = nullptr);
    ~DeviceConnectionProvider() override;

    // --- state of the current connection ---

    bool isConnected() const { return currentInterface_->isConnected(); }
    bool isConnecting() const { return currentInterface_->isConnecting(); }
    std::shared_ptr<const Device> connectedDevice() const override {
        return currentInterface_->connectedDevice();
    }
    std::optional<int> rssi() const { return currentInterface_->rssi(); }
    std::optional<int> batteryLevel() const { return currentInterface_->batteryLevel(); }
    std::optional<bool> isCharging() const { return currentInterface_->isCharging(); }
    // Serial of the wireless hub the connected device is reached through.
    std::optional<std::string> bridgeSerialNumber() const;
    bool isLogging() const { return container_.isLogging(); }
    ConnectionType connectionType() const;
    std::shared_ptr<BlePeripheral> getCurrentBleDevice() const {
        return bleProvider_->peripheral();
    }
    const std::shared_ptr<SerialPort>& getCurrentUsbPort() const { return usbProvider_.port(); }

    // --- connecting ---

    // Each makes its connection current and starts its connect without waiting.
    void connectToUsb(AvailableUsbDevice entry);
    void connectToBle(std::shared_ptr<BlePeripheral> peripheral);
    void connectToSimDevice(AvailableSimulatedDevice entry);
    // Starts the disconnect of the Bluetooth, USB and simulated connections, in that order,
    // without waiting for them.
    void disconnect();
    // Lists the ports of our devices; a failure of the system's list reaches the caller.
    QCoro::Task<> scanForUsbPorts();
    void clearAvailableUsbPorts();
    void clearBleScanResults();

    // --- the device ---

    // The current connection stores the rate as its device's and sends it; failures pass on.
    QCoro::Task<> sendSampleRateToDevice(SampleRate rate);
    // Around USB firmware uploads; nothing while another connection is current.
    void pauseDataPolling();
    QCoro::Task<> resumeDataPolling();

    // --- recording ---

    // The recording start sequence. Fails with "Device not connected", "No device
    // information available", notRespondingText (the rate command timed out), usbLostText, or
    // failedToStartText followed by the failure; a declined restart warning ends quietly.
    // A simulated device gets the example-recording picker, whose playback starts logging.
    QCoro::Task<> startLogging();
    // The centre-of-pressure start sequence, for a connected plate only (else nothing).
    // Failures of commands and dialogs pass on unchanged; a failed start of logging fails with
    // the catalogue's failedToStartLogging.
    QCoro::Task<> startLoggingCop();
    // Stops logging; over Bluetooth also stops the device and, behind the hub, restores the
    // combined channels after a centre-of-pressure recording and switches the load cells off.
    QCoro::Task<> stopLogging();

    // Detaches from the connections; the facade notifies no more.
    void dispose();

    // --- the owned parts ---

    UsbProvider& usbProvider() { return usbProvider_; }
    BluetoothLink& bleProvider() { return *bleProvider_; }
    BleScanner& bleScanner() { return bleScanner_; }
    BleCentral& bleCentral() { return *bleCentral_; }
    SimulatedDeviceProvider& simulatedDeviceProvider() { return simulatedDeviceProvider_; }
    OldDatasetService& oldDatasetService() { return oldDatasetService_; }
    const DeviceConnectionInterface& currentInterface() const { return *currentInterface_; }

  signals:
    // Any change of the current connection, the scanner or a recording's state.
    void changed();
    // One event for every connection event of any connection.
    void connectionChanged();

  private:
    QCoro::Task<> onConnectionChanged();
    QCoro::Task<> runStartSequence(std::shared_ptr<const Device> device, std::string& stage);
    QCoro::Task<> handleBodyweightMeasurement(const Device& device);
    QCoro::Task<> handleStartFailure(std::exception_ptr failure, const std::string& stage,
                                     std::shared_ptr<const Device> device);
    // Sends the crash report of a failed start and waits until it has gone.
    QCoro::Task<> reportStartFailure(std::string type, std::string message, std::string stage,
                                     const Device* device);
    QCoro::Task<> startCopRecording(std::shared_ptr<const Device> device);
    // Shows the restart warning while recorded data are held; whether the start may go on.
    QCoro::Task<bool> confirmRestart();
    bool isBluetoothLinkUp() const;
    void runDetached(QCoro::Task<> task, std::string what);

    ForceDataContainer& container_;
    DialogHost& dialogs_;
    UserSettingsProvider& settings_;
    CrashReportSink& crashReporter_;
    AnalysisChoice& choice_;
    LiveAnalysisHooks& liveAnalysis_;
    Clock& clock_;

    std::unique_ptr<BleCentral> bleCentral_;
    BleScanner bleScanner_;
    std::unique_ptr<BluetoothLink> bleProvider_;
    UsbProvider usbProvider_;
    SimulatedDeviceProvider simulatedDeviceProvider_;
    OldDatasetService oldDatasetService_;
    DeviceConnectionInterface* currentInterface_;
    std::vector<QMetaObject::Connection> listeners_;
    // A recording the container ends by itself is told, whichever connection fed it.
    RecordingEndNotices recordingEndNotices_;
};

}  // namespace vg
