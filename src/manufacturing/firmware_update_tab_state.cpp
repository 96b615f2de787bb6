/*
 * Turns the tab's buttons into coroutines that hand the chosen catalogue entry to the firmware
 * update provider and report the outcome. A port scan fills the device list, a firmware choice is
 * stored here, and the operations read both when they start. Each takes a QPointer because the
 * state can be destroyed while an upload is awaited, so it is tested again before it is touched
 * after a wait. In a forced update and a blank flash, a plate entry must first pass
 * enterStm32Bootloader.
 */
#include "manufacturing/firmware_update_tab_state.h"

#include "core/debug_log.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_device_parser.h"
#include "platform/failure.h"
#include "platform/snackbar.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr const char* kFirmwareTabComponent = "FirmwareUpdateTab";

void logFirmwareTab(const std::string& line) {
    DebugLog::write(kFirmwareTabComponent, line);
}

void showFirmwareTabError(ViewDialogHost& dialogs, const QString& message) {
    TitledSnackbar bar;
    bar.title = QStringLiteral("Error");
    bar.message = message;
    bar.color = snackbar_colors::red;
    dialogs.showSnackbar(std::move(bar));
}

bool optionIsFor(const FirmwareOption& option, DeviceType type) {
    return option.isFor(type);
}

// "Error: Failed to flash blank Tenvo: " and why, as the provider said it; the reason is left
// out where it gave none.
QString blankFlashFailureText(const FirmwareUpdateProvider& firmware, const QString& device) {
    // The reason specific to the blank flash comes first, and the provider's general error is only
    // the fallback. With neither, the text ends after the device's name, without a colon.
    std::optional<QString> reason = firmware.blankFlashFailure();
    if (!reason && firmware.error())
        reason = QString::fromStdString(*firmware.error());
    return QStringLiteral("Error: Failed to flash blank %1").arg(device) +
           (reason ? QStringLiteral(": ") + *reason : QString());
}

}  // namespace

FirmwareUpdateTabState::FirmwareUpdateTabState(Services services, QObject* parent)
    : FirmwareFlashState(services, QString::fromLatin1(readyText), parent) {}

void FirmwareUpdateTabState::chooseFirmware(std::optional<FirmwareOption> option) {
    selectedFirmware_ = std::move(option);
    emit changed();
}

void FirmwareUpdateTabState::scanForPorts() {
    try {
        // If listPorts throws, takePorts is not reached and the previous device list stays. The
        // failure goes to the log, not to a snackbar, and changed is still emitted.
        takePorts(services_.ports.listPorts());
    } catch (...) {
        logFirmwareTab("Error scanning ports: " + currentFailureText());
        emit changed();
    }
}

void FirmwareUpdateTabState::takePorts(std::vector<SerialPortInfo> ports) {
    setDevices(UsbDeviceParser::extractAllDevices(ports));
    noteScan();
    logFirmwareTab("Found " + std::to_string(devices_.size()) + " Orvane device(s)");
    emit changed();
}

QString FirmwareUpdateTabState::deviceLabel(const AvailableUsbDevice& device) {
    const QString product = QString::fromStdString(device.productName());
    if (!device.hasSerialNumber())
        return QString::fromStdString(device.portName()) + QStringLiteral(" (") + product +
               QStringLiteral(" - No Serial)");
    return QString::fromStdString(device.serialNumber()) + QStringLiteral(" (") + product +
           QStringLiteral(")");
}

QCoro::Task<> FirmwareUpdateTabState::startUpdate(QPointer<FirmwareUpdateTabState> state) {
    if (!state)
        co_return;
    FirmwareUpdateProvider& firmware = state->services_.firmware;
    // The choice is copied before the wait, so a later chooseFirmware cannot change the entry this
    // update was started with. The state is not used after the wait, hence no second test.
    std::optional<FirmwareOption> option = state->selectedFirmware_;
    co_await firmware.startFirmwareUpdate(std::move(option));
}

