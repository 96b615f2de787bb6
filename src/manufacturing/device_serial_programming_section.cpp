/*
 * Builds a four-step form for writing a serial number to a USB device and keeps it in step with a
 * separate state object. User input goes one way, from widget signals into the state, where
 * scanning, generating and programming run as detached tasks. The answer comes back through the
 * state's changed() signal, on which refresh() sets texts, visibility and enabling across the
 * form. Because refresh() also writes into the input widgets, it must not set off their handlers
 * again. When a port has to be chosen, the state calls back into a dialog offered here, unless the
 * caller supplied its own way.
 */
#include "manufacturing/device_serial_programming_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "manufacturing/busy_button.h"
#include "manufacturing/label_screen_support.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/port_wording.h"
#include "manufacturing/scan_outcome_line.h"
#include "manufacturing/serial_number_step_state.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/run_detached.h"
#include "widgets/material_color.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

constexpr const char* kDeviceSerialProgrammingSectionComponent = "DeviceSerialProgramming";
constexpr QRgb warningOrange = 0xFFFF9800;

// The colours are appended to the style the label already has, because setStyleSheet() replaces
// the whole sheet and would lose its font settings. The box starts empty; refresh() fills it and
// decides when it shows.
QLabel* box(const QString& name, QRgb fill, QRgb textColor) {
    QLabel* label = LabelViewStyle::text({}, 14, false, name);
    label->setWordWrap(true);
    label->setStyleSheet(
        label->styleSheet() +
        QStringLiteral(" color: %1; background: %2; border-radius: 8px; padding: 10px;")
            .arg(LabelViewStyle::rgb(textColor), LabelViewStyle::rgba(fill)));
    return label;
}

QLineEdit* field(const QString& name, const QString& hint) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setMinimumHeight(36);
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 6px; padding: 4px 8px; } QLineEdit:disabled { color: %3; }")
            .arg(LabelViewStyle::rgb(colors::dialog), LabelViewStyle::rgb(colors::lightText),
                 LabelViewStyle::rgb(colors::grey)));
    return edit;
}

// The product names users know, whether or not a bridge was found: the chips are the same
// choice before and after a scan.
QString typeName(DeviceType type) {
    return QString::fromStdString(displayName(type));
}

}  // namespace

