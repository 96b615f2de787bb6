/*
 * Builds the workflow page that flashes the current device with the latest firmware for its type,
 * and redraws it from the state. The constructor puts the cards together once and keeps pointers
 * to the widgets that vary. From then on the state's changed signal leads to refresh(), which
 * reads the workflow, the provider and the state and sets the texts, colours and enabled flags
 * anew. A click on the flash button goes to the state's uploadFirmware, and its effects come back
 * through the same signal. The widgets must therefore all exist before the signal is connected.
 */
#include "manufacturing/firmware_upload_step.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "device/firmware/firmware_image_folder.h"
#include "device/firmware/firmware_update_provider.h"
#include "manufacturing/firmware_port_controls.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/port_wording.h"
#include "manufacturing/scan_outcome_line.h"
#include "manufacturing/workflow_serial_wording.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

constexpr QRgb kUploadStepBlue = 0xFF2196F3;
constexpr QRgb kUploadStepGrey = 0xFF9E9E9E;

// The frame leaves here with a QVBoxLayout, and the card builders depend on that: they cast
// card->layout() to it without a test in order to call addLayout. It has no parent until the
// caller's layout takes it in.
QFrame* uploadStepCard(const QString& name) {
    QFrame* frame = LabelViewStyle::panel(name, colors::panel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    return frame;
}

// A new style sheet replaces the label's old one, so the font size is written again along with the
// colour. QFont gives a pixel size of -1 when the size was set in points, and 15 is used then.
void colourLabel(QLabel* label, QRgb colour) {
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                             .arg(LabelViewStyle::rgb(colour))
                             .arg(label->font().pixelSize() > 0 ? label->font().pixelSize() : 15));
}

}  // namespace

