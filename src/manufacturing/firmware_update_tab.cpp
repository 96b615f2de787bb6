/*
 * Builds the firmware tab: a version choice, a card for updating the connected device, a card for
 * flashing a blank one, and instructions. Clicks and choices go to FirmwareUpdateTabState, and the
 * widgets are written back in one place, refresh(), which reads the state and its firmware
 * provider afresh each time. It runs on changes of the state, on upload progress and on changes of
 * the device connection. The state is created before the cards, since they connect to it, and all
 * cards must be built before refresh() first runs.
 */
#include "manufacturing/firmware_update_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "device/device_connection_provider.h"
#include "device/firmware/firmware_update_provider.h"
#include "manufacturing/firmware_port_controls.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/port_wording.h"
#include "platform/failure.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

// The card always carries a QVBoxLayout; the builders below cast card->layout() back to that type
// and use it unchecked.
QFrame* firmwareTabCard(const QString& name) {
    QFrame* frame = LabelViewStyle::panel(name, colors::panel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    return frame;
}

// An empty string in the list becomes a blank line in the label.
QLabel* firmwareTabLines(const QStringList& lines, const QString& name = {}) {
    QLabel* label = LabelViewStyle::caption(lines.join(QLatin1Char('\n')), name);
    label->setWordWrap(true);
    return label;
}

// The note below the firmware choice keeps room for this many lines, so that the cards below
// stay where they are whichever note (or none) it shows.
constexpr int kNoteLines = 2;

}  // namespace

FirmwareUpdateTab::FirmwareUpdateTab(FirmwareUpdateTabState::Services services, QWidget* parent)
    : QWidget(parent), state_(new FirmwareUpdateTabState(services, this)) {
    setObjectName(QStringLiteral("firmware_update_tab"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(buildFirmwareChoice());
    column->addWidget(buildUpdateCard());
    column->addWidget(buildBlankCard());
    column->addWidget(buildInstructions());
    column->addStretch(1);

    // The cards sit in a content widget that scrolls, so a low window does not squeeze them.
    LabelViewStyle::scrollVertically(this, content);

    connect(state_, &FirmwareUpdateTabState::changed, this, &FirmwareUpdateTab::refresh);
    connect(&state_->firmware(), &FirmwareUpdateProvider::progressReported, this,
            &FirmwareUpdateTab::refresh);
    // "Start Update" needs a connected device; follow the link.
    connect(&state_->firmware().connection(), &DeviceConnectionProvider::changed, this,
            &FirmwareUpdateTab::refresh);
    // The scan starts after the connections are made, so what it reports through changed reaches
    // refresh().
    state_->scanForPorts();
    // Fills the widgets even if the scan has emitted nothing.
    refresh();
}

QWidget* FirmwareUpdateTab::buildFirmwareChoice() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        LabelViewStyle::text(QStringLiteral("Step 1: Select Firmware Version"), 18, true));
    firmwareBox_ = new QComboBox;
    firmwareBox_->setObjectName(QStringLiteral("firmware_tab_firmware"));
    LabelViewStyle::styleDropDown(firmwareBox_);
    firmwareBox_->setPlaceholderText(QStringLiteral("Select firmware version"));
    // Rows are added in catalogue order and nothing else goes into the box. The handler below,
    // markInstalledImages() and refresh() all use the row number as an index into the catalogue.
    for (const FirmwareOption& option : FirmwareUpdateProvider::availableFirmwares())
        firmwareBox_->addItem(QString::fromStdString(option.name));
    markInstalledImages();
    // Index -1 means no choice, so the placeholder text is shown.
    firmwareBox_->setCurrentIndex(-1);
    // Only a choice by the user arrives here, so the index that refresh() sets does not come back
    // as a new choice. The range check keeps the catalogue from being read at a bad index, such as
    // -1.
    connect(firmwareBox_, &QComboBox::activated, this, [this](int index) {
        const auto& catalogue = FirmwareUpdateProvider::availableFirmwares();
        if (index >= 0 && index < static_cast<int>(catalogue.size()))
            state_->chooseFirmware(catalogue[static_cast<std::size_t>(index)]);
    });
    layout->addWidget(firmwareBox_);
    firmwareNote_ = LabelViewStyle::caption({}, QStringLiteral("firmware_tab_note"));
    firmwareNote_->setWordWrap(true);
    firmwareNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    firmwareNote_->setMinimumHeight(firmwareNote_->fontMetrics().lineSpacing() * kNoteLines);
    layout->addWidget(firmwareNote_);
    return box;
}

