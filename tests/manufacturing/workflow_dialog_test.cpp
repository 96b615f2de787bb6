// The manufacturing workflow dialog offscreen, opened through the window's dialog host: its
// size, the sidebar, the navigation bar, the exit confirmation, the cross-fade between step
// screens, the device selection, calibration and summary steps, the summary after a later
// attempt failed, the failures the steps show and the port's name on this system.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

#include "calibration/calibration_tab.h"
#include "manufacturing/bootloader_step.h"
#include "manufacturing/calibration_step.h"
#include "manufacturing/device_selection_step.h"
#include "manufacturing/dialog_header.h"
#include "manufacturing/firmware_integration_test_step.h"
#include "manufacturing/firmware_upload_step.h"
#include "manufacturing/not_applicable_layer.h"
#include "manufacturing/scan_outcome_line.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/summary_step.h"
#include "manufacturing/workflow_dialog_fixture.h"
#include "mfg_services/esp32_programmer_factory.h"
#include "mfg_services/reference_plate_calibration_controller.h"
#include "mfg_services/stlink_tool.h"
#include "support/firmware_rig.h"
#include "widgets/overlay_snackbar.h"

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
    // The size is the smaller of 95 % of the window and the window less 80 pixels, taken
    // separately for width and height. For 1280x720 that is min(1216, 1200) by min(684, 640); for
    // 2000x1200 it is min(1900, 1920) by min(1140, 1120), where each side follows a different
    // limit. A 60x50 window would give negative sides, which become 0.
    for (const Case& c : {Case{{1280, 720}, {1200, 640}}, Case{{2000, 1200}, {1900, 1120}},
                          Case{{1920, 1080}, {1824, 1000}}, Case{{60, 50}, {0, 0}}}) {
        EXPECT_EQ(DeviceManufacturingWorkflowDialog::sizeFor(c.window), c.dialog)
            << c.window.width();
    }
}

TEST_F(WorkflowDialogTest, OpensOverTheWindowAndAClickOutsideKeepsIt) {
    DeviceManufacturingWorkflowDialog* shown = open();
    ASSERT_NE(shown, nullptr);
    // The fixture's window is 1280x720, the first case of the size test above.
    EXPECT_EQ(shown->size(), QSize(1200, 640));
    EXPECT_EQ(shown->sidebar()->width(), StepperSidebar::sidebarWidth);
    // Samples the middle of the top edge, two pixels down, to show that the dialog paints its own
    // background there.
    EXPECT_EQ(shown->grab().toImage().pixelColor(shown->width() / 2, 2), QColor(0x354150));
    windowScreenshot(QStringLiteral("workflow_device_selection"));

    clickOutside();
    EXPECT_TRUE(isOpen());
    // The open dialog has to follow its window: 1000x600 allows min(950, 920) by min(570, 520),
    // which is 920x520.
    window_->resize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog()->size(), QSize(920, 520));
}

TEST_F(WorkflowDialogTest, RefusesAnyoneWhoIsNotAnAdministrator) {
    // Called directly because open() passes true for the administrator. The task has to end by
    // itself here, whereas an accepted opening ends when its dialog closes.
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

    // The card is found by its object name, so the click goes through the widget as the operator's
    // would.
    click(dialog()->content()->screen()->findChild<DeviceTypeCard*>(
        QStringLiteral("device_card_stadex")));
    ASSERT_TRUE(navigation().nextButton()->isEnabled());
    // Next leads from the device selection to the bootloader step, and Back returns; both moves
    // are read from the provider, not from the screen.
    click(navigation().nextButton());
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::bootloader);
    EXPECT_TRUE(navigation().backButton()->isEnabled());
    click(navigation().backButton());
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::deviceSelection);

    // The sidebar reaches the summary directly, although none of the steps between has been done.
    clickSidebar(Step::summary);
    EXPECT_EQ(navigation().nextButton()->text(), QStringLiteral("Complete"));
    EXPECT_TRUE(navigation().nextButton()->isEnabled());
    // On the last step the same button ends the workflow, with no confirmation to answer.
    click(navigation().nextButton());
    settle();
    EXPECT_FALSE(isOpen());
    // The opening task spans the dialog's whole life, so it completes once the dialog has closed.
    EXPECT_TRUE(opening_->waitUntilDone());
}

// The colour inside an entry's circle, beside its number or check mark.
QColor circleColour(StepItem* item) {
    // The label's geometry is relative to its parent, so it fits the picture of the item as long
    // as the circle is a direct child of it.
    auto* circle = item->findChild<QLabel*>(QStringLiteral("step_circle"));
    const QImage picture = item->grab().toImage();
    // Moves from the centre to 4 pixels inside the left edge: a circle 32 pixels wide gives -32 /
    // 2 + 4 = -12. The text in the middle would otherwise be sampled instead of the fill.
    const QPoint inside = circle->geometry().center() + QPoint(-circle->width() / 2 + 4, 0);
    return picture.pixelColor(inside);
}

TEST_F(WorkflowDialogTest, TheSidebarAndBannerShowTheirStatesInTheirColours) {
    open();
    workflow().setDeviceType(DeviceType::groin);
    workflow().goToStep(Step::bootloader);
    // Set after the move, because navigation clears the banner.
    workflow().setError(std::string("Bootloader flashing failed"));
    settle();
    StepperSidebar* sidebar = dialog()->sidebar();
    // With a type chosen, the first entry is completed and the bootloader is the current one; each
    // has its own colour.
    EXPECT_TRUE(test::near(circleColour(sidebar->item(Step::deviceSelection)), QColor(0x8AF28E)));
    EXPECT_TRUE(test::near(circleColour(sidebar->item(Step::bootloader)), QColor(0x56CEF0)));
    // The summary is neither done nor current here, so its circle must show neither of the two
    // colours.
    const QColor idle = circleColour(sidebar->item(Step::summary));
    EXPECT_FALSE(test::near(idle, QColor(0x8AF28E)));
    EXPECT_FALSE(test::near(idle, QColor(0x56CEF0)));
    auto* text =
        navigation().errorBanner()->findChild<QLabel*>(QStringLiteral("workflow_error_text"));
    // The text colour is read from the style sheet and not from pixels, so the check does not
    // depend on how the glyphs are drawn.
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->styleSheet().contains(QStringLiteral("#f07e7e")))
        << text->styleSheet().toStdString();
}

TEST_F(WorkflowDialogTest, SidebarListsTheStepsAndTheSummaryShowsARunWithNothingDone) {
    open();
    QStringList labels;
    // Walks the steps in their own order, so the list below checks the order of the sidebar as
    // well as its words.
    for (Step step : allManufacturingSteps)
        labels << dialog()->sidebar()->item(step)->label();
    EXPECT_EQ(labels, (QStringList{"Device Type", "Bootloader", "Serial Number", "Firmware",
                                   "Calibration", "Print Label", "Firmware Test", "Summary"}));
    EXPECT_TRUE(dialog()->sidebar()->item(Step::deviceSelection)->isCurrent());
    // An entry that is not completed shows its position counted from 1; the bootloader comes
    // second.
    EXPECT_EQ(dialog()->sidebar()->item(Step::bootloader)->circleText(), QStringLiteral("2"));

    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    QStringList values;
    QList<bool> checks;
    for (SummaryRow* row : summary->rows()) {
        values << row->value();
        // Looks for the check mark's own label in the row, so this covers what is drawn and not
        // just the row's isOk().
        checks << (row->findChild<QLabel*>(QStringLiteral("summary_check")) != nullptr);
    }
    // The label row reads "Skipped" and has a check mark even in an untouched run, because
    // printing a label is optional. The other rows have none.
    EXPECT_EQ(values, (QStringList{"Not selected", "Not set", "Not selected", "Not uploaded",
                                   "Not completed", "Skipped", "Not run"}));
    // No check mark beside a device type nobody chose.
    EXPECT_EQ(checks, (QList<bool>{false, false, false, false, false, true, false}));
    // Nothing was done: nothing is reported finished.
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Incomplete"));
    EXPECT_FALSE(summary->subtitleText().contains(QStringLiteral("successfully")));
    EXPECT_FALSE(summary->showsNextSteps());
    // The device type, serial number, firmware, calibration and firmware test are listed. The port
    // and the label have rows of their own but are not counted as unfinished work.
    EXPECT_EQ(summary->unfinishedTexts().size(), 5);
    EXPECT_TRUE(dialog()->sidebar()->item(Step::summary)->isCurrent());
    windowScreenshot(QStringLiteral("workflow_summary_nothing_done"));
}

