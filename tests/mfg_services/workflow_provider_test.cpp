// The manufacturing workflow's state: the gate of each step, navigation, completion marks,
// notifications and the calibration check before the calibration step is left.
#include <gtest/gtest.h>

#include <functional>

#include "core/debug_log.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/finish.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "support/manual_clock.h"
#include "support/task_result.h"

namespace vg {
namespace {

using S = ManufacturingStep;
using test::finish;

// Drives the workflow provider through its public setters and navigation and checks the state that
// results, with cloud calls answered in memory. Three things are told apart throughout: the
// sidebar's completion mark of a step, the outcome of its last attempt, and the list of unfinished
// steps drawn from the work the device type requires. Outcomes belong to a pair of device type and
// serial, so changing either hides them and returning to the pair shows them again. The fixture
// counts the provider's notifications, and tests set the counter to zero just before the calls
// they measure. The members are declared in the order in which they depend on each other.
class WorkflowProviderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The connection has no context object, so it lasts as long as provider_, which belongs to
        // the same fixture as the counter. Resetting the workflow does not end it.
        QObject::connect(&provider_, &DeviceManufacturingWorkflowProvider::changed,
                         [this] { ++notifications_; });
    }

    test::InMemoryCloudFunctions cloud_;
    test::ManualClock clock_;
    CalibrationService calibration_{cloud_, clock_};
    DeviceManufacturingWorkflowProvider provider_{calibration_};
    int notifications_ = 0;
};

TEST_F(WorkflowProviderTest, StartsOnDeviceSelectionWithNothingChosen) {
    EXPECT_EQ(provider_.currentStep(), S::deviceSelection);
    EXPECT_EQ(provider_.currentStepIndex(), 0);
    // The first step counts as visited from the start, without any navigation.
    EXPECT_EQ(provider_.visitedSteps(), std::vector<S>{S::deviceSelection});
    EXPECT_TRUE(provider_.completedSteps().empty());
    EXPECT_FALSE(provider_.deviceType().has_value());
    EXPECT_EQ(toString(S::firmwareIntegrationTest), "ManufacturingStep.firmwareIntegrationTest");
}

