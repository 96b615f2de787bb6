/*
 * Keeps what the label tab holds, finds the connected device and runs preview, save and print.
 * Setters store a value and emit changed(), and the queries derive from those values whether a
 * label can be made and why not. Detection reads the serial ports, takes a single device at once
 * or asks among several, and ends in takeDevice(). Save and print share printOrSave(), which
 * refuses, marks itself busy, awaits the printer and reports. These are coroutines that the state
 * may not survive, so after a wait they check a QPointer before using a member, or use none.
 */
#include "manufacturing/label_printing_tab_state.h"

#include <QPointer>

#include "core/debug_log.h"
#include "device/serial_port_enumerator.h"
#include "device/usb_device_parser.h"
#include "l10n/app_localizations.h"
#include "manufacturing/device_choice_dialog.h"
#include "manufacturing/label_screen_support.h"
#include "platform/failure.h"
#include "widgets/view_dialog_host.h"

namespace vg {

namespace {

// Names this component both in the log and to the LabelScreenSupport helpers that report failures.
constexpr const char* kLabelPrintingTabStateComponent = "LabelPrintingTab";

// A serial "A1" of a product "X" gives "A1 (X)".
QString describe(const AvailableUsbDevice& device) {
    return QString::fromStdString(device.serialNumber()) + QStringLiteral(" (") +
           QString::fromStdString(device.productName()) + QLatin1Char(')');
}

}  // namespace

LabelPrintingTabState::LabelPrintingTabState(Services services, QObject* parent)
    : QObject(parent),
      ports_(services.ports),
      labels_(services.labels),
      dialogs_(services.dialogs) {}

void LabelPrintingTabState::setSerialText(const QString& text) {
    // Compared before the assignment below: detecting the same device again keeps the colour
    // already chosen for it.
    if (text != serialText_) {
        // Another device: its colour is its own.
        plateColor_.reset();
    }
    serialText_ = text;
    deviceType_ = text.isEmpty()
                      ? std::nullopt
                      : std::optional<DeviceType>(deviceTypeFromSerialNumber(text.toStdString()));
    emit changed();
}

void LabelPrintingTabState::setWeightText(const QString& text) {
    weightText_ = text;
    emit changed();
}

void LabelPrintingTabState::setIncludeLogisticsLabel(bool include) {
    includeLogisticsLabel_ = include;
    emit changed();
}

// The serial, weight, colour and logistics choice survive the switch, so going back to device mode
// shows them again. The accessory is dropped even when the mode does not change.
void LabelPrintingTabState::setShowAccessories(bool show) {
    showAccessories_ = show;
    selectedAccessory_.reset();
    emit changed();
}

void LabelPrintingTabState::setSelectedAccessory(const std::optional<ProductRow>& row) {
    selectedAccessory_ = row;
    emit changed();
}

void LabelPrintingTabState::setPlateColor(const std::optional<QString>& color) {
    plateColor_ = color;
    emit changed();
}

bool LabelPrintingTabState::asksPlateColor() const {
    // An empty type compares unequal to plate, so without a serial no colour is asked.
    return !showAccessories_ && includeLogisticsLabel_ && deviceType_ == DeviceType::plate;
}

// asksPlateColor() comes first, so accessory mode or an unticked logistics label never counts as a
// missing colour.
bool LabelPrintingTabState::isColorMissing() const {
    return asksPlateColor() && LabelScreenSupport::isPlateColorMissing(deviceType_, plateColor_);
}

QString LabelPrintingTabState::missingColorText() {
    return QStringLiteral(
        "No logistics label for this plate yet: its color variant is not chosen. Choose it "
        "above, or untick the logistics label.");
}

// Accessory mode looks at the accessory alone and ignores the serial and the colour. In device
// mode the serial is tested first, as the colour question depends on the type found with it. A
// plate with the logistics label ticked and no colour gets the colour text; unticking the label
// leaves no refusal.
std::optional<QString> LabelPrintingTabState::refusal() const {
    if (showAccessories_) {
        return selectedAccessory_ ? std::nullopt
                                  : std::optional<QString>(
                                        QString::fromLatin1(LabelScreenSupport::noAccessoryText));
    }
    if (serialText_.isEmpty()) {
        return QString::fromLatin1(noSerialText);
    }
    if (isColorMissing()) {
        return missingColorText();
    }
    return std::nullopt;
}

bool LabelPrintingTabState::canAct() const {
    // Either running action blocks all three buttons, not just its own.
    return !isSaving_ && !isPrinting_ && !refusal();
}

QString LabelPrintingTabState::deviceText(const std::optional<DeviceType>& type) {
    return type ? QString::fromStdString(displayName(*type)) : QStringLiteral("UNKNOWN");
}

// changed() goes out twice: first from setSerialText() with the type judged from the text, then
// with the given type. The order matters, since setSerialText() overwrites deviceType_. A listener
// must cope with the first, provisional type.
void LabelPrintingTabState::takeDevice(const QString& serial, DeviceType type) {
    setSerialText(serial);
    // The parser's type wins over the one judged from the text.
    deviceType_ = type;
    emit changed();
}

QCoro::Task<> LabelPrintingTabState::detectSerialNumber() {
    std::vector<SerialPortInfo> ports;
    // When listing fails, the serial already shown is kept; the log gets the raw text and the
    // operator the one meant for display.
    try {
        ports = ports_.listPorts();
    } catch (...) {
        const std::string failure = currentFailureText();
        DebugLog::write(kLabelPrintingTabStateComponent, "Detect failed: " + failure);
        showErrorSnackbar(dialogs_, QStringLiteral("Error: ") +
                                        QString::fromStdString(shownFailureText(failure)));
        co_return;
    }
    const std::vector<AvailableUsbDevice> recognised = UsbDeviceParser::extractAllDevices(ports);
    // Three counts tell the outcomes apart: ports found, devices recognised among them, and
    // recognised devices that report a serial. Just the last group can be used for a label.
    std::vector<AvailableUsbDevice> withSerial;
    for (const AvailableUsbDevice& device : recognised) {
        if (device.hasSerialNumber()) {
            withSerial.push_back(device);
        }
    }
    if (withSerial.empty()) {
        // A successful listing without a usable serial clears the old one, so no label is made for
        // a device that is no longer found. The message then names the furthest stage reached:
        // with three ports and nothing recognised, it speaks of 3 USB ports.
        setSerialText({});
        if (!recognised.empty()) {
            showInfoSnackbar(dialogs_, QStringLiteral("Found %1 Orvane device(s) but serial "
                                                      "number(s) unavailable")
                                           .arg(recognised.size()));
        } else if (!ports.empty()) {
            showErrorSnackbar(
                dialogs_,
                QStringLiteral("No Orvane devices found among %1 USB port(s).").arg(ports.size()));
        } else {
            showErrorSnackbar(
                dialogs_, QStringLiteral("No USB devices found. Please connect an Orvane device."));
        }
        co_return;
    }
    // A single candidate is taken without asking.
    if (withSerial.size() == 1) {
        const AvailableUsbDevice& device = withSerial.front();
        takeDevice(QString::fromStdString(device.serialNumber()), device.deviceType());
        showSuccessSnackbar(dialogs_, QStringLiteral("Detected: ") + describe(device));
        co_return;
    }
    // The list moves into the chooser's own coroutine frame and is not used here again. Nothing
    // after the await touches a member, so the state may be gone by then.
    QCoro::Task<> choosing = chooseAmong(std::move(withSerial));
    co_await std::move(choosing);
}

// Takes the devices by value: the index that comes back from the dialog refers to this list, which
// must stay unchanged while the dialog is open.
QCoro::Task<> LabelPrintingTabState::chooseAmong(std::vector<AvailableUsbDevice> devices) {
    // The tab may be closed while the dialog is open. The QPointer turns null when the state is
    // destroyed, and the dialog's callbacks capture the host and a copy of the devices, not this.
    const QPointer<LabelPrintingTabState> self(this);
    ViewDialogHost& dialogs = dialogs_;
    // Built before the co_await: GCC 12 destroys a lambda-holding temporary of an awaited
    // expression twice.
    DialogRequest request{QString::fromLatin1(DeviceChoiceDialog::dialogName),
                          [&dialogs, devices] {
                              return new DeviceChoiceDialog(devices, [&dialogs](QVariant result) {
                                  dialogs.closeTopDialog(std::move(result));
                              });
                          },
                          true};
    const QVariant chosen = co_await dialogs.openWidgetDialog(std::move(request));
    // An invalid result means that nothing was chosen; the serial shown before stays. The test of
    // self comes first, before anything uses a member.
    if (!self || !chosen.isValid()) {
        co_return;
    }
    const int index = chosen.toInt();
    // With two devices just 0 and 1 pass. The negative case is tested before the cast to an
    // unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size()) {
        co_return;
    }
    const AvailableUsbDevice& device = devices[static_cast<std::size_t>(index)];
    takeDevice(QString::fromStdString(device.serialNumber()), device.deviceType());
    showSuccessSnackbar(dialogs, QStringLiteral("Selected: ") + describe(device));
}