DeviceSerialProgrammingSection::DeviceSerialProgrammingSection(
    DeviceSerialProgrammingSectionState::Services services, ViewDialogHost& dialogs,
    QWidget* parent)
    : QWidget(parent) {
    // A port chooser passed in by the caller wins; the dialog is only the default. It has to be
    // filled in before the services are moved into the state below. The callback keeps a plain
    // pointer to the host, so the host must live as long as the state may ask for a port.
    if (!services.choosePort) {
        ViewDialogHost* host = &dialogs;
        services.choosePort = [host](QStringList ports) {
            return showPortSelectionDialog(*host, std::move(ports));
        };
    }
    state_ = new DeviceSerialProgrammingSectionState(std::move(services), this);
    DeviceSerialProgrammingSectionState* state = state_;

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QFrame* card = LabelViewStyle::panel(QStringLiteral("serial_section_card"), colors::panel);
    card->setMaximumWidth(maxCardWidth);
    // Centred by stretches rather than by alignment: an aligned item would be asked its height
    // for the whole width, and the card, narrower, would get too little (cut buttons).
    outer->addStretch(1);
    // With 100 parts against 1 on each side the card takes nearly the whole width until it reaches
    // maxCardWidth; from there on the two side stretches share the rest.
    outer->addWidget(card, 100, Qt::AlignTop);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(
        LabelViewStyle::text(QStringLiteral("Device Serial Number Programming"), 20, true));
    layout->addWidget(LabelViewStyle::caption(
        QStringLiteral("Follow the steps below to add a serial number to your device")));

    QVBoxLayout* body = nullptr;
    // stepBox() points body at the new box's layout, so what is added next lands in that step. The
    // same variable is reused for all four steps, which makes the order of these blocks the order
    // of the form.
    layout->addWidget(stepBox(1, QStringLiteral("Step 1: Connect USB Device"), &body));
    scan_ = LabelViewStyle::outlinedBusyButton(QStringLiteral("Scan for Devices"),
                                               QStringLiteral("Scanning..."),
                                               QStringLiteral("serial_section_scan"));
    body->addWidget(scan_, 0, Qt::AlignLeft);
    scanOutcome_ =
        new ScanOutcomeLine(state->clock(), QStringLiteral("serial_section_scan_outcome"));
    body->addWidget(scanOutcome_);
    // The state is the context object of this connection, so it is dropped when the state is
    // destroyed and the lambda never runs with a dangling pointer. The other handlers that capture
    // the state are tied to it in the same way.
    connect(scan_, &QPushButton::clicked, state, [state] {
        runDetached(state->scanDevices(), kDeviceSerialProgrammingSectionComponent,
                    "Scanning devices");
    });

    layout->addWidget(stepBox(2, QStringLiteral("Step 2: Select Device"), &body));
    cableNote_ =
        LabelViewStyle::caption(QStringLiteral("Tenvo uses ESP32. Connect it via USB and it will "
                                               "be auto-detected when you click Program."));
    cableNote_->setWordWrap(true);
    body->addWidget(cableNote_);
    step1Note_ = LabelViewStyle::caption(
        QString::fromStdString(AppLocalizations::of()->pleaseCompleteStepFirst()));
    body->addWidget(step1Note_);
    deviceChoice_ = new QWidget;
    auto* choice = new QVBoxLayout(deviceChoice_);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->addWidget(
        LabelViewStyle::caption(QStringLiteral("Choose the device to program or rename")));
    devices_ = new QComboBox;
    devices_->setObjectName(QStringLiteral("serial_section_devices"));
    devices_->setMaximumWidth(400);
    devices_->setPlaceholderText(QStringLiteral("Select a device from the list"));
    LabelViewStyle::styleDropDown(devices_);
    choice->addWidget(devices_);
    choice->addWidget(LabelViewStyle::caption(
        QStringLiteral("Devices with ✓ already have serial numbers and can be renamed")));
    body->addWidget(deviceChoice_);
    // activated() comes from a choice by the user, not from refresh() rebuilding the list. The
    // index is checked against the state's current devices because the entry is looked up there by
    // position, and -1 stands for no entry.
    connect(devices_, &QComboBox::activated, state, [state](int index) {
        if (index >= 0 && index < static_cast<int>(state->devices().size()))
            state->selectDevice(state->devices()[static_cast<std::size_t>(index)]);
    });

    layout->addWidget(stepBox(3, QStringLiteral("Step 3: Configure Serial Number"), &body));
    body->addWidget(LabelViewStyle::text(QStringLiteral("What type of device is this?"), 14));
    auto* chips = new QGridLayout;
    for (DeviceType type : {DeviceType::groin, DeviceType::nordic, DeviceType::cable,
                            DeviceType::plate, DeviceType::bleHub, DeviceType::notOurDevice}) {
        auto* chip = new QPushButton;
        chip->setCheckable(true);
        // The type travels with the button as a number, so refresh() can tell from the chip alone
        // which type it stands for.
        chip->setProperty("deviceType", static_cast<int>(type));
        chip->setObjectName(QStringLiteral("serial_section_type_") +
                            QString::fromStdString(name(type)));
        LabelViewStyle::styleOutlined(chip);
        chip->setStyleSheet(
            chip->styleSheet() +
            QStringLiteral(" QPushButton:checked { background: %1; color: %2; }")
                .arg(LabelViewStyle::rgba(0x5556CEF0), LabelViewStyle::rgb(colors::lightText)));
        connect(chip, &QPushButton::clicked, state,
                [state, type] { state->onDeviceTypeChanged(type); });
        // The count before the append gives the cell, three to a row: the fourth chip, plate, sees
        // a size of 3 and goes to row 1, column 0. Appending first would shift each chip by one
        // cell.
        chips->addWidget(chip, typeChips_.size() / 3, typeChips_.size() % 3);
        typeChips_ << chip;
    }
    body->addLayout(chips);
    body->addWidget(LabelViewStyle::text(QStringLiteral("Enter Serial Number"), 14));
    auto* serialRow = new QHBoxLayout;
    serial_ = field(QStringLiteral("serial_section_serial"), {});
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setBold(true);
    serial_->setFont(mono);
    serial_->setMaxLength(63);
    // Typing is limited to capitals, digits and hyphens, so a lower-case letter is refused and not
    // converted. The star also admits an empty field. The input hint below only steers on-screen
    // keyboards; it does not enforce anything.
    serial_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z0-9-]*")), serial_));
    serial_->setInputMethodHints(Qt::ImhUppercaseOnly);
    serialRow->addWidget(serial_, 1);
    generate_ = new QPushButton(QString::fromStdString(AppLocalizations::of()->auto_()));
    generate_->setObjectName(QStringLiteral("serial_section_generate"));
    LabelViewStyle::styleOutlined(generate_);
    serialRow->addWidget(generate_);
    body->addLayout(serialRow);
    // textEdited() fires for the user's typing but not for setText(), so a serial that refresh()
    // writes into the field is not sent back to the state as if it had been typed.
    connect(serial_, &QLineEdit::textEdited, state,
            &DeviceSerialProgrammingSectionState::setSerialText);
    connect(generate_, &QPushButton::clicked, state, [state] {
        runDetached(state->generateNextSerialNumber(), kDeviceSerialProgrammingSectionComponent,
                    "Generating a serial");
    });
    colorRow_ = new QWidget;
    auto* colorLayout = new QVBoxLayout(colorRow_);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->addWidget(LabelViewStyle::caption(QStringLiteral("Color Variant *")));
    color_ = LabelScreenSupport::plateColorDropDown(QStringLiteral("serial_section_color"));
    color_->setMaximumWidth(300);
    colorLayout->addWidget(color_);
    colorError_ = LabelViewStyle::caption(
        QStringLiteral("Color selection is required\nWithout it no label is made for this plate."),
        QStringLiteral("serial_section_color_error"));
    colorError_->setStyleSheet(
        colorError_->styleSheet() +
        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(colors::redAccent)));
    // The error line keeps its room while hidden, so the notes and buttons below do not jump when
    // it appears or goes.
    LabelViewStyle::keepPlaceWhenHidden(colorError_);
    colorLayout->addWidget(colorError_);
    body->addWidget(colorRow_);
    // An empty text means that no colour is chosen and reaches the state as an absent value, not
    // as an empty colour name. This signal also fires when code changes the selection, which is
    // why refresh() blocks it.
    connect(color_, &QComboBox::currentTextChanged, state, [state](const QString& text) {
        state->setColorVariant(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
    body->addWidget(LabelViewStyle::caption(QStringLiteral("Notes (Optional)")));
    notes_ = field(QStringLiteral("serial_section_notes"),
                   QStringLiteral("Enter any additional notes about this device..."));
    body->addWidget(notes_);
    connect(notes_, &QLineEdit::textEdited, state, &DeviceSerialProgrammingSectionState::setNotes);
    autoIncrement_ = new QCheckBox(QStringLiteral("Auto-increment for batch programming"));
    autoIncrement_->setStyleSheet(
        QStringLiteral("color: %1;").arg(LabelViewStyle::rgb(colors::lightText)));
    autoIncrement_->setChecked(true);
    body->addWidget(autoIncrement_);
    QLabel* autoNote = LabelViewStyle::caption(QStringLiteral(
        "Automatically generate the next serial number after each successful programming"));
    autoNote->setWordWrap(true);
    body->addWidget(autoNote);
    // Connected after the box was ticked, so the initial tick is not sent to the state; only later
    // toggles are.
    connect(autoIncrement_, &QCheckBox::toggled, state,
            &DeviceSerialProgrammingSectionState::setAutoIncrement);

    layout->addWidget(stepBox(4, QStringLiteral("Step 4: Program Device"), &body));
    renameWarning_ =
        box(QStringLiteral("serial_section_rename_warning"), 0x33FF9800, warningOrange);
    body->addWidget(renameWarning_);
    summary_ = box(QStringLiteral("serial_section_summary"), 0x2256CEF0, colors::lightText);
    // Its lines are there (unseen) before it is shown, so the button below stays put when the
    // serial is entered and the summary appears.
    LabelViewStyle::keepPlaceWhenHidden(summary_);
    body->addWidget(summary_);
    program_ =
        new BusyButton(QStringLiteral("Program Device Now"), QStringLiteral("Programming..."));
    program_->setObjectName(QStringLiteral("serial_section_program"));
    LabelViewStyle::styleFilled(program_, colors::action);
    program_->setMinimumHeight(42);
    body->addWidget(program_);
    programNote_ = LabelViewStyle::caption({}, QStringLiteral("serial_section_program_note"));
    programNote_->setStyleSheet(
        programNote_->styleSheet() +
        QStringLiteral(" color: %1;").arg(LabelViewStyle::rgb(warningOrange)));
    body->addWidget(programNote_);
    connect(program_, &QPushButton::clicked, state, [state] {
        runDetached(DeviceSerialProgrammingSectionState::programDevice(state),
                    kDeviceSerialProgrammingSectionComponent, "Programming");
    });

    status_ = box(QStringLiteral("serial_section_status"), 0x334CAF50, 0xFF81C784);
    layout->addWidget(status_);
    error_ = box(QStringLiteral("serial_section_error"), 0x33F44336, 0xFFEF9A9A);
    layout->addWidget(error_);
    recentBox_ = new QWidget;
    auto* recentLayout = new QVBoxLayout(recentBox_);
    recentLayout->setContentsMargins(0, 0, 0, 0);
    recentLayout->addWidget(LabelViewStyle::text(QStringLiteral("Recently Programmed"), 15, true));
    recent_ = LabelViewStyle::text({}, 13, false, QStringLiteral("serial_section_recent"));
    recent_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    recentLayout->addWidget(recent_);
    layout->addWidget(recentBox_);
    layout->addWidget(advancedPanel());

    // Must come after the whole form is built, because refresh() touches widgets from each step
    // and from the advanced panel. It comes before the two tasks below because a QCoro task runs
    // at once up to its first wait, and a change made in that stretch should already reach the
    // form.
    connect(state_, &DeviceSerialProgrammingSectionState::changed, this,
            &DeviceSerialProgrammingSection::refresh);
    runDetached(state_->initializeProgrammer(), kDeviceSerialProgrammingSectionComponent,
                "Starting the programmer");
    runDetached(state_->loadRecentSerialNumbers(), kDeviceSerialProgrammingSectionComponent,
                "Loading recent serial numbers");
    // Brings the form into its first state even if neither task has reported a change yet.
    refresh();
}

// Collapsed until asked for: the product string, what the selected bridge reports about
// itself and the layout serial numbers follow.
QWidget* DeviceSerialProgrammingSection::advancedPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("serial_section_advanced"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    advancedToggle_ = new QToolButton;
    advancedToggle_->setObjectName(QStringLiteral("serial_section_advanced_toggle"));
    // A single ampersand in a button text marks a keyboard shortcut, so it is doubled to show one
    // "&".
    advancedToggle_->setText(QStringLiteral("Advanced Settings && Debug Info"));
    advancedToggle_->setCheckable(true);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setArrowType(Qt::RightArrow);
    advancedToggle_->setAutoRaise(true);
    advancedToggle_->setCursor(Qt::PointingHandCursor);
    advancedToggle_->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 15px; "
                                                  "font-weight: 600; border: none; }")
                                       .arg(LabelViewStyle::rgb(colors::lightText)));
    layout->addWidget(advancedToggle_);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("serial_section_advanced_body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(8);
    column->addWidget(LabelViewStyle::caption(QStringLiteral("Product String (optional)")));
    product_ =
        field(QStringLiteral("serial_section_product"), QStringLiteral("Leave empty for default"));
    product_->setMaxLength(126);
    column->addWidget(product_);
    // Held in a widget of its own so that refresh() can hide heading and text together while no
    // device is selected.
    debugBox_ = new QWidget;
    auto* debugColumn = new QVBoxLayout(debugBox_);
    debugColumn->setContentsMargins(0, 4, 0, 0);
    debugColumn->addWidget(LabelViewStyle::text(QStringLiteral("Device Debug Info"), 14, true));
    debugInfo_ = LabelViewStyle::text({}, 13, false, QStringLiteral("serial_section_debug_info"));
    debugInfo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    debugInfo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    debugColumn->addWidget(debugInfo_);
    column->addWidget(debugBox_);
    column->addWidget(LabelViewStyle::text(QStringLiteral("Serial Number Format"), 14, true));
    // A fixed help text: it follows neither the selected type nor the serial entered above.
    QLabel* format =
        LabelViewStyle::text(QStringLiteral("SMT Format: PREFIX-REVISION-MMYY-####\nExample: "
                                            "PLATE-R5B1-0125-0001\nManufacturer: Orvane"),
                             13, false, QStringLiteral("serial_section_format"));
    format->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(format);
    // Hidden explicitly, so that showing the section does not bring it up; a child that was never
    // hidden would appear along with its parent. This matches the toggle, which starts unchecked
    // with its arrow to the right.
    body->setVisible(false);
    layout->addWidget(body);
    connect(advancedToggle_, &QToolButton::toggled, body, [this, body](bool open) {
        advancedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(open);
    });
    connect(product_, &QLineEdit::textEdited, state_,
            &DeviceSerialProgrammingSectionState::setProductText);
    return panel;
}

// "Device Index: 0\nVID: 0x10C4\n…", the current serial only when the device has one.
QString DeviceSerialProgrammingSection::debugText(const CP2102Device& device) {
    // The index is shown as the device reports it, counted from 0, while the drop-down and the
    // summary add 1. The device listed as "Device 1" therefore reads "Device Index: 0" here.
    QStringList lines{QStringLiteral("Device Index: %1").arg(device.index),
                      QStringLiteral("VID: ") + QString::fromStdString(device.vendorId),
                      QStringLiteral("PID: ") + QString::fromStdString(device.productId)};
    if (device.serialNumber)
        lines << QStringLiteral("Current Serial: ") + QString::fromStdString(*device.serialNumber);
    lines << QStringLiteral("Current Product: ") + QString::fromStdString(device.friendlyName);
    return lines.join(QLatin1Char('\n'));
}

// Steps count from 1 and the arrays from 0, so step 1 fills slot 0. The form needs a call for each
// of the steps 1 to 4 before the first refresh(), which goes through all four slots. The caller
// gets the frame to place and, through body, the layout to fill.
QFrame* DeviceSerialProgrammingSection::stepBox(int step, const QString& title,
                                                QVBoxLayout** body) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("serial_section_step%1").arg(step));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    titles_[step - 1] = LabelViewStyle::text(title, 15, true);
    layout->addWidget(titles_[step - 1]);
    boxes_[step - 1] = frame;
    *body = layout;
    return frame;
}

