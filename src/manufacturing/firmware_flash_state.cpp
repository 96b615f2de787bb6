#include "manufacturing/firmware_flash_state.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "calibration/port_scan_outcome.h"
#include "device/background_port_listing.h"
#include "device/firmware/firmware_update_provider.h"
#include "manufacturing/blank_device_flashing_stm32_dialog.h"
#include "platform/clock.h"
#include "platform/failure.h"

namespace vg {

namespace {

// The bridge needs a moment after it appears before its port can be opened.
constexpr std::chrono::milliseconds kFirmwareFlashSettle{500};

}  // namespace

FirmwareFlashState::FirmwareFlashState(Services services, QString readyText, QObject* parent)
    : QObject(parent), services_(services), statusText_(std::move(readyText)) {
    // Every report of the provider, whichever screen started the upload.
    connect(&services_.firmware, &FirmwareUpdateProvider::statusReported, this,
            &FirmwareFlashState::setStatus);
    connect(&services_.firmware, &FirmwareUpdateProvider::changed, this,
            &FirmwareFlashState::changed);
}

void FirmwareFlashState::setStatus(const QString& text) {
    // The line shows reasons, never the type words of the failures they come from.
    statusText_ = QString::fromStdString(shownFailureText(text.toStdString()));
    emit changed();
}

void FirmwareFlashState::choosePort(std::optional<std::string> port) {
    selectedPort_ = std::move(port);
    emit changed();
}

void FirmwareFlashState::setDevices(std::vector<AvailableUsbDevice> devices) {
    devices_ = std::move(devices);
    const bool listed =
        selectedPort_ && std::any_of(devices_.begin(), devices_.end(),
                                     [&](const auto& d) { return d.portName() == *selectedPort_; });
    if (!listed)
        selectedPort_.reset();
    if (!selectedPort_ && !devices_.empty())
        selectedPort_ = devices_.front().portName();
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