// Copies the device mode fields into a request, so later edits in the tab do not reach a label
// already started.
SerialLabelRequest LabelPrintingTabState::deviceRequest() const {
    SerialLabelRequest request;
    request.deviceType = deviceText(deviceType_);
    request.serialNumber = serialText_;
    request.includeLogisticsLabel = includeLogisticsLabel_;
    if (!weightText_.isEmpty()) {
        // As typed: the label prints it after "Weight: ".
        request.packageWeight = weightText_;
    }
    // The colour travels for a plate alone, with or without the logistics label.
    if (deviceType_ == DeviceType::plate) {
        request.plateColor = plateColor_;
    }
    return request;
}

// In accessory mode this dereferences the selected accessory, so it may be called only after
// refusePress() has returned false, as printOrSave() does.
QString LabelPrintingTabState::successMessage(Action action) const {
    const bool print = action == Action::print;
    if (showAccessories_) {
        const QString name = selectedAccessory_->displayName();
        return print ? QStringLiteral("Logistics label sent to printer for ") + name
                     : QStringLiteral("Logistics label saved as PDF for ") + name +
                           QStringLiteral(". You can now print it from any PDF viewer.");
    }
    // Goes by the family text and not by the enum; upper-casing makes the match independent of how
    // the name is written.
    const bool plate = deviceText(deviceType_).toUpper().contains(QStringLiteral("STADEX"));
    QString pages;
    if (plate) {
        // A plate has two labels even without logistics, so its message lists them in any case.
        // Printing with the logistics label gives "Labels sent to printer (serial + max load +
        // logistics)".
        pages = includeLogisticsLabel_ ? QStringLiteral("serial + max load + logistics")
                                       : QStringLiteral("serial + max load");
    } else if (includeLogisticsLabel_) {
        pages = QStringLiteral("serial + logistics");
    } else {
        // One label, so the wording is singular and no list of pages follows.
        return print ? QStringLiteral("Label sent to printer")
                     : QStringLiteral(
                           "Label saved as PDF. You can now print it from any PDF "
                           "viewer.");
    }
    return print ? QStringLiteral("Labels sent to printer (") + pages + QLatin1Char(')')
                 : QStringLiteral("Labels saved as PDF (") + pages +
                       QStringLiteral("). You can now print them from any PDF viewer.");
}

