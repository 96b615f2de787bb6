// The workflow's calibration step against vg-cloud on 127.0.0.1: the navigation bar's cloud
// check with the application's cloud-function caller, a reply held back to show the busy bar,
// Skip Calibration, and the wireless module that needs no check.
#include <gtest/gtest.h>

#include "manufacturing/dialog_header.h"
#include "manufacturing/workflow_dialog_fixture.h"
#include "mfg_services/rest_cloud_function_caller.h"
#include "support/account_rig.h"

namespace vg {
namespace {

using Step = ManufacturingStep;

// The application's caller, with calls held back on their way until the test lets them go.
class HeldCalls final : public CloudFunctionCaller {
  public:
    // Takes ownership of the wrapped caller; calls go on to it through callFunctionViaRest()
    // below.
    explicit HeldCalls(std::unique_ptr<CloudFunctionCaller> inner) : inner_(std::move(inner)) {}

    QCoro::Task<nlohmann::ordered_json> callFunctionViaRest(std::string functionName,
                                                            nlohmann::ordered_json data) override {
        // Counted before the gate, so a test that waits for received() == 1 knows the call has
        // arrived while its reply is still held back.
        ++received_;
        // Checked once, on arrival: a call that comes after release() passes straight through,
        // while one that is already waiting stays until its gate is completed.
        if (held_) {
            Completion<bool> gate;
            // The list gets a copy and this coroutine awaits the other, so the two copies have to
            // share one state for release() to wake the call.
            gates_.push_back(gate);
            co_await gate;
        }
        // Both arguments were taken by value and live in the coroutine while it waits; they are
        // moved on here, after the gate.
        QCoro::Task<nlohmann::ordered_json> call =
            inner_->callFunctionViaRest(std::move(functionName), std::move(data));
        nlohmann::ordered_json reply = co_await std::move(call);
        // Reached only when the inner call returned a reply; a call that throws leaves this count
        // behind received_.
        ++answered_;
        co_return reply;
    }

    void hold() { held_ = true; }
    void release() {
        // Cleared before the gates are completed, so that a call made by resumed code is not held
        // again.
        held_ = false;
        // std::exchange empties gates_ first and the loop runs over its own vector, so nothing
        // that a resumed call does to gates_ can disturb the iteration.
        for (Completion<bool>& gate : std::exchange(gates_, {}))
            gate.complete(true);
    }
    int received() const { return received_; }
    // Calls whose reply has come back.
    int answered() const { return answered_; }

  private:
    std::unique_ptr<CloudFunctionCaller> inner_;
    bool held_ = false;
    int received_ = 0;
    int answered_ = 0;
    std::vector<Completion<bool>> gates_;
};

class WorkflowCloudTest : public test::WorkflowDialogTest {
  protected:
    WorkflowCloudTest() {
        // Runs after the member initialisers, so cloudCalibration_ already exists and was given
        // rig_.auth() before anybody was signed in.
        rig_.signIn(QStringLiteral("admin@alpha.example"), QStringLiteral("admin-pass"));
    }

    CalibrationService makeService() {
        auto caller =
            std::make_unique<RestCloudFunctionCaller>(rig_.urls(), rig_.auth(), HttpClient(clock_),
                                                      RestCloudFunctionCaller::calibrationLog());
        auto held = std::make_unique<HeldCalls>(std::move(caller));
        // The plain pointer is taken before ownership moves into the service. It stays valid as
        // long as cloudCalibration_ keeps the caller.
        calls_ = held.get();
        return CalibrationService(std::move(held), clock_);
    }

    // The workflow on its calibration step for a device with a serial number.
    void openOnCalibration(DeviceType type, const std::string& serial) {
        // Passes the service built here, which replaces the fixture's in-memory one, so the step's
        // check goes through HeldCalls to the server.
        open(&cloudCalibration_);
        // The type goes in before the serial, because choosing another type drops a serial that
        // belongs to the one left.
        workflow().setDeviceType(type);
        workflow().setSerialNumber(serial);
        workflow().goToStep(Step::calibration);
        settle();
    }