QWidget* FirmwareUpdateTab::buildUpdateCard() {
    QFrame* card = firmwareTabCard(QStringLiteral("firmware_tab_update"));
    auto* layout = qobject_cast<QVBoxLayout*>(card->layout());
    layout->addWidget(
        LabelViewStyle::text(QStringLiteral("Step 2: Update Device Firmware"), 18, true));
    layout->addWidget(firmwareTabLines(
        {QStringLiteral("This will update the firmware of your connected device. Make sure the "
                        "device is connected and not in use.")}));
    auto* buttons = new QHBoxLayout;
    startUpdate_ = new QPushButton(QStringLiteral("Start Update"));
    startUpdate_->setObjectName(QStringLiteral("firmware_tab_start"));
    LabelViewStyle::styleFilled(startUpdate_, 0xFF2196F3);
    forceUpdate_ = new QPushButton(QStringLiteral("Force Update (empty device)"));
    forceUpdate_->setObjectName(QStringLiteral("firmware_tab_force"));
    LabelViewStyle::styleFilled(forceUpdate_, LabelViewStyle::orange);
    // The handlers hold the state through a guarded pointer and pass it on, so the static
    // functions can notice when the state has been deleted.
    QPointer<FirmwareUpdateTabState> state = state_;
    connect(startUpdate_, &QPushButton::clicked, this,
            [state] { FirmwareUpdateTabState::startUpdate(state); });
    connect(forceUpdate_, &QPushButton::clicked, this,
            [state] { FirmwareUpdateTabState::forceUpdate(state); });
    buttons->addWidget(startUpdate_);
    buttons->addWidget(forceUpdate_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Why "Start Update" cannot work now; its line stays when empty, so nothing below moves.
    updateHint_ = LabelViewStyle::caption({}, QStringLiteral("firmware_tab_update_hint"));
    updateHint_->setMinimumHeight(updateHint_->fontMetrics().lineSpacing());
    layout->addWidget(updateHint_);
    status_ = LabelViewStyle::text({}, 15, true, QStringLiteral("firmware_tab_status"));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("firmware_tab_progress"));
    // The bar counts in tenths of a percent, so that small steps of a long upload are visible;
    // refresh() multiplies the percentage by 10 to match.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    percent_ = LabelViewStyle::caption({}, QStringLiteral("firmware_tab_percent"));
    layout->addWidget(percent_);
    error_ = LabelViewStyle::text({}, 14, false, QStringLiteral("firmware_tab_error"));
    // The colour is appended to keep the font rules that the label was given.
    error_->setStyleSheet(error_->styleSheet() +
                          QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(0xFFF44336)));
    error_->setWordWrap(true);
    layout->addWidget(error_);
    return card;
}

QWidget* FirmwareUpdateTab::buildBlankCard() {
    QFrame* card = firmwareTabCard(QStringLiteral("firmware_tab_blank"));
    auto* layout = qobject_cast<QVBoxLayout*>(card->layout());
    auto* title = new QHBoxLayout;
    QLabel* chip = LabelViewStyle::text(QStringLiteral("▣"), 22, true);
    chip->setStyleSheet(
        chip->styleSheet() +
        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(LabelViewStyle::orange)));
    title->addWidget(chip);
    title->addWidget(
        LabelViewStyle::text(QStringLiteral("Flash Blank Device (Bootloader Mode)"), 18, true), 1);
    layout->addLayout(title);
    layout->addWidget(firmwareTabLines(
        {QStringLiteral("Use this option to flash firmware onto blank devices that only have a "
                        "bootloader:"),
         QStringLiteral("• Tenvo (ESP32) - Connect while holding BOOT button"),
         QStringLiteral("• Stadex (STM32) - Device appears without serial number"),
         QStringLiteral("After flashing, use the Serial Number tab to add a serial number.")}));
    layout->addWidget(LabelViewStyle::caption(QStringLiteral("Device")));
    auto* row = new QHBoxLayout;
    // The drop-down, the refresh button and the outcome line are wired to the state by
    // FirmwarePortControls, so no handlers are connected for them here. This class still fills the
    // drop-down in refresh().
    deviceBox_ = FirmwarePortControls::dropDown(QStringLiteral("firmware_tab_device"), state_);
    row->addWidget(deviceBox_, 1);
    refreshPorts_ = FirmwarePortControls::refreshButtonWithRing(
        QStringLiteral("firmware_tab_refresh"), state_, state_->clock());
    row->addWidget(refreshPorts_);
    layout->addLayout(row);
    layout->addWidget(
        FirmwarePortControls::scanOutcome(QStringLiteral("firmware_tab_scan_outcome"), state_));
    layout->addWidget(
        LabelViewStyle::caption(QStringLiteral("Select a compatible firmware version from Step 1 "
                                               "above")));
    // Created without a caption: refresh() sets it, as it depends on whether a flash is running.
    flashBlank_ = new QPushButton;
    flashBlank_->setObjectName(QStringLiteral("firmware_tab_flash_blank"));
    LabelViewStyle::styleFilled(flashBlank_, LabelViewStyle::orange);
    QPointer<FirmwareUpdateTabState> state = state_;
    connect(flashBlank_, &QPushButton::clicked, this,
            [state] { FirmwareUpdateTabState::flashBlankDevice(state); });
    layout->addWidget(flashBlank_, 0, Qt::AlignLeft);
    return card;
}

