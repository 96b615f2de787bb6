/*
 * Decides which serial, device type and colour the label step works with, and runs printing,
 * saving and preview on them. The values come from the workflow first and from the remembered
 * connected device second; connectedIsDeviceUnderWork() keeps the serial of a device of another
 * type out. An action checks the serial and the colour, turns them into a StepLabelPlan and passes
 * that to printPlan(), savePlan() or previewPlan(), which choose between the product-table and the
 * plain printer operations. Success is written back to the workflow with a ticket taken before the
 * wait. changed() tells the page to read everything again.
 */
#include "manufacturing/label_printing_step_state.h"

#include <QPointer>
#include <QStringList>

#include "core/debug_log.h"
#include "device/connected_device_source.h"
#include "device/known_serial_number.h"
#include "l10n/app_localizations.h"
#include "labels/serial_label_printer.h"
#include "manufacturing/label_screen_support.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "platform/dialog_host.h"
#include "platform/failure.h"

namespace vg {

namespace {

constexpr const char* kLabelPrintingStepStateComponent = "LabelPrintingStep";

// The pages a plan makes, as the success messages name them.
enum class Contents { plateWithPair, plateAlone, plateWithLogistics, groinDevice, otherDevice };

// The switch has no default, so a compiler can warn when a new value is not handled. otherDevice
// leaves the switch to reach the final return, which gives the function a result on every path.
QString contentsText(Contents contents) {
    switch (contents) {
        case Contents::plateWithPair:
            return QStringLiteral("serial + max load + logistics + barcode for pair");
        case Contents::plateAlone:
            return QStringLiteral("serial + max load");
        case Contents::plateWithLogistics:
            return QStringLiteral("serial + max load + logistics");
        case Contents::groinDevice:
            return QStringLiteral("serial + max load + logistics + barcode");
        case Contents::otherDevice:
            break;
    }
    return QStringLiteral("serial + logistics + barcode");
}

// Requires plan.product to be set, since it is dereferenced without a check; the three callers
// below test it first.
SpecsLabelRequest specsRequest(const StepLabelPlan& plan, const QString& serial) {
    SpecsLabelRequest request;
    request.includeLogisticsLabel = plan.includeLogisticsLabel;
    request.serialNumber = serial;
    request.product = *plan.product;
    request.pairedSerialNumber = plan.pairedSerialNumber;
    return request;
}

// Used when the product table has no row for the device: the request then names the device by its
// type text instead of a product row.
SerialLabelRequest plainRequest(const StepLabelPlan& plan, const QString& serial) {
    SerialLabelRequest request;
    request.deviceType = plan.deviceTypeText;
    request.serialNumber = serial;
    request.includeLogisticsLabel = plan.includeLogisticsLabel;
    request.pairedSerialNumber = plan.pairedSerialNumber;
    return request;
}

using PrintOutcome = SerialLabelPrinter::PrintOutcome;
using SaveOutcome = SerialLabelPrinter::SaveOutcome;

// The plan and serial are taken by value, so the coroutine frame holds its own copies while it is
// suspended; references could outlive what the caller passed. The printer is a reference and must
// outlive the task.
QCoro::Task<PrintOutcome> printPlan(SerialLabelPrinter& labels, StepLabelPlan plan,
                                    QString serial) {
    if (plan.product) {
        SpecsLabelRequest request = specsRequest(plan, serial);
        co_return co_await labels.printLabelOutcomeFromSpecs(std::move(request));
    }
    SerialLabelRequest request = plainRequest(plan, serial);
    co_return co_await labels.printLabelOutcome(std::move(request));
}

QCoro::Task<SaveOutcome> savePlan(SerialLabelPrinter& labels, StepLabelPlan plan, QString serial) {
    if (plan.product) {
        SpecsLabelRequest request = specsRequest(plan, serial);
        co_return co_await labels.saveToFileOutcomeFromSpecs(std::move(request));
    }
    SerialLabelRequest request = plainRequest(plan, serial);
    co_return co_await labels.saveToFileOutcome(std::move(request));
}

QCoro::Task<> previewPlan(SerialLabelPrinter& labels, StepLabelPlan plan, QString serial) {
    if (plan.product) {
        SpecsLabelRequest request = specsRequest(plan, serial);
        co_await labels.showPrintPreviewFromSpecs(std::move(request));
        co_return;
    }
    SerialLabelRequest request = plainRequest(plan, serial);
    co_await labels.showPrintPreview(std::move(request));
}

// The product family of one of our devices; none without a type, for the wireless module and
// for a device that is not ours.
std::optional<QString> familyName(const std::optional<DeviceType>& type) {
    if (!type || *type == DeviceType::bleHub || *type == DeviceType::notOurDevice) {
        return std::nullopt;
    }
    return QString::fromStdString(displayName(*type));
}

// How the reasons name a device.
QString deviceWord(const std::optional<DeviceType>& type) {
    return familyName(type).value_or(QStringLiteral("device"));
}

// Turns an empty text into none, so the rest of the class can test for presence alone. Serials and
// colours both pass through here before they are compared or stored.
std::optional<QString> nonEmpty(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

}  // namespace

// The changed() emitted by this call reaches nobody, as nothing can be connected yet; the owner
// has to read the state once after creating it.
LabelPrintingStepState::LabelPrintingStepState(Services services, QObject* parent)
    : QObject(parent),
      workflow_(services.workflow),
      connection_(services.connection),
      labels_(services.labels),
      dialogs_(services.dialogs) {
    checkConnectedDevice();
}

std::optional<QString> LabelPrintingStepState::currentSerialNumber() const {
    if (std::optional<QString> serial = nonEmpty(workflow_.serialNumber())) {
        // A serial only proposed is no device's: a label would put it on a board that does
        // not carry it. The device connected may carry it already.
        const bool carried =
            connectedSerialNumber_ && connectedIsDeviceUnderWork() &&
            isSameSerialNumber(connectedSerialNumber_->toStdString(), serial->toStdString());
        // Either condition is enough: the workflow recorded the write, or the connected device
        // reports the same serial. The workflow's spelling is returned in both cases, not the
        // device's.
        if (workflow_.serialNumberWritten() || carried) {
            return serial;
        }
        // There is no fallback to the connected device's serial here. While the workflow holds a
        // serial, the result is that one or none, so a different one cannot slip onto the label.
        return std::nullopt;
    }
    if (connectedSerialNumber_ && connectedIsDeviceUnderWork()) {
        return connectedSerialNumber_;
    }
    return std::nullopt;
}

// At most one of currentSerialNumber() and proposedSerialNumber() has a value. Both are none when
// the workflow holds no serial and no suitable device supplies one.
std::optional<QString> LabelPrintingStepState::proposedSerialNumber() const {
    if (currentSerialNumber()) {
        return std::nullopt;
    }
    return nonEmpty(workflow_.serialNumber());
}

bool LabelPrintingStepState::connectedIsDeviceUnderWork() const {
    // A connected device of another type than the one chosen is not the device under work: its
    // serial would go on the wrong product's label.
    return hasConnectedDevice_ &&
           (!workflow_.deviceType() || connectedDeviceType_ == workflow_.deviceType());
}

// The workflow's choice wins even when a device of another type is connected; that device's serial
// is then ignored by connectedIsDeviceUnderWork().
std::optional<DeviceType> LabelPrintingStepState::currentDeviceType() const {
    return workflow_.deviceType() ? workflow_.deviceType() : connectedDeviceType_;
}

bool LabelPrintingStepState::labelPrinted() const {
    return workflow_.labelPrinted();
}

// The first missing thing is the one named, in the order serial, type, colour. The colour comes
// last because whether one is needed depends on the type.
std::optional<QString> LabelPrintingStepState::refusal() const {
    if (!currentSerialNumber()) {
        return noSerialText();
    }
    if (!currentDeviceType()) {
        return QStringLiteral("No device type: choose it in the Device Selection step.");
    }
    if (isColorMissing()) {
        return missingColorText();
    }
    return std::nullopt;
}

// Expects that currentSerialNumber() is none. If nothing is proposed either, the workflow holds no
// serial, so a connected device under work must lack one itself, or its serial would have been
// used. That is what the second text relies on.
QString LabelPrintingStepState::noSerialText() const {
    if (const std::optional<QString> proposed = proposedSerialNumber()) {
        return QString::fromStdString(
            AppLocalizations::of()->labelSerialNotWritten(proposed->toStdString()));
    }
    if (connectedIsDeviceUnderWork()) {
        // The device is here, but its bridge was never given a serial: the operator left the
        // serial-number step without programming one.
        return QStringLiteral(
                   "No serial number: the connected %1 has none yet. Program one in the Serial "
                   "Number step.")
            .arg(deviceWord(connectedDeviceType_));
    }
    return QStringLiteral(
               "No serial number: program one in the Serial Number step, or connect the %1.")
        .arg(deviceWord(workflow_.deviceType()));
}

QString LabelPrintingStepState::withoutSerialText() const {
    return proposedSerialNumber() ? noSerialText() : QStringLiteral("No serial number available");
}

// One running action blocks both: while a PDF is being saved, printing cannot start, and the other
// way round.
bool LabelPrintingStepState::canAct() const {
    return !isPrinting_ && !isSaving_ && !refusal();
}

bool LabelPrintingStepState::isColorMissing() const {
    return LabelScreenSupport::isPlateColorMissing(currentDeviceType(),
                                                   nonEmpty(workflow_.selectedColor()));
}

QString LabelPrintingStepState::missingColorText() {
    return QStringLiteral(
        "No label for this plate yet: its color variant is not chosen. "
        "Choose it in the Serial Number step.");
}

// planLabels() searches this upper-case text for "STADEX" and "ADLOX", so a changed display name
// would also change which labels a device gets.
QString LabelPrintingStepState::getDeviceTypeString(const std::optional<DeviceType>& type) {
    if (!type) {
        return QStringLiteral("UNKNOWN");
    }
    return QString::fromStdString(displayName(*type)).toUpper();
}

QString LabelPrintingStepState::getDeviceName(const std::optional<DeviceType>& type) {
    return familyName(type).value_or(QStringLiteral("Unknown Device"));
}

std::optional<qint64> LabelPrintingStepState::extractCounterFromSerial(const QString& serial) {
    // split() returns at least one part even for an empty string, so constLast() has something to
    // return. "PLATE-R5B1-0825-0001" gives "0001" and in the end 1; a serial without a dash is
    // taken whole.
    const QString last = serial.split(QLatin1Char('-')).constLast();
    // Digits only, and few enough that the next counter still fits.
    if (last.isEmpty() || last.size() > 18) {
        return std::nullopt;
    }
    for (const QChar c : last) {
        // Compared by hand because toLongLong() would also accept a sign or surrounding spaces:
        // "+12" is no counter here.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    return last.toLongLong();
}

// "PLATE-R5B1-0825-0001" with counter 1 becomes "PLATE-R5B1-0825-0002". Four is the least width
// and not a limit: counter 9999 gives "10000".
QString LabelPrintingStepState::generatePairedSerial(const QString& serial, qint64 counter) {
    QStringList parts = serial.split(QLatin1Char('-'));
    parts.removeLast();
    return parts.join(QLatin1Char('-')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(counter + 1, 4, 10, QLatin1Char('0'));
}

// Works on its arguments alone, without the workflow or the connection. For a plate,
// "PLATE-R5B1-0825-0001" yields the logistics label and the partner ending in 0002, while
// "PLATE-R5B1-0825-0002" yields neither. The texts for the operator are made from the same
// decision, so they have to be changed together with it.
StepLabelPlan LabelPrintingStepState::planLabels(const QString& serial,
                                                 const std::optional<DeviceType>& type,
                                                 const std::optional<QString>& plateColor) {
    StepLabelPlan plan;
    plan.deviceTypeText = getDeviceTypeString(type);
    Contents contents = Contents::otherDevice;
    if (plan.deviceTypeText.contains(QStringLiteral("STADEX"))) {
        // Plates ship in pairs: the odd one of a pair carries the box's logistics label with
        // both serials; the even one goes into the same box.
        if (const std::optional<qint64> counter = extractCounterFromSerial(serial)) {
            // The counter is made of digits only and cannot be negative, so the remainder is 0 or
            // 1. Counter 0 counts as even.
            const bool odd = *counter % 2 == 1;
            plan.includeLogisticsLabel = odd;
            if (odd) {
                plan.pairedSerialNumber = generatePairedSerial(serial, *counter);
            }
            contents = odd ? Contents::plateWithPair : Contents::plateAlone;
        } else {
            // Without a readable counter the plate's place in its pair is unknown; the logistics
            // label is included, but with no second serial.
            plan.includeLogisticsLabel = true;
            contents = Contents::plateWithLogistics;
        }
    } else {
        // Every type that is not a plate by its text comes here, also a missing one, whose text is
        // "UNKNOWN".
        plan.includeLogisticsLabel = true;
        if (plan.deviceTypeText.contains(QStringLiteral("ADLOX"))) {
            contents = Contents::groinDevice;
        }
    }
    // A colour is passed on for plates alone, so one still selected in the workflow does not
    // influence the product row of another device.
    const bool coloured = type == DeviceType::plate && plateColor && !plateColor->isEmpty();
    // Whether a row is found decides the route later: with one, the FromSpecs operations are used,
    // without one the plain operations.
    plan.product = ProductRow::getSpecs(plan.deviceTypeText, coloured ? plateColor : std::nullopt);
    const QString pages = contentsText(contents);
    plan.printedMessage = QStringLiteral("Labels sent to printer (") + pages + QLatin1Char(')');
    plan.savedMessage = QStringLiteral("Labels saved as PDF (") + pages +
                        QStringLiteral("). You can now print them from any PDF viewer.");
    return plan;
}

StepLabelPlan LabelPrintingStepState::currentPlan(const QString& serial) const {
    return planLabels(serial, currentDeviceType(), nonEmpty(workflow_.selectedColor()));
}

// Returns without clearing anything when no device is connected; forgetting a device is the job of
// followConnection(). All three fields are set before changed() is emitted, because listeners read
// them at once.
void LabelPrintingStepState::checkConnectedDevice() {
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    if (!device) {
        return;
    }
    hasConnectedDevice_ = true;
    // An unprogrammed bridge reports no serial; what holds its place goes on no label.
    connectedSerialNumber_ = nonEmpty(knownSerialNumber(*device));
    connectedDeviceType_ = device->deviceType;
    emit changed();
}

void LabelPrintingStepState::followConnection() {
    const std::shared_ptr<const Device> device = connection_.connectedDevice();
    if (device) {
        // The serial is brought into the stored form before comparing. Otherwise a device without
        // a serial, stored as none, could look changed at each signal and cause needless
        // refreshes.
        if (nonEmpty(knownSerialNumber(*device)) != connectedSerialNumber_ ||
            device->deviceType != connectedDeviceType_) {
            checkConnectedDevice();
        }
        return;
    }
    // Lets a disconnection be announced once; further signals without a device change nothing and
    // stay silent.
    if (hasConnectedDevice_) {
        hasConnectedDevice_ = false;
        connectedSerialNumber_.reset();
        connectedDeviceType_.reset();
        emit changed();
    }
}

QCoro::Task<> LabelPrintingStepState::printLabel() {
    co_await printOrSave(Action::print);
}

QCoro::Task<> LabelPrintingStepState::saveAsPdf() {
    co_await printOrSave(Action::save);
}

// Common path of printing and saving: check, fix the plan, mark busy, wait, report, release. The
// plan is made before the wait and used again for the message, so the report describes the labels
// that were requested even if the workflow has changed meanwhile.
QCoro::Task<> LabelPrintingStepState::printOrSave(Action action) {
    const std::optional<QString> serial = currentSerialNumber();
    if (!serial) {
        showErrorSnackbar(dialogs_, withoutSerialText());
        co_return;
    }
    if (isColorMissing()) {
        showErrorSnackbar(dialogs_, missingColorText());
        co_return;
    }
    const StepLabelPlan plan = currentPlan(*serial);
    // The labels are credited to the device they were started for.
    const DeviceManufacturingWorkflowProvider::AttemptTicket ticket = workflow_.attemptTicket();
    // The operator may leave the step while the printer works. After the wait no member may be
    // touched until self has been checked.
    const QPointer<LabelPrintingStepState> self(this);
    // Emits changed() before the work starts, so the page can disable its buttons first.
    setBusy(action, true);
    PrintOutcome printed = PrintOutcome::failed;
    SaveOutcome saved;
    std::optional<std::string> failure;
    try {
        // Started before it is awaited: GCC 12 mishandles temporaries of an awaited expression.
        if (action == Action::print) {
            QCoro::Task<PrintOutcome> printing = printPlan(labels_, plan, *serial);
            printed = co_await std::move(printing);
        } else {
            QCoro::Task<SaveOutcome> saving = savePlan(labels_, plan, *serial);
            saved = co_await std::move(saving);
        }
    } catch (...) {
        failure = currentFailureText();
    }
    // The busy flag needs no reset here, as it was destroyed together with the object.
    if (!self) {
        co_return;
    }
    const bool print = action == Action::print;
    if (failure) {
        LabelScreenSupport::reportUnexpectedFailure(dialogs_, kLabelPrintingStepStateComponent,
                                                    print, *failure);
    } else if (print) {
        reportPrint(printed, plan, ticket);
    } else {
        reportSave(saved, plan, ticket);
    }
    // Reached after a failure too, because the handler above only stores the text; a return before
    // this line would leave the buttons disabled.
    setBusy(action, false);
}

void LabelPrintingStepState::reportPrint(
    PrintOutcome outcome, const StepLabelPlan& plan,
    const DeviceManufacturingWorkflowProvider::AttemptTicket& ticket) {
    // Any other outcome leaves the mark as it is, so a failed second print does not undo an
    // earlier successful one.
    if (outcome == PrintOutcome::sent) {
        workflow_.setLabelPrinted(true, ticket);
    }
    LabelScreenSupport::reportPrint(dialogs_, outcome, plan.printedMessage);
}

void LabelPrintingStepState::reportSave(
    const SaveOutcome& outcome, const StepLabelPlan& plan,
    const DeviceManufacturingWorkflowProvider::AttemptTicket& ticket) {
    // A written PDF counts as printed for the workflow. As with printing, other results leave the
    // mark untouched.
    if (outcome.result == SaveOutcome::Result::written) {
        workflow_.setLabelPrinted(true, ticket);
    }
    LabelScreenSupport::reportSave(dialogs_, outcome, plan.savedMessage,
                                   QStringLiteral("Failed to save label as PDF"));
}

// Makes the same checks as printOrSave(), but sets no busy flag and never marks the label as
// printed, since looking at it produces none.
QCoro::Task<> LabelPrintingStepState::showPreview() {
    const std::optional<QString> serial = currentSerialNumber();
    if (!serial) {
        showErrorSnackbar(dialogs_, withoutSerialText());
        co_return;
    }
    if (isColorMissing()) {
        showErrorSnackbar(dialogs_, missingColorText());
        co_return;
    }
    // previewPlan() takes the plan and serial by value, so the temporary plan may vanish after
    // this line. Nothing of this object is used once the wait is over, hence no QPointer.
    QCoro::Task<> preview = previewPlan(labels_, currentPlan(*serial), *serial);
    QCoro::Task<> guarded = LabelScreenSupport::guardPreview(std::move(preview), dialogs_,
                                                             kLabelPrintingStepStateComponent);
    co_await std::move(guarded);
}

// The mark is cleared before the step changes, so whatever reacts to the new step already finds
// the label recorded as not printed.
void LabelPrintingStepState::skipLabelPrinting() {
    workflow_.setLabelPrinted(false);
    workflow_.nextStep();
}

// The conditional selects the flag itself, not a copy, so the assignment changes the member. Every
// call emits changed(), at the start and at the end of an action.
void LabelPrintingStepState::setBusy(Action action, bool busy) {
    (action == Action::print ? isPrinting_ : isSaving_) = busy;
    emit changed();
}

}  // namespace vg

#include "moc_label_printing_step_state.cpp"