    bool checkRunning() const { return navigation().isProcessing(); }

    test::AccountRig rig_{clock_, test::CloudServer::defaultSeed(),
                          test::AccountRig::Parts::sessionOnly};
    // Has to stand before cloudCalibration_: members are initialised in this order, and
    // makeService() uses rig_ and writes this pointer. Declared later, its nullptr initialiser
    // would wipe the pointer out again.
    HeldCalls* calls_ = nullptr;
    CalibrationService cloudCalibration_ = makeService();
};

TEST_F(WorkflowCloudTest, AnUncalibratedPlateKeepsTheStepWithTheServersMessage) {
    const std::string serial = "PLATE-R5B1-0825-0042";
    openOnCalibration(DeviceType::plate, serial);
    // Held before the click, so that the reply cannot come before the busy bar has been looked at.
    calls_->hold();
    click(navigation().nextButton());
    ASSERT_TRUE(test::waitUntil([this] { return calls_->received() == 1; }));
    // While the reply is held: Next and Skip wait, the spinner turns, Back and the sidebar work.
    EXPECT_TRUE(checkRunning());
    EXPECT_FALSE(navigation().nextButton()->isEnabled());
    EXPECT_FALSE(navigation().skipButton()->isEnabled());
    EXPECT_TRUE(navigation().spinner()->isVisible());
    EXPECT_TRUE(navigation().backButton()->isEnabled());
    EXPECT_TRUE(dialog()->sidebar()->item(Step::summary)->isEnabled());
    windowScreenshot(QStringLiteral("workflow_calibration_check_running"));

    calls_->release();
    ASSERT_TRUE(test::waitUntil([this] { return !checkRunning(); }));
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::calibration);
    EXPECT_FALSE(workflow().calibrationCompleted());
    EXPECT_TRUE(navigation().nextButton()->isEnabled());
    EXPECT_TRUE(navigation().skipButton()->isEnabled());
    EXPECT_FALSE(navigation().spinner()->isVisible());
    // Counted before the test itself asks below, which sends a second request for the same
    // function.
    EXPECT_EQ(rig_.requestsTo(QStringLiteral("get_device_calibration")), 1);

    // The banner holds what vg-cloud answers for that device.
    test::RunningTask<nlohmann::ordered_json> asked(
        cloudCalibration_.getDeviceCalibration(DeviceType::plate, serial));
    // The expected banner is fetched from the server instead of being written out here. The calls
    // are released by now, so this one passes at once; a reply without a message would give
    // "Device not calibrated".
    ASSERT_TRUE(asked.waitUntilDone());
    const std::string expected = asked.value().value("message", "Device not calibrated");
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(navigation().errorText(), QString::fromStdString(expected));
    windowScreenshot(QStringLiteral("workflow_calibration_not_calibrated"));
}

TEST_F(WorkflowCloudTest, ACheckThatEndsAfterTheOperatorLeftMovesNothing) {
    const std::string serial = "PLATE-R5B1-0825-0043";
    for (int channel = 0; channel < 4; ++channel) {
        // The four channels are recorded before hold(), or each would wait at its gate. They pass
        // through the same caller, so received() is already 4 when the check starts; that is why
        // this test waits for checkRunning() and not for a count of 1.
        test::RunningTask<void> recorded(cloudCalibration_.recordChannelCalibration(
            channel, DeviceType::plate, serial, 32768.0 + channel, 20011.0, 0.0));
        ASSERT_TRUE(recorded.waitUntilDone());
        ASSERT_FALSE(recorded.failed()) << recorded.errorText();
    }
    openOnCalibration(DeviceType::plate, serial);
    calls_->hold();
    click(navigation().nextButton());
    ASSERT_TRUE(test::waitUntil([this] { return checkRunning(); }));
    // Leaves the step while the check is held. The reply must still mark the calibration as
    // completed, but must not move the workflow on from the step that Back led to.
    click(navigation().backButton());
    settle();
    calls_->release();
    ASSERT_TRUE(test::waitUntil([this] { return !checkRunning(); }));
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::firmwareUpload);
    EXPECT_TRUE(workflow().calibrationCompleted());