QCoro::Task<> LabelPrintingTabState::directPrint() {
    co_await printOrSave(Action::print);
}

QCoro::Task<> LabelPrintingTabState::saveAsPdf() {
    co_await printOrSave(Action::save);
}

// Tests the same three conditions as refusal(), with its own wording for the serial and the
// accessory. A new reason to refuse belongs in both, or the buttons and the press would disagree.
bool LabelPrintingTabState::refusePress() {
    QString why;
    if (!showAccessories_ && serialText_.isEmpty()) {
        why = QString::fromStdString(AppLocalizations::of()->pleaseEnterSerialNumber());
    } else if (showAccessories_ && !selectedAccessory_) {
        why = QStringLiteral("Please select an accessory product");
    } else if (isColorMissing()) {
        why = missingColorText();
    } else {
        return false;
    }
    showErrorSnackbar(dialogs_, why);
    return true;
}

// Not a coroutine itself: it builds the request and returns the printer's task. In accessory mode
// an accessory must be selected, which refusePress() has checked by then.
QCoro::Task<SerialLabelPrinter::PrintOutcome> LabelPrintingTabState::print() {
    if (showAccessories_) {
        return labels_.printLabelOutcomeFromSpecs(
            LabelScreenSupport::accessoryRequest(*selectedAccessory_));
    }
    return labels_.printLabelOutcome(deviceRequest());
}