TEST_F(WorkflowDialogTest, EveryNavigationClearsTheErrorBanner) {
    open();
    // Without a type, Next would stay disabled on the first step and the first move would do
    // nothing.
    workflow().setDeviceType(DeviceType::plate);
    // The moves build on each other in one dialog: Next goes to the bootloader, Back returns to
    // the device selection, and the sidebar jumps to the firmware upload. Changing their order
    // changes where each begins.
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"next", [this] { click(navigation().nextButton()); }},
        {"back", [this] { click(navigation().backButton()); }},
        {"sidebar", [this] { click(dialog()->sidebar()->item(Step::firmwareUpload)); }},
    };
    for (const auto& [name, move] : moves) {
        // Set anew for each move, since the move before has cleared it.
        workflow().setError(std::string("Bootloader flashing failed"));
        QCoreApplication::processEvents();
        EXPECT_EQ(navigation().errorText(), QStringLiteral("Bootloader flashing failed")) << name;
        if (std::string(name) == "next")
            windowScreenshot(QStringLiteral("workflow_error_banner"));
        move();
        settle();
        EXPECT_TRUE(navigation().errorBanner()->isHidden()) << name;
        // The provider's error has to go too: clearing the banner alone would leave the old text
        // in the workflow's state.
        EXPECT_FALSE(workflow().errorMessage().has_value()) << name;
    }
}

TEST_F(WorkflowDialogTest, TheExitConfirmationKeepsTheRunUnlessExitIsChosen) {
    open();
    // Gives the run something to lose, so that the checks after Cancel and after the outside click
    // can show that the step and the type were kept.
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
    // Cancel closes just the question; the dialog beneath it stays open on the same step.
    answer("confirmation_cancel");
    EXPECT_EQ(confirmation(), nullptr);
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(workflow().currentStep(), Step::serialNumber);

    click(dialog()->header()->closeButton());
    settle();
    ASSERT_NE(confirmation(), nullptr);
    // The click lands on the topmost visible barrier, which belongs to the question. It counts as
    // Cancel and does not reach the workflow beneath.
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
    // A QPointer turns null when its object is destroyed, which lets the test see that the
    // provider goes with its dialog.
    QPointer<DeviceManufacturingWorkflowProvider> first = &workflow();
    workflow().setDeviceType(DeviceType::nordic);
    workflow().goToStep(Step::calibration);
    settle();
    click(dialog()->header()->closeButton());
    settle();
    answer("confirmation_confirm");
    ASSERT_FALSE(isOpen());
    // The provider is destroyed by a deferred deletion, so that has to be carried out before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    // The second opening must take nothing over from the first, which had a type chosen and stood
    // on the calibration step.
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
        // Set through the provider, so that each step is visited whether or not the one before it
        // has been done.
        workflow().goToStep(step);
        settle();
        // Together with the calls to settle() this takes the clock well past the cross-fade, so
        // the geometry is that of a screen at rest.
        clock_.advance(StepContent::fadeDuration);
        settle();
        StepContent* content = dialog()->content();
        QWidget* screen = content->screen();
        ASSERT_NE(screen, nullptr);
        // The content area shrunk by 16 pixels on each side must hold the whole screen; a screen
        // that touches the shrunken edge still passes.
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
    // Watches the first screen, which must be destroyed once its picture has faded out.
    QPointer<QWidget> first = dialog()->content()->screen();
    workflow().setDeviceType(DeviceType::plate);
    // click() handles events but does not move the clock, so the fade is seen at its very start
    // with the old picture fully opaque.
    click(navigation().nextButton());
    // The old screen's picture fades out over 300 ms on the clock.
    ASSERT_TRUE(dialog()->content()->isFading());
    EXPECT_DOUBLE_EQ(dialog()->content()->fadeOpacity(), 1.0);
    // Advances a little over half the fade: 1 - 160 / 300 is about 0.47. The tolerance of 0.06
    // leaves room for an opacity that changes frame by frame.
    clock_.advance(160ms);
    EXPECT_TRUE(dialog()->content()->isFading());
    EXPECT_NEAR(dialog()->content()->fadeOpacity(), 1.0 - 160.0 / 300.0, 0.06);
    saveScreenshot(window_->grab(), QStringLiteral("workflow_cross_fade"));
    // Brings the total to 320 ms, past the 300 ms of the fade.
    clock_.advance(160ms);
    EXPECT_FALSE(dialog()->content()->isFading());
    // The old screen is removed by a deferred deletion, so the pointer turns null only after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    click(navigation().backButton());
    settle();
    EXPECT_NE(dialog()->content()->screen(), nullptr);
    // The new screen shows Stadex as selected although that card was never clicked: the choice
    // lives in the workflow and each new screen reads it from there.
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
    // Takes the cards from the step's own table, so the names below also check their order.
    for (const DeviceSelectionStep::Card& card : DeviceSelectionStep::cards) {
        DeviceTypeCard* tile = step->card(QString::fromLatin1(card.name));
        names << tile->name();
        EXPECT_EQ(tile->size(), QSize(140, 140));
        EXPECT_FALSE(tile->isSelected());
    }
    EXPECT_EQ(names, (QStringList{"Stadex", "Adlox", "Harnex", "Tenvo", "VG Wireless"}));

    click(step->card(QStringLiteral("Stadex")));
    // A colour is set between two clicks on the same card. Choosing the type that is already
    // chosen must not reset it, while choosing another type further down must clear it.
    workflow().setSelectedColor(std::string("Blue"));
    click(step->card(QStringLiteral("Stadex")));
    EXPECT_EQ(workflow().selectedColor(), std::optional<std::string>("Blue"));
    EXPECT_TRUE(step->card(QStringLiteral("Stadex"))->isSelected());
    windowScreenshot(QStringLiteral("workflow_device_selected"));

    click(step->card(QStringLiteral("Tenvo")));
    EXPECT_EQ(workflow().deviceType(), DeviceType::cable);
    EXPECT_FALSE(workflow().selectedColor().has_value());
    // Exactly the cards of the chosen type may be selected, so the Stadex card has to have lost
    // its mark.
    for (const DeviceSelectionStep::Card& card : DeviceSelectionStep::cards)
        EXPECT_EQ(step->card(QString::fromLatin1(card.name))->isSelected(),
                  card.type == DeviceType::cable)
            << card.name;
    EXPECT_TRUE(dialog()->sidebar()->item(Step::deviceSelection)->isCompleted());
}

TEST(SummaryStepText, FormatsDatesAndNamesDevices) {
    // Month, day, hour and minute are padded to two digits: 5 March, 9:07 becomes "03-05 09:07".
    // The second date shows that seconds are cut off and not rounded, as 23:59:59 stays 23:59.
    EXPECT_EQ(SummaryStep::formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7))),
              QStringLiteral("2024-03-05 09:07"));
    EXPECT_EQ(SummaryStep::formatDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("2025-12-31 23:59"));
    EXPECT_EQ(SummaryStep::getDeviceName(std::nullopt), QStringLiteral("Not selected"));
    // The summary's name for this type differs from the one on its selection card, which reads "VG
    // Wireless".
    EXPECT_EQ(SummaryStep::getDeviceName(DeviceType::bleHub), QStringLiteral("Wireless Module"));
    EXPECT_EQ(SummaryStep::getDeviceName(DeviceType::plate), QStringLiteral("Stadex"));
}

