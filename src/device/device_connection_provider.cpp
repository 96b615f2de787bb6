/*
 * Routes connect, scan, polling and recording requests to one of three links, and runs the start
 * and stop of a recording as coroutines. A connect call first switches currentInterface_, then
 * starts its work detached; the link's later connectionChanged signal comes back through
 * onConnectionChanged(), which adjusts the picked analysis. startLogging() hands a stage text by
 * reference to runStartSequence(), so that handleStartFailure() can report how far it got. Device
 * commands are spaced by pauses on clock_, and the container starts logging only after them.
 */
#include "device/device_connection_provider.h"

#include <QPointer>
#include <algorithm>
#include <exception>

#include "core/debug_log.h"
#include "core/errors.h"
#include "device/ble/ble_connection_provider.h"
#include "device/device_errors.h"
#include "l10n/app_localizations.h"
#include "platform/recording_dialog_names.h"
#include "platform/run_detached.h"
#include "platform/time_limit.h"

namespace vg {

namespace {

constexpr const char* kDeviceConnectionProviderComponent = "DeviceConnectionProvider";

void logDeviceConnectionProvider(const std::string& message) {
    DebugLog::write(kDeviceConnectionProviderComponent, message);
}

QString nameOf(const char* dialog) {
    return QString::fromLatin1(dialog);
}

// Runs inside the constructor's initialiser list, before bleScanner_ dereferences the pointer, so
// a missing central ends construction with an ArgumentError instead of a null dereference.
std::unique_ptr<BleCentral> required(std::unique_ptr<BleCentral> central) {
    if (!central)
        throw ArgumentError("The device connection facade needs a Bluetooth central");
    return central;
}

}  // namespace

// Members are initialised in the order the class declares them: bleCentral_ must stay ahead of
// bleScanner_, and simulatedDeviceProvider_ ahead of oldDatasetService_, because the later ones
// are built from the earlier. USB is current from the start, so currentInterface_ points at a link
// even before the first connect.
DeviceConnectionProvider::DeviceConnectionProvider(Services services, QObject* parent)
    : QObject(parent),
      container_(services.container),
      dialogs_(services.dialogs),
      settings_(services.settings),
      crashReporter_(services.crashReporter),
      choice_(services.choice),
      liveAnalysis_(services.liveAnalysis),
      clock_(services.clock),
      bleCentral_(required(std::move(services.bleCentral))),
      bleScanner_(*bleCentral_, services.dialogs, services.crashReporter, services.clock),
      bleProvider_(std::move(services.bluetooth)),
      usbProvider_(services.container, services.dialogs, services.ports, services.clock,
                   std::move(services.tickWorkers)),
      simulatedDeviceProvider_(services.container, services.connectDialog, services.clock),
      oldDatasetService_({services.container, simulatedDeviceProvider_, services.choice,
                          services.liveAnalysis, services.settings, services.assets,
                          services.dialogs, services.clock}),
      currentInterface_(&usbProvider_),
      recordingEndNotices_(services.container, services.dialogs) {
    // Must come before the loops below, which take bleProvider_.get(). The central and scanner
    // handed over are declared before bleProvider_ and so are destroyed after it.
    if (!bleProvider_) {
        bleProvider_ = std::make_unique<BleConnectionProvider>(
            *bleCentral_, bleScanner_, services.container, services.dialogs, services.connectDialog,
            services.crashReporter, services.clock);
    }
    listeners_.push_back(QObject::connect(&bleScanner_, &BleScanner::changed, this,
                                          &DeviceConnectionProvider::changed));
    // A recording that starts or ends, however it does, changes what the connect dialog offers.
    listeners_.push_back(QObject::connect(&container_, &ForceDataContainer::loggingChangedStream,
                                          this, [this] { emit changed(); }));
    // Any change inside a connection reaches the facade's listeners.
    for (DeviceConnectionInterface* link : std::initializer_list<DeviceConnectionInterface*>{
             &usbProvider_, bleProvider_.get(), &simulatedDeviceProvider_}) {
        listeners_.push_back(QObject::connect(link, &DeviceConnectionInterface::changed, this,
                                              &DeviceConnectionProvider::changed));
    }
    for (DeviceConnectionInterface* link : std::initializer_list<DeviceConnectionInterface*>{
             &usbProvider_, bleProvider_.get(), &simulatedDeviceProvider_}) {
        // The handler looks at currentInterface_, not at the link that emitted. If Bluetooth
        // reports a disconnect while USB is current, it is the USB state that gets examined.
        listeners_.push_back(QObject::connect(
            link, &DeviceConnectionInterface::connectionChanged, this,
            [this] { runDetached(onConnectionChanged(), "Following the connection change"); }));
    }
}

// Detaching happens before the members are destroyed, so a signal a link emits while it goes down
// no longer runs a handler on a half-destroyed facade.
DeviceConnectionProvider::~DeviceConnectionProvider() {
    dispose();
}

// Can run twice, once by hand and once from the destructor: the emptied list leaves the second
// call nothing to do.
void DeviceConnectionProvider::dispose() {
    for (const QMetaObject::Connection& listener : listeners_)
        QObject::disconnect(listener);
    listeners_.clear();
}

std::optional<std::string> DeviceConnectionProvider::bridgeSerialNumber() const {
    const auto device = connectedDevice();
    return device ? device->bridgeSerialNumber : std::nullopt;
}

// Compares pointers and does not ask whether the link is up, so it gives usb before the first
// connect and keeps naming the last link after a disconnect.
ConnectionType DeviceConnectionProvider::connectionType() const {
    if (currentInterface_ == bleProvider_.get())
        return ConnectionType::ble;
    if (currentInterface_ == &usbProvider_)
        return ConnectionType::usb;
    return ConnectionType::simulated;
}

// Inside the class the plain name finds this member, so the free function needs its vg::
// qualifier.
void DeviceConnectionProvider::runDetached(QCoro::Task<> task, std::string what) {
    vg::runDetached(std::move(task), kDeviceConnectionProviderComponent, std::move(what));
}

// --- connecting ---

void DeviceConnectionProvider::connectToUsb(AvailableUsbDevice entry) {
    // Set before the attempt starts, so that isConnecting() and the handlers of signals emitted
    // during the attempt already consult the USB link. The two connects below keep the same order.
    currentInterface_ = &usbProvider_;
    runDetached(usbProvider_.connect(std::move(entry)), "Connecting over USB");
}

void DeviceConnectionProvider::connectToBle(std::shared_ptr<BlePeripheral> peripheral) {
    currentInterface_ = bleProvider_.get();
    runDetached(bleProvider_->connect(std::move(peripheral)), "Connecting over Bluetooth");
}

void DeviceConnectionProvider::connectToSimDevice(AvailableSimulatedDevice entry) {
    currentInterface_ = &simulatedDeviceProvider_;
    runDetached(simulatedDeviceProvider_.connect(std::move(entry)),
                "Connecting the simulated device");
}

// Goes to all three links, not just the current one, since a link that was connected earlier need
// not be the current one now. currentInterface_ stays as it is.
void DeviceConnectionProvider::disconnect() {
    runDetached(bleProvider_->disconnect(), "Disconnecting Bluetooth");
    runDetached(usbProvider_.disconnect(), "Disconnecting USB");
    runDetached(simulatedDeviceProvider_.disconnect(), "Disconnecting the simulated device");
}

QCoro::Task<> DeviceConnectionProvider::scanForUsbPorts() {
    co_await usbProvider_.scanForPorts();
}

void DeviceConnectionProvider::clearAvailableUsbPorts() {
    usbProvider_.clearAvailablePorts();
}

void DeviceConnectionProvider::clearBleScanResults() {
    bleProvider_->clearScanResults();
}

QCoro::Task<> DeviceConnectionProvider::onConnectionChanged() {
    // Listeners hear of the connection before the picked analysis is adjusted below, so a slot
    // that reads the choice here may still see the old one.
    emit connectionChanged();
    if (!currentInterface_->isConnected()) {
        emit changed();
        co_return;
    }
    const auto device = currentInterface_->connectedDevice();
    const std::vector<AnalysisType> allowed =
        device ? getAllowedAnalysisTypes(device->deviceType) : std::vector<AnalysisType>{};
    // Keeps a pick the device allows and otherwise takes the first allowed one. With {isometric,
    // jump} allowed and centerOfPressure picked, the pick becomes isometric; with no device or an
    // empty list it becomes jump.
    if (std::find(allowed.begin(), allowed.end(), choice_.pickedAnalysisType()) == allowed.end()) {
        choice_.setPickedAnalysisType(allowed.empty() ? AnalysisType::jump : allowed.front());
    }
    // Reads the pick again because the lines above may have replaced it. Only a plate with centre
    // of pressure picked goes on to the channel mode and rate.
    if (choice_.pickedAnalysisType() != AnalysisType::centerOfPressure || !device ||
        device->deviceType != DeviceType::plate)
        co_return;
    if (currentInterface_ == bleProvider_.get() && device->isBridge)
        co_await bleProvider_->setChannelMode(true);
    co_await choice_.setSampleRateFor120Hz();
}

// --- the device ---

QCoro::Task<> DeviceConnectionProvider::sendSampleRateToDevice(SampleRate rate) {
    co_await currentInterface_->sendSamplerateToDevice(rate);
}

void DeviceConnectionProvider::pauseDataPolling() {
    if (currentInterface_ == &usbProvider_)
        usbProvider_.pauseDataPolling();
}

QCoro::Task<> DeviceConnectionProvider::resumeDataPolling() {
    if (currentInterface_ == &usbProvider_)
        co_await usbProvider_.resumeDataPolling();
}

bool DeviceConnectionProvider::isBluetoothLinkUp() const {
    return currentInterface_ == bleProvider_.get() && bleProvider_->isConnected();
}

// --- recording ---

QCoro::Task<bool> DeviceConnectionProvider::confirmRestart() {
    // With nothing recorded there is nothing to lose, so the start goes ahead without a dialog.
    if (!container_.hasAnySample())
        co_return true;
    QString name = nameOf(recording_dialogs::restartRecordingWarning);
    QVariantMap noArguments;
    const QVariant answer = co_await dialogs_.openDialog(std::move(name), std::move(noArguments));
    co_return recording_dialogs::isConfirmed(answer);
}

QCoro::Task<> DeviceConnectionProvider::startLogging() {
    // Both checks throw outside the try block below, so their texts reach the caller without a
    // prefix and without a crash report. They also come before the reset, so a failed check leaves
    // the held recording alone.
    if (!currentInterface_->isConnected())
        throw DeviceError(notConnectedText);
    // The shared pointer keeps the device object alive across the dialogs and pauses, even if the
    // link forgets it meanwhile.
    const std::shared_ptr<const Device> device = currentInterface_->connectedDevice();
    if (!device)
        throw DeviceError(noDeviceInformationText);

    // A restart the user declines keeps the recording, and with it the bodyweight its
    // analyses need.
    if (!co_await confirmRestart())
        co_return;
    liveAnalysis_.setIsometricBodyweightN(std::nullopt);
    liveAnalysis_.setPogoBodyweightN(std::nullopt);
    container_.reset();

    // Lives in this coroutine's frame, which outlasts the awaited sequence, so the reference stays
    // valid. It keeps the last stage set before a throw and stays empty for failures ahead of the
    // rate command.
    std::string stage;
    std::exception_ptr failure;
    try {
        co_await runStartSequence(device, stage);
    } catch (...) {
        // A catch handler may not contain co_await, so the exception is stored and handled after
        // the block.
        failure = std::current_exception();
    }
    if (failure)
        co_await handleStartFailure(failure, stage, device);
}

QCoro::Task<> DeviceConnectionProvider::runStartSequence(std::shared_ptr<const Device> device,
                                                         std::string& stage) {
    // Behind the hub, the load cells get power and time to settle before the device is told to
    // stream. That makes two pauses of 300 ms, 600 ms in all; a direct Bluetooth link waits 300 ms
    // and USB not at all.
    if (isBluetoothLinkUp()) {
        if (device->isBridge) {
            co_await bleProvider_->powerOnLoadCells();
            co_await clock_.sleepFor(startCommandPause);
        }
        co_await bleProvider_->startDeviceLogging(true);
        co_await clock_.sleepFor(startCommandPause);
    }

    // A simulated device leaves here, so it gets no zero dialog, bodyweight measurement or rate
    // command.
    if (device->isSimulated) {
        container_.tareResetAtZero();
        co_await oldDatasetService_.showPickOldDatasetDialog(device);
        co_return;
    }
    if (co_await container_.tareNeeded()) {
        QString name = nameOf(recording_dialogs::zeroDevice);
        QVariantMap noArguments;
        co_await dialogs_.openDialog(std::move(name), std::move(noArguments));
    }

    // A cancelled measurement throws, so no rate is sent and logging does not start.
    co_await handleBodyweightMeasurement(*device);

    stage = "Setting sample rate";
    // A movement pick gives ADS1220_150HZ_CS5530_120HZ; any other pick, such as jump, gives
    // ADS1220_1000HZ_CS5530_960HZ.
    const BaseRate base = choice_.pickedAnalysisType() == AnalysisType::movement
                              ? BaseRate::ADS1220_150HZ_CS5530_120HZ
                              : BaseRate::ADS1220_1000HZ_CS5530_960HZ;
    const SampleRate rate(base, adcTypeFromSerialNumber(device->serialNumber));
    QCoro::Task<> sending = sendSampleRateToDevice(rate);
    // After 5000 ms without completion this supplies a TimeoutError. Its type matters:
    // handleStartFailure() turns it into notRespondingText.
    std::function<std::exception_ptr()> onTimeout = [] {
        return std::make_exception_ptr(TimeoutError(rateTimeoutText));
    };
    co_await withTimeLimit<void>(clock_, std::move(sending), rateCommandTimeLimit,
                                 std::move(onTimeout));
    co_await clock_.sleepFor(startCommandPause);

    stage = "Starting data logging";
    container_.startLogging(device);
    emit changed();
}

// A dialog left at null means no measurement is needed. Isometric asks only if advanced mode, a
// plate and findBw all hold, so findBw off returns at once, while pogo asks regardless of
// settings. The reference is valid because runStartSequence() holds the device while it awaits
// this.
QCoro::Task<> DeviceConnectionProvider::handleBodyweightMeasurement(const Device& device) {
    const char* dialog = nullptr;
    const AnalysisType picked = choice_.pickedAnalysisType();
    if (picked == AnalysisType::isometric) {
        const IsometricAnalysisSettings isometric =
            settings_.getIsometricSettingsForDevice(device.deviceType);
        if (isometric.isometricMode == IsometricMode::advanced &&
            isometric.deviceType == DeviceType::plate && isometric.findBw)
            dialog = recording_dialogs::isometricBodyweightMeasurement;
    } else if (picked == AnalysisType::pogo) {
        dialog = recording_dialogs::pogoBodyweightMeasurement;
    }
    if (dialog == nullptr)
        co_return;
    QString name = nameOf(dialog);
    QVariantMap noArguments;
    const QVariant answer = co_await dialogs_.openDialog(std::move(name), std::move(noArguments));
    // handleStartFailure() recognises this exact text, so a cancellation is not sent as a crash
    // report.
    if (!recording_dialogs::isConfirmed(answer))
        throw DeviceError(bodyweightCancelledText);
}

// Does not return normally: every path ends in a DeviceError with a text for the user.
QCoro::Task<> DeviceConnectionProvider::handleStartFailure(std::exception_ptr failure,
                                                           const std::string& stage,
                                                           std::shared_ptr<const Device> device) {
    const std::string text = failureMessage(failure);
    const std::string type = failureType(failure);
    logDeviceConnectionProvider("Failed to start logging: " + text);

    // The sequence may already have told the device to stream, so it is told to stop. Only the
    // current link is tested, not whether it is still up; the catch covers a lost one.
    if (currentInterface_ == bleProvider_.get()) {
        try {
            co_await bleProvider_->startDeviceLogging(false);
        } catch (...) {
            // The device may be gone; the start failure is what the user needs to hear of.
        }
    }
    if (text.find(bodyweightCancelledText) == std::string::npos)
        co_await reportStartFailure(type, text, stage, device.get());

    // The type is checked before the text. A failure that matches neither case keeps its own
    // message: "abc" becomes "Failed to start recording: abc".
    if (type == "TimeoutError")
        throw DeviceError(notRespondingText);
    if (text.find("USB port") != std::string::npos)
        throw DeviceError(usbLostText);
    throw DeviceError(failedToStartText + text);
}

// The strings are taken by value so that they live in this coroutine's frame. The device may be
// null, which the tags report as "unknown".
QCoro::Task<> DeviceConnectionProvider::reportStartFailure(std::string type, std::string message,
                                                           std::string stage,
                                                           const Device* device) {
    CrashReportSink::Report report;
    report.type = std::move(type);
    report.message = std::move(message);
    report.tags = {
        {"device_type", device ? name(device->deviceType) : "unknown"},
        {"connection_type", name(connectionType())},
        {"error_stage", std::move(stage)},
        {"serial_number", device ? device->serialNumber : "unknown"},
    };
    co_await crashReporter_.reportAndWait(std::move(report));
}

QCoro::Task<> DeviceConnectionProvider::startLoggingCop() {
    const std::shared_ptr<const Device> device = currentInterface_->connectedDevice();
    if (!currentInterface_->isConnected() || !device || device->deviceType != DeviceType::plate)
        co_return;
    if (container_.hasAnySample()) {
        if (!co_await confirmRestart())
            co_return;
        // Reached only after the user agreed to the restart; the old trial data go together with
        // the samples they belong to.
        container_.reset();
        liveAnalysis_.clearCopTrialData();
    }
    co_await startCopRecording(device);
}

QCoro::Task<> DeviceConnectionProvider::startCopRecording(std::shared_ptr<const Device> device) {
    const SampleRate rate(BaseRate::ADS1220_150HZ_CS5530_120HZ,
                          adcTypeFromSerialNumber(device->serialNumber));
    // The pauses add up by link: behind the hub 100 + 100 + 300 ms here plus 300 ms after the
    // rate, 800 ms in all; direct Bluetooth 600 ms; USB 300 ms.
    if (isBluetoothLinkUp()) {
        if (device->isBridge) {
            co_await bleProvider_->powerOnLoadCells();
            co_await clock_.sleepFor(copHubCommandPause);
            co_await bleProvider_->setChannelMode(true);
            co_await clock_.sleepFor(copHubCommandPause);
        }
        co_await bleProvider_->startDeviceLogging(true);
        co_await clock_.sleepFor(startCommandPause);
    }
    co_await sendSampleRateToDevice(rate);
    co_await clock_.sleepFor(startCommandPause);

    if (co_await container_.tareNeeded()) {
        QString name = nameOf(recording_dialogs::zeroDevice);
        QVariantMap noArguments;
        co_await dialogs_.openDialog(std::move(name), std::move(noArguments));
    } else {
        // Unlike startLogging(), this sequence tares even when no zero dialog is needed.
        container_.tare();
    }

    if (device->isSimulated) {
        co_await oldDatasetService_.showPickOldDatasetDialog(device);
        co_return;
    }

    QString name = nameOf(recording_dialogs::takeCopPosition);
    QVariantMap noArguments;
    const QVariant position = co_await dialogs_.openDialog(std::move(name), std::move(noArguments));
    // An answer without a value ends the start quietly, before the container starts logging.
    if (!position.isValid() || position.isNull())
        co_return;
    // Both plates count as active unless the answer says otherwise. A map holding only the left
    // key with false gives left off and right on; an answer that is not a map leaves both on.
    bool left = true;
    bool right = true;
    if (position.typeId() == QMetaType::QVariantMap) {
        const QVariantMap plates = position.toMap();
        left = plates.value(nameOf(recording_dialogs::leftPlateActiveKey), true).toBool();
        right = plates.value(nameOf(recording_dialogs::rightPlateActiveKey), true).toBool();
    }
    try {
        container_.startLogging(device);
        // Comes after startLogging(), so a start that throws leaves the active plates unchanged.
        liveAnalysis_.setCopActivePlates(left, right);
        emit changed();
    } catch (const std::exception& e) {
        logDeviceConnectionProvider(std::string("Failed to start logging: ") + e.what());
        throw DeviceError(AppLocalizations::of()->failedToStartLogging());
    }
}

QCoro::Task<> DeviceConnectionProvider::stopLogging() {
    // Comes first, so the recording ends at once and does not wait for the device commands and
    // pauses below.
    container_.stopLogging();
    if (connectionType() == ConnectionType::ble && bleProvider_->isConnected()) {
        // The stop's commands and pauses may outlast the provider (the application closing):
        // its pauses end when it goes, and the stop then reads nothing of it.
        const QPointer<DeviceConnectionProvider> self(this);
        const auto device = bleProvider_->connectedDevice();
        // Copied before the first suspension, so a device lost during the stop does not change
        // which hub steps follow.
        const bool viaHub = device && device->isBridge;
        co_await bleProvider_->startDeviceLogging(false);
        // Each await below is followed by this check before a member is touched; a step added here
        // needs the same.
        if (!self)
            co_return;
        co_await clock_.sleepFor(stopCommandPause, *this);
        if (!self)
            co_return;
        // The channel mode is restored while the load cells still have power, which is cut last. A
        // centre-of-pressure stop behind the hub pauses twice, 400 ms in all; other Bluetooth
        // stops pause 200 ms.
        if (choice_.pickedAnalysisType() == AnalysisType::centerOfPressure && viaHub) {
            co_await bleProvider_->setChannelMode(false);
            if (!self)
                co_return;
            co_await clock_.sleepFor(stopCommandPause, *this);
            if (!self)
                co_return;
        }
        if (viaHub)
            co_await bleProvider_->powerOffLoadCells();
        if (!self)
            co_return;
    }
    emit changed();
}

}  // namespace vg

#include "moc_device_connection_provider.cpp"