QCoro::Task<SerialLabelPrinter::SaveOutcome> LabelPrintingTabState::save() {
    if (showAccessories_) {
        return labels_.saveToFileOutcomeFromSpecs(
            LabelScreenSupport::accessoryRequest(*selectedAccessory_));
    }
    return labels_.saveToFileOutcome(deviceRequest());
}

// The shared path of save and print: refuse, settle the message, mark busy, await, report, clear
// the busy flag.
QCoro::Task<> LabelPrintingTabState::printOrSave(Action action) {
    if (refusePress()) {
        co_return;
    }
    const QPointer<LabelPrintingTabState> self(this);
    const bool printing = action == Action::print;
    // Settled now: the operator may change the tab while the dialog is open.
    const QString success = successMessage(action);
    // Set before the work starts, so the changed() it emits greys the buttons while the printer's
    // task is pending.
    setBusy(action, true);
    SerialLabelPrinter::PrintOutcome printed = SerialLabelPrinter::PrintOutcome::failed;
    SerialLabelPrinter::SaveOutcome saved;
    // The handler just stores the text. Reporting waits until after the check of self, since
    // dialogs_ is a member and the state may have been destroyed during the await.
    std::optional<std::string> failure;
    try {
        // Started before they are awaited: GCC 12 mishandles temporaries of an awaited
        // expression.
        if (printing) {
            QCoro::Task<SerialLabelPrinter::PrintOutcome> sending = print();
            printed = co_await std::move(sending);
        } else {
            QCoro::Task<SerialLabelPrinter::SaveOutcome> saving = save();
            saved = co_await std::move(saving);
        }
    } catch (...) {
        failure = currentFailureText();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        LabelScreenSupport::reportUnexpectedFailure(dialogs_, kLabelPrintingTabStateComponent,
                                                    printing, *failure);
    } else if (printing) {
        LabelScreenSupport::reportPrint(dialogs_, printed, success);
    } else {
        LabelScreenSupport::reportSave(dialogs_, saved, success,
                                       QStringLiteral("Failed to save label as PDF"));
    }
    // Reached after a failure as well as a success, so the buttons come back either way. If the
    // state is gone there is no flag left to clear.
    setBusy(action, false);
}

QCoro::Task<> LabelPrintingTabState::showPreview() {
    // A preview of a plate whose colour nobody chose would show a colour all the same.
    if (isColorMissing()) {
        showErrorSnackbar(dialogs_, missingColorText());
        co_return;
    }
    // The accessory is dereferenced only after it has been tested in the condition. Preview sets
    // neither busy flag.
    QCoro::Task<> preview = showAccessories_ && selectedAccessory_
                                ? labels_.showPrintPreviewFromSpecs(
                                      LabelScreenSupport::accessoryRequest(*selectedAccessory_))
                                : labels_.showPrintPreview(deviceRequest());
    // The guard takes over the preview task along with the dialog host and the component name. No
    // member is used after the await, so no QPointer is needed here.
    QCoro::Task<> guarded = LabelScreenSupport::guardPreview(std::move(preview), dialogs_,
                                                             kLabelPrintingTabStateComponent);
    co_await std::move(guarded);
}

// The conditional yields the flag itself, not a copy, so the assignment writes to isPrinting_ or
// isSaving_ and leaves the other alone.
void LabelPrintingTabState::setBusy(Action action, bool busy) {
    (action == Action::print ? isPrinting_ : isSaving_) = busy;
    emit changed();
}

}  // namespace vg

#include "moc_label_printing_tab_state.cpp"
