/*
 * Flashes a device that holds only its bootloader and tells the screen and the workflow how it
 * went. A port scan fills the device list; the upload then checks the chosen port, the catalogue
 * entry and the image file, in that order, and takes the ESP32 or the STM32 road by the workflow's
 * device type. Its outcome goes to the progress, the status line, the workflow and, on failure, a
 * dialog that can start a new scan. The upload and the dialog are coroutines that hold the state
 * through a QPointer, because the step can be destroyed while they wait.
 */
#include "manufacturing/firmware_upload_step_state.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/debug_log.h"
#include "device/firmware/firmware_image_folder.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_device_parser.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/port_wording.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/failure.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr const char* kUploadStepComponent = "FirmwareUploadStep";

void logUploadStep(const std::string& line) {
    DebugLog::write(kUploadStepComponent, line);
}

// Where this system shows what is wrong with a port.
QString portCheckTip() {
#ifdef Q_OS_WIN
    return QStringLiteral("5. Check Windows Device Manager for port issues");
#else
    return QStringLiteral("5. Check that your user may open the %1 (the dialout group)")
        .arg(PortWording::port());
#endif
}

// The error dialog's content: the message, the troubleshooting tips, Close and Refresh Ports
// (which closes with true).
QWidget* uploadErrorDialog(ViewDialogHost& host, const QString& title, const QString& message) {
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("firmware_upload_error"));
    dialog->setMinimumWidth(460);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(LabelViewStyle::text(title, 18, true));
    QLabel* body = LabelViewStyle::text(message, 14);
    body->setWordWrap(true);
    layout->addWidget(body);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Troubleshooting Tips:"), 14, true));
    // The numbers are part of the texts, so a tip added or removed here means renumbering the
    // rest, including the "5." inside portCheckTip.
    const QStringList tipLines{
        QStringLiteral("1. Close any other applications using the %1").arg(PortWording::port()),
        QStringLiteral("2. Try a different USB cable or port"),
        QStringLiteral("3. Ensure drivers are properly installed"),
        QStringLiteral("4. For Tenvo: Hold BOOT button while connecting"), portCheckTip()};
    QLabel* tips = LabelViewStyle::caption(tipLines.join(QLatin1Char('\n')));
    tips->setWordWrap(true);
    layout->addWidget(tips);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("firmware_upload_error_close"));
    LabelViewStyle::styleText(close);
    auto* refresh = new QPushButton(QStringLiteral("Refresh Ports"));
    refresh->setObjectName(QStringLiteral("firmware_upload_error_refresh"));
    LabelViewStyle::styleOutlined(refresh);
    // The dialog is the context object of both connections, so they end with it; the host is
    // captured by reference and must outlive the dialog. Only the true of Refresh Ports makes
    // showErrorDetails scan again.
    QObject::connect(close, &QPushButton::clicked, dialog, [&host] { host.closeTopDialog(false); });
    QObject::connect(refresh, &QPushButton::clicked, dialog,
                     [&host] { host.closeTopDialog(true); });
    buttons->addWidget(close);
    buttons->addWidget(refresh);
    layout->addLayout(buttons);
    return dialog;
}

}  // namespace

// The base keeps four of the five services in services_; the workflow is held here because only
// this step needs it.
FirmwareUploadStepState::FirmwareUploadStepState(Services services, QObject* parent)
    : FirmwareFlashState({services.firmware, services.ports, services.dialogs, services.clock},
                         QString::fromLatin1(readyText), parent),
      workflow_(services.workflow) {
    connect(&services_.firmware, &FirmwareUpdateProvider::progressReported, this,
            &FirmwareUploadStepState::changed);
    // A new device type can change the road, the firmware and the texts, so the screen is told.
    // This connection does not scan: the listed ports stay as the last scan for the earlier type
    // left them.
    connect(&workflow_, &DeviceManufacturingWorkflowProvider::changed, this,
            &FirmwareUploadStepState::changed);
}

// Without a chosen type both comparisons are false and the answer is the STM32 road. An upload
// does not get that far, as latestFirmwareFor finds nothing for an empty type.
bool FirmwareUploadStepState::isEsp32Road() const {
    const auto& type = workflow_.deviceType();
    return type == DeviceType::cable || type == DeviceType::bleHub;
}

// A failure is only logged: setDevices is then not reached and the former list stays. The scan
// time and the signal follow in either case, so the screen sees that a scan has ended.
void FirmwareUploadStepState::scanForPorts() {
    try {
        const std::vector<SerialPortInfo> ports = services_.ports.listPorts();
        std::vector<AvailableUsbDevice> found;
        if (isEsp32Road()) {
            // Every USB serial port is offered: a blank ESP32 has no name of ours yet. A port
            // without a USB bridge (the computer's own ttyS0) can be no device of ours.
            for (const SerialPortInfo& port : ports) {
                // Ports are parsed one at a time so that an empty result can be tied to its port.
                // With a recognised device, an unnamed USB bridge and ttyS0 listed, the first
                // gives its own entries, the second becomes "Unknown Device", and ttyS0 has no
                // vendor id, so its empty result adds nothing.
                std::vector<AvailableUsbDevice> entries =
                    UsbDeviceParser::extractAllDevices(std::span(&port, 1));
                if (entries.empty() && port.usbVendorId)
                    found.emplace_back(port.name, unknownDevice, "", DeviceType::notOurDevice);
                else
                    found.insert(found.end(), entries.begin(), entries.end());
            }
        } else {
            found = UsbDeviceParser::extractAllDevices(ports);
        }
        setDevices(std::move(found));
    } catch (...) {
        logUploadStep("Error scanning ports: " + currentFailureText());
    }
    lastScanAt_ = services_.clock.now();
    emit changed();
}

