// The manufacturing workflow dialog offscreen, opened through the window's dialog host: its
// size, the sidebar, the navigation bar, the exit confirmation, the cross-fade between step
// screens, and the device selection, calibration and summary steps.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QToolButton>

#include "calibration/calibration_tab.h"
#include "manufacturing/calibration_step.h"
#include "manufacturing/device_selection_step.h"
#include "manufacturing/dialog_header.h"
#include "manufacturing/not_applicable_layer.h"
#include "manufacturing/scan_outcome_line.h"
#include "manufacturing/summary_step.h"
#include "manufacturing/workflow_dialog_fixture.h"
#include "mfg_services/reference_plate_calibration_controller.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using Step = ManufacturingStep;
using test::WorkflowDialogTest;

TEST(WorkflowDialogSize, TakesNinetyFivePercentAndKeepsFortyFromEveryEdge) {
    struct Case {
        QSize window;
        QSize dialog;
    };
    for (const Case& c : {Case{{1280, 720}, {1200, 640}}, Case{{2000, 1200}, {1900, 1120}},
                          Case{{1920, 1080}, {1824, 1000}}, Case{{60, 50}, {0, 0}}}) {
        EXPECT_EQ(DeviceManufacturingWorkflowDialog::sizeFor(c.window), c.dialog)
            << c.window.width();
    }
}

TEST_F(WorkflowDialogTest, OpensOverTheWindowAndAClickOutsideKeepsIt) {
    DeviceManufacturingWorkflowDialog* shown = open();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->size(), QSize(1200, 640));
    EXPECT_EQ(shown->sidebar()->width(), StepperSidebar::sidebarWidth);
    EXPECT_EQ(shown->grab().toImage().pixelColor(shown->width() / 2, 2), QColor(0x354150));
    windowScreenshot(QStringLiteral("workflow_device_selection"));

    clickOutside();
    EXPECT_TRUE(isOpen());
    window_->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog()->size(), QSize(920, 520));
}

TEST_F(WorkflowDialogTest, RefusesAnyoneWhoIsNotAnAdministrator) {
    test::RunningTask<void> refused(openDeviceManufacturingWorkflow(false, services(calibration_)));
    ASSERT_TRUE(refused.waitUntilDone());
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(isOpen());
}

TEST_F(WorkflowDialogTest, BackIsDisabledFirstAndCompleteOnTheSummaryClosesTheWorkflow) {
    open();
    EXPECT_FALSE(navigation().backButton()->isEnabled());
    EXPECT_FALSE(navigation().nextButton()->isEnabled());  // no device type yet
    EXPECT_EQ(navigation().backButton()->text(), QStringLiteral("Previous"));
    EXPECT_TRUE(navigation().skipButton()->isHidden());

    click(dialog()->content()->screen()->findChild<DeviceTypeCard*>(
        QStringLiteral("device_card_stadex")));
    ASSERT_TRUE(navigation().nextButton()->isEnabled());
    click(navigation().nextButton());
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::bootloader);
    EXPECT_TRUE(navigation().backButton()->isEnabled());
    click(navigation().backButton());
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::deviceSelection);

    clickSidebar(Step::summary);
    EXPECT_EQ(navigation().nextButton()->text(), QStringLiteral("Complete"));
    EXPECT_TRUE(navigation().nextButton()->isEnabled());
    click(navigation().nextButton());
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(opening_->waitUntilDone());
}

// The colour inside an entry's circle, beside its number or check mark.
QColor circleColour(StepItem* item) {
    auto* circle = item->findChild<QLabel*>(QStringLiteral("step_circle"));
    const QImage picture = item->grab().toImage();
    const QPoint inside = circle->geometry().center() + QPoint(-circle->width() / 2 + 4, 0);
    return picture.pixelColor(inside);
}