QCoro::Task<> FirmwareUpdateTabState::forceUpdate(QPointer<FirmwareUpdateTabState> state) {
    if (!state)
        co_return;
    FirmwareUpdateProvider& firmware = state->services_.firmware;
    ViewDialogHost& dialogs = state->services_.dialogs;
    // The upload sends whatever image the provider holds: make that the chosen entry's, never
    // an image prepared earlier for some other device.
    const std::optional<FirmwareOption> option = state->selectedFirmware_;
    if (!option) {
        showFirmwareTabError(dialogs, firmware.noOptionText());
        co_return;
    }
    if (optionIsFor(*option, DeviceType::plate)) {
        QPointer<FirmwareFlashState> flashState = state.data();
        const bool entered = co_await enterStm32Bootloader(flashState);
        if (!entered || !state)
            co_return;
    }
    // A refusal ends the operation before forcing_ is set, so there is no flag to take back.
    if (!firmware.setFirmwareReady(*option))
        co_return;
    // The update reaches whichever board waits in its bootloader: its outcome is that
    // board's, never the one the application had connected.
    state->forcing_ = true;
    co_await firmware.forceDisconnectAndUpload();
    if (state) {
        state->noteFlashedPort();
        state->forcing_ = false;
        emit state->changed();
    }
}

QCoro::Task<> FirmwareUpdateTabState::flashBlankDevice(QPointer<FirmwareUpdateTabState> state) {
    if (!state)
        co_return;
    // Copied because the provider is still asked for its failure text and verification result
    // after the flash, when the state may be gone.
    Services services = state->services_;
    if (!state->selectedPort_ || !state->selectedFirmware_) {
        showFirmwareTabError(services.dialogs,
                             QStringLiteral("Please select a port and firmware version"));
        co_return;
    }
    const FirmwareOption option = *state->selectedFirmware_;
    const bool tenvo = optionIsFor(option, DeviceType::cable);
    const bool stadex = !tenvo && optionIsFor(option, DeviceType::plate);
    if (stadex) {
        QPointer<FirmwareFlashState> flashState = state.data();
        const bool entered = co_await enterStm32Bootloader(flashState);
        if (!entered || !state)
            co_return;
    }
    const QString device = tenvo ? QStringLiteral("Tenvo") : QStringLiteral("Stadex");
    state->flashing_ = true;
    state->setStatus(QStringLiteral("Flashing blank %1...").arg(device));
    try {
        bool done = false;
        if (tenvo) {
            std::string port = *state->selectedPort_;
            done = co_await services.firmware.flashBlankEsp32(std::move(port), option);
        } else if (stadex) {
            // The port was there at the start, but it can be lost while the bootloader is being
            // entered, so it is tested again. The throw lands in the catch below and becomes the
            // status line.
            if (!state->selectedPort_)
                throw Failure(noPortAfterRescanText);
            done = co_await services.firmware.flashBlankStadex(option);
        } else {
            throw Failure(unsupportedText);
        }
        // Only a flash that the tool confirmed is called a success.
        const std::optional<std::string>& notVerified = services.firmware.notVerified();
        // A failed flash is reported first, so a notVerified reason counts only when done is true.
        // Without such a reason a cable entry ends as "Successfully flashed Tenvo!".
        if (state)
            state->setStatus(!done ? blankFlashFailureText(services.firmware, device)
                             : notVerified
                                 ? flashedNotVerifiedText(device, *notVerified)
                                 : QStringLiteral("Successfully flashed %1!").arg(device));
    } catch (...) {
        if (state)
            state->setStatus(QStringLiteral("Error: ") +
                             QString::fromStdString(currentFailureText()));
    }
    // Reached after success and failure alike, since the catch above lets no exception out. The
    // flag is cleared before changed is emitted, so a redraw on that signal already sees the flash
    // as ended.
    if (state) {
        state->noteFlashedPort();
        state->flashing_ = false;
        emit state->changed();
    }
}

}  // namespace vg

#include "moc_firmware_update_tab_state.cpp"