    // Asked again from the calibration step, the calibrated plate moves on.
    workflow().goToStep(Step::calibration);
    settle();
    // release() ended the holding, so this second check runs through without a gate.
    click(navigation().nextButton());
    ASSERT_TRUE(test::waitUntil([this] { return !checkRunning(); }));
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::labelPrinting);
    EXPECT_TRUE(dialog()->sidebar()->item(Step::calibration)->isCompleted());
}

TEST_F(WorkflowCloudTest, AReplyAfterTheWorkflowClosedChangesNothing) {
    openOnCalibration(DeviceType::plate, "PLATE-R5B1-0825-0044");
    calls_->hold();
    click(navigation().nextButton());
    // The call must have arrived before the dialog is closed, or there would be no late reply to
    // test.
    ASSERT_TRUE(test::waitUntil([this] { return calls_->received() == 1; }));
    click(dialog()->header()->closeButton());
    settle();
    answer("confirmation_confirm");
    ASSERT_FALSE(isOpen());
    // Carries out the pending deletion, so that the dialog is destroyed and not merely closed when
    // the reply comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(dialog(), nullptr);

    calls_->release();
    // The reply reaches the caller, which outlives the workflow as the registry's does.
    EXPECT_TRUE(test::waitUntil([this] { return calls_->answered() == 1; }));
    settle();
    // One request in all: the held call was sent on after the close and was not repeated.
    EXPECT_EQ(rig_.requestsTo(QStringLiteral("get_device_calibration")), 1);
    EXPECT_TRUE(host_->openDialogs().isEmpty());
}

TEST_F(WorkflowCloudTest, SkipCalibrationAsksFirstAndMovesOnUncalibrated) {
    openOnCalibration(DeviceType::groin, "GROIN-R1B1-0825-0001");
    click(navigation().skipButton());
    settle();
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->findChild<QLabel*>(QStringLiteral("confirmation_title"))->text(),
              QStringLiteral("Skip Calibration?"));
    EXPECT_TRUE(confirmation()
                    ->findChild<QLabel*>(QStringLiteral("confirmation_message"))
                    ->text()
                    .startsWith(QStringLiteral("Are you sure you want to skip calibration?\n\n")));
    windowScreenshot(QStringLiteral("workflow_skip_calibration"));
    // Cancel and a click beside the question both leave the step as it is; only the confirming
    // button moves on.
    answer("confirmation_cancel");
    EXPECT_EQ(workflow().currentStep(), Step::calibration);

    click(navigation().skipButton());
    settle();
    clickOutside();
    EXPECT_EQ(workflow().currentStep(), Step::calibration);

    click(navigation().skipButton());
    settle();
    answer("confirmation_confirm");
    EXPECT_EQ(workflow().currentStep(), Step::labelPrinting);
    EXPECT_FALSE(workflow().calibrationCompleted());
    EXPECT_FALSE(dialog()->sidebar()->item(Step::calibration)->isCompleted());
    // Three questions and a skip have passed, and none of them asked the cloud.
    EXPECT_EQ(calls_->received(), 0);
}

TEST_F(WorkflowCloudTest, AWirelessModuleMovesOnAtOnceWithoutAskingTheCloud) {
    openOnCalibration(DeviceType::bleHub, "BR-R1B1-0825-0001");
    // Taken as a baseline, so that the comparison below concerns this click alone.
    const int before = rig_.requestsTo(QStringLiteral("get_device_calibration"));
    click(navigation().nextButton());
    // settle() waits for no reply, so the step has to move on without one.
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::labelPrinting);
    EXPECT_TRUE(workflow().calibrationCompleted());
    EXPECT_TRUE(dialog()->sidebar()->item(Step::calibration)->isCompleted());
    EXPECT_FALSE(checkRunning());
    EXPECT_EQ(calls_->received(), 0);
    EXPECT_EQ(rig_.requestsTo(QStringLiteral("get_device_calibration")), before);
}

}  // namespace
}  // namespace vg
