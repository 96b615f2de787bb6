/*
 * Holds the state of one device's way through the manufacturing steps and tells listeners of
 * changes through changed(). Steps report their results with an AttemptTicket, the type and serial
 * the work was started for, so a late result stays tied to its own device. Two records are kept
 * side by side: completion marks per step, which carry no device, and the latest attempt per step,
 * which counts only while its type and serial equal the current ones. Navigation uses the current
 * step and a few gates, while unfinishedSteps judges by the attempts. A serial may be programmed
 * first and recorded or refused later.
 */
#include "mfg_services/device_manufacturing_workflow_provider.h"

#include <QPointer>
#include <algorithm>

#include "core/text.h"
#include "device/firmware/write_outcome.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/serial_number_generator.h"
#include "platform/failure.h"

namespace vg {

namespace {

// The size is converted to int before the subtraction so that it compares with currentStepIndex()
// without mixing signed and unsigned; eight steps would give 7.
constexpr int kLastStepIndex = int(allManufacturingSteps.size()) - 1;

}  // namespace

DeviceManufacturingWorkflowProvider::DeviceManufacturingWorkflowProvider(
    CalibrationService& calibration, QObject* parent)
    : QObject(parent), calibrationService_(calibration) {}

// Sends no signal itself: callers emit changed() once their other fields are updated too, so
// listeners don't see a half-made change.
void DeviceManufacturingWorkflowProvider::markCompleted(ManufacturingStep step, bool completed) {
    completedSteps_[step] = completed;
}

// Keeps each step once, in the order of first visits.
void DeviceManufacturingWorkflowProvider::visit(ManufacturingStep step) {
    if (!isStepVisited(step))
        visitedSteps_.push_back(step);
}

void DeviceManufacturingWorkflowProvider::setDeviceType(DeviceType type) {
    deviceType_ = type;
    // Only plates carry a colour, so a choice made for a plate must not survive a change to
    // another type.
    if (type != DeviceType::plate)
        selectedColor_.reset();
    // A serial names its device type: one of another type must not be written into this
    // device, recorded under its type or printed on its label.
    if (serialNumber_ && !serialNumber_->empty() &&
        SerialNumberGenerator::typeOfSerial(*serialNumber_) != type)
        serialNumber_.reset();
    markCompleted(ManufacturingStep::deviceSelection, true);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setSerialNumber(const std::string& serial) {
    serialNumber_ = std::string(trimmed(serial));
    // The mark follows the text: entering a serial other than the programmed one clears it, and
    // entering the programmed one again restores it. The comparison uses the trimmed value.
    markCompleted(ManufacturingStep::serialNumber, programmedSerial_ == serialNumber_);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::takeWrittenSerial(const AttemptTicket& written) {
    // Listed before the device check, because the write did happen even if its device is no longer
    // the current one; serialNumberWritten relies on this list.
    writtenSerials_.push_back(written);
    // Written into a device of a type the operator has since left: the serial is not this
    // device's, and the workflow keeps the one it holds.
    if (written.type != deviceType_ || !written.serial) {
        // The other path gets its signal from setSerialNumber; this one must send its own, since
        // the caller has already changed the attempt.
        emit changed();
        return;
    }
    setSerialNumber(*written.serial);
}

void DeviceManufacturingWorkflowProvider::setSerialNumberProgrammed(const AttemptTicket& written) {
    // Must be set before takeWrittenSerial, which ends in setSerialNumber and there compares the
    // two serials to mark the step completed.
    programmedSerial_ = written.serial;
    serialProgramming_ = attemptFor(written, true);
    takeWrittenSerial(written);
}

void DeviceManufacturingWorkflowProvider::setSerialNumberNotVerified(const AttemptTicket& written,
                                                                     const std::string& reason) {
    // programmedSerial_ stays as it was, so taking over this serial marks the step completed only
    // if the same serial was confirmed earlier. The write is still listed as made.
    serialProgramming_ = attemptFor(written, AttemptOutcome::notVerified,
                                    WriteOutcome::notVerifiedText("programmed", reason));
    takeWrittenSerial(written);
}

void DeviceManufacturingWorkflowProvider::setSerialNumberNotRecorded(const AttemptTicket& written,
                                                                     const std::string& reason) {
    // The notRecorded outcome is what waitsForRecord looks for when the record's answer arrives
    // later.
    serialProgramming_ =
        attemptFor(written, AttemptOutcome::notRecorded, "programmed, not recorded: " + reason);
    takeWrittenSerial(written);
}

// Guards the late answers: they apply only while the latest programming attempt is still
// unrecorded and has the same type and serial. If serial A is left unrecorded and B is programmed
// next, an answer for A is ignored.
bool DeviceManufacturingWorkflowProvider::waitsForRecord(const AttemptTicket& written) const {
    return serialProgramming_ && serialProgramming_->outcome == AttemptOutcome::notRecorded &&
           serialProgramming_->type == written.type && serialProgramming_->serial == written.serial;
}

void DeviceManufacturingWorkflowProvider::setSerialNumberRecordedLater(
    const AttemptTicket& written, const std::optional<std::string>& notVerified) {
    // Once an answer has changed the outcome, a repeated one ends here without a signal.
    if (!waitsForRecord(written))
        return;
    if (notVerified) {
        serialProgramming_ = attemptFor(written, AttemptOutcome::notVerified,
                                        WriteOutcome::notVerifiedText("programmed", *notVerified));
    } else {
        // Does not go through takeWrittenSerial: the write was listed when it was made, and taking
        // it again would overwrite a serial the operator has entered since.
        programmedSerial_ = written.serial;
        serialProgramming_ = attemptFor(written, true);
        // The operator may hold another serial by now, and its step must not be marked by this
        // one's record.
        if (serialNumber_ == written.serial)
            markCompleted(ManufacturingStep::serialNumber, true);
    }
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setSerialNumberRecordRefusedLater(
    const AttemptTicket& written, const std::string& reason) {
    if (!waitsForRecord(written))
        return;
    // The outcome stays notRecorded with the new reason, so a later successful record is still
    // accepted.
    serialProgramming_ =
        attemptFor(written, AttemptOutcome::notRecorded, "programmed, not recorded: " + reason);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setSerialNumberProgrammingFailed(
    const AttemptTicket& written) {
    // Nothing is added to the list of written serials, and the serial held, its mark and the last
    // programmed serial stay unchanged.
    serialProgramming_ = attemptFor(written, false);
    emit changed();
}

// Builds the ticket from the type held at this moment, so the ticket version is the one to use
// when the type could have changed during the write.
void DeviceManufacturingWorkflowProvider::setSerialNumberProgrammed(const std::string& serial) {
    setSerialNumberProgrammed(AttemptTicket{deviceType_, serial});
}

void DeviceManufacturingWorkflowProvider::setSerialNumberNotVerified(const std::string& serial,
                                                                     const std::string& reason) {
    setSerialNumberNotVerified(AttemptTicket{deviceType_, serial}, reason);
}

void DeviceManufacturingWorkflowProvider::setSerialNumberProgrammingFailed(
    const std::string& serial) {
    setSerialNumberProgrammingFailed(AttemptTicket{deviceType_, serial});
}

// Searches all writes since the last reset, including those not verified or not recorded. After
// writing A, then B, and entering A again this is true, although lastAttempt has nothing for A
// because B's attempt replaced it.
bool DeviceManufacturingWorkflowProvider::serialNumberWritten() const {
    if (!serialNumber_ || serialNumber_->empty())
        return false;
    return std::any_of(writtenSerials_.begin(), writtenSerials_.end(),
                       [this](const AttemptTicket& written) {
                           return written.type == deviceType_ && written.serial == serialNumber_;
                       });
}

void DeviceManufacturingWorkflowProvider::setComPort(const std::optional<std::string>& port) {
    comPort_ = port;
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setSelectedColor(
    const std::optional<std::string>& color) {
    selectedColor_ = color;
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setFirmwareUploaded(bool uploaded,
                                                              const AttemptTicket& ticket) {
    firmware_ = attemptFor(ticket, uploaded);
    // A failed upload replaces the attempt but leaves a mark set earlier; only
    // recordIntegrationTest also takes its mark back on failure.
    if (uploaded)
        markCompleted(ManufacturingStep::firmwareUpload, true);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setFirmwareUploaded(bool uploaded) {
    setFirmwareUploaded(uploaded, attemptTicket());
}

void DeviceManufacturingWorkflowProvider::setFirmwareUploadNotVerified(
    const std::string& why, const AttemptTicket& ticket) {
    // The completion mark is not touched; the doubt is kept in the attempt and its reason.
    firmware_ = attemptFor(ticket, AttemptOutcome::notVerified,
                           WriteOutcome::notVerifiedText("flashed", why));
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setCalibrationCompleted(bool completed) {
    // Takes its ticket at the time of the call, so the result is credited to the device held now.
    calibration_ = attemptFor(attemptTicket(), completed);
    if (completed)
        markCompleted(ManufacturingStep::calibration, true);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setLabelPrinted(bool printed,
                                                          const AttemptTicket& ticket) {
    label_ = attemptFor(ticket, printed);
    if (printed)
        markCompleted(ManufacturingStep::labelPrinting, true);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setLabelPrinted(bool printed) {
    setLabelPrinted(printed, attemptTicket());
}

void DeviceManufacturingWorkflowProvider::setFirmwareIntegrationTestResult(
    const FirmwareIntegrationTestResult& result, const AttemptTicket& ticket) {
    using Kind = FirmwareIntegrationTestResult::Kind;
    // Has no default, so compilers can warn about an unhandled kind; couldNotRun leaves the switch
    // and shares the final return.
    const auto outcome = [&] {
        switch (result.kind) {
            case Kind::passed:
                return AttemptOutcome::succeeded;
            case Kind::failed:
                return AttemptOutcome::failed;
            case Kind::cancelled:
                return AttemptOutcome::cancelled;
            case Kind::couldNotRun:
                break;
        }
        return AttemptOutcome::couldNotRun;
    }();
    std::optional<std::string> reason;
    // Only this outcome gets a reason here: "port busy" becomes "could not run: port busy", and a
    // missing reason leaves just the prefix.
    if (outcome == AttemptOutcome::couldNotRun)
        reason = "could not run: " + result.reason.value_or(QString()).toStdString();
    recordIntegrationTest(attemptFor(ticket, outcome, std::move(reason)));
}

void DeviceManufacturingWorkflowProvider::recordIntegrationTest(StepAttempt attempt) {
    // Reads the attempt before it is moved from in the next statement. The mark is set either way,
    // so a failed or cancelled repeat withdraws an earlier pass.
    markCompleted(ManufacturingStep::firmwareIntegrationTest, attempt.succeeded());
    integrationTest_ = std::move(attempt);
    emit changed();
}

void DeviceManufacturingWorkflowProvider::setFirmwareIntegrationTestPassed(
    bool passed, const AttemptTicket& ticket) {
    recordIntegrationTest(attemptFor(ticket, passed));
}

void DeviceManufacturingWorkflowProvider::setFirmwareIntegrationTestPassed(bool passed) {
    setFirmwareIntegrationTestPassed(passed, attemptTicket());
}

void DeviceManufacturingWorkflowProvider::setError(const std::optional<std::string>& message) {
    errorMessage_ = message;
    emit changed();
}

int DeviceManufacturingWorkflowProvider::currentStepIndex() const {
    // Uses the enum value as a position in allManufacturingSteps, so the enumerators must be
    // numbered from 0 in that array's order.
    return int(currentStep_);
}

bool DeviceManufacturingWorkflowProvider::isStepVisited(ManufacturingStep step) const {
    return std::find(visitedSteps_.begin(), visitedSteps_.end(), step) != visitedSteps_.end();
}

bool DeviceManufacturingWorkflowProvider::isStepCompleted(ManufacturingStep step) const {
    // Looks the step up without inserting it; a step with no entry counts as not completed.
    const auto mark = completedSteps_.find(step);
    return mark != completedSteps_.end() && mark->second;
}

// Gates only the selection, the serial and, for three device types, the integration test. A
// required step such as the firmware upload can be passed over; unfinishedSteps still lists it.
bool DeviceManufacturingWorkflowProvider::canProceedToNext() const {
    switch (currentStep_) {
        case ManufacturingStep::deviceSelection:
            return deviceType_.has_value();
        case ManufacturingStep::serialNumber:
            return serialNumber_.has_value() && !serialNumber_->empty();
        case ManufacturingStep::firmwareIntegrationTest:
            if (deviceType_ == DeviceType::plate || deviceType_ == DeviceType::groin ||
                deviceType_ == DeviceType::nordic)
                return firmwareIntegrationTestPassed();
            return true;
        case ManufacturingStep::bootloader:
        case ManufacturingStep::firmwareUpload:
        case ManufacturingStep::calibration:
        case ManufacturingStep::labelPrinting:
        case ManufacturingStep::summary:
            return true;
    }
    return true;
}

// The shared end of all navigation: the error shown belongs to the step being left, so it is
// cleared here.
void DeviceManufacturingWorkflowProvider::moveTo(ManufacturingStep step, bool markVisited) {
    currentStep_ = step;
    if (markVisited)
        visit(step);
    errorMessage_.reset();
    emit changed();
}

void DeviceManufacturingWorkflowProvider::nextStep() {
    // The index check keeps the array access in range on the last step.
    if (!canProceedToNext() || currentStepIndex() >= kLastStepIndex)
        return;
    moveTo(allManufacturingSteps[std::size_t(currentStepIndex() + 1)], true);
}

void DeviceManufacturingWorkflowProvider::previousStep() {
    if (currentStepIndex() == 0)
        return;
    // Going back does not add to the visited steps, unlike moving forward or jumping.
    moveTo(allManufacturingSteps[std::size_t(currentStepIndex() - 1)], false);
}

void DeviceManufacturingWorkflowProvider::goToStep(ManufacturingStep step) {
    // Jumps without asking canProceedToNext, so a caller that wants the gates must check them
    // itself.
    moveTo(step, true);
}

// Starts over for a new device. The list of written serials goes too, so an old serial entered
// again counts as unwritten, and the first step is put back as visited because the workflow stands
// on it.
void DeviceManufacturingWorkflowProvider::reset() {
    currentStep_ = ManufacturingStep::deviceSelection;
    deviceType_.reset();
    serialNumber_.reset();
    programmedSerial_.reset();
    comPort_.reset();
    selectedColor_.reset();
    serialProgramming_.reset();
    writtenSerials_.clear();
    firmware_.reset();
    calibration_.reset();
    label_.reset();
    integrationTest_.reset();
    errorMessage_.reset();
    completedSteps_.clear();
    visitedSteps_ = {ManufacturingStep::deviceSelection};
    emit changed();
}

bool DeviceManufacturingWorkflowProvider::isStepRequired(ManufacturingStep step) const {
    // An unset type also differs from notOurDevice, so before a selection the device-dependent
    // steps count as required.
    const bool ours = deviceType_ != DeviceType::notOurDevice;
    switch (step) {
        case ManufacturingStep::deviceSelection:
            return true;
        case ManufacturingStep::serialNumber:
        case ManufacturingStep::firmwareUpload:
            return ours;
        case ManufacturingStep::calibration:
            // For bleHub this leaves the selection, the serial and the firmware upload as the
            // required steps.
            return ours && deviceType_ != DeviceType::bleHub;
        case ManufacturingStep::firmwareIntegrationTest:
            return !deviceType_ || deviceType_ == DeviceType::plate ||
                   deviceType_ == DeviceType::groin || deviceType_ == DeviceType::nordic;
        case ManufacturingStep::bootloader:
        case ManufacturingStep::labelPrinting:
        case ManufacturingStep::summary:
            return false;
    }
    return false;
}

DeviceManufacturingWorkflowProvider::StepAttempt DeviceManufacturingWorkflowProvider::attemptFor(
    const AttemptTicket& ticket, bool succeeded, std::optional<std::string> reason) {
    return attemptFor(ticket, succeeded ? AttemptOutcome::succeeded : AttemptOutcome::failed,
                      std::move(reason));
}

DeviceManufacturingWorkflowProvider::StepAttempt DeviceManufacturingWorkflowProvider::attemptFor(
    const AttemptTicket& ticket, AttemptOutcome outcome, std::optional<std::string> reason) {
    // The attempt keeps its own type and serial, so later changes to the workflow do not alter
    // what it was about.
    return StepAttempt{outcome, ticket.type, ticket.serial, std::move(reason)};
}

// Decides whether an attempt counts. One made for PL-R061234-5678 stops counting when the serial
// becomes PL-R061234-5679, and counts again if the first is re-entered. Two absent serials are
// equal, so an attempt made without a serial counts while none is set.
bool DeviceManufacturingWorkflowProvider::isForCurrentDevice(const StepAttempt& attempt) const {
    return attempt.type == deviceType_ && attempt.serial == serialNumber_;
}

bool DeviceManufacturingWorkflowProvider::heldNow(const std::optional<StepAttempt>& attempt) const {
    return attempt && attempt->succeeded() && isForCurrentDevice(*attempt);
}

// A null pointer means the step keeps no attempt at all; a pointer to an empty optional means none
// has been reported yet. Callers must test both. The pointer refers to a member and must not
// outlive this object.
const std::optional<DeviceManufacturingWorkflowProvider::StepAttempt>*
DeviceManufacturingWorkflowProvider::attemptOf(ManufacturingStep step) const {
    switch (step) {
        case ManufacturingStep::serialNumber:
            return &serialProgramming_;
        case ManufacturingStep::firmwareUpload:
            return &firmware_;
        case ManufacturingStep::calibration:
            return &calibration_;
        case ManufacturingStep::labelPrinting:
            return &label_;
        case ManufacturingStep::firmwareIntegrationTest:
            return &integrationTest_;
        case ManufacturingStep::deviceSelection:
        case ManufacturingStep::bootloader:
        case ManufacturingStep::summary:
            return nullptr;
    }
    return nullptr;
}

bool DeviceManufacturingWorkflowProvider::firmwareIntegrationTestRan() const {
    return lastAttempt(ManufacturingStep::firmwareIntegrationTest).has_value();
}

std::optional<DeviceManufacturingWorkflowProvider::StepAttempt>
DeviceManufacturingWorkflowProvider::lastAttempt(ManufacturingStep step) const {
    const std::optional<StepAttempt>* attempt = attemptOf(step);
    // The order matters: the pointer is tested before the optional, and the optional before its
    // value is read.
    if (attempt == nullptr || !*attempt || !isForCurrentDevice(**attempt))
        return std::nullopt;
    return **attempt;
}

bool DeviceManufacturingWorkflowProvider::lastAttemptSucceeded(ManufacturingStep step) const {
    // Selection has no attempt record, so a chosen type stands for success. Bootloader and summary
    // have none either and give false, which does no harm in unfinishedSteps because they are not
    // required.
    if (step == ManufacturingStep::deviceSelection)
        return deviceType_.has_value();
    const std::optional<StepAttempt>* attempt = attemptOf(step);
    return attempt != nullptr && heldNow(*attempt);
}

// Keeps the order of allManufacturingSteps. A bleHub with its serial programmed and no firmware
// yet gives just firmwareUpload.
std::vector<ManufacturingStep> DeviceManufacturingWorkflowProvider::unfinishedSteps() const {
    std::vector<ManufacturingStep> unfinished;
    for (ManufacturingStep step : allManufacturingSteps) {
        if (isStepRequired(step) && !lastAttemptSucceeded(step))
            unfinished.push_back(step);
    }
    return unfinished;
}

QCoro::Task<bool> DeviceManufacturingWorkflowProvider::checkCalibrationInFirebase() {
    if (!serialNumber_ || !deviceType_) {
        // Recorded as a failed attempt so that an earlier success does not stand for this check.
        calibration_ = attemptFor(attemptTicket(), false);
        setError("Serial number and device type must be set");
        co_return false;
    }
    // This type needs no calibration, so the step succeeds without asking the cloud.
    if (*deviceType_ == DeviceType::bleHub) {
        setCalibrationCompleted(true);
        co_return true;
    }

    // This object may be destroyed while the reply is awaited; the pointer then becomes null, and
    // no member may be used after the await until it has been tested.
    QPointer<DeviceManufacturingWorkflowProvider> self(this);
    // The answer belongs to the device asked about, also when the operator changes the type or
    // serial while it is on its way.
    StepAttempt checked = attemptFor(attemptTicket(), false);
    std::string error;
    try {
        const nlohmann::ordered_json reply =
            co_await calibrationService_.getDeviceCalibration(*deviceType_, *serialNumber_);
        if (!self)
            co_return false;
        // Only a JSON true counts as calibrated; a missing member, a null or the text "true" leads
        // to the error path.
        const auto calibrated = reply.find("calibrated");
        if (calibrated != reply.end() && calibrated->is_boolean() && calibrated->get<bool>()) {
            checked.outcome = AttemptOutcome::succeeded;
            calibration_ = std::move(checked);
            markCompleted(ManufacturingStep::calibration, true);
            emit changed();
            co_return true;
        }
        error = "Device not calibrated";
        // The reply's own message replaces the default text; an absent or null one keeps it. One
        // of another type throws into the catch below and is shown as a failed check.
        if (const auto message = reply.find("message");
            message != reply.end() && !message->is_null()) {
            if (!message->is_string())
                throw Failure("The reply's message is not a text: " + message->dump());
            error = message->get<std::string>();
        }
    } catch (...) {
        error = "Failed to check calibration: " + currentFailureText();
    }
    // Tested again because the await can also end in an exception after this object is gone.
    if (self) {
        // The device's calibration is what this check found, whatever an earlier one said.
        calibration_ = std::move(checked);
        // Comes after the attempt is stored, since setError sends the signal for both changes.
        setError(error);
    }
    co_return false;
}

}  // namespace vg

#include "moc_device_manufacturing_workflow_provider.cpp"
