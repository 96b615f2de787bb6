/*
 * Builds the form that gives a device its serial number and keeps it in line with a
 * SerialNumberStepState, which holds the values and does the work. Edits and presses go from the
 * controls to the state, and its changed signal comes back through refresh(), which sets the
 * controls from the state. While refresh() sets the drop-downs, the check box and the serial
 * field, it blocks their signals, so that its own writing does not return to the state as a user's
 * edit. The state is started when the step is first shown, not when it is built.
 */
#include "manufacturing/serial_number_step.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "manufacturing/busy_button.h"
#include "manufacturing/label_screen_support.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/port_wording.h"
#include "manufacturing/recent_serial_numbers_dialog.h"
#include "manufacturing/scan_outcome_line.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/clock.h"
#include "platform/run_detached.h"
#include "widgets/material_color.h"

namespace vg {

namespace {

QFont monospace(int pixels, bool bold = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLineEdit* styledField(QLineEdit* field) {
    field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 6px; padding: 6px; }")
            .arg(LabelViewStyle::rgb(colors::dialog), LabelViewStyle::rgb(colors::lightText),
                 LabelViewStyle::rgb(colors::grey)));
    field->setMinimumHeight(38);
    return field;
}

}  // namespace

// Members are initialised in the order the class declares them, so state_, which takes services
// over by move, belongs after the two that read from it.
SerialNumberStep::SerialNumberStep(SerialNumberStepState::Services services,
                                   ViewDialogHost* viewDialogs, QWidget* parent)
    : QWidget(parent),
      serials_(services.serials),
      clock_(services.clock),
      viewDialogs_(viewDialogs),
      state_(new SerialNumberStepState(std::move(services), this)) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(LabelViewStyle::text(QStringLiteral("Assign Serial Number"), 22, true));

    QFrame* devicePanel =
        LabelViewStyle::panel(QStringLiteral("serial_step_device"), colors::panel);
    auto* deviceLayout = new QHBoxLayout(devicePanel);
    deviceLayout->setContentsMargins(14, 10, 14, 10);
    device_ = LabelViewStyle::text({}, 15, true, QStringLiteral("serial_step_device_line"));
    deviceLayout->addWidget(device_);
    layout->addWidget(devicePanel);

    layout->addWidget(LabelViewStyle::caption(PortWording::caption()));
    auto* portRow = new QHBoxLayout;
    ports_ = new QComboBox;
    ports_->setObjectName(QStringLiteral("serial_step_ports"));
    LabelViewStyle::styleDropDown(ports_);
    ports_->setPlaceholderText(QStringLiteral("Select ") + PortWording::port());
    ports_->setMinimumHeight(38);
    portRow->addWidget(ports_, 1);
    scan_ =
        LabelViewStyle::outlinedBusyButton(QStringLiteral("⟳ Scan"), QStringLiteral("Scanning..."),
                                           QStringLiteral("serial_step_scan"));
    portRow->addWidget(scan_);
    layout->addLayout(portRow);
    scanOutcome_ = new ScanOutcomeLine(state_->clock(), QStringLiteral("serial_step_scan_outcome"));
    layout->addWidget(scanOutcome_);

    pcb2_ = new QCheckBox(QStringLiteral("PCB version 2 (FTDI)"));
    pcb2_->setObjectName(QStringLiteral("serial_step_pcb2"));
    // Only a first look: nothing is connected yet, and refresh() at the end sets the box from the
    // state.
    pcb2_->setChecked(true);
    pcb2_->setStyleSheet(QStringLiteral("color: %1;").arg(LabelViewStyle::rgb(colors::lightText)));
    layout->addWidget(pcb2_);

    layout->addWidget(LabelViewStyle::caption(QStringLiteral("Serial Number")));
    auto* serialRow = new QHBoxLayout;
    serial_ = styledField(new QLineEdit);
    serial_->setObjectName(QStringLiteral("serial_step_serial"));
    serial_->setPlaceholderText(QStringLiteral("e.g., PLATE-R5B1-0125-0001"));
    serial_->setFont(monospace(14));
    serial_->setMaxLength(63);
    // Lower-case letters are refused, not converted: typing "r" after "PLATE-" adds nothing. The *
    // in the pattern also accepts the empty text, so the field can be cleared.
    serial_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9-]*")), serial_));
    // Only a hint for on-screen keyboards; the validator is what enforces the capitals.
    serial_->setInputMethodHints(Qt::ImhUppercaseOnly);
    serialRow->addWidget(serial_, 1);
    auto* generate =
        new QPushButton(QString::fromStdString(AppLocalizations::of()->autoGenerate()));
    generate->setObjectName(QStringLiteral("serial_step_generate"));
    generate->setToolTip(QStringLiteral("Generate next available serial number"));
    LabelViewStyle::styleOutlined(generate);
    serialRow->addWidget(generate);
    layout->addLayout(serialRow);

    auto* recentHeading = new QHBoxLayout;
    recentHeading->addWidget(
        LabelViewStyle::text(QStringLiteral("Recent Serial Numbers"), 15, true));
    recentHeading->addStretch();
    // Without a dialog host there is nothing to open the full list in, so the button is not made
    // at all.
    if (viewDialogs_) {
        auto* seeAll = new QPushButton(QStringLiteral("See all"));
        seeAll->setObjectName(QStringLiteral("serial_step_see_all"));
        LabelViewStyle::styleText(seeAll);
        connect(seeAll, &QPushButton::clicked, this, &SerialNumberStep::showAllRecentSerialNumbers);
        recentHeading->addWidget(seeAll);
    }
    layout->addLayout(recentHeading);
    QFrame* recentBox = LabelViewStyle::panel(QStringLiteral("serial_step_recent"), colors::dialog);
    // Left empty here: refreshRecent() fills this layout and may delete everything in it, so
    // nothing permanent belongs there.
    recentRows_ = new QVBoxLayout(recentBox);
    recentRows_->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(recentBox);

    // Holds the caption, the drop-down and the error together, so that refresh() can hide all
    // three with one call for other device types.
    colorRow_ = new QWidget;
    auto* colorLayout = new QVBoxLayout(colorRow_);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->addWidget(LabelViewStyle::caption(QStringLiteral("Color Variant *")));
    // The colours the labels know: the plate rows of the product table.
    color_ = LabelScreenSupport::plateColorDropDown(QStringLiteral("serial_step_color"));
    color_->setMinimumHeight(38);
    colorLayout->addWidget(color_);
    colorError_ = LabelViewStyle::caption(
        QStringLiteral("Please select a color\nWithout it no label is made for this plate."),
        QStringLiteral("serial_step_color_error"));
    // Appended to the caption's own style sheet, which keeps its other settings; of two colours in
    // one rule the later one wins.
    colorError_->setStyleSheet(
        colorError_->styleSheet() +
        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::redAccent)));
    LabelViewStyle::keepPlaceWhenHidden(colorError_);
    colorLayout->addWidget(colorError_);
    layout->addWidget(colorRow_);

    layout->addWidget(LabelViewStyle::caption(QStringLiteral("Notes")));
    notes_ = new QPlainTextEdit;
    notes_->setObjectName(QStringLiteral("serial_step_notes"));
    notes_->setPlaceholderText(QStringLiteral("Enter any additional notes..."));
    notes_->setFixedHeight(72);
    notes_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 6px; }")
            .arg(LabelViewStyle::rgb(colors::dialog), LabelViewStyle::rgb(colors::lightText),
                 LabelViewStyle::rgb(colors::grey)));
    layout->addWidget(notes_);

    // The doubled ampersand is shown as one; a single one would be taken as the mark of a keyboard
    // shortcut.
    program_ = new BusyButton(QStringLiteral("⚡ Program Device && Save"),
                              QStringLiteral("Programming device..."));
    program_->setObjectName(QStringLiteral("serial_step_program"));
    LabelViewStyle::styleFilled(program_, colors::action);
    program_->setMinimumHeight(44);
    layout->addWidget(program_);
    layout->addStretch();

    // The form scrolls when the window is lower than its content, while setWidgetResizable() lets
    // it take the full width. The scroll area owns the content from setWidget() on.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The state is the context object of the connections below, so they end with it, and most of
    // the lambdas need only this pointer.
    SerialNumberStepState* state = state_;
    // A drop-down without a selection reports an empty text, which goes to the state as "no port"
    // and not as a port with an empty name.
    connect(ports_, &QComboBox::currentTextChanged, state, [state](const QString& text) {
        state->choosePort(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
    // Scanning, generating and programming are coroutines: each press starts one and returns at
    // once, and its progress comes back through changed.
    connect(scan_, &QPushButton::clicked, state,
            [state] { runDetached(state->scanPorts(), "SerialNumberStep", "Scanning ports"); });
    connect(pcb2_, &QCheckBox::toggled, state, &SerialNumberStepState::setPcbVersion2);
    // textEdited comes only from the user's typing, unlike textChanged, which setText() sends too.
    connect(serial_, &QLineEdit::textEdited, state, &SerialNumberStepState::setSerialText);
    connect(generate, &QPushButton::clicked, state, [state] {
        runDetached(state->generateNextSerialNumber(), "SerialNumberStep", "Generating a serial");
    });
    connect(color_, &QComboBox::currentTextChanged, state, [state](const QString& text) {
        state->setColor(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
    // Notes travel one way, from the field to the state: refresh() does not write to this field,
    // so it needs no blocker there.
    connect(notes_, &QPlainTextEdit::textChanged, state,
            [this] { state_->setNotes(notes_->toPlainText()); });
    connect(program_, &QPushButton::clicked, state, [state] {
        runDetached(SerialNumberStepState::programSerialNumber(state), "SerialNumberStep",
                    "Programming the serial number");
    });
    connect(state_, &SerialNumberStepState::changed, this, &SerialNumberStep::refresh);
    // Connecting to changed sends nothing by itself, so the form takes its first values here.
    refresh();
}

// Comes each time the step is shown again, for example after leaving it and returning; started_
// lets start() run on the first one only.
void SerialNumberStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    state_->start();
}

// Runs on every change of the state, whatever changed, so each part must be harmless when repeated
// with the same values.
void SerialNumberStep::refresh() {
    const std::optional<DeviceType> type = state_->deviceType();
    device_->setText(QStringLiteral("Device Type: ") + SerialNumberStepState::shownName(type));
    {
        // Without the blocker, clear() would report an empty text, and the connection above would
        // drop the chosen port from the state.
        const QSignalBlocker block(ports_);
        // The items are rebuilt only when the list of ports differs, so an unrelated change does
        // not empty the drop-down while the user has it open.
        if (QStringList current =
                [this] {
                    QStringList items;
                    for (int i = 0; i < ports_->count(); ++i)
                        items << ports_->itemText(i);
                    return items;
                }();
            current != state_->ports()) {
            ports_->clear();
            ports_->addItems(state_->ports());
        }
        // findText() gives -1 for a port that is no longer listed, so the box then shows its
        // placeholder, just as with no port chosen.
        ports_->setCurrentIndex(state_->selectedPort() ? ports_->findText(*state_->selectedPort())
                                                       : -1);
    }
    scan_->setBusy(state_->isScanning());
    scan_->setEnabled(!state_->isScanning());
    scanOutcome_->setRunning(state_->isScanning());
    // Empty until a scan has ended, so the line stays blank before that. Later refreshes pass the
    // same time again, which the line does not treat as a new outcome.
    if (state_->lastScanAt())
        scanOutcome_->setOutcome(state_->ports(), *state_->lastScanAt());
    // With no device type known all three comparisons are false and the box is hidden.
    pcb2_->setVisible(type == DeviceType::plate || type == DeviceType::groin ||
                      type == DeviceType::nordic);
    {
        const QSignalBlocker block(pcb2_);
        pcb2_->setChecked(state_->pcbVersion2());
    }
    // Written only when it differs: setText() moves the cursor to the end, which would disturb
    // someone typing in the middle of the serial.
    if (serial_->text() != state_->serialText()) {
        const QSignalBlocker block(serial_);
        serial_->setText(state_->serialText());
    }
    colorRow_->setVisible(type == DeviceType::plate);
    {
        const QSignalBlocker block(color_);
        // Index -1 clears the selection, both when no colour is chosen and when the state's colour
        // is not in the list.
        color_->setCurrentIndex(state_->color() ? color_->findText(*state_->color()) : -1);
    }
    // Depends on the colour alone; for devices other than plates the hidden colorRow_ keeps it out
    // of sight.
    colorError_->setVisible(!state_->color());
    program_->setBusy(state_->isProgramming());
    // Disabled as well as busy, so a second press cannot start programming again while the first
    // still runs.
    program_->setEnabled(!state_->isProgramming());
    refreshRecent();
}

void SerialNumberStep::showAllRecentSerialNumbers() {
    const std::optional<DeviceType> type = state_->deviceType();
    if (!type || !viewDialogs_)
        return;
    // A QCoro task starts at once and runs on after its returned object is dropped, so nothing
    // waits here. The step itself is the context: if it goes while the rows load, no list opens.
    RecentSerialNumbersDialog::openFor(this, *viewDialogs_, serials_, clock_, *type);
}

void SerialNumberStep::refreshRecent() {
    // takeAt() hands over the item but leaves its widget alive, so both are deleted; a line takes
    // its labels with it. An empty layout gives null and ends the loop.
    while (QLayoutItem* item = recentRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // While loading, the one line replaces the earlier rows, which are already deleted at this
    // point.
    if (state_->isLoadingRecent()) {
        recentRows_->addWidget(LabelViewStyle::caption(QStringLiteral("Loading...")));
        return;
    }
    // Read once before the loop, so that all rows measure their age from the same moment.
    const QDateTime now = state_->now();
    for (const SerialNumberForCloud& row : state_->recent()) {
        auto* line = new QWidget;
        auto* rowLayout = new QHBoxLayout(line);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        QLabel* check = LabelViewStyle::text(QStringLiteral("✔"), 14, true);
        check->setStyleSheet(check->styleSheet() +
                             QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::green)));
        rowLayout->addWidget(check);
        QLabel* serial = LabelViewStyle::text(QString::fromStdString(row.serialNumber), 13);
        serial->setFont(monospace(13));
        rowLayout->addWidget(serial, 1);
        rowLayout->addWidget(LabelViewStyle::caption(
            SerialNumberStepState::timeAgo(QString::fromStdString(row.timestamp), now)));
        recentRows_->addWidget(line);
    }
}

}  // namespace vg

#include "moc_serial_number_step.cpp"