TEST_F(WorkflowDialogTest, ConfigureAnotherDeviceStartsOverWithEveryMarkCleared) {
    open();
    // Every step but the bootloader and the firmware test is put into its done state directly
    // through the provider, without tools or cloud calls.
    workflow().setDeviceType(DeviceType::plate);
    workflow().setSerialNumberProgrammed("PLATE-R5B1-0825-0003");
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
    // The firmware test was not set above, so its row reads "Not run" beside the finished ones.
    EXPECT_EQ(values, (QStringList{"Stadex", "PLATE-R5B1-0825-0003", "/dev/ttyUSB0", "Installed",
                                   "Completed", "Printed", "Not run"}));

    EXPECT_EQ(summary->configureAnotherButton()->text(),
              QStringLiteral("Configure Another Device"));
    // Starts over in the same dialog and asks no question, although the run's data is dropped.
    click(summary->configureAnotherButton());
    settle();
    EXPECT_EQ(workflow().currentStep(), Step::deviceSelection);
    auto* selection = qobject_cast<DeviceSelectionStep*>(dialog()->content()->screen());
    ASSERT_NE(selection, nullptr);
    for (const DeviceSelectionStep::Card& card : DeviceSelectionStep::cards)
        EXPECT_FALSE(selection->card(QString::fromLatin1(card.name))->isSelected());
    // Goes through all steps, since a mark left on any of them would be credited to the next
    // device.
    for (Step step : allManufacturingSteps) {
        EXPECT_FALSE(dialog()->sidebar()->item(step)->isCompleted()) << toString(step);
        // The circle's text is checked apart from the completed flag: it has to go back from the
        // check mark to something else.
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
    // A label that was not printed does not appear in the list of unfinished work below, as the
    // label is optional.
    workflow().setLabelPrinted(false);
    // A result of false reads "Failed"; a test that was never started would read "Not run".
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

    // The workflow is changed while the summary stays open. The same screen has to follow, so
    // `summary` remains valid and is read again without navigating.
    workflow().setSerialNumberProgrammed("PL-R071226-0001");
    // The port gets a value as well, though its absence was not listed as unfinished above.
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
    // The time comes from the test's clock and is shown to the minute, so the fractions of a
    // second that settle() adds do not change it.
    EXPECT_EQ(summary->completedAtText(), QStringLiteral("2024-05-17 09:30"));
    EXPECT_EQ(summary->rows().back()->value(), QStringLiteral("Passed"));
    windowScreenshot(QStringLiteral("workflow_summary"));
}

TEST_F(WorkflowDialogTest, TheSummarysCloseButtonEndsTheWorkflowWithoutAsking) {
    open();
    // Goes to the summary with nothing done: its Close button must work for an unfinished device
    // too.
    workflow().goToStep(Step::summary);
    settle();
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->closeButton()->text(), QStringLiteral("Close"));
    click(summary->closeButton());
    settle();
    // The close button in the dialog's header asks first; this one, on the last step, does not.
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
    // A plate gets two tabs; the other device types in this document's tests calibrate on a single
    // tab without them.
    ASSERT_NE(step->tabs(), nullptr);
    EXPECT_EQ(step->tabs()->tabText(0), QStringLiteral("Reference plate"));
    EXPECT_EQ(step->tabs()->tabText(1), QStringLiteral("Per-foot"));
    EXPECT_EQ(step->tabs()->currentIndex(), 0);
    EXPECT_EQ(step->noCalibrationLayer(), nullptr);
    auto* holder = step->findChild<ReferencePlateCalibrationHolder*>();
    ASSERT_NE(holder, nullptr);
    // Kept in a QPointer so that the end of the test can show that the controller does not outlive
    // the step.
    QPointer<ReferencePlateCalibrationController> controller = holder->controller();
    ASSERT_FALSE(controller.isNull());
    EXPECT_FALSE(navigation().skipButton()->isHidden());
    // "Detect plates" is seen to run even when it finds what the first look found: the ring
    // shows for a moment and the line gives the time of the new look.
    ScanOutcomeLine* outcome = holder->detectOutcome();
    ASSERT_NE(outcome, nullptr);
    // Built from the clock at the moment of the check. That works because the test's clock stands
    // still until it is advanced.
    EXPECT_EQ(outcome->text(), "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
    // The screen's own first look shows no ring: an opened screen holds still.
    EXPECT_FALSE(outcome->isRunning());
    // The line shows whole seconds, so the clock has to move by at least one for the new look to
    // read differently from the first. Two seconds make the times distinct.
    clock_.advance(std::chrono::seconds(2));
    auto* detect = holder->findChild<QToolButton*>(QStringLiteral("detect_plates_button"));
    ASSERT_NE(detect, nullptr);
    click(detect);
    EXPECT_TRUE(outcome->isRunning());
    EXPECT_EQ(outcome->text(), "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
    // The ring is timed by the same clock, so advancing it by the ring's own duration is enough to
    // end it.
    clock_.advance(ScanOutcomeLine::ringShownFor);
    EXPECT_FALSE(outcome->isRunning());
    windowScreenshot(QStringLiteral("workflow_calibration_plate"));
    step->tabs()->setCurrentIndex(1);
    windowScreenshot(QStringLiteral("workflow_calibration_per_foot"));

    // Leaving the step has to release the controller; clickSidebar() settles, and that carries out
    // the pending deletions before the check.
    clickSidebar(Step::labelPrinting);
    EXPECT_TRUE(controller.isNull());
}

TEST_F(WorkflowDialogTest, DevicesWithoutCalibrationShowALayerThatTakesEveryClick) {
    open();
    // The wireless module needs no calibration and gets the layer. The cable is the
    // counter-example: it has a single calibration tab as well, but nothing may cover it.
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
        // Lets the layout finish, so that the layer's geometry is compared with the step's final
        // size.
        settle();
        EXPECT_EQ(layer->geometry(), step->rect());
        // childAt() returns the innermost widget at that point, which may be the layer itself or
        // something inside it. In both cases the click cannot reach the calibration controls
        // beneath.
        EXPECT_EQ(step->childAt(step->rect().center()) == layer ||
                      layer->isAncestorOf(step->childAt(step->rect().center())),
                  true);
        windowScreenshot(QStringLiteral("workflow_calibration_not_required"));
        // Leaves the calibration step, so that the next type gets a screen built for it.
        clickSidebar(Step::deviceSelection);
    }
}

// A calibration check that passed and a Skip Calibration after it: the device is not
// calibrated any more, and the summary says so in its heading, its list and its row alike.
TEST_F(WorkflowDialogTest, SkippingCalibrationAfterAPassedCheckLeavesTheDeviceUnfinished) {
    const std::string serial = "GROIN-R3B1-0125-0001";
    // Recorded in calibration_, the service that open() uses by default, so the check through Next
    // finds this serial calibrated.
    test::RunningTask<void> recorded(
        calibration_.recordChannelCalibration(0, DeviceType::groin, serial, 32768.0, 20011.0, 0.0));
    ASSERT_TRUE(recorded.waitUntilDone());
    open();
    workflow().setDeviceType(DeviceType::groin);
    // The serial, the firmware and the firmware test are put in place directly, so that
    // calibration is the one thing that can leave this device unfinished.
    workflow().setSerialNumberProgrammed(serial);
    workflow().setFirmwareUploaded(true);
    workflow().setFirmwareIntegrationTestPassed(true);
    clickSidebar(Step::calibration);
    click(navigation().nextButton());
    // The check runs asynchronously, so the test waits for the step to change before it settles.
    ASSERT_TRUE(
        test::waitUntil([this] { return workflow().currentStep() == Step::labelPrinting; }));
    settle();
    ASSERT_TRUE(workflow().calibrationCompleted());

    // Back from the label step leads to the calibration step again, now with a passed check behind
    // it.
    click(navigation().backButton());
    settle();
    ASSERT_EQ(workflow().currentStep(), Step::calibration);
    click(navigation().skipButton());
    settle();
    // Confirming the skip replaces the passed result, and that is what the summary has to follow.
    answer("confirmation_confirm");
    // The summary check below counts rows from 0: device type, serial number, port, firmware, then
    // calibration as row 4.
    ASSERT_EQ(workflow().currentStep(), Step::labelPrinting);

    // The sidebar's mark of the check that passed stays, as the stepper's marks do.
    expectUnfinishedByItsLastAttempt(Step::calibration, 4, "Calibration", "Not completed",
                                     "Calibration: not completed");
    windowScreenshot(QStringLiteral("workflow_summary_calibration_skipped"));
}

// A Tenvo taken through the whole run: its serial written through the serial step (the tool
// stand-ins confirm it), firmware and label done, calibration checked through Next.
class WorkflowTenvoTest : public WorkflowDialogTest {
  protected:
    static constexpr const char* serial = "CABLE-R6B1-0125-0001";

    WorkflowTenvoTest() {
        ports_.addPort(usbPort("/dev/ttyUSB0", 0x1A86, 0x7523));
        // The dialog keeps the locator it was opened with: the tools are in place before.
        installNvsTools(NvsCheck::verified, serial);
    }

    // The n-th serial of this test, calibrated in the cloud.
    std::string calibratedSerial(int n) {
        // Pads the number to four digits: 7 gives "CABLE-R6B1-0125-0007".
        const std::string made =
            QStringLiteral("CABLE-R6B1-0125-%1").arg(n, 4, 10, QLatin1Char('0')).toStdString();
        // Records one channel under the new serial, so that a later calibration check for it
        // passes.
        test::RunningTask<void> done(calibration_.recordChannelCalibration(
            0, DeviceType::cable, made, 32768.0, 20011.0, 0.0));
        EXPECT_TRUE(done.waitUntilDone());
        return made;
    }
    void chooseType(const char* card) {
        // Goes through the device selection step, because a card exists only on that screen. The
        // card is given by its object name.
        clickSidebar(Step::deviceSelection);
        click(dialog()->content()->screen()->findChild<DeviceTypeCard*>(QLatin1String(card)));
        settle();
    }
    // Writes `written` through the serial step, the stand-ins ending as `check` has it.
    void programSerial(const std::string& written, NvsCheck check) {
        installNvsTools(check, written);
        clickSidebar(Step::serialNumber);
        auto* step = qobject_cast<SerialNumberStep*>(dialog()->content()->screen());
        ASSERT_NE(step, nullptr);
        // The step scans the ports and loads its recent serials by itself when it opens. Both have
        // to be over before the text is set and the write begins, so that neither is still running
        // beside it.
        ASSERT_TRUE(test::waitUntil(
            [step] { return !step->state().isScanning() && !step->state().isLoadingRecent(); }));
        step->state().setSerialText(QString::fromStdString(written));
        click(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")));
        // The wait ends on success and on failure alike; the caller reads the outcome from the
        // workflow, the banner or the summary.
        ASSERT_TRUE(test::waitUntil([step] { return !step->state().isProgramming(); }));
        settle();
    }
    // The serial step, once its first port scan and recent list are done.
    SerialNumberStep* serialStep() {
        clickSidebar(Step::serialNumber);
        // Null when another screen is showing, so callers assert on the result before they use it.
        auto* step = qobject_cast<SerialNumberStep*>(dialog()->content()->screen());
        if (step != nullptr)
            EXPECT_TRUE(test::waitUntil([step] {
                return !step->state().isScanning() && !step->state().isLoadingRecent();
            }));
        return step;
    }
    // Waits for the check to end and not for a move: a check that passes leads on to the label
    // step, one that does not stays on calibration.
    void checkCalibration() {
        clickSidebar(Step::calibration);
        click(navigation().nextButton());
        ASSERT_TRUE(test::waitUntil([this] { return !navigation().isProcessing(); }));
        settle();
    }
    // The run up to a finished Tenvo with `written`.
    void finishTenvo(const std::string& written) {
        // The order matters. The serial is written before the firmware and label are marked,
        // because a newly written serial takes the credit for earlier work away. The calibration
        // check comes last and asks about that serial.
        chooseType("device_card_tenvo");
        programSerial(written, NvsCheck::verified);
        workflow().setFirmwareUploaded(true);
        workflow().setLabelPrinted(true);
        checkCalibration();
        // The firmware test is not run here and still is not unfinished, as a Tenvo does not
        // require one.
        ASSERT_TRUE(workflow().unfinishedSteps().empty())
            << SummaryStep::unfinishedLines(workflow()).join('|').toStdString();
    }
    SummaryStep* summary() {
        // Clicks the sidebar on each call, so it also moves the workflow; a step's screen fetched
        // earlier must not be used after it.
        clickSidebar(Step::summary);
        return qobject_cast<SummaryStep*>(dialog()->content()->screen());
    }
    QStringList rowValues() {
        QStringList values;
        for (SummaryRow* row : summary()->rows())
            values << row->value() + (row->isOk() ? QStringLiteral(" ✓") : QString());
        return values;
    }
};

// Every road the sidebar opens after a finished Tenvo: the summary follows each step's last
// attempt for the device type and serial now in the workflow, while the sidebar keeps its marks.
TEST_F(WorkflowTenvoTest, TheSummaryFollowsTheLastAttemptForTheDeviceNowInTheWorkflow) {
    // One row of the table: what is done to a finished Tenvo, and what the list, the rows and the
    // sidebar must show afterwards.
    struct Case {
        const char* name;
        // Given the finished device's serial and another calibrated one.
        std::function<void(const std::string&, const std::string&)> act;
        QStringList unfinished;
        // The rows, with "%1" for the finished serial and "%2" for the other.
        QStringList rows;
        // The steps whose sidebar marks stay from the finished run.
        std::vector<Step> marked;
    };
    const Case cases[] = {
        {"a failed calibration check after a pass",
         [this](const std::string&, const std::string&) {
             // Queued immediately before the check, so the check is the call that receives this
             // answer. The serial itself has a recorded calibration and would otherwise pass.
             cloud_.replyNextCall({{"calibrated", false}, {"message", "No calibration found"}});
             checkCalibration();
             EXPECT_EQ(workflow().currentStep(), Step::calibration);
         },
         {"Calibration: not completed"},
         {"Tenvo ✓", "%1 ✓", "/dev/ttyUSB0 ✓", "Installed ✓", "Not completed", "Printed ✓",
          "Not required ✓"},
         {Step::calibration}},
        {"another serial written after the check",
         [this](const std::string&, const std::string& other) {
             // Firmware, calibration and label were credited to the first serial, so they no
             // longer count. The label falls back to "Skipped" and is not listed, being optional.
             programSerial(other, NvsCheck::verified);
         },
         {"Firmware: not uploaded", "Calibration: not completed"},
         {"Tenvo ✓", "%2 ✓", "/dev/ttyUSB0 ✓", "Not uploaded", "Not completed", "Skipped ✓",
          "Not required ✓"},
         {Step::firmwareUpload, Step::calibration, Step::labelPrinting}},
        {"another serial written that nothing confirmed",
         [this](const std::string&, const std::string& other) {
             // As in the case before, but the new serial itself lacks its mark, and the list gives
             // the reason why it was not verified.
             programSerial(other, NvsCheck::noSuccessLine);
         },
         {"Serial Number: programmed, not verified: the flash script did not report SUCCESS!",
          "Firmware: not uploaded", "Calibration: not completed"},
         {"Tenvo ✓", "%2", "/dev/ttyUSB0 ✓", "Not uploaded", "Not completed", "Skipped ✓",
          "Not required ✓"},
         {Step::firmwareUpload, Step::calibration, Step::labelPrinting}},
        {"another device type after the work",
         [this](const std::string&, const std::string&) { chooseType("device_card_adlox"); },
         {"Serial Number: not programmed into the device", "Firmware: not uploaded",
          "Calibration: not completed", "Firmware Test: not run"},
         {"Adlox ✓", "Not set", "/dev/ttyUSB0 ✓", "Not uploaded", "Not completed", "Skipped ✓",
          "Not run"},
         {Step::serialNumber, Step::firmwareUpload, Step::calibration, Step::labelPrinting}},
        {"a failed re-run of the serial step with the same serial",
         [this](const std::string& first, const std::string&) {
             // The same serial stays in the workflow, so the firmware, calibration and label keep
             // their marks; just the serial row loses its own.
             programSerial(first, NvsCheck::otherSerial);
         },
         {"Serial Number: the last programming failed"},
         {"Tenvo ✓", "%1", "/dev/ttyUSB0 ✓", "Installed ✓", "Completed ✓", "Printed ✓",
          "Not required ✓"},
         {Step::serialNumber}},
    };
    // Runs on across the cases: the first uses serials 1 and 2, the second 3 and 4, and the fifth
    // 9 and 10.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry takes every serial once.
        const std::string first = calibratedSerial(++made);
        const std::string other = calibratedSerial(++made);
        open();
        finishTenvo(first);
        // Each case has to begin with a finished device, or the unfinished summary after it would
        // prove nothing.
        EXPECT_EQ(summary()->headingText(), QStringLiteral("Manufacturing Complete"));
        c.act(first, other);
        SummaryStep* shown = summary();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->headingText(), QStringLiteral("Manufacturing Incomplete"));
        EXPECT_FALSE(shown->showsNextSteps());
        // Joined into one string, so that a mismatch prints the whole list.
        EXPECT_EQ(shown->unfinishedTexts().join('|').toStdString(),
                  c.unfinished.join('|').toStdString());
        // The placeholders are filled in after joining, since the serials are not known until the
        // loop has made them.
        EXPECT_EQ(rowValues().join('|').toStdString(),
                  c.rows.join('|')
                      .replace(QStringLiteral("%1"), QString::fromStdString(first))
                      .replace(QStringLiteral("%2"), QString::fromStdString(other))
                      .toStdString());
        // The marks come from the finished run and stay, even where the matching row above says
        // that the work no longer counts.
        for (Step step : c.marked)
            EXPECT_TRUE(dialog()->sidebar()->item(step)->isCompleted()) << toString(step);
        // The pictures are picked by what a case expects: the reason "not verified" occurs in the
        // third case, and a list of four in the one with another device type.
        if (c.unfinished.front().contains(QStringLiteral("not verified")))
            windowScreenshot(QStringLiteral("workflow_summary_serial_not_verified"));
        if (c.unfinished.size() == 4)
            windowScreenshot(QStringLiteral("workflow_summary_other_device_type"));
        // Closes without the exit question, so that the next case opens a fresh run in the same
        // window.
        host_->closeAllDialogs();
        settle();
    }
}