void DeviceSerialProgrammingSection::refresh() {
    const DeviceSerialProgrammingSectionState& s = *state_;
    const bool busy = s.isProgramming();
    const bool cable = s.selectedDeviceType() == DeviceType::cable;
    for (int i = 0; i < 4; ++i) {
        const bool current = s.currentStep() == i + 1;
        // The rule names the box by its object name. QLabel derives from QFrame, so a plain QFrame
        // rule would draw the same border around every label inside the box as well.
        boxes_[i]->setStyleSheet(
            QStringLiteral(
                "QFrame#%1 { border: 1px solid %2; border-radius: 10px; background: %3; }")
                .arg(boxes_[i]->objectName(),
                     LabelViewStyle::rgba(current ? colors::accent : 0x33FFFFFF),
                     LabelViewStyle::rgba(current ? 0x1A56CEF0 : 0x00000000)));
        titles_[i]->setStyleSheet(
            titles_[i]->styleSheet() +
            QStringLiteral(" color: %1;")
                .arg(LabelViewStyle::rgb(s.isStepSatisfied(i + 1) ? colors::green
                                                                  : colors::lightText)));
    }
    scan_->setBusy(s.isScanning());
    // Scanning and programming exclude each other from this button: a running scan blocks a second
    // one, and programming blocks a scan that could replace the device list under it.
    scan_->setEnabled(!s.isScanning() && !busy);
    scanOutcome_->setRunning(s.isScanning());
    // Before the first finished scan there is no time to show, so the outcome line is left alone.
    if (s.lastScanAt())
        scanOutcome_->setOutcome(s.lastScanFound(), *s.lastScanAt());
    // Exactly one of these three is visible. The cable type needs no choice from the list and
    // shows its note even if devices were found; for the other types an empty list gives the hint
    // to do step 1, and a filled one gives the drop-down.
    cableNote_->setVisible(cable);
    step1Note_->setVisible(!cable && s.devices().empty());
    deviceChoice_->setVisible(!cable && !s.devices().empty());
    {
        // The list is rebuilt from nothing on each change, so the box passes through states that
        // mean no choice by the user; its signals stay silent until the block ends.
        const QSignalBlocker block(devices_);
        devices_->clear();
        // Stays -1 when the selected device is not in the list, or none is selected. The box then
        // shows its placeholder instead of settling on the first entry.
        int current = -1;
        for (std::size_t i = 0; i < s.devices().size(); ++i) {
            const CP2102Device& device = s.devices()[i];
            // A serial that is present but empty counts as none. Index 0 without a serial reads "○
            // Device 1: Unnamed".
            const bool named = device.serialNumber && !device.serialNumber->empty();
            devices_->addItem(
                (named ? QStringLiteral("✓ ") : QStringLiteral("○ ")) +
                QStringLiteral("Device %1: ").arg(device.index + 1) +
                (named ? QString::fromStdString(*device.serialNumber) : QStringLiteral("Unnamed")));
            // Compared by the device's own index, which need not equal its position in the list;
            // the position is what the drop-down wants.
            if (s.selectedDevice() && s.selectedDevice()->index == device.index)
                current = static_cast<int>(i);
        }
        devices_->setCurrentIndex(current);
        devices_->setEnabled(!busy);
    }
    for (QPushButton* chip : typeChips_) {
        const auto type = static_cast<DeviceType>(chip->property("deviceType").toInt());
        chip->setText(typeName(type));
        // The chips are in no button group, and a checkable button flips itself on a click.
        // Setting each one from the state's type leaves exactly the matching chip checked.
        chip->setChecked(type == s.selectedDeviceType());
        chip->setEnabled(!busy);
    }
    // Written only when it differs, because setText() moves the cursor to the end and clears the
    // undo history. While the user types in the middle of a serial, the state already holds the
    // same text and the cursor stays where it is.
    if (serial_->text() != s.serialText()) {
        const QSignalBlocker block(serial_);
        serial_->setText(s.serialText());
    }
    static const std::map<DeviceType, QString> prefixes = {{DeviceType::plate, "PLATE"},
                                                           {DeviceType::groin, "GROIN"},
                                                           {DeviceType::nordic, "NORDIC"},
                                                           {DeviceType::cable, "CABLE"}};
    // A type without an entry, such as bleHub, falls back to DEVICE. For nordic the hint reads
    // "Example: NORDIC-R6B1-0125-0001". It is only a placeholder and never becomes the field's
    // value.
    const auto prefix = prefixes.find(s.selectedDeviceType());
    serial_->setPlaceholderText(
        QStringLiteral("Example: ") +
        (prefix != prefixes.end() ? prefix->second : QStringLiteral("DEVICE")) +
        QStringLiteral("-R6B1-0125-0001"));
    serial_->setEnabled(!busy && s.isReady());
    notes_->setEnabled(!busy && s.isReady());
    // A device that is not ours has no serial form of this system to make one in.
    const bool ours = s.selectedDeviceType() != DeviceType::notOurDevice;
    generate_->setEnabled(!busy && s.isReady() && ours);
    generate_->setToolTip(ours ? QStringLiteral("Generate next available serial number")
                               : QStringLiteral("A device that is not ours has no serial number "
                                                "of this system to generate"));
    autoIncrement_->setEnabled(!busy);
    colorRow_->setVisible(s.selectedDeviceType() == DeviceType::plate);
    {
        // Without the block, setCurrentIndex() would emit currentTextChanged() and write the
        // colour back into the state in the middle of a refresh. An absent colour, or one
        // findText() does not know, gives -1 and clears the choice.
        const QSignalBlocker block(color_);
        color_->setCurrentIndex(s.colorVariant() ? color_->findText(*s.colorVariant()) : -1);
        color_->setEnabled(!busy);
    }
    // Held back until the state has moved past step 2, so the form does not open with an error.
    // The line sits inside colorRow_, so for types other than plate it stays unseen whatever is
    // set here.
    colorError_->setVisible(!s.colorVariant() && s.currentStep() > 2);
    // The one condition behind the summary, the program button and the note under it: the state is
    // ready and a serial has been entered.
    const bool ready = s.isReady() && !s.serialText().isEmpty();
    renameWarning_->setVisible(ready && s.isRename());
    // The current serial is read without a check of its own, so this relies on isRename() being
    // true only for a selected device that has a serial.
    if (s.isRename())
        renameWarning_->setText(QStringLiteral("Device Rename Warning\nCurrent: ") +
                                QString::fromStdString(*s.selectedDevice()->serialNumber) +
                                QStringLiteral("\nNew: ") + s.serialText());
    summary_->setVisible(ready);
    const bool hasSerial = s.selectedDevice() && s.selectedDevice()->serialNumber &&
                           !s.selectedDevice()->serialNumber->empty();
    // Filled in even while the box is hidden, because the hidden box keeps its place and its
    // height depends on these lines. The device number counts from 1, so index 2 reads "USB Device
    // 3"; the 0 stands in when no device is selected.
    summary_->setText((hasSerial ? QStringLiteral("Ready to reprogram device:\n")
                                 : QStringLiteral("Ready to program with:\n")) +
                      (cable ? QStringLiteral("Device: Tenvo (ESP32)")
                             : QStringLiteral("Device: USB Device %1")
                                   .arg(s.selectedDevice() ? s.selectedDevice()->index + 1 : 0)) +
                      QStringLiteral("\nType: ") + typeName(s.selectedDeviceType()) +
                      QStringLiteral("\nSerial: ") + s.serialText());
    program_->setIdleText(s.isRename() ? QStringLiteral("Rename Device Now")
                                       : QStringLiteral("Program Device Now"));
    program_->setBusy(busy);
    // Disabled while programming runs, so a second click cannot start another run alongside it.
    program_->setEnabled(!busy && ready);
    programNote_->setVisible(!ready);
    // Names the earliest thing that is lacking: with no device ready it points to step 2, and only
    // after that to the serial of step 3.
    programNote_->setText(s.isReady()
                              ? QStringLiteral("Please enter a serial number first (Step 3)")
                              : QStringLiteral("Please select a device first (Step 2)"));
    status_->setVisible(s.statusMessage().has_value());
    status_->setText(s.statusMessage().value_or(QString()));
    error_->setVisible(s.errorMessage().has_value());
    // The state keeps the failure as it was caught; the box shows it by its reason alone.
    error_->setText(QString::fromStdString(
        shownFailureText(s.errorMessage().value_or(QString()).toStdString())));
    recentBox_->setVisible(!s.recent().empty());
    QStringList rows;
    // The age is worked out against the state's clock at each refresh, so a row's wording moves on
    // only when the form is refreshed.
    for (const SerialNumberForCloud& row : s.recent())
        rows << QString::fromStdString(row.serialNumber) + QStringLiteral("   ") +
                    SerialNumberStepState::timeAgo(QString::fromStdString(row.timestamp), s.now());
    recent_->setText(rows.join('\n'));
    // Same care as with the serial field: an unchanged text is not set again, so the cursor stays
    // in place while typing.
    if (product_->text() != s.productText()) {
        const QSignalBlocker block(product_);
        product_->setText(s.productText());
    }
    product_->setEnabled(!busy);
    // Without a selected device the old text is left as it is, since the box around it is hidden.
    debugBox_->setVisible(s.selectedDevice().has_value());
    if (s.selectedDevice())
        debugInfo_->setText(debugText(*s.selectedDevice()));
}

