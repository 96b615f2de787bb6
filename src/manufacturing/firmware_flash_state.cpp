#include "manufacturing/firmware_flash_state.h"

#include <chrono>
#include <memory>

#include "calibration/port_scan_outcome.h"
#include "device/background_port_listing.h"
#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/firmware/write_outcome.h"
#include "manufacturing/blank_device_flashing_stm32_dialog.h"
#include "platform/clock.h"
#include "platform/failure.h"

namespace vg {

namespace {

// The bridge needs a moment after it appears before its port can be opened.
constexpr std::chrono::milliseconds kFirmwareFlashSettle{500};

// The entry the listing holds at the port; none without a port.
std::optional<AvailableUsbDevice> entryAt(const std::vector<AvailableUsbDevice>& devices,
                                          const std::optional<std::string>& port) {
    return port ? listedAt(devices, *port) : std::nullopt;
}

}  // namespace

FirmwareFlashState::FirmwareFlashState(Services services, QString readyText, QObject* parent)
    : QObject(parent), services_(services), readyText_(readyText), statusText_(readyText) {
    // Every report of the provider, whichever screen started the upload.
    connect(&services_.firmware, &FirmwareUpdateProvider::statusReported, this,
            &FirmwareFlashState::setStatus);
    connect(&services_.firmware, &FirmwareUpdateProvider::changed, this,
            &FirmwareFlashState::changed);
    connect(&services_.firmware.connection(), &DeviceConnectionProvider::changed, this,
            &FirmwareFlashState::forgetOtherDevicesStatus);
    if (const auto device = services_.firmware.connection().connectedDevice())
        lastDevice_ = *device;
}

QString FirmwareFlashState::flashedNotVerifiedText(const QString& device, const std::string& why) {
    return device + QLatin1Char(' ') +
           QString::fromStdString(WriteOutcome::notVerifiedText("flashed", why));
}

bool FirmwareFlashState::isRunning() const {
    return isFlashRunning() || services_.firmware.isBusy();
}

void FirmwareFlashState::setStatus(const QString& text) {
    // The line shows reasons, never the type words of the failures they come from.
    statusText_ = QString::fromStdString(shownFailureText(text.toStdString()));
    statusOfFlash_ = isFlashRunning();
    statusDevice_ = statusOfFlash_ ? std::nullopt : lastDevice_;
    const std::shared_ptr<const Device> connected =
        services_.firmware.connection().connectedDevice();
    statusConnected_ = connected ? std::optional<Device>(*connected) : std::nullopt;
    statusChoice_ = selectedPort_;
    tieStatusToPort();
    statusAt_ = services_.clock.now();
    statusStamped_ = false;
    emit changed();
}

void FirmwareFlashState::tieStatusToPort() {
    statusPort_ = selectedPort_;
    statusListed_.reset();
    if (!statusOfFlash_)
        return;
    if (const std::optional<std::string>& flashed = services_.firmware.flashedPort())
        statusPort_ = flashed;
    statusListed_ = entryAt(devices_, statusPort_);
}

void FirmwareFlashState::noteFlashedPort() {
    if (!statusOfFlash_ || !services_.firmware.flashedPort())
        return;
    // The scan may move the choice off a port that went; that is no choice of the operator's.
    scanForPorts();
    statusChoice_ = selectedPort_;
    tieStatusToPort();
}

bool FirmwareFlashState::statusPortUnchanged() const {
    return !statusOfFlash_ || entryAt(devices_, statusPort_) == statusListed_;
}

void FirmwareFlashState::stampStatusOfAnonymousDevice() {
    if (statusStamped_ || !statusOfFlash_ || !statusPort_ ||
        (statusListed_ && statusListed_->hasSerialNumber()))
        return;
    statusText_ += QStringLiteral(" (%1, %2)")
                       .arg(QString::fromStdString(*statusPort_),
                            statusAt_.toString(QStringLiteral("HH:mm:ss")));
    statusStamped_ = true;
}

bool FirmwareFlashState::statusMayBeOf(const Device* connected) const {
    if (!connected)
        return true;
    if (!statusOfFlash_)
        return statusDevice_ && isSameDevice(*statusDevice_, *connected);
    // The flashed board waited at a port where no connection read it: a device connected
    // since is that board only where the port's listing named it by a known serial.
    return (statusConnected_ && isSameConnection(*statusConnected_, *connected)) ||
           (statusListed_ &&
            isSameSerialNumber(statusListed_->serialNumber(), connected->serialNumber));
}

void FirmwareFlashState::forgetOtherDevicesStatus() {
    const std::shared_ptr<const Device> device = services_.firmware.connection().connectedDevice();
    if (device)
        lastDevice_ = *device;
    if (statusText_ == readyText_ || isRunning())
        return;
    const bool otherBoard = !statusMayBeOf(device.get()) || !statusPortUnchanged();
    if (otherBoard || selectedPort_ != statusChoice_) {
        // The error of a flash goes with its board, as its outcome does.
        if (otherBoard && statusOfFlash_)
            services_.firmware.forgetFlashError();
        statusText_ = readyText_;
        emit changed();
    }
}

void FirmwareFlashState::choosePort(std::optional<std::string> port) {
    selectedPort_ = std::move(port);
    forgetOtherDevicesStatus();
    emit changed();
}

void FirmwareFlashState::setDevices(std::vector<AvailableUsbDevice> devices) {
    devices_ = std::move(devices);
    if (!entryAt(devices_, selectedPort_))
        selectedPort_.reset();
    if (!selectedPort_ && !devices_.empty())
        selectedPort_ = devices_.front().portName();
    forgetOtherDevicesStatus();
    if (statusText_ != readyText_ && !isRunning())
        stampStatusOfAnonymousDevice();
}

void FirmwareFlashState::noteScan() {
    lastScan_ = services_.clock.now();
}

QString FirmwareFlashState::scanOutcomeText() const {
    return PortScanOutcome::text(devices_, lastScan_);
}

QCoro::Task<> FirmwareFlashState::refreshPorts(QPointer<FirmwareFlashState> state) {
    if (!state || state->scanning_)
        co_return;
    state->scanning_ = true;
    emit state->changed();
    std::optional<std::vector<SerialPortInfo>> listed;
    try {
        listed = co_await listPortsInBackground(state->services_.ports);
    } catch (...) {
        // Left empty: the screen's own scan asks again and reports the failure.
    }
    if (!state)
        co_return;
    state->scanning_ = false;
    if (listed)
        state->takePorts(std::move(*listed));
    else
        state->scanForPorts();
}

void FirmwareFlashState::takePorts(std::vector<SerialPortInfo>) {
    scanForPorts();
}

QCoro::Task<bool> FirmwareFlashState::enterStm32Bootloader(QPointer<FirmwareFlashState> state) {
    Services services = state->services_;
    const bool detected = co_await BlankDeviceFlashingStm32Dialog::ask(
        services.dialogs, services.ports, services.clock);
    if (!detected)
        co_return false;
    co_await services.clock.sleepFor(kFirmwareFlashSettle);
    if (state)
        state->scanForPorts();
    co_return true;
}

}  // namespace vg

#include "moc_firmware_flash_state.cpp"
