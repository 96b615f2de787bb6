/*
 * Runs one USB link through its life: scanning, connecting, polling, commands and teardown.
 * connect wraps setUpAndPoll, which opens the port, lets the communicator hold the set-up
 * conversation and then hands port and device to a polling manager that feeds the container.
 * Set-up can be suspended while the user disconnects or connects again, so the attempt counter and
 * the device pointer tell a resumed attempt whether the link is still its own. A disconnect, a
 * lost link and a failed newest attempt share disconnectNow, which stops polling before it closes
 * the port.
 */
#include "device/usb_provider.h"

#include <QElapsedTimer>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/text.h"
#include "device/background_port_listing.h"
#include "device/byte_text.h"
#include "device/device_errors.h"
#include "device/device_from_usb_device.h"
#include "device/serial_number.h"
#include "device/usb_device_parser.h"
#include "l10n/app_localizations.h"
#include "platform/dialog_host.h"

namespace vg {
namespace {

constexpr const char* kUsbProviderComponent = "UsbProvider";
constexpr int kNewestUsbCableRevision = 2;

void logUsbProvider(const std::string& message) {
    DebugLog::write(kUsbProviderComponent, message);
}

// A connect failure of the link itself, shown to the user as it stands.
class ConnectFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a failure reads in the connect and write messages: the device conversations' own
// failures carry the "Exception: " the user has always seen before their text.
std::string textForm(const std::exception& error) {
    // A DeviceError "Failed to fetch metadata" becomes "Exception: Failed to fetch metadata"; a
    // SerialPortError or ConnectFailure keeps its bare text.
    if (dynamic_cast<const DeviceError*>(&error) != nullptr ||
        dynamic_cast<const FormatError*>(&error) != nullptr)
        return std::string("Exception: ") + error.what();
    return error.what();
}

// Rethrowing is the way to get at the stored object; catching it by reference keeps its real type
// for the casts in the other overload.
std::string textForm(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return textForm(e);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

UsbProvider::UsbProvider(ForceDataContainer& container, DialogHost& dialogs,
                         const SerialPortEnumerator& ports, Clock& clock,
                         UsbTickWorkerFactory tickWorkers, QObject* parent)
    : DeviceConnectionInterface(parent),
      container_(container),
      dialogs_(dialogs),
      ports_(ports),
      clock_(clock),
      tickWorkers_(std::move(tickWorkers)),
      deviceCommunicator_(clock),
      lostLinkNotice_(dialogs, clock) {}

// Polling stops first, so that no tick reads a closed port. The manager is a child of this object
// and is deleted with it.
UsbProvider::~UsbProvider() {
    if (pollingManager_ != nullptr)
        pollingManager_->stopPolling();
    closePort();
}

// --- connect ---

QCoro::Task<> UsbProvider::connect(AvailableUsbDevice entry) {
    isConnecting_ = true;
    emit changed();
    // Rejected before setUpAndPoll runs, so a link that is already up stays up.
    if (entry.portName().empty()) {
        isConnecting_ = false;
        emit changed();
        throw ArgumentError("No USB port name found " + entry.toString());
    }
    // Makes this the newest attempt; an older one still waiting in its set-up finds its number
    // outdated when it resumes.
    const std::uint64_t attempt = ++connectAttempt_;

    // Kept in a variable because a coroutine cannot await inside a catch block, and the dialog
    // below has to be awaited.
    std::exception_ptr failure;
    try {
        co_await setUpAndPoll(entry, attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string message = "Failed to connect to device " + textForm(failure);
        logUsbProvider(message);
        // If attempt 1 fails after attempt 2 has begun, the link belongs to attempt 2 and must not
        // be torn down here. The dialog is shown either way.
        if (attempt == connectAttempt_)
            disconnectNow();
        // Held back so that finishConnecting still runs; otherwise isConnecting_ would stay set
        // after a dialog that failed.
        std::exception_ptr dialogFailure;
        try {
            QString text = QString::fromStdString(message);
            co_await dialogs_.showErrorDialog(std::move(text));
        } catch (...) {
            dialogFailure = std::current_exception();
        }
        if (dialogFailure) {
            finishConnecting(attempt);
            std::rethrow_exception(dialogFailure);
        }
    }
    finishConnecting(attempt);
}

QCoro::Task<> UsbProvider::setUpAndPoll(AvailableUsbDevice entry, std::uint64_t attempt) {
    // The previous link is released first, so that connecting again to the same port does not find
    // it still open.
    co_await disconnect();

    std::shared_ptr<SerialPort> port = ports_.portByName(entry.portName());
    if (!port)
        throw ConnectFailure("No serial port named " + entry.portName());
    logUsbProvider("connectBtnClicked. Port address: " + entry.portName() + " " + port->name());
    try {
        port->open();
    } catch (const SerialPortError& e) {
        logUsbProvider(e.what());
        // An open failure ends the connecting state before connect shows its dialog. port_ is not
        // set yet, so there is no port for the teardown to close.
        isConnecting_ = false;
        emit changed();
        throw;
    }
    port_ = port;
    setPortConfig(port.get());

    // A new object for each connect, kept alive by this local, so comparing pointers after the
    // set-up is enough to recognise the link.
    auto device = std::make_shared<Device>(deviceFromUsbDevice(entry));
    device->connectionNumber = Device::nextConnectionNumber();
    device_ = device;
    emit changed();

    // disconnectNow clears device_ but leaves the attempt counter alone, while a newer connect
    // raises the counter; the check after this wait therefore tests both.
    co_await runSetUp(port, device);

    // A disconnect or a newer connect during the set-up took the link over.
    if (attempt != connectAttempt_ || device_ != device)
        throw ConnectFailure("The connection was closed during set-up");

    dropPollingManager();
    pollingManager_ = new UsbPollingManager(
        container_, port, device, [this] { linkLost(); }, tickWorkers_, &ports_, this);
    pollingManager_->startPolling();
    // The manager is already polling during this wait, so samples may arrive before the connection
    // is announced.
    co_await clock_.sleepFor(pollingSettleTime);
    isConnecting_ = false;
    emit connectionChanged();
    emit changed();
}

// Stores on the device what its type answers during set-up. Both pointers are taken by value, so a
// disconnect meanwhile cannot destroy the port or the device under the conversation.
QCoro::Task<> UsbProvider::runSetUp(std::shared_ptr<SerialPort> port,
                                    std::shared_ptr<Device> device) {
    switch (device->deviceType) {
        case DeviceType::plate:
            device->metaData = co_await deviceCommunicator_.fetchPlateMetaData(port);
            break;
        case DeviceType::groin:
        case DeviceType::nordic: {
            const int firmware = co_await deviceCommunicator_.setUpHarnexAdlox(port, device);
            device->firmwareVersion = DeviceFirmwareVersion(firmware, 0, 0);
            break;
        }
        case DeviceType::cable: {
            const int firmware = co_await deviceCommunicator_.setUpTenvo(port, device);
            // 0 means that no firmware byte came. That ends a cable connect, while groin and
            // nordic devices go on with version 0, 0, 0. An answer of 2 is stored as 2, 0, 0.
            if (firmware == 0)
                throw ConnectFailure("Failed to read firmware version from Tenvo device.");
            device->firmwareVersion = DeviceFirmwareVersion(firmware, 0, 0);
            break;
        }
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
}

// An outdated attempt leaves the flag alone, since it then describes the newer one.
void UsbProvider::finishConnecting(std::uint64_t attempt) {
    if (attempt != connectAttempt_)
        return;
    isConnecting_ = false;
    emit changed();
}

// --- disconnect ---

QCoro::Task<> UsbProvider::disconnect() {
    lostLinkNotice_.forget();
    disconnectNow();
    co_return;
}

// Called by the polling manager when the link ends by itself. The teardown comes first, so
// listeners already see the link gone when the notice is raised.
void UsbProvider::linkLost() {
    disconnectNow();
    lostLinkNotice_.linkLost(QString::fromStdString(AppLocalizations::of()->usbConnectionLost()));
}

// Also runs when there is no link, as at the start of a first connect. The signals come last, so
// that listeners find neither port nor device.
void UsbProvider::disconnectNow() {
    logUsbProvider("disconnecting... Port: " + (port_ ? port_->name() : std::string("null")));
    container_.stopLogging();
    dropPollingManager();
    closePort();
    device_.reset();
    emit connectionChanged();
    emit changed();
}

// The deletion is deferred because a lost link arrives here from inside the manager's own
// callback.
void UsbProvider::dropPollingManager() {
    if (pollingManager_ == nullptr)
        return;
    pollingManager_->stopPolling();
    pollingManager_->deleteLater();
    pollingManager_ = nullptr;
}

// A failing close is only logged, so that teardown and the destructor carry on. This drops just
// the provider's reference; a set-up still running holds its own.
void UsbProvider::closePort() {
    if (!port_)
        return;
    try {
        port_->close();
    } catch (const std::exception& e) {
        logUsbProvider(std::string("Closing the port failed: ") + e.what());
    }
    port_.reset();
}

// --- commands ---

QCoro::Task<> UsbProvider::sendSamplerateToDevice(SampleRate rate) {
    if (device_)
        device_->setLastSentSampleRate(rate);
    sendCmd(rate.toCmdIntList());
    co_return;
}

void UsbProvider::sendCmd(std::span<const std::uint8_t> bytes) {
    logUsbProvider("Sending command: " + byteListText(bytes));
    if (!port_ || !isPortValid())
        throw DeviceError("USB port is not available or has become unresponsive");
    try {
        // If 3 of 5 bytes are taken, the error thrown here is caught just below and leaves as
        // "Failed to send command to device: Exception: Failed to write complete command to USB
        // port".
        const std::size_t written = port_->nonblockingWrite(bytes);
        if (written < bytes.size())
            throw DeviceError("Failed to write complete command to USB port");
    } catch (const std::exception& e) {
        const std::string text = textForm(e);
        logUsbProvider("USB write error: " + text);
        throw DeviceError("Failed to send command to device: " + text);
    }
}

// The system's list is asked before the port's own state, as a port object may still count as open
// after its device was unplugged. A check that throws counts as not valid.
bool UsbProvider::isPortValid() const {
    if (!port_)
        return false;
    const std::string& name = port_->name();
    try {
        if (!ports_.isPresent(name)) {
            logUsbProvider("Port " + name + " no longer available");
            return false;
        }
        if (!port_->isOpen()) {
            logUsbProvider("Port " + name + " is closed");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        logUsbProvider(std::string("Error checking port validity: ") + e.what());
        return false;
    }
}

void UsbProvider::setPortConfig(SerialPort* port) {
    if (port != nullptr)
        port->configure(SerialPortConfig::deviceLink());
}

// --- polling ---

void UsbProvider::pauseDataPolling() {
    // Manager, port and device stay in place for resumeDataPolling. A sample line read only in
    // part is lost, because stopping empties the carry-over buffer.
    if (pollingManager_ != nullptr)
        pollingManager_->stopPolling();
}

QCoro::Task<> UsbProvider::resumeDataPolling() {
    if (pollingManager_ != nullptr)
        pollingManager_->startPolling();
    co_return;
}

// --- scanning ---

QCoro::Task<> UsbProvider::scanForPorts() {
    isScanning_ = true;
    emit changed();
    // Held until isScanning_ is cleared, so that a failed scan does not leave the flag set. The
    // list was emptied at the start and then stays empty.
    std::exception_ptr failure;
    try {
        QElapsedTimer stopwatch;
        stopwatch.start();
        clearAvailablePorts();
        std::vector<AvailableUsbDevice> scanned = co_await scanInBackground();
        availablePorts_ = withoutNewCables(std::move(scanned));
        emit changed();
        logUsbProvider("USB port scan took: " + std::to_string(stopwatch.elapsed()) + "ms");
    } catch (...) {
        failure = std::current_exception();
    }
    isScanning_ = false;
    emit changed();
    if (failure)
        std::rethrow_exception(failure);
}

void UsbProvider::clearAvailablePorts() {
    availablePorts_ = {};
    emit changed();
}

QCoro::Task<std::vector<AvailableUsbDevice>> UsbProvider::scanInBackground() {
    const std::vector<SerialPortInfo> listed = co_await listPortsInBackground(ports_);
    co_return UsbDeviceParser::extractAllDevices(listed);
}

// Blocks the caller while the ports are listed and, unlike scanForPorts, keeps cables of every
// revision.
std::vector<AvailableUsbDevice> UsbProvider::scanPortsSync(const SerialPortEnumerator& ports) {
    const std::vector<SerialPortInfo> listed = ports.listPorts();
    return UsbDeviceParser::extractAllDevices(listed);
}

// A cable of revision 2 stays and one of revision 3 is removed. The type is tested first, so
// serial numbers of other devices are not parsed.
std::vector<AvailableUsbDevice> UsbProvider::withoutNewCables(
    std::vector<AvailableUsbDevice> devices) {
    std::erase_if(devices, [](const AvailableUsbDevice& d) {
        return d.deviceType() == DeviceType::cable &&
               SerialNumber::parse(d.serialNumber()).revision() > kNewestUsbCableRevision;
    });
    return devices;
}

}  // namespace vg

#include "moc_usb_provider.cpp"