// The serial step of the workflow: a write that nothing confirmed is no success: the banner
// says so and why, and the step earns no mark.
TEST_F(WorkflowTenvoTest, AnUnconfirmedSerialWriteSaysSoInTheBannerAndEarnsNoMark) {
    open();
    chooseType("device_card_tenvo");
    programSerial(serial, NvsCheck::noVerifyScript);
    // The banner is put together from the serial, the words for an unverified write and the reason
    // given for this outcome, so all three are checked as one text.
    EXPECT_EQ(navigation().errorText().toStdString(),
              "Serial number " + std::string(serial) +
                  " programmed, not verified: " + nvsCheckReason(NvsCheck::noVerifyScript, serial));
    EXPECT_FALSE(dialog()->sidebar()->item(Step::serialNumber)->isCompleted());
    windowScreenshot(QStringLiteral("workflow_serial_not_verified"));
}

// A serial names its device type. One generated for a Tenvo and not yet written goes when the
// operator chooses the wireless module instead (and the other way round): the workflow holds
// no serial for the steps to write or print, the serial step starts empty, and the serial
// typed in again is refused before anything is written or recorded.
TEST_F(WorkflowTenvoTest, ASerialOfTheDeviceTypeLeftIsNeitherKeptNorWritten) {
    struct Case {
        const char* first;
        const char* then;
        const char* prefix;
        const char* owner;
        const char* chosen;
    };
    // Both directions are covered. Each row gives the two cards, how a serial of the first type
    // begins, and the names that the refusal uses for the owner and for the type chosen instead.
    const Case cases[] = {
        {"device_card_tenvo", "device_card_vg_wireless", "CABLE-R6B1-", "Tenvo", "Wireless Module"},
        {"device_card_vg_wireless", "device_card_tenvo", "BRIDGE-R2B1-", "Wireless Module",
         "Tenvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const test::ToolStandin python = installNvsTools(NvsCheck::verified, serial);
        // Baselines for this case: the calls to the cloud add up over the loop, and the checks
        // below must look at the new ones alone.
        const std::size_t callsBefore = python.calls().size();
        const std::size_t cloudCallsBefore = cloud_.calls().size();
        open();
        chooseType(c.first);
        SerialNumberStep* step = serialStep();
        ASSERT_NE(step, nullptr);
        click(step->findChild<QPushButton*>(QStringLiteral("serial_step_generate")));
        // The serial arrives asynchronously, and its prefix shows that it was made for the first
        // type: "CABLE-R6B1-" for a Tenvo.
        ASSERT_TRUE(test::waitUntil(
            [step, &c] { return step->state().serialText().startsWith(c.prefix); }));
        const QString generated = step->state().serialText();

        chooseType(c.then);
        // Choosing the other type has to clear the serial in the workflow itself, not just in the
        // field of the serial step.
        EXPECT_FALSE(workflow().serialNumber().has_value());
        step = serialStep();
        ASSERT_NE(step, nullptr);
        // Both the step's state and its input field are checked, because a field that kept its
        // text would offer the old serial again.
        EXPECT_TRUE(step->state().serialText().isEmpty());
        EXPECT_TRUE(
            step->findChild<QLineEdit*>(QStringLiteral("serial_step_serial"))->text().isEmpty());
        windowScreenshot(QStringLiteral("workflow_serial_after_another_type"));

        // Puts the other type's serial back on purpose, so that the refusal on writing is tested
        // apart from the clearing above.
        step->state().setSerialText(generated);
        click(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")));
        // "%3", the type chosen now, stands twice in the text; "%1" is the serial and "%2" the
        // type it belongs to.
        const QString refused = QStringLiteral(
                                    "Serial number %1 is for %2 devices, not for %3: it was not "
                                    "written. Generate or enter a serial number for %3.")
                                    .arg(generated, c.owner, c.chosen);
        EXPECT_EQ(awaitBanner(), refused);
        EXPECT_FALSE(step->state().isProgramming());
        windowScreenshot(QStringLiteral("workflow_serial_of_another_type_refused"));
        EXPECT_EQ(python.calls().size(), callsBefore) << "nothing was written";
        // Generating may have called the cloud, so new calls are allowed; none of them may record
        // the serial.
        for (std::size_t i = cloudCallsBefore; i < cloud_.calls().size(); ++i)
            EXPECT_NE(cloud_.calls()[i].functionName, "record_serial_number");
        // A refusal is not an attempt: the step has no last result at all, neither a failed one
        // nor a successful one.
        EXPECT_FALSE(workflow().lastAttempt(Step::serialNumber).has_value());
        EXPECT_EQ(summary()->headingText(), QStringLiteral("Manufacturing Incomplete"));
        host_->closeAllDialogs();
        settle();
    }
}

// Blanks around a serial are no part of it: a failed write of "CABLE-… " is the last
// programming of that serial, and the summary says so; the serial was never written.
TEST_F(WorkflowTenvoTest, BlanksAroundTheSerialAreNoPartOfIt) {
    open();
    chooseType("device_card_tenvo");
    // The write fails on purpose. The text has two trailing blanks, which have to be gone before
    // the serial and its failed attempt are stored.
    programSerial(std::string(serial) + "  ", NvsCheck::otherSerial);
    EXPECT_EQ(workflow().serialNumber(), serial);
    SummaryStep* shown = summary();
    ASSERT_NE(shown, nullptr);
    // This line appears when the failed attempt belongs to the serial now in the workflow, so both
    // must have lost their blanks in the same way.
    EXPECT_TRUE(shown->unfinishedTexts().contains("Serial Number: the last programming failed"))
        << shown->unfinishedTexts().join('|').toStdString();
    // No write of this serial has succeeded, hence the addition. A serial that was written once
    // and then failed on a second run is shown without it.
    EXPECT_EQ(shown->rows().at(1)->value(),
              QString::fromLatin1(serial) + QStringLiteral(" (proposed, not written)"));
}

// The serial write outlives its screen: a Tenvo's serial still being written when the
// operator chooses the wireless module is credited to the Tenvo. The wireless module gets
// neither the serial nor its success; the Tenvo chosen again with that serial has both.
TEST_F(WorkflowTenvoTest, ASerialWriteCountsForTheDeviceTypeItWasStartedFor) {
    const QString gate = root_.filePath("flash-may-end");
    const test::ToolStandin python = installNvsTools(NvsCheck::verified, serial, gate);
    open();
    chooseType("device_card_tenvo");
    SerialNumberStep* step = serialStep();
    ASSERT_NE(step, nullptr);
    step->state().setSerialText(QString::fromLatin1(serial));
    click(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")));
    // Waits until the flash script has really been called, so that the write was certainly started
    // while the Tenvo was chosen.
    ASSERT_TRUE(test::waitUntil([&python] {
        for (const test::StandinCall& call : python.calls())
            if (call.args.filter(QStringLiteral("flash_nvs_standalone.py")).size() > 0)
                return true;
        return false;
    }));

    // Changes the type in the middle of the write, which also takes the serial step's screen away.
    chooseType("device_card_vg_wireless");
    QFile released(gate);
    // Opening the file for writing creates it, and that lets the held write end.
    ASSERT_TRUE(released.open(QIODevice::WriteOnly));
    released.close();
    // The written serial is remembered even though another type is chosen now; this is the sign
    // that the write has ended.
    ASSERT_TRUE(
        test::waitUntil([this] { return workflow().programmedSerialNumber().has_value(); }));
    settle();
    EXPECT_EQ(workflow().deviceType(), DeviceType::bleHub);
    // Neither the serial nor the result may appear under the wireless module: what the workflow
    // answers here is judged for the type now chosen.
    EXPECT_FALSE(workflow().serialNumber().has_value());
    EXPECT_FALSE(workflow().lastAttempt(Step::serialNumber).has_value());
    EXPECT_TRUE(summary()->unfinishedTexts().contains(
        QStringLiteral("Serial Number: not programmed into the device")));

    chooseType("device_card_tenvo");
    step = serialStep();
    ASSERT_NE(step, nullptr);
    // The result belongs to the type and the serial together, so the serial has to be entered
    // again before the success counts.
    step->state().setSerialText(QString::fromLatin1(serial));
    EXPECT_TRUE(workflow().lastAttemptSucceeded(Step::serialNumber));
    EXPECT_TRUE(dialog()->sidebar()->item(Step::serialNumber)->isCompleted());
}

// Steps the device type does not need read "Not required", with their check marks, on every
// row alike, and are not listed as missing.
TEST_F(WorkflowDialogTest, StepsAWirelessModuleDoesNotNeedReadNotRequired) {
    open();
    workflow().setDeviceType(DeviceType::bleHub);
    // Just the serial and the firmware are set: for this type, that is all the summary asks for.
    workflow().setSerialNumberProgrammed("BRIDGE-R2B1-0125-0001");
    workflow().setFirmwareUploaded(true);
    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    QStringList values;
    for (SummaryRow* row : summary->rows())
        values << row->value() + (row->isOk() ? QStringLiteral(" ✓") : QString());
    // The port row reads "Not selected" without a mark, and the device still counts as complete:
    // the port is shown but not required.
    EXPECT_EQ(values,
              (QStringList{"Wireless Module ✓", "BRIDGE-R2B1-0125-0001 ✓", "Not selected",
                           "Installed ✓", "Not required ✓", "Skipped ✓", "Not required ✓"}));
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Complete"));
    windowScreenshot(QStringLiteral("workflow_summary_wireless_module"));
}

// A test script that is missing never ran: the step's banner and the summary say that, and
// why, as the log does, instead of blaming the device with an exit code.
TEST_F(WorkflowDialogTest, AnIntegrationTestThatCouldNotRunSaysWhy) {
    // Points the runner at a folder that was never created. It is set before open(), because the
    // dialog receives its services when it opens.
    integrationTest_ = std::make_shared<FirmwareIntegrationTestRunner>(
        ManufacturingTools{runner_, *locator_}, root_.filePath("no-scripts"));
    open();
    workflow().setDeviceType(DeviceType::plate);
    clickSidebar(Step::firmwareIntegrationTest);
    auto* step = qobject_cast<FirmwareIntegrationTestStep*>(dialog()->content()->screen());
    ASSERT_NE(step, nullptr);
    click(step->findChild<QPushButton*>(QStringLiteral("run_integration_test")));
    // An exit code is set even when the script could not run, so it marks the end of the attempt
    // and not a verdict on the device.
    ASSERT_TRUE(test::waitUntil([step] { return step->state().exitCode().has_value(); }));
    settle();
    // The path is written with the system's own separators, as the message shows it.
    const QString reason =
        "Script not found at: " + QDir::toNativeSeparators(integrationTest_->scriptPath());
    auto* banner = step->findChild<QLabel*>(QStringLiteral("integration_test_banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), "✖  Could not run the tests: " + reason);
    // The log has to give the same reason as the banner, with an error mark in front.
    EXPECT_TRUE(step->state().logLines().contains("[ERROR] " + reason));
    windowScreenshot(QStringLiteral("workflow_integration_test_not_run"));

    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    // A result of its own, apart from "Failed" and "Not run": the row is short and the list below
    // it carries the reason.
    EXPECT_EQ(summary->rows().back()->value(), QStringLiteral("Could not run"));
    EXPECT_TRUE(summary->unfinishedTexts().contains("Firmware Test: could not run: " + reason));
}

// The operator stops the integration test while it runs: the test judged nothing, so the step's
// banner and the summary say "Cancelled", not "Failed", and the device is still not finished.
TEST_F(WorkflowDialogTest, ACancelledIntegrationTestReadsCancelledNotFailed) {
    test::ToolStandin python = configureTool(ManufacturingTools::python());
    python.script(nlohmann::json::array(
        {{{"output", {{{"stdout", "PASS commands\n"}}}}, {"exitCode", 0}, {"hang", true}}}));
    FirmwareIntegrationTestStep* step = startAdloxIntegrationTest();
    ASSERT_NE(step, nullptr);
    // The line in the log shows that the script has started; a cancel before that would test
    // something else.
    ASSERT_TRUE(test::waitUntil(
        [step] { return step->state().logLines().contains(QStringLiteral("PASS commands")); }));
    click(step->findChild<QPushButton*>(QStringLiteral("cancel_integration_test")));
    ASSERT_TRUE(test::waitUntil([step] { return step->state().exitCode().has_value(); }));
    settle();
    EXPECT_EQ(step->findChild<QLabel*>(QStringLiteral("integration_test_banner"))->text(),
              QStringLiteral("✖  Cancelled"));
    EXPECT_FALSE(dialog()->sidebar()->item(Step::firmwareIntegrationTest)->isCompleted());
    // A cancelled test does not open the way to the next step; the sidebar is used below to reach
    // the summary.
    EXPECT_FALSE(navigation().nextButton()->isEnabled());
    windowScreenshot(QStringLiteral("workflow_integration_test_cancelled"));

    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    SummaryRow* test = summary->rows().back();
    EXPECT_EQ(test->label(), QStringLiteral("Firmware Test"));
    EXPECT_EQ(test->value(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(test->isOk());
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Incomplete"));
    EXPECT_TRUE(summary->unfinishedTexts().contains(QStringLiteral("Firmware Test: cancelled")))
        << summary->unfinishedTexts().join('|').toStdString();
    // The firmware test is the last row and may lie below the visible part, so it is scrolled into
    // view for the picture.
    summary->findChild<QScrollArea*>()->ensureWidgetVisible(test);
    windowScreenshot(QStringLiteral("workflow_summary_integration_test_cancelled"));
}

// Without a device type the bootloader step cannot choose an image: it says what is missing
// beside "Not ready", and says nothing once a type is chosen.
TEST_F(WorkflowDialogTest, TheBootloaderStepWithoutADeviceTypeSaysWhatIsMissing) {
    open();
    clickSidebar(Step::bootloader);
    auto* reason = dialog()->content()->screen()->findChild<QLabel*>(
        QStringLiteral("bootloader_step_no_device_type"));
    // The label exists whether or not a type is chosen, and just its visibility changes; the
    // second half of the test relies on finding it again.
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->text(), QString::fromLatin1(BootloaderStep::noDeviceTypeText));
    EXPECT_EQ(dialog()->content()->screen()->findChild<QLabel*>("bootloader_status")->text(),
              QStringLiteral("Status: Not ready"));
    windowScreenshot(QStringLiteral("workflow_bootloader_no_device_type"));

    workflow().setDeviceType(DeviceType::plate);
    // Visits the step again after the type was set, and looks the label up on the screen now
    // showing instead of using the earlier pointer.
    clickSidebar(Step::bootloader);
    reason = dialog()->content()->screen()->findChild<QLabel*>(
        QStringLiteral("bootloader_step_no_device_type"));
    ASSERT_NE(reason, nullptr);
    EXPECT_FALSE(reason->isVisible());
}

// Every failure the steps show reaches the operator as its reason: the banner drops the type
// words that the workflow keeps in its error text, and so does the bootloader's message.
TEST_F(WorkflowDialogTest, StepFailuresShowTheirReasonsWithoutTypeWords) {
    // The probe tool is installed and answers, but reports no programmer. The flash therefore
    // fails for want of a probe and not for want of a tool.
    configureTool(StLinkTool::description(StLinkToolKind::stlinkTools));
    configureTool(StLinkTool::stInfo())
        .script(
            nlohmann::json::array({{{"output", {{{"stdout", "Found 0 stlink programmers\n"}}}}}}));
    open();
    // One type for all three cases, and one for which the serial, bootloader and calibration steps
    // can each be tried.
    workflow().setDeviceType(DeviceType::groin);
    // A step, an action on it that has to fail, and the text the operator should then see in the
    // banner.
    struct Case {
        const char* name;
        Step step;
        std::function<void()> act;
        QString shown;
    };
    const Case cases[] = {
        {"serial number without a USB bridge", Step::serialNumber,
         [this] {
             auto* step = qobject_cast<SerialNumberStep*>(dialog()->content()->screen());
             // An ASSERT in here leaves the lambda and not the test; the loop goes on and its own
             // checks then fail as well.
             ASSERT_NE(step, nullptr);
             ASSERT_TRUE(test::waitUntil([step] {
                 return !step->state().isScanning() && !step->state().isLoadingRecent();
             }));
             // A serial that fits the chosen type, so it is not refused for its prefix and the
             // attempt gets as far as looking for a USB bridge. The test has added no port.
             step->state().setSerialText(QStringLiteral("GROIN-R3B1-0125-0001"));
             click(step->findChild<QPushButton*>(QStringLiteral("serial_step_program")));
         },
         "Failed to program device: No supported USB-to-serial chip detected"},
        {"bootloader without a probe", Step::bootloader,
         [this] {
             click(dialog()->content()->screen()->findChild<QPushButton*>(
                 QStringLiteral("flash_bootloader")));
         },
         "No STLink device found. Please connect your STLink programmer."},
        {"calibration check that fails", Step::calibration,
         [this] {
             workflow().setSerialNumber("GROIN-R3B1-0125-0001");
             // Queued immediately before the click, so that the calibration check is the call that
             // fails.
             cloud_.failNextCall("Registry offline");
             click(navigation().nextButton());
         },
         "Failed to check calibration: Registry offline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving to the step also clears the banner of the case before, so awaitBanner() cannot
        // pick up the old text.
        clickSidebar(c.step);
        c.act();
        EXPECT_EQ(awaitBanner(), c.shown);
        ASSERT_TRUE(workflow().errorMessage().has_value());
        // The workflow's own text still holds the type word that the banner leaves out, so the
        // shortening belongs to the display and not to the stored error.
        EXPECT_NE(workflow().errorMessage()->find("Exception: "), std::string::npos)
            << "the workflow keeps the failure's full text";
        // The bootloader step reports its failure a second time in a passing message, which has to
        // be as free of type words as the banner.
        if (c.step == Step::bootloader) {
            QStringList messages;
            for (const OverlaySnackbar* message : window_->findChildren<OverlaySnackbar*>())
                messages << message->message();
            EXPECT_TRUE(messages.contains("Failed to flash bootloader: " + c.shown))
                << messages.join(QLatin1Char('|')).toStdString();
            windowScreenshot(QStringLiteral("workflow_bootloader_no_probe"));
        }
        if (c.step == Step::serialNumber)
            windowScreenshot(QStringLiteral("workflow_serial_no_bridge"));
    }
}

// A Python that cannot be started: the integration test's log gives the reason without the
// failure's type word.
TEST_F(WorkflowDialogTest, AnIntegrationTestThatCannotStartLogsTheReasonWithoutTypeWords) {
    // Executable, but no program the system can start.
    QFile python(root_.filePath("system/python3"));
    // Opening a file does not create its folder, so the folder is made first.
    QDir().mkpath(root_.filePath("system"));
    ASSERT_TRUE(python.open(QIODevice::WriteOnly));
    python.write(QByteArray(64, '\x01'));
    python.close();
    // Adds the owner's right to execute and keeps the other permissions. The file then counts as a
    // program, and the failure comes from starting it.
    python.setPermissions(python.permissions() | QFileDevice::ExeOwner);
    // The configured path makes the locator choose this file. The locator is rebuilt before the
    // workflow opens, because the runner and the dialog are given the one that exists then.
    settings_.toolPaths[ManufacturingTools::python().settingKey] = python.fileName();
    rebuildLocator();
    FirmwareIntegrationTestStep* step = startAdloxIntegrationTest();
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(test::waitUntil(
        [step] { return !step->state().logLines().filter("Failed to start Python").isEmpty(); }));
    // Takes the first matching line; the wait above made sure that there is one.
    const QString line = step->state().logLines().filter("Failed to start Python").front();
    // The words before the second "Failed to start" come from the test runner; the rest is the
    // reason that the failure itself gave.
    EXPECT_TRUE(line.startsWith("[ERROR] Failed to start Python: Failed to start "))
        << line.toStdString();
    EXPECT_FALSE(line.contains("Exception")) << line.toStdString();
}

// The workflow with a firmware provider for its upload step (the firmware rig's recording
// ESP32 programmers and stand-in images) and a USB serial port to flash on.
class WorkflowFirmwareTest : public WorkflowDialogTest {
  protected:
    static constexpr const char* port = "/dev/ttyUSB0";

    WorkflowFirmwareTest() {
        // Gives the provider images to flash, so that the upload step has something to offer for
        // each device type the tests choose.
        rig_.firmware.addWholeCatalogue();
        rig_.firmware.addEsp32Companions("tenvo");
        // Set in the constructor, before a test calls open(), because services() copies the
        // pointer when the dialog is opened.
        firmware_ = rig_.provider.get();
        integrationTest_ = std::make_shared<FirmwareIntegrationTestRunner>(
            ManufacturingTools{runner_, *locator_}, root_.filePath("scripts"));
        ports_.addPort(SerialPortInfo{.name = port, .usbVendorId = 0x1A86, .usbProductId = 0x7523});
    }
    // The steps go before the provider they use.
    ~WorkflowFirmwareTest() override {
        // The base class closes the dialogs as well, but its destructor runs after rig_ has been
        // destroyed. The steps hold a pointer to the provider in that rig, so they have to be gone
        // before then.
        host_->closeAllDialogs();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FirmwareUploadStep* uploadStep() const {
        // Looked up on each call, because a step's screen is built anew on each visit. Null when
        // another step is showing.
        return qobject_cast<FirmwareUploadStep*>(dialog()->content()->screen());
    }
    // The workflow, open on the upload step of a Tenvo whose serial and calibration are done.
    void openTenvoUploadStep() {
        open();
        workflow().setDeviceType(DeviceType::cable);
        // The serial and the calibration are set directly, so that the firmware is all that keeps
        // this device from being finished.
        workflow().setSerialNumberProgrammed("CABLE-R6B1-0125-0001");
        workflow().setCalibrationCompleted(true);
        clickSidebar(Step::firmwareUpload);
        ASSERT_NE(uploadStep(), nullptr);
    }
    // Presses the step's flash button; the flash has ended once `ended` holds.
    void flash(const std::function<bool()>& ended) {
        // The caller says what the end looks like, because a failed upload waits behind its error
        // dialog while a successful one simply stops flashing.
        click(uploadStep()->findChild<QPushButton*>(QStringLiteral("firmware_upload_flash")));
        ASSERT_TRUE(test::waitUntil(ended));
    }
    // Every text the dialog's labels and drop-downs show.
    QStringList shownTexts() const {
        QStringList texts;
        // isVisibleTo() leaves out labels that are hidden themselves or lie in a hidden parent,
        // such as those for a state that does not apply.
        for (const QLabel* label : window_->findChildren<QLabel*>())
            if (label->isVisibleTo(window_.get()))
                texts << label->text();
        // For the drop-downs, the placeholder is taken and not the entries, as the placeholder
        // carries the words for an empty port list.
        for (const QComboBox* box : window_->findChildren<QComboBox*>())
            texts << box->placeholderText();
        return texts;
    }

    test::FirmwareRig rig_;
};

// "Auto Generate" proposed a serial, and the operator went on with no board connected and
// nothing written: no later step names it as the device's. The firmware step's device
// information, the label step and the summary say that it is proposed, not written; the
// calibration tab files no calibration under it and no label carries it. Once written into the
// device, it is the device's on every step.
TEST_F(WorkflowFirmwareTest, ASerialOnlyProposedIsNoLaterStepsDeviceSerial) {
    open();
    // The test walks the steps with Next as an operator would. Two clicks after the choice lead
    // over the bootloader step, where nothing is flashed, to the serial step.
    click(dialog()->content()->screen()->findChild<DeviceTypeCard*>(
        QStringLiteral("device_card_stadex")));
    settle();
    click(navigation().nextButton());
    settle();
    click(navigation().nextButton());
    settle();
    auto* serialStep = qobject_cast<SerialNumberStep*>(dialog()->content()->screen());
    ASSERT_NE(serialStep, nullptr);
    ASSERT_TRUE(test::waitUntil([serialStep] {
        return !serialStep->state().isScanning() && !serialStep->state().isLoadingRecent();
    }));
    click(serialStep->findChild<QPushButton*>(QStringLiteral("serial_step_generate")));
    ASSERT_TRUE(
        test::waitUntil([serialStep] { return !serialStep->state().serialText().isEmpty(); }));
    const QString proposed = serialStep->state().serialText();
    // The exact text for a serial that is held but not written; the upload step, the label step
    // and the summary all have to use it.
    const QString shownProposed = proposed + QStringLiteral(" (proposed, not written)");
    // Every text of the step shown that names the serial says it is only proposed.
    const auto namesItOnlyAsProposed = [&](const char* where) {
        SCOPED_TRACE(where);
        for (const QLabel* label : dialog()->content()->screen()->findChildren<QLabel*>())
            if (label->isVisibleTo(window_.get()) && label->text().contains(proposed))
                EXPECT_TRUE(label->text().contains(QStringLiteral("proposed, not written")))
                    << label->text().toStdString();
    };

    // Next is possible although the serial was merely generated, which is how an unwritten serial
    // can reach the later steps at all.
    click(navigation().nextButton());
    settle();
    ASSERT_EQ(workflow().currentStep(), Step::firmwareUpload);
    EXPECT_EQ(uploadStep()->findChild<QLabel*>(QStringLiteral("firmware_upload_serial"))->text(),
              shownProposed);
    namesItOnlyAsProposed("firmware upload");
    windowScreenshot(QStringLiteral("workflow_firmware_proposed_serial"));

    // The plate's per-foot tab is the manual calibration tab.
    const auto manualTab = [this] {
        // Null unless the calibration step is showing with its tabs, so the callers assert on it.
        auto* step = qobject_cast<CalibrationStep*>(dialog()->content()->screen());
        return step && step->tabs() ? dynamic_cast<CalibrationTab*>(step->tabs()->widget(1))
                                    : nullptr;
    };
    clickSidebar(Step::calibration);
    CalibrationTab* manual = manualTab();
    ASSERT_NE(manual, nullptr);
    // Without a serial of its own the tab has nothing to file a calibration under, even though the
    // workflow holds a proposed one.
    EXPECT_EQ(manual->state().tabSerialNumber(), std::nullopt);
    namesItOnlyAsProposed("calibration");

    clickSidebar(Step::labelPrinting);
    auto* label = dialog()->content()->screen();
    EXPECT_EQ(label->findChild<QLabel*>(QStringLiteral("label_step_serial"))->text(),
              shownProposed);
    // Printing stays locked while the serial is just proposed, so no label can leave with it.
    EXPECT_FALSE(label->findChild<QPushButton*>(QStringLiteral("label_step_print"))->isEnabled());
    namesItOnlyAsProposed("label printing");

    clickSidebar(Step::firmwareIntegrationTest);
    namesItOnlyAsProposed("firmware integration test");

    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->rows().at(1)->value(), shownProposed);
    // The row shows the serial but has no check mark: having a value does not make the row done.
    EXPECT_FALSE(summary->rows().at(1)->isOk());
    namesItOnlyAsProposed("summary");
    windowScreenshot(QStringLiteral("workflow_summary_proposed_serial"));

    // Written into the device, it is the device's.
    workflow().setSerialNumberProgrammed(proposed.toStdString());
    // The summary is still open and follows the change in place, now without the addition.
    settle();
    EXPECT_EQ(summary->rows().at(1)->value(), proposed);
    clickSidebar(Step::calibration);
    // Fetched again, because the tab found earlier belonged to a screen that has been left.
    manual = manualTab();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->state().tabSerialNumber(), proposed.toStdString());
    clickSidebar(Step::firmwareUpload);
    EXPECT_EQ(uploadStep()->findChild<QLabel*>(QStringLiteral("firmware_upload_serial"))->text(),
              proposed);
}

// An upload that succeeded and a second one that failed: the device's firmware is not known
// good any more, and the summary says so in its heading, its list and its row alike.
TEST_F(WorkflowFirmwareTest, AFailedReuploadLeavesTheDeviceUnfinished) {
    // An ASSERT inside the helper leaves just the helper; this wrapper stops the test too when the
    // step did not open.
    ASSERT_NO_FATAL_FAILURE(openTenvoUploadStep());
    // Waits for the result and for the end of flashing, so that the button can take the second
    // press below.
    flash([this] { return workflow().firmwareUploaded() && !uploadStep()->state().isFlashing(); });
    ASSERT_EQ(rig_.programmers.flashes().size(), 1u);

    // The recording programmers report failure from here on; the first upload keeps its success.
    rig_.programmers.script().result = false;
    // A failed upload ends in its error dialog. The step's flashing state is waited for separately
    // below, after that dialog has been closed.
    flash([this] { return host_->openDialogs().contains("firmware_upload_error"); });
    // The later failure takes the earlier success back, although the same device had been flashed
    // before.
    EXPECT_FALSE(workflow().firmwareUploaded());
    windowScreenshot(QStringLiteral("workflow_firmware_upload_failed"));
    click(window_->findChild<QPushButton*>(QStringLiteral("firmware_upload_error_close")));
    ASSERT_TRUE(test::waitUntil([this] { return !uploadStep()->state().isFlashing(); }));

    // The sidebar's mark of the upload that once succeeded stays, as the stepper's marks do.
    expectUnfinishedByItsLastAttempt(Step::firmwareUpload, 3, "Firmware", "Not uploaded",
                                     "Firmware: not uploaded");
    windowScreenshot(QStringLiteral("workflow_summary_firmware_failed"));
}

// esptool ends with exit code 0 without "Hash of data verified" or "Hard resetting": the
// image stands, but the upload step, the banner and the summary say that nothing confirmed
// it, and why; no success is shown, the step earns no mark and the device is not finished.
TEST_F(WorkflowFirmwareTest, AFlashEsptoolDidNotConfirmIsNoSuccess) {
    test::ToolStandin esptool(
        locator_->inToolsFolder("esp32_programming/" + ToolDescription::executableName("esptool")));
    // The writing reaches 100 % and the exit code is 0, but neither of the confirming lines is
    // printed. The programmer must therefore not take the exit code alone as success.
    esptool.script({{{"output",
                      {{{"stdout", "Chip is ESP32-S3\n"}},
                       {{"stdout", "Writing at 0x00010000... (100 %)\n"}},
                       {{"stdout", "Leaving...\n"}}}},
                     {"exitCode", 0}}});
    // Replaces the recording programmers with the application's own, so that the tool's output is
    // really read. The provider is fetched from the rig again afterwards, so that the steps use
    // the one that goes with these programmers.
    rig_.useEsp32Programmers(
        esp32ProgrammerFactory(ManufacturingTools{runner_, *locator_}, ports_));
    firmware_ = rig_.provider.get();
    ASSERT_NO_FATAL_FAILURE(openTenvoUploadStep());
    // No error dialog comes for this outcome, so the end is seen in the flashing state alone.
    flash([this] { return !uploadStep()->state().isFlashing(); });
    settle();
    // The tool ran exactly once: the missing confirmation did not start a second try.
    ASSERT_EQ(esptool.calls().size(), 1u);

    const QString notVerified = QStringLiteral(
        "Tenvo flashed, not verified: the flashing tool did not report a verified write");
    EXPECT_EQ(uploadStep()->findChild<QLabel*>(QStringLiteral("firmware_upload_status"))->text(),
              notVerified);
    EXPECT_EQ(navigation().errorText(), notVerified);
    // Goes through all texts on show, so a success message in any other label would be found too.
    for (const QString& text : shownTexts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("success"), Qt::CaseInsensitive))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Firmware uploaded"))) << text.toStdString();
    }
    // The button offers the flash in its first wording, as it does before an upload.
    EXPECT_EQ(
        uploadStep()->findChild<QPushButton*>(QStringLiteral("firmware_upload_flash"))->text(),
        QStringLiteral("⚡ Flash Firmware"));
    EXPECT_FALSE(workflow().firmwareUploaded());
    EXPECT_FALSE(dialog()->sidebar()->item(Step::firmwareUpload)->isCompleted());
    windowScreenshot(QStringLiteral("workflow_firmware_upload_not_verified"));

    clickSidebar(Step::summary);
    auto* summary = qobject_cast<SummaryStep*>(dialog()->content()->screen());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->headingText(), QStringLiteral("Manufacturing Incomplete"));
    EXPECT_FALSE(summary->showsNextSteps());
    // Firmware is the single open item, and its line gives the reason instead of the plain "not
    // uploaded" of a failed upload.
    EXPECT_EQ(summary->unfinishedTexts(),
              QStringList{"Firmware: flashed, not verified: the flashing tool did not report a "
                          "verified write"});
    SummaryRow* firmware = summary->rows().at(3);
    EXPECT_EQ(firmware->label(), QStringLiteral("Firmware"));
    // A third wording beside "Installed" and "Not uploaded": the image was written, but the row
    // has no check mark.
    EXPECT_EQ(firmware->value(), QStringLiteral("Not verified"));
    EXPECT_FALSE(firmware->isOk());
    windowScreenshot(QStringLiteral("workflow_summary_firmware_not_verified"));
    summary->findChild<QScrollArea*>()->ensureWidgetVisible(firmware);
    windowScreenshot(QStringLiteral("workflow_summary_firmware_not_verified_row"));

    // Shown again, the step still says the flash is not confirmed.
    clickSidebar(Step::firmwareUpload);
    // Read from the screen of a new visit, so the outcome must have been kept outside the step's
    // first screen.
    EXPECT_EQ(uploadStep()->findChild<QLabel*>(QStringLiteral("firmware_upload_status"))->text(),
              notVerified);
}

// Where there are no COM ports, the steps name the port as this system does: the serial
// number step, the firmware upload step with and without a port and its failure dialog, the
// summary and the firmware integration test step.
TEST_F(WorkflowFirmwareTest, OffWindowsTheStepsNameTheSerialPort) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows names its ports COM ports";
#endif
    // Matches COM as a word of its own in capitals, as in "COM Port". Words such as "Complete" do
    // not match.
    const QRegularExpression comPort(QStringLiteral("\\bCOM\\b"));
    const auto expectNoComPort = [&](const char* where) {
        // Covers visible labels and the placeholders of the drop-downs, and names the place in the
        // message because the same check runs on several screens.
        for (const QString& text : shownTexts())
            EXPECT_FALSE(text.contains(comPort)) << where << ": " << text.toStdString();
    };
    open();
    workflow().setDeviceType(DeviceType::cable);
    clickSidebar(Step::serialNumber);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Serial Port")));
    expectNoComPort("serial number step");
    windowScreenshot(QStringLiteral("workflow_serial_port_words"));

    clickSidebar(Step::firmwareUpload);
    // The upload has to fail here, because the hints about the port stand in the failure dialog.
    rig_.programmers.script().result = false;
    flash([this] { return host_->openDialogs().contains("firmware_upload_error"); });
    // Copied while the failure dialog is open, since its hints go when it is closed.
    const QStringList failed = shownTexts();
    // The hint must appear exactly once, with the port named in this system's words.
    EXPECT_EQ(failed.filter(QStringLiteral("• Correct serial port is selected")).size(), 1)
        << failed.join(QLatin1Char('|')).toStdString();
    expectNoComPort("firmware upload failure");
    click(window_->findChild<QPushButton*>(QStringLiteral("firmware_upload_error_close")));
    // The step has to be done flashing before the test moves on to other steps.
    ASSERT_TRUE(test::waitUntil([this] { return !uploadStep()->state().isFlashing(); }));

    clickSidebar(Step::summary);
    QStringList labels;
    // Here the row's label is of interest and not its value, as the label names the port.
    for (SummaryRow* row : qobject_cast<SummaryStep*>(dialog()->content()->screen())->rows())
        labels << row->label();
    EXPECT_TRUE(labels.contains(QStringLiteral("Serial Port"))) << labels.join('|').toStdString();
    expectNoComPort("summary");

    clickSidebar(Step::firmwareIntegrationTest);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Serial Port")));
    expectNoComPort("firmware integration test step");

    // The port goes while the workflow is open. Returning to the upload step has to show the empty
    // list, whose placeholder is the last text about ports to check.
    ports_.removePort(port);
    clickSidebar(Step::firmwareUpload);
    EXPECT_EQ(uploadStep()
                  ->findChild<QComboBox*>(QStringLiteral("firmware_upload_port"))
                  ->placeholderText(),
              QStringLiteral("No serial ports detected"));
    expectNoComPort("firmware upload step without ports");
}

}  // namespace
}  // namespace vg
