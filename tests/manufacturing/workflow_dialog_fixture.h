#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "manufacturing/device_manufacturing_workflow_dialog.h"
#include "manufacturing/firmware_integration_test_step.h"
#include "manufacturing/navigation_buttons.h"
#include "manufacturing/programming_screen_fixture.h"
#include "manufacturing/step_content.h"
#include "manufacturing/stepper_sidebar.h"
#include "manufacturing/summary_step.h"
#include "manufacturing/workflow_confirmation.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/firmware_integration_test_runner.h"
#include "mfg_services/port_list_bridge_scanner.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "support/preferences_folder.h"
#include "widgets/dialog_barrier.h"

namespace vg::test {

// The workflow dialog opened through the window's own dialog host, over the programming
// screens' tools, simulated ports (with the bridge scanner that reads them), in-memory cloud
// (or a calibration service of the test's choice) and the recording label printer; with a
// firmware provider and an integration test runner when the test gives them.
class WorkflowDialogTest : public ProgrammingScreenTest {
  protected:
    WorkflowDialogTest() { window_->resize(1280, 720); }

    ~WorkflowDialogTest() override {
        host_->closeAllDialogs();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    DeviceManufacturingWorkflowDialog::Services services(CalibrationService& calibration) {
        DeviceManufacturingWorkflowDialog::Services services{
            {{runner_, *locator_, {}}, images_, clock_, *host_},
            ports_,
            calibration,
            *host_,
            clock_};
        services.scanner = &scanner_;
        services.serials = &serials_;
        services.serialRecords = &records_;
        services.firmware = firmware_;
        services.integrationTest = integrationTest_;
        services.labels = &labels_;
        services.connection = &connection_;
        services.connectionChanges = &connection_;
        return services;
    }

    // Opens the workflow as the administrator's menu entry does.
    DeviceManufacturingWorkflowDialog* open(CalibrationService* calibration = nullptr) {
        opening_ = std::make_unique<RunningTask<void>>(openDeviceManufacturingWorkflow(
            true, services(calibration ? *calibration : calibration_)));
        settle();
        return dialog();
    }

    DeviceManufacturingWorkflowDialog* dialog() const {
        return window_->findChild<DeviceManufacturingWorkflowDialog*>();
    }
    DeviceManufacturingWorkflowProvider& workflow() const { return dialog()->workflow(); }
    NavigationButtons& navigation() const { return *dialog()->navigation(); }
    bool isOpen() const {
        return host_->openDialogs().contains(
            QString::fromLatin1(DeviceManufacturingWorkflowDialog::dialogName));
    }

    // Lets queued work and removals finish; moves the clock past the cross-fade.
    void settle() {
        QCoreApplication::processEvents();
        clock_.advance(StepContent::fadeDuration + StepContent::fadeFrame);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }
    void clickSidebar(ManufacturingStep step) {
        click(dialog()->sidebar()->item(step));
        settle();
    }

    // The confirmation on top, if one is open.
    WorkflowConfirmation* confirmation() const {
        const auto all = window_->findChildren<WorkflowConfirmation*>();
        for (WorkflowConfirmation* question : all) {
            if (question->isVisible())
                return question;
        }
        return nullptr;
    }
    void answer(const char* button) {
        WorkflowConfirmation* question = confirmation();
        ASSERT_NE(question, nullptr);
        click(question->findChild<QPushButton*>(QString::fromLatin1(button)));
        settle();
    }
    // A click on the dimmed window beside the topmost dialog.
    void clickOutside() {
        const auto barriers = window_->findChildren<DialogBarrier*>();
        ASSERT_FALSE(barriers.isEmpty());
        DialogBarrier* top = barriers.back();
        for (DialogBarrier* barrier : barriers) {
            if (barrier->isVisible())
                top = barrier;
        }
        QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(5, 5));
        settle();
    }

    void windowScreenshot(const QString& name) {
        settle();
        saveScreenshot(window_->grab(), name);
    }

    // Opens the summary after `step` had succeeded once and its last attempt did not: the device
    // is unfinished, `listed` is the one missing or failed step, and the step's row (`row`,
    // `label`) reads `value`, not done, while the sidebar keeps the mark of the earlier success.
    void expectUnfinishedByItsLastAttempt(ManufacturingStep step, int row, const QString& label,
                                          const QString& value, const QString& listed) {
        clickSidebar(ManufacturingStep::summary);
        auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Incomplete"));
        EXPECT_EQ(summary->unfinishedTexts(), QStringList{listed});
        EXPECT_FALSE(summary->showsNextSteps());
        SummaryRow* shown = summary->rows().at(row);
        EXPECT_EQ(shown->label(), label);
        EXPECT_EQ(shown->value(), value);
        EXPECT_FALSE(shown->isOk());
        EXPECT_TRUE(dialog()->sidebar()->item(step)->isCompleted());
    }

    // Runs the integration test of an Adlox from its step, the script lying in its folder and
    // the tools as the test configured them; the step, once the run has started.
    FirmwareIntegrationTestStep* startAdloxIntegrationTest() {
        const QString scripts = root_.filePath("scripts");
        QDir().mkpath(scripts);
        QFile script(scripts + "/test_integration.py");
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("# stand-in\n");
        script.close();
        integrationTest_ = std::make_shared<FirmwareIntegrationTestRunner>(
            ManufacturingTools{runner_, *locator_}, scripts);
        open();
        workflow().setDeviceType(DeviceType::groin);
        clickSidebar(ManufacturingStep::firmwareIntegrationTest);
        auto* step = qobject_cast<FirmwareIntegrationTestStep*>(dialog()->content()->screen());
        EXPECT_NE(step, nullptr);
        if (step != nullptr)
            click(step->findChild<QPushButton*>(QStringLiteral("run_integration_test")));
        return step;
    }

    // The banner's text once it shows one; empty when none came.
    QString awaitBanner() {
        test::waitUntil([this] { return !navigation().errorText().isEmpty(); });
        return navigation().errorText();
    }

    std::unique_ptr<RunningTask<void>> opening_;
    PortListBridgeScanner scanner_{ports_};
    SerialNumberService serials_{cloud_, clock_};
    test::PreferencesFolder preferencesFolder_;
    SerialRecordKeeper records_{serials_, preferencesFolder_.preferences()};
    FirmwareUpdateProvider* firmware_ = nullptr;
    std::shared_ptr<FirmwareIntegrationTestRunner> integrationTest_;
    // No device is connected unless a test connects one.
    FakeConnection connection_;
};

}  // namespace vg::test