QWidget* FirmwareUpdateTab::buildInstructions() {
    QFrame* card = firmwareTabCard(QStringLiteral("firmware_tab_instructions"));
    card->layout()->addWidget(LabelViewStyle::text(QStringLiteral("Instructions"), 18, true));
    // The empty strings separate the groups of steps with blank lines.
    card->layout()->addWidget(firmwareTabLines({
        QStringLiteral("For updating existing firmware:"),
        QStringLiteral("1. Select the firmware version for your device from the dropdown."),
        QStringLiteral("2. Make sure your device is connected via USB."),
        QStringLiteral("3. Click \"Start Update\" to begin the firmware update process."),
        QStringLiteral("4. Do not disconnect your device during the update."),
        QString(),
        QStringLiteral("For blank devices (bootloader mode only):"),
        QStringLiteral("• Tenvo (ESP32):"),
        QStringLiteral("  1. Select a Tenvo firmware version from the dropdown."),
        QStringLiteral("  2. Connect the blank Tenvo via USB while holding the BOOT button."),
        QStringLiteral("  3. Select the %1 and click \"Flash Blank Device\".")
            .arg(PortWording::port()),
        QString(),
        QStringLiteral("• Stadex (STM32):"),
        QStringLiteral("  1. Select a Stadex firmware version from the dropdown."),
        QStringLiteral("  2. Connect the blank Stadex via USB (device appears without serial "
                       "number)."),
        QStringLiteral("  3. Click \"Force Update (empty device)\" or use \"Flash Blank Device\" "
                       "section."),
        QString(),
        QStringLiteral("After flashing, use the Serial Number tab to add a serial number."),
        QString(),
        QStringLiteral("Note: If your device is already in bootloader mode or not responding, use "
                       "the \"Force Update\" option."),
    }));
    return card;
}

void FirmwareUpdateTab::markInstalledImages() {
    // An entry whose image is not in the firmware folder cannot be chosen: no update could use it.
    auto* model = qobject_cast<QStandardItemModel*>(firmwareBox_->model());
    const auto& catalogue = FirmwareUpdateProvider::availableFirmwares();
    // Nothing is marked if the box has a model of another type, as the cast then gives null. Each
    // row is looked up in the catalogue under the same number, so the box must not hold more rows
    // than the catalogue has entries.
    for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
        QStandardItem* item = model->item(row);
        // Asked again on each refresh(), so an image that appears or disappears while the tab is
        // open changes its entry at the next refresh.
        const bool present = state_->firmware().isPresent(catalogue[static_cast<std::size_t>(row)]);
        item->setEnabled(present);
        item->setToolTip(present ? QString() : QStringLiteral("Not installed"));
    }
}

