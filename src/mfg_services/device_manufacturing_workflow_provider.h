#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/device_type.h"
#include "mfg_services/firmware_integration_test_runner.h"
#include "mfg_services/manufacturing_step.h"

namespace vg {

class CalibrationService;

// The state of one run of the eight-step manufacturing workflow: the step shown, what the
// operator chose and achieved, the navigation bar's error text, the visited steps and the
// sidebar's completion marks. The workflow dialog creates one when it opens and destroys it
// when it closes; nothing of a run is stored. Every operation that changes state emits
// changed() once (setters also when the value is unchanged); a blocked navigation emits
// nothing.
class DeviceManufacturingWorkflowProvider : public QObject {
    Q_OBJECT

  public:
    explicit DeviceManufacturingWorkflowProvider(CalibrationService& calibration,
                                                 QObject* parent = nullptr);

    // How one attempt at a step ended. Only `succeeded` counts as done; the others say why
    // not, so that no screen calls a write nobody confirmed, or a test that never judged the
    // device, a success or a failure of the device.
    enum class AttemptOutcome {
        succeeded,
        failed,
        // The work was done (a serial or an image written), but nothing confirmed it.
        notVerified,
        // A serial was written, but the registry has no record of it yet.
        notRecorded,
        // The operator stopped it before it ended.
        cancelled,
        // It could not start (a script or interpreter missing): it says nothing of the device.
        couldNotRun,
    };

    // What one attempt at a step gave, and for which device it was made: an outcome earned for
    // another device type or serial says nothing about the device now in the workflow.
    struct StepAttempt {
        AttemptOutcome outcome = AttemptOutcome::failed;
        std::optional<DeviceType> type;
        std::optional<std::string> serial;
        // Why it did not succeed, where the step knows more than its outcome ("programmed, not
        // verified: …", "flashed, not verified: …", "could not run: …").
        std::optional<std::string> reason;

        bool succeeded() const { return outcome == AttemptOutcome::succeeded; }
    };

    // Who an attempt is for: the device type and serial in the workflow when it started. A
    // step takes one as it starts and hands it back with the outcome, so an outcome that
    // arrives after the operator chose another type or serial is credited to the device it
    // was earned for.
    struct AttemptTicket {
        std::optional<DeviceType> type;
        std::optional<std::string> serial;
    };
    AttemptTicket attemptTicket() const { return {deviceType_, serialNumber_}; }

    ManufacturingStep currentStep() const { return currentStep_; }
    const std::optional<DeviceType>& deviceType() const { return deviceType_; }
    const std::optional<std::string>& serialNumber() const { return serialNumber_; }
    const std::optional<std::string>& comPort() const { return comPort_; }
    const std::optional<std::string>& selectedColor() const { return selectedColor_; }
    // The flags tell the last attempt's outcome for the device type and serial now in the
    // workflow: work done for another type or serial does not count.
    bool firmwareUploaded() const { return heldNow(firmware_); }
    bool calibrationCompleted() const { return heldNow(calibration_); }
    bool labelPrinted() const { return heldNow(label_); }
    bool firmwareIntegrationTestPassed() const { return heldNow(integrationTest_); }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // Completion marks; a missing entry means not completed.
    const std::map<ManufacturingStep, bool>& completedSteps() const { return completedSteps_; }
    // Steps shown at least once, in the order they were first shown.
    const std::vector<ManufacturingStep>& visitedSteps() const { return visitedSteps_; }