TEST_F(WorkflowDialogTest, TheSidebarAndBannerShowTheirStatesInTheirColours) {
    open();
    workflow().setDeviceType(DeviceType::groin);
    workflow().goToStep(Step::bootloader);
    workflow().setError(std::string("Bootloader flashing failed"));
    settle();
    StepperSidebar* sidebar = dialog()->sidebar();
    EXPECT_TRUE(test::near(circleColour(sidebar->item(Step::deviceSelection)), QColor(0x8AF28E)));
    EXPECT_TRUE(test::near(circleColour(sidebar->item(Step::bootloader)), QColor(0x56CEF0)));
    const QColor idle = circleColour(sidebar->item(Step::summary));
    EXPECT_FALSE(test::near(idle, QColor(0x8AF28E)));
    EXPECT_FALSE(test::near(idle, QColor(0x56CEF0)));
    auto* text =
        navigation().errorBanner()->findChild<QLabel*>(QStringLiteral("workflow_error_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->styleSheet().contains(QStringLiteral("#f07e7e")))
        << text->styleSheet().toStdString();
}

TEST_F(WorkflowDialogTest, SidebarListsTheStepsAndTheSummaryShowsARunWithNothingDone) {
    open();
    QStringList labels;
    for (Step step : allManufacturingSteps)
        labels << dialog()->sidebar()->item(step)->label();
    EXPECT_EQ(labels, (QStringList{"Device Type", "Bootloader", "Serial Number", "Firmware",
                                   "Calibration", "Print Label", "Firmware Test", "Summary"}));
    EXPECT_TRUE(dialog()->sidebar()->item(Step::deviceSelection)->isCurrent());
    EXPECT_EQ(dialog()->sidebar()->item(Step::bootloader)->circleText(), QStringLiteral("2"));

    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    QStringList values;
    QList<bool> checks;
    for (SummaryRow* row : summary->rows()) {
        values << row->value();
        checks << (row->findChild<QLabel*>(QStringLiteral("summary_check")) != nullptr);
    }
    EXPECT_EQ(values, (QStringList{"Not selected", "Not set", "Not selected", "Not uploaded",
                                   "Not completed", "Skipped", "Not run"}));
    // No check mark beside a device type nobody chose.
    EXPECT_EQ(checks, (QList<bool>{false, false, false, false, false, true, false}));
    // Nothing was done: nothing is reported finished.
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Incomplete"));
    EXPECT_FALSE(summary->subtitleText().contains(QStringLiteral("successfully")));
    EXPECT_FALSE(summary->showsNextSteps());
    EXPECT_EQ(summary->unfinishedTexts().size(), 5);
    EXPECT_TRUE(dialog()->sidebar()->item(Step::summary)->isCurrent());
    windowScreenshot(QStringLiteral("workflow_summary_nothing_done"));
}

TEST_F(WorkflowDialogTest, EveryNavigationClearsTheErrorBanner) {
    open();
    workflow().setDeviceType(DeviceType::plate);
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"next", [this] { click(navigation().nextButton()); }},
        {"back", [this] { click(navigation().backButton()); }},
        {"sidebar", [this] { click(dialog()->sidebar()->item(Step::firmwareUpload)); }},
    };
    for (const auto& [name, move] : moves) {
        workflow().setError(std::string("Bootloader flashing failed"));
        QCoreApplication::processEvents();
        EXPECT_EQ(navigation().errorText(), QStringLiteral("Bootloader flashing failed")) << name;
        if (std::string(name) == "next")
            windowScreenshot(QStringLiteral("workflow_error_banner"));
        move();
        settle();
        EXPECT_TRUE(navigation().errorBanner()->isHidden()) << name;
        EXPECT_FALSE(workflow().errorMessage().has_value()) << name;
    }
}