// Rewrites every changing widget from the current state, so it can be called at any time and in
// any order of events. Two conditions are kept apart: busy comes from the firmware provider,
// flashing from the tab's state, and each control below is tied to the one or both that concern
// it.
void FirmwareUpdateTab::refresh() {
    const FirmwareUpdateProvider& firmware = state_->firmware();
    const bool busy = firmware.isBusy();
    const bool flashing = state_->isFlashing();

    firmwareBox_->setEnabled(!busy);
    markInstalledImages();
    const auto& chosen = state_->selectedFirmware();
    const auto& catalogue = FirmwareUpdateProvider::availableFirmwares();
    // The choice is kept in the state as an option, not as a row, so its row is searched for. The
    // second catalogue entry gives index 1; no choice, or one that is not in the catalogue, gives
    // -1 and the placeholder.
    const auto at =
        chosen ? std::find(catalogue.begin(), catalogue.end(), *chosen) : catalogue.end();
    firmwareBox_->setCurrentIndex(
        at == catalogue.end() ? -1 : static_cast<int>(std::distance(catalogue.begin(), at)));
    // Where the version is chosen: its note, or why there is nothing to choose.
    const bool installed = firmware.images().isInstalled();
    // A chosen version shows its description. Without one the note is empty if images are
    // installed, and otherwise says why there are none.
    firmwareNote_->setText(chosen      ? QString::fromStdString(chosen->description)
                           : installed ? QString()
                                       : firmware.images().noImagesText());

    // A value here is the reason why the connected device cannot be updated now. It both disables
    // "Start Update" and appears below the button.
    const std::optional<QString> refusal = firmware.connectionRefusal();
    startUpdate_->setEnabled(!busy && !refusal);
    updateHint_->setText(refusal.value_or(QString()));
    // The refusal does not count here, since a forced update is offered for devices that are not
    // connected normally.
    forceUpdate_->setEnabled(!busy);
    // The idle status claims readiness only where an update could start.
    const bool idle = state_->statusText() == QLatin1String(FirmwareUpdateTabState::readyText);
    // Only the idle text is replaced. With no images installed, the ready text becomes "Status:
    // Not ready", while any other status from the state is shown unchanged.
    status_->setText(QStringLiteral("Status: ") + (idle && (refusal || !installed)
                                                       ? QStringLiteral("Not ready")
                                                       : state_->statusText()));
    progress_->setVisible(busy);
    percent_->setVisible(busy);
    const double percent = firmware.uploadProgress();
    // The bar cuts off and the text rounds: at 45.67 the bar stands at 456 of 1000 and the label
    // reads "45.7%".
    progress_->setValue(static_cast<int>(percent * 10.0));
    percent_->setText(QString::number(percent, 'f', 1) + QLatin1Char('%'));
    const std::optional<std::string> error = firmware.error();
    error_->setVisible(error.has_value());
    // The text is emptied as well as hidden when there is no error, so no old message remains in
    // the label.
    error_->setText(error ? QStringLiteral("Error: ") +
                                QString::fromStdString(shownFailureText(*error))
                          : QString());

    const auto& devices = state_->devices();
    // The list is rebuilt each time, which loses the box's own selection; the port kept in the
    // state restores it below. Each entry carries its port name as data, which is what the
    // drop-down's handler hands to the state.
    deviceBox_->clear();
    for (const AvailableUsbDevice& device : devices)
        deviceBox_->addItem(FirmwareUpdateTabState::deviceLabel(device),
                            QString::fromStdString(device.portName()));
    const auto& port = state_->selectedPort();
    // findData gives -1 for a port that is no longer listed, so the box shows no device instead of
    // a wrong one.
    deviceBox_->setCurrentIndex(port ? deviceBox_->findData(QString::fromStdString(*port)) : -1);
    // Seen whenever the index is -1, so it tells an empty list from one where nothing is chosen
    // yet.
    deviceBox_->setPlaceholderText(devices.empty() ? QStringLiteral("No Orvane devices detected")
                                                   : QStringLiteral("Select a device"));
    deviceBox_->setEnabled(!flashing && !devices.empty());
    // The refresh button also sets this itself on the state's changed signal. Both places must use
    // the same condition, or the result would depend on which of them ran last.
    refreshPorts_->setEnabled(!flashing && !state_->isScanning());
    flashBlank_->setText(flashing ? QStringLiteral("⌛ Flashing...")
                                  : QStringLiteral("⚡ Flash Blank Device"));
    // Held back during an update by the provider as well as during its own flash.
    flashBlank_->setEnabled(!flashing && !busy);
}

}  // namespace vg

#include "moc_firmware_update_tab.cpp"