    // Stores the type; clears the colour unless it is a plate; marks deviceSelection. A serial
    // that does not name the new type (by its prefix) goes, so that no step writes or prints
    // it for this device.
    void setDeviceType(DeviceType type);
    // Stores the serial without blanks at either end (an empty one too). The step is marked
    // only while the serial is the one last written into the device and confirmed: choosing
    // or typing a serial is not yet done work.
    void setSerialNumber(const std::string& serial);
    // The serial (`written.serial`) was written into a device of `written.type`, confirmed and
    // recorded. Marks serialNumber; the serial becomes the workflow's while that type is
    // still the one chosen.
    void setSerialNumberProgrammed(const AttemptTicket& written);
    // The serial was written and recorded, but the device's read-back did not confirm it
    // (`reason`): stored as above; the step earns no mark and is not finished.
    void setSerialNumberNotVerified(const AttemptTicket& written, const std::string& reason);
    // The serial was written, but not recorded (`reason`: why): stored as above, the step
    // earns no mark and is not finished.
    void setSerialNumberNotRecorded(const AttemptTicket& written, const std::string& reason);
    // A later record of a serial left "programmed, not recorded" (`written`): the registry
    // holds it now, so that attempt becomes the write it was, done (or not verified, when the
    // device did not confirm it: `notVerified`). Only an attempt still waiting for that very
    // serial changes; the workflow's serial does not.
    void setSerialNumberRecordedLater(const AttemptTicket& written,
                                      const std::optional<std::string>& notVerified);
    // The registry refused a later record of that serial: the attempt says why.
    void setSerialNumberRecordRefusedLater(const AttemptTicket& written, const std::string& reason);
    // Writing the serial failed: the step's last attempt did not succeed.
    void setSerialNumberProgrammingFailed(const AttemptTicket& written);
    // The same for `serial` and the device type now in the workflow.
    void setSerialNumberProgrammed(const std::string& serial);
    void setSerialNumberNotVerified(const std::string& serial, const std::string& reason);
    void setSerialNumberProgrammingFailed(const std::string& serial);
    const std::optional<std::string>& programmedSerialNumber() const { return programmedSerial_; }
    // Whether the serial now in the workflow was written into a device of the type now chosen
    // in this run, confirmed or not, recorded or not, also when a later write of it failed.
    // Until then it is only proposed (generated or typed), and no later step names it as the
    // device's.
    bool serialNumberWritten() const;
    void setComPort(const std::optional<std::string>& port);
    void setSelectedColor(const std::optional<std::string>& color);
    // The flags keep the last value for the device of the ticket (the one taken when the
    // attempt started); true also marks the step, which stays marked. Without a ticket the
    // outcome is for the device now in the workflow: an attempt that starts and ends at once.
    void setFirmwareUploaded(bool uploaded, const AttemptTicket& ticket);
    void setFirmwareUploaded(bool uploaded);
    // The image was flashed, but neither the tool nor the device confirmed it (`why`): the
    // upload is not done and earns no mark; its reason reads "flashed, not verified: " and why.
    void setFirmwareUploadNotVerified(const std::string& why, const AttemptTicket& ticket);
    void setCalibrationCompleted(bool completed);
    void setLabelPrinted(bool printed, const AttemptTicket& ticket);
    void setLabelPrinted(bool printed);
    // The integration test's last run: passed, failed, cancelled or could not run (with why).
    // Its mark follows the last result: only a pass has one.
    void setFirmwareIntegrationTestResult(const FirmwareIntegrationTestResult& result,
                                          const AttemptTicket& ticket);
    // A run that passed or failed.
    void setFirmwareIntegrationTestPassed(bool passed, const AttemptTicket& ticket);
    void setFirmwareIntegrationTestPassed(bool passed);
    // Absent clears the navigation bar's error.
    void setError(const std::optional<std::string>& message);

    int currentStepIndex() const;
    bool isStepVisited(ManufacturingStep step) const;
    bool isStepCompleted(ManufacturingStep step) const;
    // Whether Next may leave the current step: a device type on deviceSelection, a non-empty
    // serial on serialNumber, a passed integration test for plate, groin and nordic devices;
    // every other step always.
    bool canProceedToNext() const;