TEST_F(WorkflowDialogTest, TheExitConfirmationKeepsTheRunUnlessExitIsChosen) {
    open();
    workflow().setDeviceType(DeviceType::cable);
    workflow().goToStep(Step::serialNumber);
    settle();

    click(dialog()->header()->closeButton());
    settle();
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(confirmation()->findChild<QLabel*>(QStringLiteral("confirmation_title"))->text(),
              QStringLiteral("Exit Workflow?"));
    EXPECT_EQ(confirmation()->findChild<QLabel*>(QStringLiteral("confirmation_message"))->text(),
              QStringLiteral("Are you sure you want to exit? Your progress will be lost."));
    windowScreenshot(QStringLiteral("workflow_exit_confirmation"));
    answer("confirmation_cancel");
    EXPECT_EQ(confirmation(), nullptr);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(workflow().currentStep(), Step::serialNumber);

    click(dialog()->header()->closeButton());
    settle();
    ASSERT_NE(confirmation(), nullptr);
    clickOutside();
    EXPECT_EQ(confirmation(), nullptr);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(workflow().deviceType(), DeviceType::cable);

    click(dialog()->header()->closeButton());
    settle();
    answer("confirmation_confirm");
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(WorkflowDialogTest, EveryOpeningStartsAFreshRun) {
    open();
    QPointer<DeviceManufacturingWorkflowProvider> first = &workflow();
    workflow().setDeviceType(DeviceType::nordic);
    workflow().goToStep(Step::calibration);
    settle();
    click(dialog()->header()->closeButton());
    settle();
    answer("confirmation_confirm");
    ASSERT_FALSE(isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    open();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(workflow().currentStep(), Step::deviceSelection);
    EXPECT_FALSE(workflow().deviceType().has_value());
    EXPECT_FALSE(dialog()->sidebar()->item(Step::deviceSelection)->isCompleted());
}

// Every step's screen keeps clear of the sidebar and of the dialog's edge.
TEST_F(WorkflowDialogTest, EveryStepScreenLiesInsideThePanelsMargin) {
    open();
    workflow().setDeviceType(DeviceType::plate);
    for (const ManufacturingStep step : allManufacturingSteps) {
        SCOPED_TRACE(static_cast<int>(step));
        workflow().goToStep(step);
        settle();
        clock_.advance(StepContent::fadeDuration);
        settle();
        StepContent* content = dialog()->content();
        QWidget* screen = content->screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(content->rect().adjusted(16, 16, -16, -16).contains(screen->geometry()))
            << screen->geometry().x() << "," << screen->geometry().y() << " " << screen->width()
            << "x" << screen->height() << " in " << content->width() << "x" << content->height();
        if (step == ManufacturingStep::serialNumber || step == ManufacturingStep::bootloader)
            saveScreenshot(window_->grab(), step == ManufacturingStep::bootloader
                                                ? QStringLiteral("workflow_bootloader_margins")
                                                : QStringLiteral("workflow_serial_margins"));
    }
}

TEST_F(WorkflowDialogTest, StepScreensAreBuiltAnewOnEveryVisitAndCrossFade) {
    open();
    QPointer<QWidget> first = dialog()->content()->screen();
    workflow().setDeviceType(DeviceType::plate);
    click(navigation().nextButton());
    // The old screen's picture fades out over 300 ms on the clock.
    ASSERT_TRUE(dialog()->content()->isFading());
    EXPECT_DOUBLE_EQ(dialog()->content()->fadeOpacity(), 1.0);
    clock_.advance(160ms);
    EXPECT_TRUE(dialog()->content()->isFading());
    EXPECT_NEAR(dialog()->content()->fadeOpacity(), 1.0 - 160.0 / 300.0, 0.06);
    saveScreenshot(window_->grab(), QStringLiteral("workflow_cross_fade"));
    clock_.advance(160ms);
    EXPECT_FALSE(dialog()->content()->isFading());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    click(navigation().backButton());
    settle();
    EXPECT_NE(dialog()->content()->screen(), nullptr);
    EXPECT_EQ(qobject_cast<DeviceSelectionStep*>(dialog()->content()->screen())
                  ->card(QStringLiteral("Stadex"))
                  ->isSelected(),
              true);
}

TEST_F(WorkflowDialogTest, DeviceCardsFollowTheChosenTypeAndKeepAPlatesColour) {
    open();
    auto* step = qobject_cast<DeviceSelectionStep*>(dialog()->content()->screen());
    ASSERT_NE(step, nullptr);
    QStringList names;
    for (const DeviceSelectionStep::Card& card : DeviceSelectionStep::cards) {
        DeviceTypeCard* tile = step->card(QString::fromLatin1(card.name));
        names << tile->name();
        EXPECT_EQ(tile->size(), QSize(140, 140));
        EXPECT_FALSE(tile->isSelected());
    }
    EXPECT_EQ(names, (QStringList{"Stadex", "Adlox", "Harnex", "Tenvo", "VG Wireless"}));

    click(step->card(QStringLiteral("Stadex")));
    workflow().setSelectedColor(std::string("Blue"));
    click(step->card(QStringLiteral("Stadex")));
    EXPECT_EQ(workflow().selectedColor(), std::optional<std::string>("Blue"));
    EXPECT_TRUE(step->card(QStringLiteral("Stadex"))->isSelected());
    windowScreenshot(QStringLiteral("workflow_device_selected"));

    click(step->card(QStringLiteral("Tenvo")));
    EXPECT_EQ(workflow().deviceType(), DeviceType::cable);
    EXPECT_FALSE(workflow().selectedColor().has_value());
    for (const DeviceSelectionStep::Card& card : DeviceSelectionStep::cards)
        EXPECT_EQ(step->card(QString::fromLatin1(card.name))->isSelected(),
                  card.type == DeviceType::cable)
            << card.name;
    EXPECT_TRUE(dialog()->sidebar()->item(Step::deviceSelection)->isCompleted());
}

TEST(SummaryStepText, FormatsDatesAndNamesDevices) {
    EXPECT_EQ(SummaryStep::formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7))),
              QStringLiteral("2024-03-05 09:07"));
    EXPECT_EQ(SummaryStep::formatDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("2025-12-31 23:59"));
    EXPECT_EQ(SummaryStep::getDeviceName(std::nullopt), QStringLiteral("Not selected"));
    EXPECT_EQ(SummaryStep::getDeviceName(DeviceType::bleHub), QStringLiteral("Wireless Module"));
    EXPECT_EQ(SummaryStep::getDeviceName(DeviceType::plate), QStringLiteral("Stadex"));
}