// A type without a catalogue entry also gives none while images are installed; uploadFirmware has
// its own message for that case and checks it first.
std::optional<QString> FirmwareUploadStepState::missingImageText() const {
    const FirmwareImageFolder& images = services_.firmware.images();
    if (!images.isInstalled())
        return images.noImagesText();
    const std::optional<FirmwareOption> latest = latestFirmwareFor(workflow_.deviceType());
    if (latest && !images.contains(latest->assetPath))
        return images.whereImagesGoText();
    return std::nullopt;
}

std::optional<FirmwareOption> FirmwareUploadStepState::latestFirmwareFor(
    std::optional<DeviceType> type) {
    if (!type)
        return std::nullopt;
    std::optional<FirmwareOption> best;
    for (const FirmwareOption& option : FirmwareUpdateProvider::availableFirmwares()) {
        // A wireless module is matched by the bridge flag of an entry, the other types by isFor.
        const bool fits = *type == DeviceType::bleHub ? option.isBridge : option.isFor(*type);
        // With >= a later entry replaces an equal one: of versions 1.2, 1.3 and 1.3 the third is
        // returned, with > it would be the second.
        if (fits && (!best || option.version >= best->version))
            best = option;
    }
    return best;
}

QString FirmwareUploadStepState::deviceTypeText(std::optional<DeviceType> type) {
    if (!type)
        return QStringLiteral("Not selected");
    // The same two types as in isEsp32Road; a further ESP32 type has to be added in both places,
    // or it is labelled STM32 here.
    const bool esp32 = *type == DeviceType::cable || *type == DeviceType::bleHub;
    return QString::fromStdString(displayName(*type)) +
           (esp32 ? QStringLiteral(" (ESP32)") : QStringLiteral(" (STM32)"));
}

QString FirmwareUploadStepState::deviceName(std::optional<DeviceType> type) {
    return type ? QString::fromStdString(displayName(*type)) : QStringLiteral("Device");
}

// A recognised device on COM5 reads "serial (product)", or "COM5 (product)" when it has no serial
// number. An unrecognised one reads just "COM5", found by the same constant that scanForPorts gave
// it as product name.
QString FirmwareUploadStepState::portLabel(const AvailableUsbDevice& device) {
    const QString port = QString::fromStdString(device.portName());
    if (device.productName() == unknownDevice)
        return port;
    const QString shown =
        device.hasSerialNumber() ? QString::fromStdString(device.serialNumber()) : port;
    return shown + QStringLiteral(" (") + QString::fromStdString(device.productName()) +
           QStringLiteral(")");
}

// The arguments are taken by value so that they live in the coroutine while the dialog is open.
QCoro::Task<> FirmwareUploadStepState::showErrorDetails(QPointer<FirmwareUploadStepState> state,
                                                        QString title, QString message) {
    if (!state)
        co_return;
    ViewDialogHost& dialogs = state->services_.dialogs;
    // A failure's reason, never the type words of the failure it comes from.
    message = QString::fromStdString(shownFailureText(message.toStdString()));
    DialogRequest request;
    request.name = QStringLiteral("firmware_upload_error");
    ViewDialogHost* host = &dialogs;
    // The dialog is built when the host calls this function, so the texts are captured by value.
    request.build = [host, title, message] { return uploadErrorDialog(*host, title, message); };
    const QVariant refresh = co_await dialogs.openWidgetDialog(std::move(request));
    // The step may have gone while the dialog was open, so the state is tested again before the
    // scan. Closing without an answer counts as Close.
    if (refresh.isValid() && refresh.toBool() && state)
        state->scanForPorts();
}