    // Whether the device type's required work includes the step: serial number, firmware and
    // (except for the wireless module) calibration for every device of ours, the integration
    // test for plate, groin and nordic devices. Bootloader, label and summary never are.
    bool isStepRequired(ManufacturingStep step) const;
    // Whether the integration test was attempted for the current device (passed, failed,
    // cancelled or could not run).
    bool firmwareIntegrationTestRan() const;
    // The step's last attempt when it was made for the device type and serial now in the
    // workflow; none otherwise, and for the steps that keep no attempt (device type,
    // bootloader, summary).
    std::optional<StepAttempt> lastAttempt(ManufacturingStep step) const;
    // Whether the step's last attempt succeeded for the current device: a device type chosen,
    // the serial in the field written into the device and confirmed, the last firmware
    // upload, calibration check and label print done, the last integration test passed.
    // Unlike the sidebar's marks, which stay once set, this follows a later failure, skip or
    // change of type or serial. Bootloader and summary: false.
    bool lastAttemptSucceeded(ManufacturingStep step) const;
    // The required steps whose last attempt did not succeed, in step order; empty when the
    // device is finished.
    std::vector<ManufacturingStep> unfinishedSteps() const;

    // Forward when the gate allows and a next step exists; clears the error.
    void nextStep();
    // Back when not on the first step; clears the error; marks nothing visited.
    void previousStep();
    // To any step without a gate; marks it visited; clears the error.
    void goToStep(ManufacturingStep step);
    // Every field back to its default, deviceSelection the only visited step.
    void reset();

    // Asks the cloud whether the device was calibrated before the calibration step is left
    // (the wireless module needs no calibration and sends nothing). True marks calibration
    // completed; false makes calibration not completed (a passed check before it no longer
    // counts) and sets the error ("Serial number and device type must be set", the
    // reply's "message", "Device not calibrated" or "Failed to check calibration: …"). Never
    // fails; a reply that arrives after the provider was destroyed changes nothing.
    QCoro::Task<bool> checkCalibrationInFirebase();

  signals:
    void changed();

  private:
    void markCompleted(ManufacturingStep step, bool completed);
    // The integration test's last attempt; its mark follows it.
    void recordIntegrationTest(StepAttempt attempt);
    void visit(ManufacturingStep step);
    void moveTo(ManufacturingStep step, bool markVisited);
    static StepAttempt attemptFor(const AttemptTicket& ticket, bool succeeded,
                                  std::optional<std::string> reason = {});
    static StepAttempt attemptFor(const AttemptTicket& ticket, AttemptOutcome outcome,
                                  std::optional<std::string> reason = {});
    // Stores a written serial as the workflow's while its type is still the one chosen, and
    // keeps that it was written.
    void takeWrittenSerial(const AttemptTicket& written);
    // Whether the serial step's last attempt is `written`'s, left without a record.
    bool waitsForRecord(const AttemptTicket& written) const;
    bool isForCurrentDevice(const StepAttempt& attempt) const;
    bool heldNow(const std::optional<StepAttempt>& attempt) const;
    const std::optional<StepAttempt>* attemptOf(ManufacturingStep step) const;

    CalibrationService& calibrationService_;
    ManufacturingStep currentStep_ = ManufacturingStep::deviceSelection;
    std::optional<DeviceType> deviceType_;
    std::optional<std::string> serialNumber_;
    // The last serial written and confirmed: the sidebar's mark.
    std::optional<std::string> programmedSerial_;
    std::optional<std::string> comPort_;
    std::optional<std::string> selectedColor_;
    std::optional<StepAttempt> serialProgramming_;
    // Every serial written into a device in this run, with the device's type.
    std::vector<AttemptTicket> writtenSerials_;
    std::optional<StepAttempt> firmware_;
    std::optional<StepAttempt> calibration_;
    std::optional<StepAttempt> label_;
    std::optional<StepAttempt> integrationTest_;
    std::optional<std::string> errorMessage_;
    std::map<ManufacturingStep, bool> completedSteps_;
    std::vector<ManufacturingStep> visitedSteps_{ManufacturingStep::deviceSelection};
};

}  // namespace vg