TEST_F(WorkflowDialogTest, ConfigureAnotherDeviceStartsOverWithEveryMarkCleared) {
    open();
    workflow().setDeviceType(DeviceType::plate);
    workflow().setSerialNumber("PLATE-R5B1-0825-0003");
    workflow().setComPort(std::string("/dev/ttyUSB0"));
    workflow().setFirmwareUploaded(true);
    workflow().setCalibrationCompleted(true);
    workflow().setLabelPrinted(true);
    workflow().goToStep(Step::summary);
    settle();
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    QStringList values;
    for (SummaryRow* row : summary->rows())
        values << row->value();
    EXPECT_EQ(values, (QStringList{"Stadex", "PLATE-R5B1-0825-0003", "/dev/ttyUSB0",
                                   "Installed", "Completed", "Printed", "Not run"}));

    EXPECT_EQ(summary->configureAnotherButton()->text(),
              QStringLiteral("Configure Another Device"));
    click(summary->configureAnotherButton());
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::deviceSelection);
    auto* selection = qobject_cast<DeviceSelectionStep*>(dialog()->content()->screen());
    ASSERT_NE(selection, nullptr);
    for (const DeviceSelectionStep::Card& card : DeviceSelectionStep::cards)
        EXPECT_FALSE(selection->card(QString::fromLatin1(card.name))->isSelected());
    for (Step step : allManufacturingSteps) {
        EXPECT_FALSE(dialog()->sidebar()->item(step)->isCompleted()) << toString(step);
        EXPECT_NE(dialog()->sidebar()->item(step)->circleText(), QStringLiteral("✓"));
    }
    EXPECT_TRUE(isOpen());
}

// A run whose required work failed or was skipped is not reported as finished: the summary
// names what is missing, and the firmware test's outcome is listed. Once everything is done,
// the summary is the finished device's.
TEST_F(WorkflowDialogTest, TheSummaryReportsAFinishedDeviceOnlyWhenItsRequiredStepsSucceeded) {
    open();
    workflow().setDeviceType(DeviceType::plate);
    workflow().setSerialNumber("PL-R071226-0001");  // "Auto Generate" alone: nothing written
    workflow().setCalibrationCompleted(false);      // skipped
    workflow().setLabelPrinted(false);
    workflow().setFirmwareIntegrationTestPassed(false);
    workflow().goToStep(Step::summary);
    settle();
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(dialog()->sidebar()->item(Step::serialNumber)->isCompleted());
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Incomplete"));
    EXPECT_TRUE(summary->subtitleText().contains(QStringLiteral("not ready for use")));
    EXPECT_FALSE(summary->showsNextSteps());
    EXPECT_EQ(
        summary->unfinishedTexts(),
        (QStringList{"Serial Number: not programmed into the device", "Firmware: not uploaded",
                     "Calibration: not completed", "Firmware Test: failed"}));
    EXPECT_EQ(summary->rows().back()->label(), QStringLiteral("Firmware Test"));
    EXPECT_EQ(summary->rows().back()->value(), QStringLiteral("Failed"));
    EXPECT_FALSE(summary->rows().back()->isOk());
    windowScreenshot(QStringLiteral("workflow_summary_unfinished"));

    workflow().setSerialNumberProgrammed("PL-R071226-0001");
    workflow().setComPort(std::string("/dev/ttyUSB0"));
    workflow().setFirmwareUploaded(true);
    workflow().setCalibrationCompleted(true);
    workflow().setLabelPrinted(true);
    workflow().setFirmwareIntegrationTestPassed(true);
    settle();
    EXPECT_TRUE(dialog()->sidebar()->item(Step::serialNumber)->isCompleted());
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Complete"));
    EXPECT_EQ(summary->subtitleText(),
              QStringLiteral("Device has been successfully configured and is ready for use"));
    EXPECT_TRUE(summary->unfinishedTexts().isEmpty());
    EXPECT_TRUE(summary->showsNextSteps());
    EXPECT_EQ(summary->completedAtText(), QStringLiteral("2024-05-17 09:30"));
    EXPECT_EQ(summary->rows().back()->value(), QStringLiteral("Passed"));
    windowScreenshot(QStringLiteral("workflow_summary"));
}