QCoro::Task<> FirmwareUploadStepState::uploadFirmware(QPointer<FirmwareUploadStepState> state) {
    if (!state)
        co_return;
    // The references are copied out of the state so that the code after a wait can still reach the
    // services when the step is gone. The services themselves must outlive the upload.
    FirmwareFlashState::Services services = state->services_;
    DeviceManufacturingWorkflowProvider& workflow = state->workflow_;
    const std::optional<FirmwareOption> firmware = latestFirmwareFor(workflow.deviceType());
    // The refusals come before flashing_ is set, so each can return without anything to undo.
    if (!state->selectedPort_) {
        showErrorSnackbar(services.dialogs, QStringLiteral("Please select a port"));
        co_return;
    }
    if (!firmware) {
        showErrorSnackbar(services.dialogs,
                          QStringLiteral("No firmware available for this device type"));
        co_return;
    }
    if (const std::optional<QString> missing = state->missingImageText()) {
        showErrorSnackbar(services.dialogs, *missing);
        co_return;
    }
    // The road is read once and kept, as the workflow's type could change during the waits below.
    const bool esp32 = state->isEsp32Road();
    if (!esp32) {
        QPointer<FirmwareFlashState> flashState = state.data();
        // An STM32 device must be in its bootloader before the flash starts. If that fails, or the
        // step has gone meanwhile, the upload ends here with flashing_ never set by this method.
        const bool entered = co_await enterStm32Bootloader(flashState);
        if (!entered || !state)
            co_return;
    }
    state->flashing_ = true;
    state->progress_ = 0;
    // The upload is credited to the device it was started for.
    const DeviceManufacturingWorkflowProvider::AttemptTicket ticket = workflow.attemptTicket();
    // An earlier success is cleared first, so that a flash that fails or throws does not leave the
    // device marked as uploaded.
    workflow.setFirmwareUploaded(false, ticket);
    state->setStatus(esp32 ? QStringLiteral("Initializing ESP32 flash...")
                           : QStringLiteral("Initializing flash..."));

    // There are two kinds of failure: a flash that returns false sets failed and gets the
    // checklist, an exception leaves its own text in errorText. Both dialogs wait until after the
    // try block because co_await is not allowed inside a catch handler.
    std::optional<QString> errorText;
    bool failed = false;
    try {
        bool done = false;
        if (esp32) {
            std::string port = *state->selectedPort_;
            logUploadStep("Starting ESP32 device flash on port: " + port);
            done = co_await services.firmware.flashBlankEsp32(std::move(port), *firmware);
            logUploadStep(std::string("ESP32 flash result: ") + (done ? "true" : "false"));
        } else {
            // The port was checked at the top, but the choice can have changed during the wait for
            // the bootloader. The exception lands in the catch below and is shown as an error
            // text.
            if (!state->selectedPort_)
                throw Failure(noPortAfterRescanText);
            done = co_await services.firmware.flashBlankStadex(*firmware);
        }
        const std::optional<std::string> notVerified = services.firmware.notVerified();
        if (done && notVerified && state) {
            // The image stands, but nothing confirmed it: no success, and the banner says so
            // as the status line does.
            state->progress_ = 0;
            workflow.setFirmwareUploadNotVerified(*notVerified, ticket);
            // The name comes from the ticket, not from the workflow, whose device type may have
            // changed while the flash ran.
            const QString text = flashedNotVerifiedText(deviceName(ticket.type), *notVerified);
            logUploadStep(text.toStdString());
            state->setStatus(text);
            workflow.setError(text.toStdString());
        } else if (done && state) {
            state->progress_ = 1;
            workflow.setFirmwareUploaded(true, ticket);
            logUploadStep("Firmware upload successful");
            state->setStatus(esp32 ? QStringLiteral("Firmware uploaded! Please disconnect and "
                                                    "reconnect the device to boot normally.")
                                   : QStringLiteral("Firmware uploaded successfully!"));
        } else if (!done && state) {
            // This needs a living step, so failed also means that there is still a screen to show
            // the dialog for.
            state->progress_ = 0;
            state->setStatus(QStringLiteral("Firmware upload failed - check console for details"));
            failed = true;
        }
    } catch (...) {
        const std::string text = currentFailureText();
        logUploadStep("Upload error: " + text);
        errorText = QString::fromStdString(text);
    }
    // Done after success, failure and exception alike, and before a dialog whose Refresh Ports
    // could start a new scan.
    if (state)
        state->noteFlashedPort();
    if (failed) {
        const QString message =
            QStringList{
                QStringLiteral("The firmware upload process failed. Please check:"),
                QStringLiteral("• Device is properly connected"),
                QStringLiteral("• Correct %1 is selected").arg(PortWording::port()),
                QStringLiteral("• Device is in bootloader mode (if applicable)"),
                QStringLiteral("• No other software is using the %1").arg(PortWording::port()),
                QString(),
                QStringLiteral("Check the console output for detailed error information.")}
                .join(QLatin1Char('\n'));
        QString title = QStringLiteral("Firmware Upload Failed");
        co_await showErrorDetails(state, std::move(title), message);
    } else if (errorText && state) {
        state->setStatus(QStringLiteral("Error occurred - see details"));
        QString title = QStringLiteral("Firmware Upload Error");
        QString message = *errorText;
        co_await showErrorDetails(state, std::move(title), std::move(message));
    }
    // The catch above swallows every exception of the flash, so a living step gets here and is
    // released. flashing_ stays true until the error dialog has closed, including a scan started
    // from it.
    if (state) {
        state->flashing_ = false;
        emit state->changed();
    }
}

}  // namespace vg

#include "moc_firmware_upload_step_state.cpp"