FirmwareUploadStep::FirmwareUploadStep(FirmwareUploadStepState::Services services, QWidget* parent)
    : QWidget(parent), state_(new FirmwareUploadStepState(services, this)) {
    setObjectName(QStringLiteral("firmware_upload_step"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(LabelViewStyle::text(QStringLiteral("Flash Device Firmware"), 22, true));
    column->addWidget(buildPortCard());
    column->addWidget(buildInformationCard());
    column->addWidget(buildStatusCard());
    flash_ = new QPushButton;
    flash_->setObjectName(QStringLiteral("firmware_upload_flash"));
    flash_->setMinimumWidth(220);
    // The lambda holds a QPointer instead of this or a raw pointer, so uploadFirmware receives a
    // guarded pointer that turns null once the state is destroyed.
    QPointer<FirmwareUploadStepState> state = state_;
    connect(flash_, &QPushButton::clicked, this,
            [state] { FirmwareUploadStepState::uploadFirmware(state); });
    column->addWidget(flash_, 0, Qt::AlignHCenter);
    column->addWidget(buildInstructions());
    column->addStretch(1);

    LabelViewStyle::scrollVertically(this, content);

    // Connected only now because refresh() uses the widgets made above without null tests. The
    // explicit refresh() at the end fills the page even if the scan emits no signal.
    connect(state_, &FirmwareUploadStepState::changed, this, &FirmwareUploadStep::refresh);
    state_->scanForPorts();
    refresh();
}

QWidget* FirmwareUploadStep::buildPortCard() {
    QFrame* card = uploadStepCard(QStringLiteral("firmware_upload_ports"));
    auto* title = new QHBoxLayout;
    title->addWidget(LabelViewStyle::text(QStringLiteral("⇄"), 18, true));
    title->addWidget(LabelViewStyle::text(QStringLiteral("Port Selection"), 16, true), 1);
    refreshPorts_ =
        FirmwarePortControls::refreshButton(QStringLiteral("firmware_upload_refresh"), state_);
    title->addWidget(refreshPorts_);
    qobject_cast<QVBoxLayout*>(card->layout())->addLayout(title);
    ports_ = FirmwarePortControls::dropDown(QStringLiteral("firmware_upload_port"), state_);
    card->layout()->addWidget(ports_);
    scanOutcome_ =
        new ScanOutcomeLine(state_->clock(), QStringLiteral("firmware_upload_scan_outcome"));
    card->layout()->addWidget(scanOutcome_);
    return card;
}

QWidget* FirmwareUploadStep::buildInformationCard() {
    QFrame* card = uploadStepCard(QStringLiteral("firmware_upload_information"));
    card->layout()->addWidget(LabelViewStyle::text(QStringLiteral("Device Information"), 16, true));
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    int row = 0;
    // Adds one caption and value pair and moves row on, so the calls below fill rows 0 to 5 in
    // their order. captionOut is given for Version and File only, whose captions refresh() hides
    // together with their values.
    auto addRow = [&](const QString& caption, const QString& name, QLabel** captionOut = nullptr) {
        QLabel* captionLabel = LabelViewStyle::caption(caption);
        rows->addWidget(captionLabel, row, 0);
        QLabel* value = LabelViewStyle::text({}, 14, false, name);
        rows->addWidget(value, row, 1);
        ++row;
        if (captionOut)
            *captionOut = captionLabel;
        return value;
    };
    typeValue_ = addRow(QStringLiteral("Device Type:"), QStringLiteral("firmware_upload_type"));
    serialValue_ =
        addRow(QStringLiteral("Serial Number:"), QStringLiteral("firmware_upload_serial"));
    portValue_ = addRow(QStringLiteral("Selected Port:"), QStringLiteral("firmware_upload_chosen"));
    firmwareValue_ = addRow(QStringLiteral("Firmware:"), QStringLiteral("firmware_upload_name"));
    versionValue_ = addRow(QStringLiteral("Version:"), QStringLiteral("firmware_upload_version"),
                           &versionCaption_);
    fileValue_ =
        addRow(QStringLiteral("File:"), QStringLiteral("firmware_upload_file"), &fileCaption_);
    rows->setColumnStretch(1, 1);
    qobject_cast<QVBoxLayout*>(card->layout())->addLayout(rows);
    return card;
}

QWidget* FirmwareUploadStep::buildStatusCard() {
    QFrame* card = uploadStepCard(QStringLiteral("firmware_upload_status_card"));
    auto* line = new QHBoxLayout;
    sign_ = LabelViewStyle::text({}, 18, true, QStringLiteral("firmware_upload_sign"));
    // The signs come from different fonts: a fixed box keeps the line's height.
    sign_->setFixedSize(28, 28);
    sign_->setAlignment(Qt::AlignCenter);
    line->addWidget(sign_);
    status_ = LabelViewStyle::text({}, 15, false, QStringLiteral("firmware_upload_status"));
    // The line can carry a whole failure reason or a missing image text, so it wraps instead of
    // widening the page.
    status_->setWordWrap(true);
    line->addWidget(status_, 1);
    qobject_cast<QVBoxLayout*>(card->layout())->addLayout(line);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("firmware_upload_progress"));
    // The scale is tenths of a percent, finer than the whole percents of the label below: an
    // upload at 12.5 percent gives the fraction 0.125 and the value 125.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(8);
    card->layout()->addWidget(progress_);
    percent_ = LabelViewStyle::caption({}, QStringLiteral("firmware_upload_percent"));
    card->layout()->addWidget(percent_);
    // The flash button below stays where it is when a flash starts and ends.
    LabelViewStyle::keepPlaceWhenHidden(progress_);
    LabelViewStyle::keepPlaceWhenHidden(percent_);
    return card;
}

QWidget* FirmwareUploadStep::buildInstructions() {
    QFrame* card = uploadStepCard(QStringLiteral("firmware_upload_instructions"));
    card->layout()->addWidget(
        LabelViewStyle::text(QStringLiteral("Firmware Flash Instructions"), 16, true));
    card->layout()->addWidget(LabelViewStyle::caption(
        QStringList{QStringLiteral("1. Click \"Flash Firmware\" button"),
                    QStringLiteral("2. Follow the dialog to enter bootloader mode"),
                    QStringLiteral("3. Device will be automatically detected"),
                    QStringLiteral("4. Full flash takes approximately 60 seconds"),
                    QStringLiteral("5. Do not disconnect during flashing")}
            .join(QLatin1Char('\n'))));
    // Kept apart from the five lines above because refresh() shows it only on the ESP32 road.
    esp32Line_ = LabelViewStyle::caption(
        QStringLiteral("6. After flashing, disconnect and reconnect the device"),
        QStringLiteral("firmware_upload_esp32_line"));
    card->layout()->addWidget(esp32Line_);
    return card;
}

void FirmwareUploadStep::refresh() {
    const DeviceManufacturingWorkflowProvider& workflow = state_->workflow();
    const FirmwareUpdateProvider& firmware = state_->firmware();
    const bool flashing = state_->isFlashing();
    const bool uploaded = workflow.firmwareUploaded();
    // Flashed, but nothing confirmed it: a warning, never the success's green.
    const auto attempt = workflow.lastAttempt(ManufacturingStep::firmwareUpload);
    // A running flash hides the warning left by the attempt before it. The test of attempt must
    // stay ahead of its use, since a step that was never tried has none.
    const bool notVerified =
        !flashing && attempt &&
        attempt->outcome == DeviceManufacturingWorkflowProvider::AttemptOutcome::notVerified;
    const bool esp32 = state_->isEsp32Road();
    const std::optional<FirmwareOption> latest =
        FirmwareUploadStepState::latestFirmwareFor(workflow.deviceType());

    // The list is rebuilt on each redraw. A device without a port name is left out, as the port
    // name is the item's data, by which the selection is found again below.
    ports_->clear();
    for (const AvailableUsbDevice& device : state_->devices()) {
        if (!device.portName().empty())
            ports_->addItem(FirmwareUploadStepState::portLabel(device),
                            QString::fromStdString(device.portName()));
    }
    const auto& port = state_->selectedPort();
    // findData gives -1 for a port that is no longer listed. That index leaves the box without a
    // selection, and the placeholder set next is what the user then sees.
    ports_->setCurrentIndex(port ? ports_->findData(QString::fromStdString(*port)) : -1);
    ports_->setPlaceholderText(ports_->count() > 0 ? QStringLiteral("Select a port")
                               : esp32 ? QStringLiteral("No %1 detected").arg(PortWording::ports())
                                       : QStringLiteral("No Orvane devices detected"));
    ports_->setEnabled(!flashing && ports_->count() > 0);
    refreshPorts_->setEnabled(!flashing);
    // Before the first scan there is no time to show, so the line is left alone. The names are
    // read back from the box, which keeps both lists the same.
    if (state_->lastScanAt()) {
        QStringList found;
        for (int i = 0; i < ports_->count(); ++i)
            found << ports_->itemText(i);
        scanOutcome_->setOutcome(found, *state_->lastScanAt());
    }
    const std::optional<QString> missingImage = state_->missingImageText();

    typeValue_->setText(FirmwareUploadStepState::deviceTypeText(workflow.deviceType()));
    serialValue_->setText(
        WorkflowSerialWording::shown(workflow).value_or(QStringLiteral("Not set")));
    portValue_->setText(port ? QString::fromStdString(*port) : QStringLiteral("Not selected"));
    firmwareValue_->setText(latest ? QString::fromStdString(latest->name)
                                   : QStringLiteral("Not available"));
    for (QLabel* label : {versionCaption_, versionValue_, fileCaption_, fileValue_})
        label->setVisible(latest.has_value());
    // The file row shows only the last part of the asset path: "a/b/image.bin" becomes
    // "image.bin".
    if (latest) {
        versionValue_->setText(QString::fromStdString(latest->version.versionString()));
        // No file is named as if it were there when the installation lacks it.
        fileValue_->setText(
            missingImage ? QStringLiteral("Not installed")
                         : QString::fromStdString(latest->assetPath).section(QLatin1Char('/'), -1));
    }

    // The order of the cases decides: a reflash of an uploaded device shows the hourglass, not the
    // tick, until it ends. The colour below follows the same order and must be changed with it.
    sign_->setText(flashing      ? QStringLiteral("⌛")
                   : uploaded    ? QStringLiteral("✔")
                   : notVerified ? QStringLiteral("⚠")
                                 : QStringLiteral("ⓘ"));
    colourLabel(sign_, flashing      ? kUploadStepBlue
                       : uploaded    ? LabelViewStyle::green
                       : notVerified ? LabelViewStyle::orange
                                     : kUploadStepGrey);
    // Only an idle page lets the missing image text replace the state's status line, so it cannot
    // cover the progress or result of a flash.
    const bool idle = !flashing && !uploaded && !notVerified;
    // The device's last flash stays unconfirmed, also on a later visit of the step.
    status_->setText(notVerified
                         ? FirmwareUploadStepState::deviceName(attempt->type) + QLatin1Char(' ') +
                               QString::fromStdString(attempt->reason.value_or(""))
                     : idle && missingImage ? *missingImage
                                            : state_->statusText());
    colourLabel(status_, uploaded                                ? LabelViewStyle::green
                         : notVerified || (idle && missingImage) ? LabelViewStyle::orange
                                                                 : 0xFFFFFFFF);
    const bool showBar = flashing || uploaded;
    progress_->setVisible(showBar);
    // During a flash the provider's percentage counts, from 0 to 100, and is brought to a
    // fraction. Otherwise the state's own progress() is taken, which is a fraction already.
    const double fraction = flashing ? firmware.uploadProgress() / 100.0 : state_->progress();
    progress_->setValue(static_cast<int>(fraction * 1000.0));
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: #263238; border: none; border-radius: 4px; }"
                       " QProgressBar::chunk { background: %1; border-radius: 4px; }")
            .arg(LabelViewStyle::rgb(uploaded && !flashing ? LabelViewStyle::green
                                                           : kUploadStepBlue)));
    percent_->setVisible(flashing);
    // Rounded to whole percents, so 49.6 reads "50%".
    percent_->setText(QString::number(firmware.uploadProgress(), 'f', 0) + QLatin1Char('%'));

    flash_->setText(flashing   ? QStringLiteral("⌛ Flashing...")
                    : uploaded ? QStringLiteral("⟳ Reflash Firmware")
                               : QStringLiteral("⚡ Flash Firmware"));
    LabelViewStyle::styleFilled(
        flash_, uploaded && !flashing ? LabelViewStyle::green : LabelViewStyle::orange);
    // An earlier upload does not disable the button, which is what makes a reflash possible. A
    // port, a firmware entry for the device type and its installed image are all needed, and a
    // running flash blocks a second click.
    flash_->setEnabled(!flashing && port.has_value() && latest.has_value() && !missingImage);
    esp32Line_->setVisible(esp32);
}

}  // namespace vg

#include "moc_firmware_upload_step.cpp"