TEST_F(WorkflowDialogTest, TheSummarysCloseButtonEndsTheWorkflowWithoutAsking) {
    open();
    workflow().goToStep(Step::summary);
    settle();
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->closeButton()->text(), QStringLiteral("Close"));
    click(summary->closeButton());
    settle();
    EXPECT_EQ(confirmation(), nullptr);
    EXPECT_FALSE(isOpen());
}

TEST_F(WorkflowDialogTest, APlateCalibratesOnTwoTabsWithItsOwnReferenceController) {
    open();
    workflow().setDeviceType(DeviceType::plate);
    workflow().setSerialNumber("PLATE-R5B1-0825-0003");
    clickSidebar(Step::calibration);
    auto* step = qobject_cast<CalibrationStep*>(dialog()->content()->screen());
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->tabs(), nullptr);
    EXPECT_EQ(step->tabs()->tabText(0), QStringLiteral("Reference plate"));
    EXPECT_EQ(step->tabs()->tabText(1), QStringLiteral("Per-foot"));
    EXPECT_EQ(step->tabs()->currentIndex(), 0);
    EXPECT_EQ(step->noCalibrationLayer(), nullptr);
    auto* holder = step->findChild<ReferencePlateCalibrationHolder*>();
    ASSERT_NE(holder, nullptr);
    QPointer<ReferencePlateCalibrationController> controller = holder->controller();
    ASSERT_FALSE(controller.isNull());
    EXPECT_FALSE(navigation().skipButton()->isHidden());
    // "Detect plates" is seen to run even when it finds what the first look found: the ring
    // shows for a moment and the line gives the time of the new look.
    ScanOutcomeLine* outcome = holder->detectOutcome();
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->text(), "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
    // The screen's own first look shows no ring: an opened screen holds still.
    EXPECT_FALSE(outcome->isRunning());
    clock_.advance(std::chrono::seconds(2));
    auto* detect = holder->findChild<QToolButton*>(QStringLiteral("detect_plates_button"));
    ASSERT_NE(detect, nullptr);
    click(detect);
    EXPECT_TRUE(outcome->isRunning());
    EXPECT_EQ(outcome->text(), "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
    clock_.advance(ScanOutcomeLine::ringShownFor);
    EXPECT_FALSE(outcome->isRunning());
    windowScreenshot(QStringLiteral("workflow_calibration_plate"));
    step->tabs()->setCurrentIndex(1);
    windowScreenshot(QStringLiteral("workflow_calibration_per_foot"));

    clickSidebar(Step::labelPrinting);
    EXPECT_TRUE(controller.isNull());
}

TEST_F(WorkflowDialogTest, DevicesWithoutCalibrationShowALayerThatTakesEveryClick) {
    open();
    for (DeviceType type : {DeviceType::bleHub, DeviceType::cable}) {
        workflow().setDeviceType(type);
        clickSidebar(Step::calibration);
        auto* step = qobject_cast<CalibrationStep*>(dialog()->content()->screen());
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->tabs(), nullptr);
        EXPECT_NE(step->findChild<CalibrationTab*>(), nullptr);
        NotApplicableLayer* layer = step->noCalibrationLayer();
        if (type == DeviceType::cable) {
            EXPECT_EQ(layer, nullptr);
            continue;
        }
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->text(), QStringLiteral("Wireless Module does not require calibration."
                                                "\n\nYou can proceed to the next step."));
        settle();
        EXPECT_EQ(layer->geometry(), step->rect());
        EXPECT_EQ(step->childAt(step->rect().center()) == layer ||
                      layer->isAncestorOf(step->childAt(step->rect().center())),
                  true);
        windowScreenshot(QStringLiteral("workflow_calibration_not_required"));
        clickSidebar(Step::deviceSelection);
    }
}

}  // namespace
}  // namespace vg