// Opens a dialog with one button per port and waits for it to close; the button's port name is the
// dialog's result. With COM3 and COM7 on offer, a click on the second gives "COM7", while
// cancelling gives no value. The host is taken by reference and is not copied into the coroutine,
// so it must stay alive until the dialog has closed.
QCoro::Task<std::optional<QString>> DeviceSerialProgrammingSection::showPortSelectionDialog(
    ViewDialogHost& dialogs, QStringList ports) {
    DialogRequest request;
    request.name = QString::fromLatin1(portDialogName);
    ViewDialogHost* host = &dialogs;
    // The ports are copied into the builder, so it does not depend on when the host calls it or on
    // how long the caller's list lives.
    request.build = [host, ports]() -> QWidget* {
        auto* panel = LabelViewStyle::panel(QStringLiteral("select_tenvo_port"), colors::panel);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(20, 20, 20, 14);
        layout->addWidget(LabelViewStyle::text(PortWording::selectPortTitle(), 18, true));
        layout->addWidget(LabelViewStyle::caption(
            QStringLiteral("Multiple %1 detected. Select the port for Tenvo:")
                .arg(PortWording::ports()),
            QStringLiteral("select_tenvo_port_message")));
        for (const QString& port : ports) {
            auto* row = new QPushButton(port);
            row->setObjectName(QStringLiteral("port_") + port);
            LabelViewStyle::styleOutlined(row);
            QObject::connect(row, &QPushButton::clicked, row,
                             [host, port] { host->closeTopDialog(port); });
            layout->addWidget(row);
        }
        auto* cancel = new QPushButton(QString::fromStdString(AppLocalizations::of()->cancel()));
        cancel->setObjectName(QStringLiteral("port_cancel"));
        LabelViewStyle::styleText(cancel);
        // Closes without a result, which is what tells cancelling apart from a chosen port below.
        QObject::connect(cancel, &QPushButton::clicked, cancel, [host] { host->closeTopDialog(); });
        layout->addWidget(cancel, 0, Qt::AlignRight);
        return panel;
    };
    const QVariant result = co_await dialogs.openWidgetDialog(std::move(request));
    // An invalid result means the dialog was closed without a port. An empty string is treated
    // alike, so a caller that gets a value can count on a non-empty name.
    if (!result.isValid() || result.toString().isEmpty())
        co_return std::nullopt;
    co_return result.toString();
}

}  // namespace vg

#include "moc_device_serial_programming_section.cpp"