TEST_F(WorkflowProviderTest, GateOfEveryStep) {
    struct Case {
        S step;
        std::optional<DeviceType> type;
        std::optional<std::string> serial;
        bool testPassed;
        bool canProceed;
    };
    // Device selection needs a type, and "not our device" counts as one. The serial step needs a
    // text that is not empty. The integration test holds back plate, groin and nordic until it has
    // passed, but lets cable, the wireless module and a missing type through. The steps after that
    // in the table are open even with nothing chosen.
    const Case cases[] = {
        {S::deviceSelection, std::nullopt, std::nullopt, false, false},
        {S::deviceSelection, DeviceType::notOurDevice, std::nullopt, false, true},
        {S::serialNumber, DeviceType::plate, std::nullopt, false, false},
        {S::serialNumber, DeviceType::plate, "", false, false},
        {S::serialNumber, DeviceType::plate, "PL-R070125-0001", false, true},
        {S::firmwareIntegrationTest, DeviceType::plate, std::nullopt, false, false},
        {S::firmwareIntegrationTest, DeviceType::groin, std::nullopt, false, false},
        {S::firmwareIntegrationTest, DeviceType::nordic, std::nullopt, false, false},
        {S::firmwareIntegrationTest, DeviceType::nordic, std::nullopt, true, true},
        {S::firmwareIntegrationTest, DeviceType::cable, std::nullopt, false, true},
        {S::firmwareIntegrationTest, DeviceType::bleHub, std::nullopt, false, true},
        {S::firmwareIntegrationTest, std::nullopt, std::nullopt, false, true},
        {S::bootloader, std::nullopt, std::nullopt, false, true},
        {S::firmwareUpload, std::nullopt, std::nullopt, false, true},
        {S::calibration, std::nullopt, std::nullopt, false, true},
        {S::labelPrinting, std::nullopt, std::nullopt, false, true},
        {S::summary, std::nullopt, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        // Without this a type or serial from the case before would remain, since a case that has
        // none does not call the setter.
        provider_.reset();
        if (c.type)
            provider_.setDeviceType(*c.type);
        if (c.serial)
            provider_.setSerialNumber(*c.serial);
        provider_.setFirmwareIntegrationTestPassed(c.testPassed);
        // Going to a step directly does not ask the gates, so a case can stand on any step without
        // fulfilling the ones before it.
        provider_.goToStep(c.step);
        EXPECT_EQ(provider_.canProceedToNext(), c.canProceed)
            << toString(c.step) << " " << (c.type ? toString(*c.type) : "no type");
    }
}

TEST_F(WorkflowProviderTest, NavigationFollowsTheStepOrder) {
    provider_.setError("old error");
    // Counting starts after the error is set, so the blocked step below has to leave the counter
    // at exactly zero.
    notifications_ = 0;
    provider_.nextStep();  // blocked: no device type
    EXPECT_EQ(provider_.currentStep(), S::deviceSelection);
    EXPECT_EQ(provider_.errorMessage(), "old error");
    EXPECT_EQ(notifications_, 0);

    provider_.setDeviceType(DeviceType::cable);
    provider_.nextStep();
    // The bootloader step follows device selection directly in the step order; the serial number
    // has its place later.
    EXPECT_EQ(provider_.currentStep(), S::bootloader);
    EXPECT_FALSE(provider_.errorMessage().has_value());
    // One notification comes from choosing the type and one from the step, which clears the old
    // error in the same go.
    EXPECT_EQ(notifications_, 2);

    // Straight to the end, then back into a step that was never shown.
    provider_.goToStep(S::summary);
    // On the last step going forward does nothing, and it does not notify either.
    provider_.nextStep();
    EXPECT_EQ(provider_.currentStep(), S::summary);
    provider_.previousStep();
    EXPECT_EQ(provider_.currentStep(), S::firmwareIntegrationTest);
    // Going back changes the current step without marking it as visited, so the list below keeps
    // its three entries.
    EXPECT_FALSE(provider_.isStepVisited(S::firmwareIntegrationTest));
    EXPECT_EQ(provider_.visitedSteps(),
              (std::vector<S>{S::deviceSelection, S::bootloader, S::summary}));
    // The two from before, plus one for the jump to the summary and one for going back; the
    // forward call on the last step added none.
    EXPECT_EQ(notifications_, 4);

    provider_.goToStep(S::deviceSelection);
    notifications_ = 0;
    // The first step has nothing before it, so this is silent as well.
    provider_.previousStep();
    EXPECT_EQ(notifications_, 0);

    provider_.reset();
    EXPECT_EQ(notifications_, 1);
    EXPECT_EQ(provider_.visitedSteps(), std::vector<S>{S::deviceSelection});
    EXPECT_FALSE(provider_.deviceType().has_value());
}

TEST_F(WorkflowProviderTest, FlagsAndCompletionMarks) {
    provider_.setSelectedColor("Grey");
    provider_.setDeviceType(DeviceType::plate);
    EXPECT_EQ(provider_.selectedColor(), "Grey");
    // Choosing plate left the colour alone, while changing from plate to groin clears it.
    provider_.setDeviceType(DeviceType::groin);
    EXPECT_FALSE(provider_.selectedColor().has_value());
    EXPECT_TRUE(provider_.isStepCompleted(S::deviceSelection));

    // A serial chosen or typed is not yet done work: only the one written into the device
    // marks the step, and editing it away from that serial takes the mark back.
    provider_.setSerialNumber("");
    EXPECT_FALSE(provider_.isStepCompleted(S::serialNumber));
    provider_.setSerialNumber("GR-R040125-0001");
    EXPECT_FALSE(provider_.isStepCompleted(S::serialNumber));
    provider_.setSerialNumberProgrammed("GR-R040125-0001");
    EXPECT_TRUE(provider_.isStepCompleted(S::serialNumber));
    provider_.setSerialNumber("GR-R040125-0002");
    EXPECT_FALSE(provider_.isStepCompleted(S::serialNumber));
    // The serial that was written is remembered apart from the one in the field, so typing it back
    // restores the mark without another write.
    provider_.setSerialNumber("GR-R040125-0001");
    EXPECT_TRUE(provider_.isStepCompleted(S::serialNumber));

    provider_.setFirmwareUploaded(true);
    // The flag follows the last value, but the mark of a step that once succeeded stays.
    provider_.setFirmwareUploaded(false);
    EXPECT_FALSE(provider_.firmwareUploaded());
    EXPECT_TRUE(provider_.isStepCompleted(S::firmwareUpload));
    // Reporting a failure for a step that never succeeded does not set a mark.
    provider_.setLabelPrinted(false);
    EXPECT_FALSE(provider_.isStepCompleted(S::labelPrinting));

    provider_.setFirmwareIntegrationTestPassed(true);
    EXPECT_TRUE(provider_.isStepCompleted(S::firmwareIntegrationTest));
    // The integration test differs from the firmware upload: a failed run takes its mark away.
    provider_.setFirmwareIntegrationTestPassed(false);
    EXPECT_FALSE(provider_.isStepCompleted(S::firmwareIntegrationTest));

    notifications_ = 0;
    provider_.setComPort("COM3");
    provider_.setComPort("COM3");  // unchanged values notify too
    EXPECT_EQ(notifications_, 2);
}

// Which required steps a device still lacks: nothing done lists them all; a finished device of
// each kind lists none; a failed integration test or a serial never written is listed.
TEST_F(WorkflowProviderTest, UnfinishedStepsFollowTheDeviceTypesRequiredWork) {
    // Device selection is listed only while no type is chosen. Bootloader, label printing and
    // summary are not in the list although nothing has been done for them.
    EXPECT_EQ(provider_.unfinishedSteps(),
              (std::vector<S>{S::deviceSelection, S::serialNumber, S::firmwareUpload,
                              S::calibration, S::firmwareIntegrationTest}));
    struct Case {
        DeviceType type;
        std::vector<S> required;
    };
    // Plate needs all four steps, cable no integration test, the wireless module no calibration
    // either, and a device that is not ours needs nothing.
    for (const Case& c :
         {Case{DeviceType::plate,
               {S::serialNumber, S::firmwareUpload, S::calibration, S::firmwareIntegrationTest}},
          Case{DeviceType::cable, {S::serialNumber, S::firmwareUpload, S::calibration}},
          Case{DeviceType::bleHub, {S::serialNumber, S::firmwareUpload}},
          Case{DeviceType::notOurDevice, {}}}) {
        provider_.reset();
        provider_.setDeviceType(c.type);
        EXPECT_EQ(provider_.unfinishedSteps(), c.required) << name(c.type);
        // The same cable serial serves all four types, because neither setter compares a serial
        // with the type. Typed but not written, it leaves the serial step unfinished.
        provider_.setSerialNumber("CABLE-R6B1-0125-0001");
        // A failed test reads the same in this list as one that never ran, and for a type that
        // does not require the test it adds nothing.
        provider_.setFirmwareIntegrationTestPassed(false);
        EXPECT_EQ(provider_.unfinishedSteps(), c.required) << name(c.type);
        provider_.setSerialNumberProgrammed("CABLE-R6B1-0125-0001");
        provider_.setFirmwareUploaded(true);
        provider_.setCalibrationCompleted(true);
        provider_.setFirmwareIntegrationTestPassed(true);
        EXPECT_TRUE(provider_.unfinishedSteps().empty()) << name(c.type);
    }
    provider_.reset();
    provider_.setDeviceType(DeviceType::groin);
    // Reporting a written serial is enough by itself; it need not be typed into the field first.
    provider_.setSerialNumberProgrammed("GR-R040125-0001");
    provider_.setFirmwareUploaded(true);
    provider_.setCalibrationCompleted(true);
    // Whether the test ran is kept apart from whether it passed, so a failed run can be told from
    // a missing one.
    EXPECT_FALSE(provider_.firmwareIntegrationTestRan());
    provider_.setFirmwareIntegrationTestPassed(false);
    EXPECT_TRUE(provider_.firmwareIntegrationTestRan());
    EXPECT_EQ(provider_.unfinishedSteps(), std::vector<S>{S::firmwareIntegrationTest});
}

// A step whose last attempt failed, was skipped or was changed is unfinished again, although
// the sidebar keeps the mark of an earlier success (firmware, calibration, label). Work done
// for one serial or device type says nothing about another: a new serial or type leaves every
// step that was done for the old one unfinished.
TEST_F(WorkflowProviderTest, UnfinishedStepsFollowEachStepsLastAttempt) {
    const std::vector<S> allWork{S::serialNumber, S::firmwareUpload, S::calibration,
                                 S::firmwareIntegrationTest};
    struct Case {
        const char* name;
        std::function<void()> undo;
        S step;
        bool markStays;
        std::vector<S> unfinished;
    };
    // Each case breaks one thing on a finished plate. Rewriting the same serial without success
    // touches the serial step alone, since the other work was done for that serial. Writing serial
    // 0002 finishes the serial step but leaves the other three open. Changing to groin opens all
    // four, because the plate's serial is dropped too.
    const Case cases[] = {
        {"upload failed",
         [this] { provider_.setFirmwareUploaded(false); },
         S::firmwareUpload,
         true,
         {S::firmwareUpload}},
        {"reflashed, not verified",
         [this] {
             // The ticket is taken when the lambda runs, so it stands for the device now in the
             // workflow and the outcome counts at once.
             provider_.setFirmwareUploadNotVerified("no verified write", provider_.attemptTicket());
         },
         S::firmwareUpload,
         true,
         {S::firmwareUpload}},
        {"calibration skipped",
         [this] { provider_.setCalibrationCompleted(false); },
         S::calibration,
         true,
         {S::calibration}},
        {"test failed",
         [this] { provider_.setFirmwareIntegrationTestPassed(false); },
         S::firmwareIntegrationTest,
         false,
         {S::firmwareIntegrationTest}},
        {"test could not run",
         [this] {
             // A test that could not start is recorded as an attempt without success, and the mark
             // goes just as it does after a failed run.
             provider_.setFirmwareIntegrationTestResult(
                 FirmwareIntegrationTestResult::notRun(
                     QStringLiteral("Script not found at: /t.py")),
                 provider_.attemptTicket());
         },
         S::firmwareIntegrationTest,
         false,
         {S::firmwareIntegrationTest}},
        {"test cancelled",
         [this] {
             provider_.setFirmwareIntegrationTestResult(
                 FirmwareIntegrationTestResult::cancelledRun(), provider_.attemptTicket());
         },
         S::firmwareIntegrationTest,
         false,
         {S::firmwareIntegrationTest}},
        {"serial changed", [this] { provider_.setSerialNumber("PL-R070125-0002"); },
         S::serialNumber, false, allWork},
        {"serial rewritten, not verified",
         [this] { provider_.setSerialNumberNotVerified("PL-R070125-0001", "no SUCCESS!"); },
         S::serialNumber,
         true,
         {S::serialNumber}},
        {"serial rewrite failed",
         [this] { provider_.setSerialNumberProgrammingFailed("PL-R070125-0001"); },
         S::serialNumber,
         true,
         {S::serialNumber}},
        {"another serial programmed",
         [this] { provider_.setSerialNumberProgrammed("PL-R070125-0002"); },
         S::calibration,
         true,
         {S::firmwareUpload, S::calibration, S::firmwareIntegrationTest}},
        {"another device type", [this] { provider_.setDeviceType(DeviceType::groin); },
         S::firmwareUpload, true, allWork},
    };
    for (const Case& c : cases) {
        provider_.reset();
        provider_.setDeviceType(DeviceType::plate);
        provider_.setSerialNumberProgrammed("PL-R070125-0001");
        provider_.setFirmwareUploaded(true);
        provider_.setCalibrationCompleted(true);
        provider_.setLabelPrinted(true);
        provider_.setFirmwareIntegrationTestPassed(true);
        // If the plate were not finished at this point, the comparison below would prove nothing
        // about the undo step, so the test stops here.
        ASSERT_TRUE(provider_.unfinishedSteps().empty()) << c.name;
        c.undo();
        EXPECT_EQ(provider_.unfinishedSteps(), c.unfinished) << c.name;
        EXPECT_FALSE(provider_.lastAttemptSucceeded(c.step)) << c.name;
        // The mark may stay although the last attempt failed: after a failed upload it is still
        // set, after a failed integration test it is not.
        EXPECT_EQ(provider_.isStepCompleted(c.step), c.markStays) << c.name;
        // The label was printed for the first serial and type only.
        EXPECT_EQ(provider_.labelPrinted(),
                  c.unfinished != allWork && std::string(c.name) != "another serial programmed")
            << c.name;
    }
}

// "Configure another device" starts again: nothing of the board before counts for the next
// one, also when it is of the same type and the operator types the same serial. A serial
// written in the run before is only proposed, its write and every step's attempt and mark are
// gone, and the choices of the run are back to none.
TEST_F(WorkflowProviderTest, StartingAgainLeavesNothingOfTheBoardBefore) {
    const std::string serial = "PL-R070125-0001";
    provider_.setDeviceType(DeviceType::plate);
    provider_.setSelectedColor("Grey");
    provider_.setComPort("/dev/ttyUSB0");
    provider_.setSerialNumberProgrammed(serial);
    provider_.setFirmwareUploaded(true);
    provider_.setCalibrationCompleted(true);
    provider_.setLabelPrinted(true);
    provider_.setFirmwareIntegrationTestPassed(true);
    provider_.goToStep(S::summary);
    provider_.setError("old error");
    // These two make certain that there is something to lose before the reset.
    ASSERT_TRUE(provider_.serialNumberWritten());
    ASSERT_TRUE(provider_.unfinishedSteps().empty());

    notifications_ = 0;
    provider_.reset();
    // Resetting clears many fields but notifies once, not once for each field.
    EXPECT_EQ(notifications_, 1);
    EXPECT_EQ(provider_.currentStep(), S::deviceSelection);
    EXPECT_EQ(provider_.visitedSteps(), std::vector<S>{S::deviceSelection});
    EXPECT_TRUE(provider_.completedSteps().empty());
    EXPECT_FALSE(provider_.deviceType());
    EXPECT_FALSE(provider_.serialNumber());
    EXPECT_FALSE(provider_.programmedSerialNumber());
    EXPECT_FALSE(provider_.comPort());
    EXPECT_FALSE(provider_.selectedColor());
    EXPECT_FALSE(provider_.errorMessage());

    // The next board, of the same type, with the same serial typed in.
    provider_.setDeviceType(DeviceType::plate);
    provider_.setSerialNumber(serial);
    // If the reset had kept the written serial, typing the same text would match it and the step
    // would count as done.
    EXPECT_FALSE(provider_.serialNumberWritten());
    EXPECT_FALSE(provider_.isStepCompleted(S::serialNumber));
    // An empty optional means that no attempt is known, which is different from an attempt that
    // failed. Label printing is checked here because the list of unfinished steps does not include
    // it.
    for (S step : {S::serialNumber, S::firmwareUpload, S::calibration, S::labelPrinting,
                   S::firmwareIntegrationTest})
        EXPECT_FALSE(provider_.lastAttempt(step)) << toString(step);
    EXPECT_FALSE(provider_.firmwareUploaded());
    EXPECT_FALSE(provider_.calibrationCompleted());
    EXPECT_FALSE(provider_.labelPrinted());
    EXPECT_FALSE(provider_.firmwareIntegrationTestPassed());
    EXPECT_EQ(provider_.unfinishedSteps(),
              (std::vector<S>{S::serialNumber, S::firmwareUpload, S::calibration,
                              S::firmwareIntegrationTest}));
}

// A serial names its device type: choosing another type drops a serial of the old one (so no
// step writes, records or prints it for the new device) and keeps one of the new type. The
// sidebar keeps its marks.
TEST_F(WorkflowProviderTest, AnotherDeviceTypeDropsASerialThatIsNotOfIt) {
    struct Case {
        DeviceType first;
        std::string serial;
        DeviceType chosen;
        std::optional<std::string> kept;
    };
    // "MY-OWN-TEXT" is dropped even though plate is chosen again, so the check looks at the
    // serial's form and not at whether the type changed. In the last case a cable serial held
    // under groin fits the newly chosen cable and is kept.
    const Case cases[] = {
        {DeviceType::cable, "CABLE-R6B1-0125-0001", DeviceType::bleHub, std::nullopt},
        {DeviceType::bleHub, "BRIDGE-R2B1-0125-0001", DeviceType::cable, std::nullopt},
        {DeviceType::cable, "CABLE-R6B1-0125-0001", DeviceType::groin, std::nullopt},
        {DeviceType::plate, "PL-R070125-0001", DeviceType::notOurDevice, std::nullopt},
        {DeviceType::plate, "MY-OWN-TEXT", DeviceType::plate, std::nullopt},
        {DeviceType::plate, "PLATE-R5B1-0125-0001", DeviceType::plate, "PLATE-R5B1-0125-0001"},
        {DeviceType::groin, "GR-R040125-0001", DeviceType::groin, "GR-R040125-0001"},
        {DeviceType::groin, "CABLE-R6B1-0125-0001", DeviceType::cable, "CABLE-R6B1-0125-0001"},
    };
    for (const Case& c : cases) {
        // The local variable hides the function of the same name, hence the vg:: in front of the
        // call.
        const std::string name = c.serial + " to " + vg::name(c.chosen);
        provider_.reset();
        provider_.setDeviceType(c.first);
        provider_.setSerialNumberProgrammed(c.serial);
        provider_.setDeviceType(c.chosen);
        EXPECT_EQ(provider_.serialNumber(), c.kept) << name;
        // Dropping the serial through a change of type leaves the mark, whereas editing the field
        // to another serial takes it back.
        EXPECT_TRUE(provider_.isStepCompleted(S::serialNumber)) << name;
        // A kept serial is not enough: the attempt counts for type and serial together. In the
        // last case the cable serial stays, but it was written under groin, so for cable there is
        // no success.
        EXPECT_EQ(provider_.lastAttemptSucceeded(S::serialNumber),
                  c.kept.has_value() && c.first == c.chosen)
            << name;
    }
    // An empty field names nothing to drop.
    provider_.setSerialNumber("");
    provider_.setDeviceType(DeviceType::groin);
    EXPECT_EQ(provider_.serialNumber(), "");
}

// A serial with blanks at either end is the same serial: the workflow holds it trimmed, so
// the outcome of writing it counts for it.
TEST_F(WorkflowProviderTest, ASerialIsHeldWithoutBlanksAtItsEnds) {
    provider_.setDeviceType(DeviceType::cable);
    provider_.setSerialNumber(" CABLE-R6B1-0125-0001\t ");
    EXPECT_EQ(provider_.serialNumber(), "CABLE-R6B1-0125-0001");
    // The failure is reported with the trimmed text. It is found below only because the field
    // holds exactly the same text.
    provider_.setSerialNumberProgrammingFailed("CABLE-R6B1-0125-0001");
    ASSERT_TRUE(provider_.lastAttempt(S::serialNumber).has_value());
    EXPECT_FALSE(provider_.lastAttempt(S::serialNumber)->succeeded());
}

// An outcome that arrives after the operator chose another device type counts for the type and
// serial its attempt was started for, not for the device now in the workflow; the sidebar's
// marks are set as ever.
TEST_F(WorkflowProviderTest, AnOutcomeCountsForTheDeviceItsAttemptStartedFor) {
    using Ticket = DeviceManufacturingWorkflowProvider::AttemptTicket;
    const std::string tenvo = "CABLE-R6B1-0125-0001";
    const std::string module = "BRIDGE-R2B1-0125-0001";
    struct Case {
        const char* name;
        S step;
        std::function<void(const Ticket&)> finish;
        bool succeeded;
    };
    // Each step appears with a success, and most also with outcomes that are not one, because both
    // kinds have to be filed under the ticket's device.
    const Case cases[] = {
        {"serial written", S::serialNumber,
         [this](const Ticket& t) { provider_.setSerialNumberProgrammed(t); }, true},
        {"serial not verified", S::serialNumber,
         [this](const Ticket& t) { provider_.setSerialNumberNotVerified(t, "no SUCCESS!"); },
         false},
        {"serial write failed", S::serialNumber,
         [this](const Ticket& t) { provider_.setSerialNumberProgrammingFailed(t); }, false},
        {"firmware uploaded", S::firmwareUpload,
         [this](const Ticket& t) { provider_.setFirmwareUploaded(true, t); }, true},
        {"firmware not verified", S::firmwareUpload,
         [this](const Ticket& t) { provider_.setFirmwareUploadNotVerified("no hash", t); }, false},
        {"label printed", S::labelPrinting,
         [this](const Ticket& t) { provider_.setLabelPrinted(true, t); }, true},
        {"test passed", S::firmwareIntegrationTest,
         [this](const Ticket& t) { provider_.setFirmwareIntegrationTestPassed(true, t); }, true},
        {"test could not run", S::firmwareIntegrationTest,
         [this](const Ticket& t) {
             provider_.setFirmwareIntegrationTestResult(
                 FirmwareIntegrationTestResult::notRun(QStringLiteral("no script")), t);
         },
         false},
        {"test cancelled", S::firmwareIntegrationTest,
         [this](const Ticket& t) {
             provider_.setFirmwareIntegrationTestResult(
                 FirmwareIntegrationTestResult::cancelledRun(), t);
         },
         false},
    };
    for (const Case& c : cases) {
        provider_.reset();
        provider_.setDeviceType(DeviceType::cable);
        provider_.setSerialNumber(tenvo);
        // The ticket fixes type and serial as they are now. Taken after the change below, it would
        // stand for the new device and the case would test nothing.
        const Ticket ticket = provider_.attemptTicket();
        provider_.setDeviceType(DeviceType::bleHub);
        // Choosing the new type has dropped the cable serial, so the new device gets its own.
        provider_.setSerialNumber(module);
        c.finish(ticket);
        // A late report of a written serial must not put the old serial back into the field.
        EXPECT_EQ(provider_.serialNumber(), module) << c.name;
        EXPECT_FALSE(provider_.lastAttempt(c.step).has_value()) << c.name;
        // Successful steps set their mark whichever device is shown. The serial step is the
        // exception, since its mark also needs the field to hold the written serial, and here the
        // field holds the other one.
        EXPECT_EQ(provider_.isStepCompleted(c.step), c.succeeded && c.step != S::serialNumber)
            << c.name;

        // Going back to the first type and serial brings the stored outcome into view again.
        provider_.setDeviceType(DeviceType::cable);
        provider_.setSerialNumber(tenvo);
        ASSERT_TRUE(provider_.lastAttempt(c.step).has_value()) << c.name;
        EXPECT_EQ(provider_.lastAttemptSucceeded(c.step), c.succeeded) << c.name;
        // The field matches the written serial once more, so the serial step now shows its mark
        // too. Outcomes without success set none.
        EXPECT_EQ(provider_.isStepCompleted(c.step), c.succeeded) << c.name;
    }
}

TEST_F(WorkflowProviderTest, CalibrationCheckOutcomes) {
    // With neither type nor serial the check answers false and leaves a message instead of
    // failing.
    EXPECT_EQ(finish(provider_.checkCalibrationInFirebase()).value, false);
    EXPECT_EQ(provider_.errorMessage(), "Serial number and device type must be set");

    // The wireless module needs no calibration: nothing is sent.
    provider_.setDeviceType(DeviceType::bleHub);
    provider_.setSerialNumber("");
    EXPECT_EQ(finish(provider_.checkCalibrationInFirebase()).value, true);
    EXPECT_TRUE(provider_.calibrationCompleted());
    EXPECT_TRUE(cloud_.calls().empty());

    provider_.reset();
    provider_.setDeviceType(DeviceType::plate);
    provider_.setSerialNumber("PL-R070125-0001");
    // Only a real boolean true counts as calibrated: the text "true" and an empty object are both
    // refused. The reply's message is shown if there is one, otherwise a default text. A message
    // that is not a text, such as 7, makes reading the reply fail, and that failure becomes the
    // error message.
    const std::pair<nlohmann::ordered_json, std::string> replies[] = {
        {{{"calibrated", false}, {"message", "No calibration on record"}},
         "No calibration on record"},
        {{{"calibrated", "true"}}, "Device not calibrated"},
        {nlohmann::ordered_json::object(), "Device not calibrated"},
        {{{"calibrated", false}, {"message", 7}},
         "Failed to check calibration: Exception: The reply's message is not a text: 7"},
    };
    for (const auto& [reply, error] : replies) {
        cloud_.replyNextCall(reply);
        EXPECT_EQ(finish(provider_.checkCalibrationInFirebase()).value, false);
        EXPECT_EQ(provider_.errorMessage(), error);
    }
    // A request that fails is turned into false and an error message in the same way; no exception
    // reaches the caller.
    cloud_.failNextCall("Request failed");
    EXPECT_EQ(finish(provider_.checkCalibrationInFirebase()).value, false);
    EXPECT_EQ(provider_.errorMessage(), "Failed to check calibration: Exception: Request failed");
    EXPECT_FALSE(provider_.calibrationCompleted());

    cloud_.replyNextCall({{"calibrated", true}});
    EXPECT_EQ(finish(provider_.checkCalibrationInFirebase()).value, true);
    EXPECT_TRUE(provider_.isStepCompleted(S::calibration));
    // The calls made for the replies above are recorded too, so the last one is taken. The ordered
    // JSON type keeps keys in the order they were inserted, which makes this text comparison
    // stable. Plate is sent under the name "stadex".
    EXPECT_EQ(cloud_.calls().back().data.dump(),
              R"({"serial_number":"PL-R070125-0001","device_type":"stadex"})");

    // A later check that fails takes the completion back; the sidebar keeps its mark.
    cloud_.replyNextCall({{"calibrated", false}});
    EXPECT_EQ(finish(provider_.checkCalibrationInFirebase()).value, false);
    EXPECT_FALSE(provider_.calibrationCompleted());
    EXPECT_TRUE(provider_.isStepCompleted(S::calibration));
}

// A reply belongs to the device it was asked for: when the serial changes while the check is
// on its way, a pass counts for the serial checked, not for the new one.
TEST_F(WorkflowProviderTest, ACalibrationReplyCountsForTheSerialItWasAskedFor) {
    provider_.setDeviceType(DeviceType::groin);
    provider_.setSerialNumber("GR-R040125-0001");
    // Holding comes before the check starts, so the reply cannot arrive until the serial has been
    // changed.
    cloud_.hold();
    cloud_.replyNextCall({{"calibrated", true}});
    test::TaskResult<bool> check(provider_.checkCalibrationInFirebase());
    provider_.setSerialNumber("GR-R040125-0002");
    cloud_.release();
    ASSERT_TRUE(check.isDone());
    // The task reports the answer for the serial it asked about, while the provider's own flag
    // speaks for the serial now in the field, and so the two differ.
    EXPECT_TRUE(check.value());
    EXPECT_FALSE(provider_.calibrationCompleted());
    provider_.setSerialNumber("GR-R040125-0001");
    // Typing the first serial back shows the stored pass without asking the cloud again.
    EXPECT_TRUE(provider_.calibrationCompleted());
}

TEST_F(WorkflowProviderTest, AReplyAfterTheDialogClosedChangesNothing) {
    // This provider is on the heap so that it can be destroyed in the middle of a check, while the
    // calibration service and the cloud of the fixture live on.
    auto provider = std::make_unique<DeviceManufacturingWorkflowProvider>(calibration_);
    provider->setDeviceType(DeviceType::groin);
    provider->setSerialNumber("GR-R040125-0001");
    cloud_.hold();
    test::TaskResult<bool> check(provider->checkCalibrationInFirebase());
    EXPECT_FALSE(check.isDone());
    // This is the reset of the unique_ptr, which destroys the provider, not the workflow's own
    // reset().
    provider.reset();
    cloud_.release();
    ASSERT_TRUE(check.isDone());
    // The waiting check still finishes, with false, and does so without the provider it was
    // started on.
    EXPECT_FALSE(check.value());
}

}  // namespace
}  // namespace vg
