// The bootloader tab and step, the blank-device flashing dialog and the service page,
// offscreen, against stand-ins of the ST-Link tools and simulated serial ports; each writes
// its screenshots for review.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "l10n/locale.h"
#include "l10n/localization_scope.h"
#include "manufacturing/blank_device_flashing_stm32_dialog.h"
#include "manufacturing/bootloader_panels.h"
#include "manufacturing/bootloader_step.h"
#include "manufacturing/device_serial_programming_section.h"
#include "manufacturing/firmware_integration_test_step.h"
#include "manufacturing/firmware_update_page.h"
#include "manufacturing/label_view_style.h"
#include "manufacturing/not_applicable_layer.h"
#include "manufacturing/port_wording.h"
#include "manufacturing/programming_screen_fixture.h"
#include "manufacturing/scan_outcome_line.h"
#include "manufacturing/serial_number_step.h"
#include "manufacturing/stlink_bootloader_tab.h"
#include "mfg_services/cp2102_programmer_smt.h"
#include "mfg_services/device_manufacturing_workflow_provider.h"
#include "mfg_services/port_list_bridge_scanner.h"
#include "mfg_services/serial_number_service.h"
#include "mfg_services/serial_record_keeper.h"
#include "platform/build_settings.h"
#include "platform/event_wait.h"
#include "platform/run_detached.h"
#include "support/preferences_folder.h"
#include "widgets/material_color.h"
#include "widgets/tab_bar_style.h"

namespace vg {
namespace {

using test::ProgrammingScreenTest;
using test::RunningTask;

// Looks up a descendant of the wanted type by its object name, at any depth, since findChild()
// searches recursively. The expectation is non-fatal: a missing name is reported with that name
// and null is still returned, so callers that go on to use the pointer rely on the object names in
// the widgets staying as they are.
template <typename T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Adds one way of putting a bootloader tab or step on screen to the programming fixture, so that
// visibility, layout and clicks behave as in a running window. isVisible() is true only when the
// parents are shown too, which is why the widgets are not tested loose.
class BootloaderScreensTest : public ProgrammingScreenTest {
  protected:
    // Setting the parent hands the view to window_, so the tests create views with new and leave
    // them there; deleting one earlier is allowed, as Qt then takes it out of the window's
    // children.
    void show(QWidget* view) {
        view->setParent(window_.get());
        view->setGeometry(window_->rect());
        window_->resize(1100, 760);
        // The view is placed by hand and sits in no layout, so it does not follow the window's
        // resize. The geometry is therefore set a second time from the new 1100 by 760 rectangle;
        // without it the view would keep the size of the old window.
        view->setGeometry(window_->rect());
        // setParent() hides a widget even when it was visible before, so show() has to come after
        // it.
        view->show();
    }
};

TEST_F(BootloaderScreensTest, TabOffersThreeDeviceTypesAndFlashesThroughStlinkTools) {
    installStlinkTools();
    auto* tab = new STLinkBootloaderTab(bootloaderServices());
    show(tab);
    QComboBox* devices = tab->deviceChoice();
    // Four rows for three flashable types: the last one, Tenvo, is listed but disabled, so the
    // operator learns why it cannot be picked instead of missing it.
    ASSERT_EQ(devices->count(), 4);
    EXPECT_EQ(devices->itemText(3), "Tenvo (Not supported via STLink)");
    auto* model = qobject_cast<QStandardItemModel*>(devices->model());
    // An item of the model is offered when its ItemIsEnabled flag is set. The combo box itself has
    // no call for this, which is why the model is cast to QStandardItemModel first.
    EXPECT_FALSE(model->item(3)->flags() & Qt::ItemIsEnabled);
    auto* note = child<QLabel>(tab, "bootloader_device_note");
    auto* button = child<QPushButton>(tab, "flash_bootloader");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Select a device type for automatic bootloader selection");
    // Nothing to flash until a type is chosen: the button waits, the status claims nothing.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(child<QLabel>(tab, "bootloader_status")->text(), "Status: Not ready");
    screenshot("stlink_bootloader_tab_idle");

    // Choosing a type takes the note away but keeps its room: the button stays under the
    // pointer.
    const auto placeOf = [&](QWidget* widget) {
        // Position and size are taken in the tab's own coordinates, so two rectangles can be
        // compared whatever containers lie between the tab and the widget.
        return QRect(widget->mapTo(tab, QPoint(0, 0)), widget->size());
    };
    const QRect buttonBefore = placeOf(button);
    devices->setCurrentIndex(0);
    EXPECT_FALSE(note->isVisible());
    // Hiding the note only asks for a new layout, which is done when events are processed.
    // Comparing before that would see the old geometry and pass even if the button were about to
    // jump.
    QCoreApplication::processEvents();
    EXPECT_EQ(placeOf(button), buttonBefore);
#ifndef Q_OS_WIN
    // No Windows programs where Windows is not.
    EXPECT_FALSE(child<QLabel>(tab, "bootloader_requirement_lines")->text().contains(".exe"));
#endif
    EXPECT_EQ(child<QLabel>(tab, "bootloader_status")->text(),
              "Status: Stadex bootloader selected (115200 baud)");
    EXPECT_TRUE(button->isEnabled());
    RunningTask<void> run(tab->flow().flashBootloader());
    // Checked before waiting: by the time the task is handed back the flow must already have
    // locked the list and the button, so that no second run or change of type can slip in while
    // the tools work.
    EXPECT_FALSE(devices->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_TRUE(devices->isEnabled());
    EXPECT_EQ(child<QLabel>(tab, "bootloader_status")->text(),
              "Status: Bootloader flashed successfully!");
    auto* log = child<QListWidget>(tab, "bootloader_log");
    // The list widget shows one row for each line the flow logged, so equal counts mean that no
    // line was lost or doubled on the way to the screen.
    EXPECT_EQ(log->count(), tab->flow().logs().size());
    EXPECT_EQ(lastOverlay().message, "Bootloader flashed successfully!");
    screenshot("stlink_bootloader_tab_flashed");

    child<QPushButton>(tab, "clear_log")->click();
    EXPECT_EQ(log->count(), 0);
}

// Where the device type is chosen the tab says which image is missing and where it goes; a
// type without its image is not offered, and the button stays off until a run could work.
TEST_F(BootloaderScreensTest, TabSaysWhichImageIsMissingWhereTheTypeIsChosen) {
    const QString folder = images_.displayFolder();
    const auto remove = [&](const char* key) { QFile::remove(*images_.pathOf(key)); };
    // Gives the path of a row's image as the operator reads it, relative to the firmware folder,
    // by cutting the key prefix off. Row 0 has the plate's image; rows 1 and 2, Adlox and Harnex,
    // share the other one.
    const auto placeOf = [](int row) {
        return QString::fromLatin1(row == 0 ? BootloaderFlashFlow::plateImage
                                            : BootloaderFlashFlow::groinNordicImage)
            .mid(static_cast<qsizetype>(FirmwareImageFolder::keyPrefix.size()));
    };
    // Returns the names of the enabled rows and, on the way, checks what the disabled ones say.
    // With only the plate's image present, row 0 gives "Stadex", rows 1 and 2 must carry the
    // missing-image text and tip, and the result is that single name.
    const auto offered = [&](QComboBox* devices) {
        auto* model = qobject_cast<QStandardItemModel*>(devices->model());
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row)->flags() & Qt::ItemIsEnabled) {
                names << model->item(row)->text();
            } else if (row < 3) {
                // A missing image's entry says so, and its tip where the image goes.
                EXPECT_TRUE(model->item(row)->text().endsWith(" (image not installed)"));
                EXPECT_TRUE(model->item(row)->toolTip().startsWith("The "));
                EXPECT_TRUE(model->item(row)->toolTip().endsWith(
                    " bootloader image is not installed: " + placeOf(row) +
                    " goes in the firmware folder " + folder + "."))
                    << model->item(row)->toolTip().toStdString();
            } else {
                // Reached for enabled rows of none, but for a disabled row 3: Tenvo is off because
                // of its type and not because of a file, so it must not carry a tip about a
                // missing image.
                EXPECT_EQ(model->item(row)->toolTip(), "");
            }
        }
        return names;
    };

    // Only the plate's image.
    remove(BootloaderFlashFlow::groinNordicImage);
    // Built after the removal, so the list starts without the shared image. One deleted file takes
    // two types away, Adlox and Harnex.
    auto* tab = new STLinkBootloaderTab(bootloaderServices());
    show(tab);
    auto* note = child<QLabel>(tab, "bootloader_device_note");
    auto* button = child<QPushButton>(tab, "flash_bootloader");
    EXPECT_EQ(offered(tab->deviceChoice()), QStringList{"Stadex"});
    EXPECT_EQ(note->text(), "Select a device type for automatic bootloader selection");

    // The plate's image goes after its choice.
    tab->deviceChoice()->setCurrentIndex(0);
    // The image is still there at this point, which shows that the later disabled state comes from
    // the removal and not from the choice.
    EXPECT_TRUE(button->isEnabled());
    remove(BootloaderFlashFlow::plateImage);
    // The list already stands on row 0, and setting the same index again would signal nothing.
    // Choosing by name through the flow makes it look for the file again, which is what brings the
    // note back.
    tab->flow().chooseByName(QStringLiteral("Stadex"));
    const QString missing =
        "The Stadex bootloader image is not installed: "
        "stadex/bootloader/stm32l051_bl_115200Baud.bin goes in the firmware folder " +
        folder + ".";
    // The note was hidden by the valid choice and has to return once the chosen image is gone; the
    // same sentence is the button's tip, so that a disabled button explains itself.
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), missing);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), missing);
    // Said once, beside the choice.
    EXPECT_EQ(tab->findChild<QLabel*>("bootloader_missing_image"), nullptr);
    screenshot("stlink_bootloader_tab_image_missing");

    // No image at all: nothing is offered, and the note says where the images go.
    delete tab;
    // The old tab was deleted with its children, so note and button no longer point at anything.
    // Both images are gone now, and the widgets of the new tab are looked up afresh before they
    // are read.
    tab = new STLinkBootloaderTab(bootloaderServices());
    show(tab);
    note = child<QLabel>(tab, "bootloader_device_note");
    EXPECT_TRUE(offered(tab->deviceChoice()).isEmpty());
    EXPECT_EQ(note->text(),
              "No bootloader images are installed: stadex/bootloader/stm32l051_bl_115200Baud.bin "
              "(Stadex) and adlox_harnex/bootloader/stm32l051_bl_1MBaud.bin (Adlox, Harnex) go "
              "in the firmware folder " +
                  folder + ".");
    EXPECT_FALSE(child<QPushButton>(tab, "flash_bootloader")->isEnabled());
    EXPECT_EQ(child<QLabel>(tab, "bootloader_status")->text(), "Status: Not ready");
    screenshot("stlink_bootloader_tab_no_images");
}

// An image copied into the firmware folder while the tab is open is offered when the list is
// next opened; one removed meanwhile is no longer offered.
TEST_F(BootloaderScreensTest, TabAsksForTheImagesEachTimeTheListOpens) {
    QFile::remove(*images_.pathOf(BootloaderFlashFlow::groinNordicImage));
    auto* tab = new STLinkBootloaderTab(bootloaderServices());
    show(tab);
    QComboBox* devices = tab->deviceChoice();
    auto* model = qobject_cast<QStandardItemModel*>(devices->model());
    const auto offered = [&](int row) {
        // The explicit bool is needed because the lambda would otherwise return the flags type
        // that the & operator yields.
        return bool(model->item(row)->flags() & Qt::ItemIsEnabled);
    };
    EXPECT_FALSE(offered(1));
    EXPECT_EQ(model->item(1)->text(), "Adlox (image not installed)");
    EXPECT_TRUE(
        model->item(1)->toolTip().contains("adlox_harnex/bootloader/stm32l051_bl_1MBaud.bin"))
        << model->item(1)->toolTip().toStdString();
    // Opening the list is the moment at which the images are looked for again. This first opening
    // finds the same state as the constructor did and serves the picture; the second one below is
    // the one that must notice a change.
    devices->showPopup();
    QCoreApplication::processEvents();
    // The popup is a top-level window of its own, so a grab of window_ would not contain it. The
    // picture is taken from the window the list's view belongs to.
    saveScreenshot(devices->view()->window()->grab(), "stlink_bootloader_tab_list_adlox_missing");
    devices->hidePopup();

    // Both changes are made while the list is closed: the shared image arrives and the plate's
    // goes. One reopening must therefore enable rows 1 and 2 and disable row 0, so a refresh that
    // could only add entries would be caught.
    writeImage(BootloaderFlashFlow::groinNordicImage, QByteArray(1024, '\x22'));
    QFile::remove(*images_.pathOf(BootloaderFlashFlow::plateImage));
    devices->showPopup();
    EXPECT_TRUE(offered(1));
    EXPECT_TRUE(offered(2));
    EXPECT_EQ(model->item(1)->text(), "Adlox");
    EXPECT_TRUE(model->item(1)->toolTip().isEmpty());
    EXPECT_FALSE(offered(0));
    EXPECT_EQ(model->item(0)->text(), "Stadex (image not installed)");
    devices->hidePopup();
    // The type offered a moment ago can really be used: choosing it enables the button and shows
    // the faster rate of the shared image.
    devices->setCurrentIndex(1);
    EXPECT_TRUE(child<QPushButton>(tab, "flash_bootloader")->isEnabled());
    EXPECT_EQ(child<QLabel>(tab, "bootloader_status")->text(),
              "Status: Adlox bootloader selected (1M baud)");
}

// The workflow's step takes its image from the device type; when that image is missing the
// step says so under its button, which stays off.
TEST_F(BootloaderScreensTest, StepSaysWhichImageIsMissingUnderItsButton) {
    QFile::remove(*images_.pathOf(BootloaderFlashFlow::groinNordicImage));
    DeviceManufacturingWorkflowProvider workflow(calibration_);
    // The type is set before the step is built, so the step has to read it from the workflow at
    // construction and cannot wait for a change signal.
    workflow.setDeviceType(DeviceType::nordic);
    auto* step = new BootloaderStep(bootloaderServices(), workflow);
    show(step);
    auto* button = child<QPushButton>(step, "flash_bootloader");
    auto* line = child<QLabel>(step, "bootloader_missing_image");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(line->isVisible());
    // Only the beginning is compared, because the rest of the sentence holds the temporary folder,
    // which differs from run to run.
    EXPECT_TRUE(line->text().startsWith(
        "The Harnex bootloader image is not installed: "
        "adlox_harnex/bootloader/stm32l051_bl_1MBaud.bin goes in the firmware folder "))
        << line->text().toStdString();
    screenshot("bootloader_step_image_missing");
}

// Rounds to the nearest whole percent instead of cutting off: 0.635 is about 63.5 percent and must
// read 64%, where truncation would give 63%.
TEST_F(BootloaderScreensTest, PercentIsTheRoundedProgress) {
    EXPECT_EQ(BootloaderFlashPanel::percentText(0.8), "80%");
    EXPECT_EQ(BootloaderFlashPanel::percentText(0.1), "10%");
    EXPECT_EQ(BootloaderFlashPanel::percentText(0.635), "64%");
}

// A device on an ESP32 needs no bootloader here, so the step lays a layer over itself. The test
// clicks through by geometry: what counts is which widget lies on top at the button's centre, not
// merely that the layer is visible.
TEST_F(BootloaderScreensTest, StepCoversItselfForDevicesWithoutAnStm32) {
    DeviceManufacturingWorkflowProvider workflow(calibration_);
    workflow.setDeviceType(DeviceType::bleHub);
    auto* step = new BootloaderStep(bootloaderServices(), workflow);
    show(step);
    // Lets the layout settle first, because the button's rectangle is used right after this to
    // find the point to probe.
    QCoreApplication::processEvents();
    EXPECT_TRUE(step->notApplicableLayer()->isVisible());
    auto* button = child<QPushButton>(step, "flash_bootloader");
    const QPoint centre = button->mapTo(step, button->rect().center());
    // childAt() returns the topmost visible child at a point, the one a mouse press would reach.
    // Getting the layer, or a widget inside it, shows that the button below cannot be pressed.
    QWidget* hit = step->childAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == step->notApplicableLayer() || step->notApplicableLayer()->isAncestorOf(hit));
    EXPECT_EQ(step->flow().statusMessage(),
              "No bootloader needed for Wireless Module (ESP32 device)");
    screenshot("bootloader_step_not_applicable");

    // Changed on the workflow and not on the step: the layer has to go because the step follows
    // the provider, without being rebuilt.
    workflow.setDeviceType(DeviceType::plate);
    EXPECT_FALSE(step->notApplicableLayer()->isVisible());
#ifndef Q_OS_WIN
    // No Windows programs where Windows is not.
    EXPECT_FALSE(child<QLabel>(step, "bootloader_step_requirement_lines")->text().contains(".exe"));
#endif
    screenshot("bootloader_step_plate");
}

TEST_F(BootloaderScreensTest, StepFailureReachesTheWorkflowBanner) {
    DeviceManufacturingWorkflowProvider workflow(calibration_);
    workflow.setDeviceType(DeviceType::groin);
    auto* step = new BootloaderStep(bootloaderServices(), workflow);
    show(step);
    EXPECT_EQ(step->flow().statusMessage(), "Adlox bootloader selected (1M baud)");
    RunningTask<void> run(step->flow().flashBootloader());
    ASSERT_TRUE(run.waitUntilDone());
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(workflow.errorMessage());
    // The workflow's banner keeps the "Exception: " prefix, while the status line below replaces
    // it with "Error: ". The two texts are compared separately so that neither form slips into the
    // other place.
    EXPECT_EQ(*workflow.errorMessage(),
              "Exception: Neither STM32CubeProgrammer nor ST-Link Utility found. Please install "
              "one from www.st.com");
    // The status line shows the reason, not the failure's type word.
    EXPECT_EQ(child<QLabel>(step, "bootloader_status")->text(),
              "Status: Error: Neither STM32CubeProgrammer nor ST-Link Utility found. Please "
              "install one from www.st.com");
    screenshot("bootloader_step_failed");
}

// Runs the blank-device dialog on the hand-driven clock, so that polls and countdown move only
// when a test advances the time. The answers of the dialog are gathered in results_, which lets a
// test check both their value and how many there were.
class BlankDeviceDialogTest : public ProgrammingScreenTest {
  protected:
    void SetUp() override {
        // Added before the dialog is created, so this port belongs to the baseline of ports that
        // were there from the start and must not be taken for a new device.
        ports_.addPort(usbPort("/dev/ttyS0", 0, 0));
        // window_ is the dialog's parent and deletes it with itself. A test may delete the dialog
        // earlier, as the baseline test does to make one with other ports present.
        dialog_ = new BlankDeviceFlashingStm32Dialog(ports_, clock_, window_.get());
        dialog_->move(180, 80);
        dialog_->adjustSize();
        dialog_->show();
        // The connection is made after show(), which is early enough because polling waits for the
        // clock and the clock stands still until a test moves it.
        QObject::connect(dialog_, &BlankDeviceFlashingStm32Dialog::finished,
                         [this](bool detected) { results_.push_back(detected); });
    }

    BlankDeviceFlashingStm32DialogState& state() { return dialog_->state(); }

    BlankDeviceFlashingStm32Dialog* dialog_ = nullptr;
    std::vector<bool> results_;
};

TEST_F(BlankDeviceDialogTest, ANewBridgeIsCaughtOnTheNextPollAndClosesTrueThreeSecondsLater) {
    screenshot("blank_device_dialog_waiting");
    ports_.addPort(usbPort("/dev/ttyUSB1", 0x1234, 0x5678));  // not a bridge of ours
    // The dialog looks at the ports twice a second, so advancing by 500 ms brings exactly one more
    // poll. The foreign port is new since the baseline, yet it must not count: being new is not
    // enough, vendor and product have to match too.
    clock_.advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(state().deviceDetected());
    // The same vendor and product pair that stands for a CP210x bridge in the other tests of these
    // screens.
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x10C4, 0xEA60));
    clock_.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(state().deviceDetected());
    // Detection ends the polling, so that unplugging or adding ports during the countdown changes
    // nothing, and Cancel goes away because the upload is about to start.
    EXPECT_FALSE(state().isPolling());
    EXPECT_EQ(child<QLabel>(dialog_, "blank_device_countdown")->text(), "Starting upload in 2...");
    EXPECT_FALSE(child<QPushButton>(dialog_, "blank_device_cancel")->isVisible());
    screenshot("blank_device_dialog_detected");
    // The countdown reads 2 at the moment of detection and 0 two seconds later, yet the dialog
    // stays open for the last second. It closes with true at 2000 + 1000 = 3000 ms.
    clock_.advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(child<QLabel>(dialog_, "blank_device_countdown")->text(), "Starting upload in 0...");
    EXPECT_TRUE(results_.empty());
    clock_.advance(std::chrono::milliseconds(1000));
    // Comparing the whole vector checks that the dialog answered once and not merely that some
    // answer was true.
    EXPECT_EQ(results_, std::vector<bool>{true});
}

TEST_F(BlankDeviceDialogTest, ABridgePresentFromTheStartCountsOnlyAfterItReturns) {
    // A fresh dialog whose baseline holds the FTDI bridge.
    delete dialog_;
    // Plugged in before the second dialog is made, so the baseline holds two ports, /dev/ttyS0 and
    // this bridge.
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x0403, 0x6015));
    dialog_ = new BlankDeviceFlashingStm32Dialog(ports_, clock_, window_.get());
    // A new dialog needs its own connection; the one made in SetUp() went with the deleted dialog.
    QObject::connect(dialog_, &BlankDeviceFlashingStm32Dialog::finished,
                     [this](bool detected) { results_.push_back(detected); });
    // Time for three polls of 500 ms. None may report the bridge, because a device that was
    // connected before the dialog opened may belong to something else.
    clock_.advance(std::chrono::milliseconds(1500));
    EXPECT_FALSE(state().deviceDetected());
    ports_.removePort("/dev/ttyUSB0");
    clock_.advance(std::chrono::milliseconds(500));
    // A poll that misses a baseline port takes it out of the baseline. That is what lets the same
    // port name count as new when it comes back.
    EXPECT_EQ(state().initialPorts(), QStringList{"/dev/ttyS0"});
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x0403, 0x6015));
    clock_.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(state().deviceDetected());
}

// Cancel has to answer false and end the polling too, as a poll after the answer could still
// detect a bridge and answer a second time.
TEST_F(BlankDeviceDialogTest, CancelClosesFalseAndStopsPolling) {
    child<QPushButton>(dialog_, "blank_device_cancel")->click();
    EXPECT_EQ(results_, std::vector<bool>{false});
    EXPECT_FALSE(state().isPolling());
}

// Builds the whole service page from the fixture's parts. The helpers are members and the pages
// are local to a test, so the pages and the tabs in them are destroyed first and do not outlive
// what they refer to.
class ServicePageTest : public ProgrammingScreenTest {
  protected:
    PortListBridgeScanner scanner_{ports_};
    SerialNumberService serials_{cloud_, clock_};
    test::PreferencesFolder preferencesFolder_;
    // Members are initialized in the order they are declared, so the keeper has to stay below the
    // serial service and the preferences folder it is made from.
    SerialRecordKeeper records_{serials_, preferencesFolder_.preferences()};

    // Fills the required parts by position, in the order of the struct, and then sets the scanner,
    // the serial service, the record keeper and the dialog host as pointers to fixture members.
    FirmwareUpdatePage::Services services() {
        FirmwareUpdatePage::Services services{
            bootloaderServices(), ports_, calibration_, {ports_, labels_, dialogs_}, clock_};
        services.scanner = &scanner_;
        services.serials = &serials_;
        services.serialRecords = &records_;
        services.viewDialogs = &dialogs_;
        return services;
    }
};

TEST_F(ServicePageTest, PushedForAdministratorsOnlyWithFiveTabs) {
    QStackedWidget pages(window_.get());
    pages.resize(1100, 760);
    auto* home = new QLabel(QStringLiteral("home"));
    pages.addWidget(home);
    pages.show();

    // Without administrator rights nothing is created: the result is null, the stack still holds
    // just the home page, and the operator gets an error message instead of a silent refusal.
    EXPECT_EQ(pushFirmwareUpdatePage(pages, false, services()), nullptr);
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(lastOverlay().type, SnackbarType::error);

    FirmwareUpdatePage* page = pushFirmwareUpdatePage(pages, true, services());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pages.currentWidget(), page);
    QStringList labels;
    for (int i = 0; i < page->tabs()->count(); ++i)
        labels << page->tabs()->tabText(i);
    // The order matters beyond the wording: the lines below switch tabs by number, 1 for the
    // serial number and 3 for the calibration.
    EXPECT_EQ(labels,
              (QStringList{"Bootloader", "Serial Number", "Firmware", "Calibration", "Label"}));
    EXPECT_EQ(page->tabs()->currentIndex(), 0);
    EXPECT_EQ(child<QLabel>(page, "firmware_update_title")->text(), "Firmware Update");
    // The app's own tab bar and white back arrow, not the platform style's.
    EXPECT_EQ(page->tabs()->tabBar()->styleSheet(), tabBarStyle());
    EXPECT_FALSE(child<QPushButton>(page, "firmware_update_back")->icon().isNull());
    QCoreApplication::processEvents();
    saveScreenshot(pages.grab(), "service_page_bootloader");
    page->tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The section exists once its tab has been shown. The lookup searches the whole page, since
    // the section lies inside the tab's own container.
    EXPECT_NE(page->findChild<DeviceSerialProgrammingSection*>(), nullptr);
    saveScreenshot(pages.grab(), "service_page_serial_number");
    page->tabs()->setCurrentIndex(3);
    QCoreApplication::processEvents();
    saveScreenshot(pages.grab(), "service_page_calibration");

    child<QPushButton>(page, "firmware_update_back")->click();
    // Going back removes the page from the stack instead of just turning to the home page;
    // otherwise each visit would leave one more page behind.
    EXPECT_EQ(pages.currentWidget(), home);
    EXPECT_EQ(pages.count(), 1);
}

// The port list, counting its listings.
class CountingPorts final : public SerialPortEnumerator {
  public:
    // Wraps another enumerator and passes each call on to it, so the ports a test plugs into the
    // simulated list show through. Only a reference is kept: the wrapped list has to live longer
    // than the wrapper.
    explicit CountingPorts(const SerialPortEnumerator& ports) : ports_(ports) {}
    std::vector<SerialPortInfo> listPorts() const override {
        ++listings;
        return ports_.listPorts();
    }
    // Passed on like the rest, so that a caller that treats remembered lists differently behaves
    // just as it would with the wrapped enumerator.
    bool listsFromMemory() const override { return ports_.listsFromMemory(); }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        return ports_.portByName(name);
    }
    // listPorts() is const in the interface, so the counter has to be mutable to be raised inside
    // it.
    mutable int listings = 0;

  private:
    const SerialPortEnumerator& ports_;
};

// The bridge scanner, counting the detections.
class CountingBridgeScanner final : public UsbBridgeScanner {
  public:
    // Counts the question whether a chip is connected, which the serial tab asks when it opens.
    // Listing the devices is passed on without being counted, so the number stands for detections
    // alone.
    explicit CountingBridgeScanner(UsbBridgeScanner& scanner) : scanner_(scanner) {}
    QCoro::Task<bool> isConnected(const UsbBridgeChip& chip) override {
        ++detections;
        co_return co_await scanner_.isConnected(chip);
    }
    QCoro::Task<std::vector<CP2102Device>> listDevices(const UsbBridgeChip& chip) override {
        co_return co_await scanner_.listDevices(chip);
    }
    int detections = 0;

  private:
    UsbBridgeScanner& scanner_;
};

TEST_F(ServicePageTest, EachTabStartsItsWorkWhenShownAndTheSerialTabOnEveryVisit) {
    CountingPorts ports(ports_);
    CountingBridgeScanner scanner(scanner_);
    // Makes the services anew for each page, with the counting wrappers in place of the plain port
    // list and scanner. The inner group with the label printer still gets ports_ directly, so what
    // is listed through it does not show in the counter.
    const auto pageServices = [&] {
        FirmwareUpdatePage::Services s{
            bootloaderServices(), ports, calibration_, {ports_, labels_, dialogs_}, clock_};
        s.scanner = &scanner;
        s.serials = &serials_;
        s.serialRecords = &records_;
        s.viewDialogs = &dialogs_;
        return s;
    };
    // What a tab shows, built when it was shown.
    const auto content = [](FirmwareUpdatePage& page, int tab) {
        // Each tab starts as an empty holder. Searching its direct children with no name finds
        // whatever was put in, and null means that the tab has not been built yet.
        return page.tabs()->widget(tab)->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    };
    // One handled event may post the next, for instance when a finished task wakes another, so
    // several rounds are run before anything is counted.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    QStackedWidget pages(window_.get());
    pages.addWidget(new QLabel(QStringLiteral("home")));
    pages.show();

    // Opened on the Bootloader tab: nothing detected, scanned or fetched.
    FirmwareUpdatePage* page = pushFirmwareUpdatePage(pages, true, pageServices());
    ASSERT_NE(page, nullptr);
    settle();
    // Zero on the three counters is the point: a page opened just to flash a bootloader must not
    // query the USB devices, the ports or the registry.
    EXPECT_EQ(scanner.detections, 0);
    EXPECT_EQ(ports.listings, 0);
    EXPECT_TRUE(cloud_.calls().empty());
    for (int tab = 1; tab < page->tabs()->count(); ++tab)
        EXPECT_EQ(content(*page, tab), nullptr) << tab;

    // Serial Number: the section detects the programmer.
    page->tabs()->setCurrentIndex(1);
    settle();
    // Kept as a number to compare with and not fixed to 1, because how many chips a section asks
    // about is its own affair; a later visit just has to raise it.
    const int firstDetections = scanner.detections;
    EXPECT_GT(firstDetections, 0);
    auto* section = page->findChild<DeviceSerialProgrammingSection*>();
    ASSERT_NE(section, nullptr);
    // A QPointer turns null when its object is destroyed, so it can tell later whether the first
    // section is gone. A plain pointer could not show that.
    const QPointer<DeviceSerialProgrammingSection> firstSection(section);

    // A bridge plugged in: the next visit of the tab detects again, in a new section.
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x10C4, 0xEA60));
    // The tab has to be left first: setting the index that is already current would change nothing
    // and start no new visit.
    page->tabs()->setCurrentIndex(0);
    settle();
    page->tabs()->setCurrentIndex(1);
    settle();
    EXPECT_GT(scanner.detections, firstDetections);
    // An object given to deleteLater() goes when its DeferredDelete event is delivered, and
    // processEvents() called outside an event loop leaves those events waiting. The test sends
    // them itself before it asks whether the old section has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstSection.isNull());
    EXPECT_NE(page->findChild<DeviceSerialProgrammingSection*>(), nullptr);

    // Firmware twice in one visit: built once.
    page->tabs()->setCurrentIndex(2);
    settle();
    QWidget* firmware = content(*page, 2);
    ASSERT_NE(firmware, nullptr);
    page->tabs()->setCurrentIndex(3);
    settle();
    page->tabs()->setCurrentIndex(2);
    settle();
    // The same pointer after leaving and returning shows that this tab keeps its content during a
    // visit, unlike the serial number tab, which is made new each time it is shown.
    EXPECT_EQ(content(*page, 2), firmware);

    // A new visit of the page: built anew.
    const QPointer<QWidget> previous(firmware);
    child<QPushButton>(page, "firmware_update_back")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(previous.isNull());
    page = pushFirmwareUpdatePage(pages, true, pageServices());
    // The new page starts with an empty Firmware tab although the earlier page had built it:
    // content belongs to one page and is not carried over.
    EXPECT_EQ(content(*page, 2), nullptr);
    page->tabs()->setCurrentIndex(2);
    settle();
    EXPECT_NE(content(*page, 2), nullptr);
    child<QPushButton>(page, "firmware_update_back")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

class IntegrationTestStepTest : public ProgrammingScreenTest {
  protected:
    IntegrationTestStepTest() {
        scriptDir_ = root_.filePath("scripts");
        QDir().mkpath(scriptDir_);
        // The member runner_ of this class hides the process runner of the same name in the base
        // class, so the base has to be named to reach it.
        runner_ = std::make_shared<FirmwareIntegrationTestRunner>(
            ManufacturingTools{ProgrammingScreenTest::runner_, *locator_}, scriptDir_);
    }

    void writeScript() {
        QFile script(scriptDir_ + "/test_integration.py");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("# stand-in\n");
    }

    test::ToolStandin python() {
        test::ToolStandin tool = configureTool(ManufacturingTools::python());
        // configureTool() has just replaced the locator, and the earlier runner was made with the
        // old one. A new runner is needed here, and python() has to be called before makeStep(),
        // which passes on the runner that is current at that time.
        runner_ = std::make_shared<FirmwareIntegrationTestRunner>(
            ManufacturingTools{ProgrammingScreenTest::runner_, *locator_}, scriptDir_);
        return tool;
    }

    FirmwareIntegrationTestStep* makeStep(DeviceManufacturingWorkflowProvider& workflow) {
        auto* step = new FirmwareIntegrationTestStep(runner_, workflow, window_.get());
        window_->resize(1000, 700);
        step->setGeometry(window_->rect());
        step->show();
        return step;
    }

    QString scriptDir_;
    // Shared, because the step takes the same runner and the tests also call it directly, to
    // cancel a run or read its last result.
    std::shared_ptr<FirmwareIntegrationTestRunner> runner_;
};

TEST_F(IntegrationTestStepTest, StreamsColourlessLinesAndRecordsTheResult) {
    writeScript();
    test::ToolStandin tool = python();
    // The output is cut up on purpose: colour codes around words, a line ended by a carriage
    // return and newline, one ended by a carriage return alone, and "FAIL rate 960" whose rest
    // arrives in the next piece. The log must hold four clean standard lines in spite of that.
    tool.script(nlohmann::json::array(
        {{{"output",
           {{{"stdout", "\x1b[32mPASS\x1b[0m commands\r\nchecking 480 Hz\rFAIL rate 960"}},
            {{"stdout", " PASS retry\n"}},
            {{"stderr", "\x1b[31mPASS\x1b[0m on the error stream\n"}},
            {{"stdout", "FAIL sample rate\n"}}}},
          {"exitCode", 3}}}));
    DeviceManufacturingWorkflowProvider workflow(calibration_);
    workflow.setDeviceType(DeviceType::plate);
    auto* step = makeStep(workflow);
    RunningTask<void> run(FirmwareIntegrationTestStepState::runTest(&step->state()));
    ASSERT_TRUE(run.waitUntilDone());

    const QStringList& lines = step->state().logLines();
    ASSERT_GE(lines.size(), 3);
    // The log opens with the command and the folder, so that a failure can be repeated by hand.
    // The script's own output is read from the fourth line on.
    EXPECT_EQ(lines[0], "$ " + tool.path() + " -u test_integration.py");
    EXPECT_EQ(lines[1], "(working dir: " + scriptDir_ + ")");
    // The two streams interleave as they arrive; each keeps its own order.
    const QStringList output = lines.mid(3);
    // The error stream is told apart by its prefix. Taking its line out of the mixed list leaves
    // the standard lines in their own order, so the check does not depend on which stream was read
    // first.
    QStringList errors = output.filter(QRegularExpression("^\\[stderr\\]"));
    QStringList standard = output;
    standard.removeAll(errors.value(0));
    // "FAIL rate 960" and " PASS retry" came in two pieces with no line end between them and must
    // be joined, while the lone carriage return after "480 Hz" must split.
    EXPECT_EQ(standard, (QStringList{"PASS commands", "checking 480 Hz", "FAIL rate 960 PASS retry",
                                     "FAIL sample rate"}));
    EXPECT_EQ(errors, QStringList{"[stderr] PASS on the error stream"});
    // The -u switch makes Python write without buffering, which is what lets lines reach the log
    // while the script is still running.
    EXPECT_EQ(tool.calls()[0].args, (QStringList{"-u", "test_integration.py"}));
    EXPECT_EQ(tool.calls()[0].cwd, scriptDir_);
    EXPECT_EQ(step->state().exitCode(), 3);
    EXPECT_FALSE(workflow.firmwareIntegrationTestPassed());
    EXPECT_EQ(child<QLabel>(step, "integration_test_banner")->text(), "✖  Tests failed (exit 3)");
    const QColor green = FirmwareIntegrationTestStep::lineColor("PASS commands");
    const QColor red = FirmwareIntegrationTestStep::lineColor("[stderr] PASS on the error stream");
    // Without this check the comparisons below would also pass if both names stood for the same
    // colour.
    EXPECT_NE(green, red);
    // The order of the rules shows here: a stderr line is red although it says PASS, and otherwise
    // PASS wins over FAIL, so a line reporting a failed try and a passed retry is green.
    EXPECT_EQ(FirmwareIntegrationTestStep::lineColor("FAIL rate 960 PASS retry"), green);
    EXPECT_EQ(FirmwareIntegrationTestStep::lineColor("FAIL sample rate"), red);
    EXPECT_EQ(FirmwareIntegrationTestStep::lineColor("[ERROR] x"), red);
    QCoreApplication::processEvents();
    saveScreenshot(window_->grab(), "integration_test_failed");

    // The second script names no exit code and ends with 0. The result of the first run has to be
    // replaced completely: the exit code, the workflow's flag, the banner, and the log, in which
    // no FAIL line may remain.
    tool.script(nlohmann::json::array({{{"output", {{{"stdout", "PASS all\n"}}}}}}));
    RunningTask<void> again(FirmwareIntegrationTestStepState::runTest(&step->state()));
    ASSERT_TRUE(again.waitUntilDone());
    EXPECT_EQ(step->state().exitCode(), 0);
    EXPECT_TRUE(workflow.firmwareIntegrationTestPassed());
    EXPECT_EQ(step->state().logLines().filter("FAIL").size(), 0);
    EXPECT_EQ(child<QLabel>(step, "integration_test_banner")->text(), "✔  All tests passed");
    QCoreApplication::processEvents();
    saveScreenshot(window_->grab(), "integration_test_passed");
}

TEST_F(IntegrationTestStepTest, CancelGivesMinusTwo) {
    writeScript();
    python().script(nlohmann::json::array(
        {{{"output", {{{"stdout", "PASS first\n"}}}}, {"exitCode", 0}, {"hang", true}}}));
    runner_->cancel();  // nothing runs: no effect on the next run
    std::vector<QString> lines;
    RunningTask<int> run(runner_->run([&](const QString& line) { lines.push_back(line); }));
    // Waits until the script's first line has arrived. Cancelling before that could hit a process
    // that has not started, which is a different case from stopping a running one.
    while (std::find(lines.begin(), lines.end(), "PASS first") == lines.end())
        processEventsOrWait(std::chrono::milliseconds(20));
    runner_->cancel();
    ASSERT_TRUE(run.waitUntilDone());
    // A cancelled run has its own number, -2, apart from the -1 of a missing script and from the
    // exit codes a script can give.
    EXPECT_EQ(run.value(), -2);
    EXPECT_EQ(lines.back(), "[CANCELLED] Test run cancelled by user.");
    // A stopped script judged nothing: the run reads cancelled, never failed.
    ASSERT_TRUE(runner_->lastResult().has_value());
    EXPECT_EQ(runner_->lastResult()->kind, FirmwareIntegrationTestResult::Kind::cancelled);
}

TEST_F(IntegrationTestStepTest, AMissingScriptGivesMinusOne) {
    // The interpreter is installed and the script is not, so the missing file is the one possible
    // cause of the failure.
    python();
    std::vector<QString> lines;
    RunningTask<int> run(runner_->run([&](const QString& line) { lines.push_back(line); }));
    ASSERT_TRUE(run.waitUntilDone());
    EXPECT_EQ(run.value(), -1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[ERROR] Script not found at: " + scriptDir_ + "/test_integration.py");
    EXPECT_EQ(lines[1],
              "[ERROR] The test scripts must lie in the script folder (setting "
              "\"firmwareTestScriptFolder\" of the settings file).");
    // The setting named is the one the settings file really reads.
    QFile settings(root_.filePath("settings.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The key is inserted from the runner's constant. If the constant and the reader of the
    // settings file drifted apart, the message above would send the operator to a setting with no
    // effect, and the comparison below would fail.
    settings.write(QStringLiteral("{\"%1\": \"/elsewhere/scripts\"}")
                       .arg(QLatin1String(FirmwareIntegrationTestRunner::scriptFolderSettingKey))
                       .toUtf8());
    // Closing writes the buffered text to disk; the reader opens the file by its name and would
    // otherwise find it empty.
    settings.close();
    EXPECT_EQ(
        BuildSettings::readFile(settings.fileName(), BuildSettings{}).firmwareTestScriptFolder,
        "/elsewhere/scripts");

    // On the step, the looked-in path is shown whole, however deep the folder lies.
    scriptDir_ = root_.filePath(
        "submodules/vigrant_cloud_models/test/firmware_testing_scripts/a/folder/deep/enough/to/"
        "need/more/than/one/line/of/the/log");
    // Called again because the runner was made with the former folder; this builds one with the
    // long path. The folder itself is not created, so the script is missing here as well.
    python();
    DeviceManufacturingWorkflowProvider workflow(calibration_);
    workflow.setDeviceType(DeviceType::plate);
    auto* step = makeStep(workflow);
    RunningTask<void> shown(FirmwareIntegrationTestStepState::runTest(&step->state()));
    ASSERT_TRUE(shown.waitUntilDone());
    QCoreApplication::processEvents();
    auto* log = child<QListWidget>(step, "integration_test_log");
    ASSERT_GE(log->count(), 1);
    EXPECT_EQ(log->item(0)->text(),
              "[ERROR] Script not found at: " + scriptDir_ + "/test_integration.py");
    EXPECT_EQ(log->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(log->wordWrap());
    // A row taller than about two text lines shows that the path was wrapped and not cut: with a
    // font height of 16 pixels it must exceed 2 * 16 - 2 = 30.
    EXPECT_GT(log->visualItemRect(log->item(0)).height(), 2 * log->fontMetrics().height() - 2);
    saveScreenshot(window_->grab(), "integration_test_script_missing");
}

TEST_F(IntegrationTestStepTest, LogCapAndNotApplicableOverlay) {
    DeviceManufacturingWorkflowProvider workflow(calibration_);
    workflow.setDeviceType(DeviceType::cable);
    auto* step = makeStep(workflow);
    EXPECT_TRUE(step->notApplicableLayer()->isVisible());
    EXPECT_TRUE(step->notApplicableLayer()->text().endsWith("Tenvo can proceed to the next step."));
    EXPECT_FALSE(child<QPushButton>(step, "run_integration_test")->isEnabled());
    // With no device type known the sentence speaks of "This device" instead of a product name.
    EXPECT_TRUE(FirmwareIntegrationTestStep::notApplicableText(std::nullopt)
                    .contains("This device can proceed"));
    QCoreApplication::processEvents();
    saveScreenshot(window_->grab(), "integration_test_not_applicable");

    // One line more than the log holds: after 5001 lines the size stays at 5000 and the oldest,
    // "1", has gone, so the front reads "2". A long run thus cannot grow the log without end.
    for (int i = 1; i <= 5001; ++i)
        step->state().appendLine(QString::number(i));
    EXPECT_EQ(step->state().logLines().size(), 5000);
    EXPECT_EQ(step->state().logLines().front(), "2");
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

class SerialNumberStepTest : public ProgrammingScreenTest {
  protected:
    // A plate is the starting point; a test for another product sets its type before it makes the
    // step.
    SerialNumberStepTest() { workflow_.setDeviceType(DeviceType::plate); }

    SerialNumberStep* makeStep() {
        auto* step = new SerialNumberStep({{ProgrammingScreenTest::runner_, *locator_},
                                           scanner_,
                                           ports_,
                                           serials_,
                                           records_,
                                           workflow_,
                                           clock_,
                                           dialogs_,
                                           std::string("admin@example.com")},
                                          &dialogs_, window_.get());
        window_->resize(800, 900);
        step->setGeometry(window_->rect());
        // Shown, the step starts its tasks: the programmer, the port scan, the recent serials.
        step->show();
        // Returns the step only when the first scan and the fetch of recent serials are over. A
        // test that went on earlier could see its own changes overwritten by a result that was
        // still on its way.
        EXPECT_TRUE(test::waitUntil([&] {
            QCoreApplication::processEvents();
            return !step->state().isScanning() && !step->state().isLoadingRecent();
        }));
        return step;
    }

    // The calls of a cloud function so far.
    std::vector<test::InMemoryCloudFunctions::Call> callsOf(const std::string& function) const {
        std::vector<test::InMemoryCloudFunctions::Call> found;
        for (const auto& call : cloud_.calls())
            if (call.functionName == function)
                found.push_back(call);
        return found;
    }

    // Runs a task to its end inside a test. It returns nothing because a fatal gtest check needs a
    // void function; when the wait fails, this helper is left and the calling test goes on.
    template <typename T>
    static void await(QCoro::Task<T> task) {
        RunningTask<T> run(std::move(task));
        ASSERT_TRUE(run.waitUntilDone());
    }

    // A CP210xSMT stand-in and the plate configuration where the programmer looks.
    test::ToolStandin installCp210x() {
        // The bridge programmer needs two things on disk, the program and the configuration of the
        // product. Only the plate's configuration is written, as the tests that use a bridge here
        // program a plate or, for the cable, must not use it.
        test::ToolStandin tool(locator_->inToolsFolder("cp210x_programming/xpress/CP210xSMT"));
        const QString config = locator_->inToolsFolder(
            "cp210x_programming/xpress/Simplicity_Studio/Stadex/Stadex.configuration");
        // QFile creates a file but not the folders above it, so the path is made first.
        QDir().mkpath(QFileInfo(config).absolutePath());
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write("config");
        return tool;
    }

    PortListBridgeScanner scanner_{ports_};
    SerialNumberService serials_{cloud_, clock_};
    test::PreferencesFolder preferencesFolder_;
    SerialRecordKeeper records_{serials_, preferencesFolder_.preferences()};
    DeviceManufacturingWorkflowProvider workflow_{calibration_};
};

TEST_F(SerialNumberStepTest, PortsInTextOrderAndGeneratedForms) {
    ports_.addPort(usbPort("COM3", 0, 0));
    ports_.addPort(usbPort("COM10", 0, 0));
    workflow_.setDeviceType(DeviceType::groin);
    SerialNumberStep* step = makeStep();
    SerialNumberStepState& state = step->state();
    // Scanned when shown, without a press of Scan.
    EXPECT_EQ(state.ports(), (QStringList{"COM10", "COM3"}));
    EXPECT_EQ(state.selectedPort(), "COM10");
    auto* outcome = step->findChild<ScanOutcomeLine*>("serial_step_scan_outcome");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->text(), "Found: COM10, COM3 (" + clock_.now().toString("HH:mm:ss") + ")");

    const QString monthYear = clock_.now().toString("MMyy");
    await(state.generateNextSerialNumber());
    EXPECT_EQ(state.serialText(), "GR-R04" + monthYear + "-0001");
    // The workflow takes the generated serial at once, so that later steps can use it, but the
    // step itself stays open until the device carries it.
    EXPECT_EQ(workflow_.serialNumber(), state.serialText().toStdString());
    // Generated is not yet done: nothing was written into the device.
    EXPECT_FALSE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
    // The check box chooses between two forms of serial: ticked gives GR-R04 with month and year
    // attached, unticked gives GROIN-R3B1 with the parts separated by dashes.
    state.setPcbVersion2(false);
    await(state.generateNextSerialNumber());
    EXPECT_TRUE(state.serialText().startsWith("GROIN-R3B1-" + monthYear));
    QCoreApplication::processEvents();
    screenshot("serial_number_step_groin");
}

// A plate behind a CP210x bridge: "Auto Generate" proposes the form the bridge's own check
// takes (PLATE-R5B1-…), never the PL-R07-… it would refuse when programming.
TEST_F(SerialNumberStepTest, AutoGeneratesOnlySerialsTheBridgeAccepts) {
    ports_.addPort(usbPort("COM4", 0x10C4, 0xEA60));
    installCp210x();
    SerialNumberStep* step = makeStep();
    SerialNumberStepState& state = step->state();
    // The step unticks the box by itself once it knows that a CP210x bridge is attached. The
    // generation below depends on that, so the test waits for it instead of assuming that it came
    // with the scan.
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return !state.pcbVersion2();
    }));
    EXPECT_FALSE(step->findChild<QCheckBox*>(QStringLiteral("serial_step_pcb2"))->isChecked());
    const QString monthYear = clock_.now().toString("MMyy");
    await(state.generateNextSerialNumber());
    EXPECT_EQ(state.serialText(), "PLATE-R5B1-" + monthYear + "-0001");
    // Asks the programmer's own check and not just the expected text, so a change to the rule
    // there would show up here even if the form stayed the same.
    EXPECT_TRUE(CP2102ProgrammerSMT::acceptsSerialNumber(state.serialText().toStdString(),
                                                         DeviceType::plate));

    // Ticked by hand, the new form would be refused by the bridge: it is not offered.
    state.setPcbVersion2(true);
    await(state.generateNextSerialNumber());
    // The refused proposal is dropped and the field keeps the serial made before it; the operator
    // reads in the error which serial was refused and what to untick.
    EXPECT_EQ(state.serialText(), "PLATE-R5B1-" + monthYear + "-0001");
    ASSERT_TRUE(workflow_.errorMessage());
    EXPECT_EQ(*workflow_.errorMessage(),
              "The generated serial number PL-R07" + monthYear.toStdString() +
                  "-0001 is not one this device's USB bridge accepts, so it was not used. "
                  "Untick \"PCB version 2 (FTDI)\" and generate again.");
}

// Without a USB bridge the computer's own serial port is not offered as the device's port,
// and the scan says that it found nothing.
TEST_F(SerialNumberStepTest, WithoutABridgeNoPortIsChosen) {
    // Made by hand because usbPort() fills in vendor and product even when they are zero. Here
    // both stay unset, which is what marks a port as not belonging to a USB device.
    SerialPortInfo builtIn;
    builtIn.name = "/dev/ttyS0";
    ports_.addPort(builtIn);
    SerialNumberStep* step = makeStep();
    EXPECT_TRUE(step->state().ports().isEmpty());
    EXPECT_FALSE(step->state().selectedPort());
    EXPECT_EQ(step->findChild<ScanOutcomeLine*>("serial_step_scan_outcome")->text(),
              "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
}

// The step in German and Thai, with a bridge plugged in: the scan's outcome and the buttons
// read whole.
TEST_F(SerialNumberStepTest, ReadsWholeInGermanAndThai) {
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x10C4, 0xEA60));
    LocalizationScope& texts = LocalizationScope::current();
    for (const char* language : {"de", "th"}) {
        // Loaded before the step is made, so that its texts and the widths worked out from them
        // are in this language from the beginning.
        texts.load(Locale(language));
        SerialNumberStep* step = makeStep();
        auto* outcome = step->findChild<ScanOutcomeLine*>("serial_step_scan_outcome");
        EXPECT_FALSE(outcome->text().startsWith("Found")) << language;
        EXPECT_TRUE(outcome->text().contains("/dev/ttyUSB0")) << language;
        auto* generate = step->findChild<QPushButton*>("serial_step_generate");
        // The size hint is the room the button asks for its text. A narrower button would cut the
        // word, which happens first in languages with longer words.
        EXPECT_GE(generate->width(), generate->sizeHint().width()) << language;
        QCoreApplication::processEvents();
        screenshot(QStringLiteral("serial_number_step_%1").arg(QLatin1String(language)));
        delete step;
    }
    // Puts English back, as the texts expected elsewhere in these tests are English.
    texts.load(Locale("en"));
}

TEST_F(SerialNumberStepTest, TheThreeNewestSerialsAreListedOnEntry) {
    for (const char* serial : {"PLATE-R5B1-0125-0001", "PLATE-R5B1-0125-0002",
                               "PLATE-R5B1-0125-0003", "PLATE-R5B1-0125-0004"})
        cloud_.addSerialRow("stadex", {{"serial_number", serial}});
    SerialNumberStep* step = makeStep();
    const auto fetches = callsOf("get_serial_numbers");
    ASSERT_EQ(fetches.size(), 1u);
    // Four serials lie in the registry and three are asked for: the limit goes into the request,
    // so the whole table is not fetched to show three rows. One single fetch also shows that
    // opening the step does not ask twice.
    EXPECT_EQ(fetches[0].data["limit"], 3);
    EXPECT_EQ(step->state().recent().size(), 3u);
}

TEST_F(SerialNumberStepTest, RefusalsBeforeProgramming) {
    SerialNumberStep* step = makeStep();
    // Spaces alone count as no serial. The colour is missing as well at this point, so the message
    // shows that the serial is checked first.
    step->state().setSerialText("   ");
    await(SerialNumberStepState::programSerialNumber(&step->state()));
    EXPECT_EQ(workflow_.errorMessage(), "Please enter a serial number");
    step->state().setSerialText("PLATE-R5B1-0125-0001");
    await(SerialNumberStepState::programSerialNumber(&step->state()));
    EXPECT_EQ(workflow_.errorMessage(), "Please select a color variant for Stadex");
    // Neither refusal may leave a trace in the registry, since no device was touched.
    EXPECT_TRUE(callsOf("record_serial_number").empty());
    QCoreApplication::processEvents();
    screenshot("serial_number_step_plate");
    // Choosing the colour takes its error away without moving the controls below.
    auto* program = step->findChild<QPushButton*>("serial_step_program");
    // Measured while the colour error is still shown. When the error goes, its room must stay, or
    // the Program button would move away just as the operator reaches for it.
    const int programTop = program->mapTo(step, QPoint(0, 0)).y();
    step->state().setColor(QStringLiteral("Blue"));
    QCoreApplication::processEvents();
    // isHidden() tells whether the label itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(step->findChild<QLabel*>("serial_step_color_error")->isHidden());
    EXPECT_EQ(program->mapTo(step, QPoint(0, 0)).y(), programTop);
}

TEST_F(SerialNumberStepTest, ALockedBridgeIsReportedWithNestedPrefixes) {
    ports_.addPort(usbPort("COM4", 0x10C4, 0xEA60));
    installCp210x().script(nlohmann::json::array(
        {{{"output", {{{"stderr", "Error: device locked"}}}}, {"exitCode", 2}}}));
    SerialNumberStep* step = makeStep();
    step->state().setColor(QStringLiteral("Blue"));
    step->state().setSerialText("PLATE-R5B1-0125-0001");
    await(SerialNumberStepState::programSerialNumber(&step->state()));
    // Two layers each put "Failed to program device: Exception: " in front of the cause, so the
    // prefix appears twice. The text is compared whole, because the banner shows it just so.
    EXPECT_EQ(workflow_.errorMessage(),
              "Failed to program device: Exception: Failed to program device: Exception: Device "
              "is locked and cannot be reprogrammed");
    EXPECT_FALSE(step->state().isProgramming());
}

TEST_F(SerialNumberStepTest, ABridgeProgrammingIsRecordedEvenWhenTheStepHasGone) {
    ports_.addPort(usbPort("COM4", 0x10C4, 0xEA60));
    installCp210x();
    SerialNumberStep* step = makeStep();
    EXPECT_EQ(step->state().selectedPort(), "COM4");
    step->state().setColor(QStringLiteral("Grey"));
    step->state().setNotes(QStringLiteral("first batch"));
    step->state().setSerialText("PLATE-R5B1-0125-0001");
    RunningTask<void> run(SerialNumberStepState::programSerialNumber(&step->state()));
    // Deleted while the programming is still under way. The task must therefore carry on without
    // the step: the serial, colour, notes and port entered there have to be in its hands already,
    // or the device would be written and not recorded.
    delete step;
    ASSERT_TRUE(run.waitUntilDone());
    ASSERT_FALSE(cloud_.calls().empty());
    // The record is the last call to the registry, after the fetch made on opening, so its fields
    // can be read from the end of the list.
    const auto& record = cloud_.calls().back();
    EXPECT_EQ(record.functionName, "record_serial_number");
    EXPECT_EQ(record.data["serial_number"], "PLATE-R5B1-0125-0001");
    EXPECT_EQ(record.data["color_variant"], "Grey");
    EXPECT_EQ(record.data["notes"], "first batch");
    EXPECT_EQ(record.data["user_email"], "admin@example.com");
    EXPECT_EQ(workflow_.comPort(), "COM4");
    EXPECT_EQ(workflow_.selectedColor(), "Grey");
    // Written and recorded: now the step is done.
    EXPECT_TRUE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
}

TEST_F(SerialNumberStepTest, ACableTakesTheEsp32RoadEvenWithABridgePresent) {
    ports_.addPort(usbPort("COM4", 0x10C4, 0xEA60));
    // Installed so that the bridge road would be open. That its tool is not called once shows that
    // the choice follows the device type and not the hardware found.
    test::ToolStandin bridge = installCp210x();
    workflow_.setDeviceType(DeviceType::cable);
    SerialNumberStep* step = makeStep();
    step->state().setSerialText("CABLE-R6B1-0125-0001");
    await(SerialNumberStepState::programSerialNumber(&step->state()));
    // No esptool in the tools folder: the ESP32 road fails without its cause.
    EXPECT_EQ(workflow_.errorMessage(),
              "Failed to program device: Exception: Failed to program device");
    EXPECT_TRUE(bridge.calls().empty());
}

// The partition is written once the flash script exited 0, so the serial is recorded; but only
// a write every check confirmed marks the step. One that no check confirmed says "programmed,
// not verified" and why, and one confirmed to hold another serial fails unrecorded.
TEST_F(SerialNumberStepTest, ATenvoSerialIsDoneOnlyWhenItsWriteIsConfirmed) {
    ports_.addPort(usbPort("COM4", 0x1A86, 0x7523));
    workflow_.setDeviceType(DeviceType::cable);
    const std::string first = "CABLE-R6B1-0125-0001";
    for (NvsCheck check : {NvsCheck::verified, NvsCheck::noSuccessLine, NvsCheck::noVerifyScript,
                           NvsCheck::notConfirmed, NvsCheck::otherSerial}) {
        SCOPED_TRACE(static_cast<int>(check));
        // The registry takes every serial once.
        const std::string serial = "CABLE-R6B1-0125-000" + std::to_string(int(check) + 1);
        // Takes away the completed step and the error of the round before, which could otherwise
        // satisfy the checks of this one. The type goes with the reset and is set again.
        workflow_.reset();
        workflow_.setDeviceType(DeviceType::cable);
        test::ToolStandin python = installNvsTools(check, serial);
        SerialNumberStep* step = makeStep();
        // Shown, the step found the port itself: nothing but the serial is given.
        EXPECT_EQ(step->state().selectedPort(), "COM4");
        step->state().setSerialText(QString::fromStdString(serial));
        // The registry's calls add up over the rounds, so the number before the write is kept and
        // subtracted afterwards.
        const std::size_t recordsBefore = callsOf("record_serial_number").size();
        await(SerialNumberStepState::programSerialNumber(&step->state()));
        const std::string reason = nvsCheckReason(check, serial);
        const std::size_t records = callsOf("record_serial_number").size() - recordsBefore;
        if (check == NvsCheck::verified) {
            // gtest evaluates the message behind << only when the check fails, which is just when
            // there is an error text to dereference.
            EXPECT_FALSE(workflow_.errorMessage()) << *workflow_.errorMessage();
            EXPECT_TRUE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
        } else if (check == NvsCheck::otherSerial) {
            // The ESP32 road reports its failure without the cause, which is logged.
            EXPECT_EQ(workflow_.errorMessage(),
                      "Failed to program device: Exception: Failed to program device");
        } else {
            EXPECT_EQ(workflow_.errorMessage(),
                      "Serial number " + serial + " programmed, not verified: " + reason);
            EXPECT_FALSE(workflow_.isStepCompleted(ManufacturingStep::serialNumber));
        }
        EXPECT_EQ(workflow_.lastAttemptSucceeded(ManufacturingStep::serialNumber),
                  check == NvsCheck::verified);
        // Another serial in the partition means that this one is in no device, so there is nothing
        // to record. In the other four cases the partition was written, confirmed or not, and the
        // number must count as used.
        EXPECT_EQ(records, check == NvsCheck::otherSerial ? 0u : 1u);
        delete step;
    }
    const auto recorded = callsOf("record_serial_number");
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.front().data.at("serial_number"), first);
    EXPECT_EQ(recorded.front().data.at("user_email"), "admin@example.com");
}

// Checks two small pure functions, the search in the serial list and the age shown beside an
// entry, without any window.
TEST(SerialNumberSearchTest, MatchesAnyCase) {
    std::vector<SerialNumberForCloud> rows(3);
    rows[0].serialNumber = "PLATE-1";
    rows[0].userEmail = "Admin@example.com";
    rows[1].serialNumber = "PLATE-2";
    rows[1].pcName = "ADM-PC";
    rows[2].serialNumber = "PLATE-3";
    // "adm" meets the first row in its address, written "Admin", and the second in its computer
    // name, written "ADM-PC". The third row has neither and drops out, which leaves two in their
    // old order.
    const auto shown = SerialNumberStepState::filterSerialNumbers(rows, "adm");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].serialNumber, "PLATE-2");
    EXPECT_EQ(SerialNumberStepState::filterSerialNumbers(rows, "").size(), 3u);
    const QDateTime now = QDateTime::fromString("2025-01-10T12:00:00Z", Qt::ISODate);
    // Ages are cut down to the largest whole unit: 3 days and 1 hour give 3d, 4 hours 30 minutes
    // give 4h, and 90 seconds give 1m. A time in the future reads "Just now" and a text that is no
    // date gives nothing.
    EXPECT_EQ(SerialNumberStepState::timeAgo("2025-01-07T11:00:00Z", now), "3d ago");
    EXPECT_EQ(SerialNumberStepState::timeAgo("2025-01-10T07:30:00Z", now), "4h ago");
    EXPECT_EQ(SerialNumberStepState::timeAgo("2025-01-10T11:58:30Z", now), "1m ago");
    EXPECT_EQ(SerialNumberStepState::timeAgo("2025-01-11T00:00:00Z", now), "Just now");
    EXPECT_EQ(SerialNumberStepState::timeAgo("yesterday", now), "");
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// Tests the serial section of the service page. Unlike the workflow step it lets the operator
// choose among several bridges, so much of it plugs boards in, swaps them and checks that a serial
// ends up in the board it was meant for.
class SerialSectionTest : public ProgrammingScreenTest {
  protected:
    // Passes choosePort_ on as it is at this moment, so a test that wants to answer the port
    // question has to assign it before it makes the section.
    DeviceSerialProgrammingSection* newSection(QWidget* parent) {
        return new DeviceSerialProgrammingSection({{ProgrammingScreenTest::runner_, *locator_},
                                                   scanner_,
                                                   ports_,
                                                   serials_,
                                                   records_,
                                                   clock_,
                                                   std::string("admin@example.com"),
                                                   choosePort_},
                                                  dialogs_, parent);
    }

    DeviceSerialProgrammingSection* makeSection() {
        auto* section = newSection(window_.get());
        // Tall enough to show the section whole, without the scrolling area it has on the service
        // page.
        window_->resize(700, 1250);
        section->setGeometry(window_->rect());
        section->show();
        settle();
        return section;
    }

    // As the service page holds it: in a scrolling area of a laptop-sized window, so that the
    // section is as tall as its content asks.
    DeviceSerialProgrammingSection* makeScrolledSection() {
        auto* scroll = new QScrollArea(window_.get());
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        DeviceSerialProgrammingSection* section = newSection(nullptr);
        // The scrolling area becomes the parent and owner of the section, which is why it was made
        // without one. With a resizable widget the section gets the area's width and as much
        // height as it asks for.
        scroll->setWidget(section);
        window_->resize(1100, 760);
        scroll->setGeometry(window_->rect());
        scroll->show();
        settle();
        return section;
    }

    // An esptool that just exists is enough here: the tests that call this stop at the choice of
    // the port or at finding none, before anything would be flashed.
    void installEsptool() {
        test::ToolStandin(locator_->inToolsFolder("esp32_programming/" +
                                                  ToolDescription::executableName("esptool")));
    }

    // Lets the started tasks (chip detection, scan, cloud calls) finish.
    static void settle() {
        // Repeated because a finished task often starts the next through a new event. Each round
        // handles what is pending and does not wait for a running program, so tests wait for
        // programming with a loop of their own.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    test::ToolStandin installCp210x() {
        test::ToolStandin tool(locator_->inToolsFolder("cp210x_programming/xpress/CP210xSMT"));
        // Configurations for two products, since a section opens with the plate type and many
        // tests here go on to an Adlox.
        for (const char* product : {"Stadex", "Adlox"}) {
            const QString config = locator_->inToolsFolder(
                QStringLiteral("cp210x_programming/xpress/Simplicity_Studio/%1/%1.configuration")
                    .arg(product));
            QDir().mkpath(QFileInfo(config).absolutePath());
            QFile file(config);
            if (file.open(QIODevice::WriteOnly))
                file.write("config");
        }
        return tool;
    }

    // The serials the stand-in bridge tool was asked to write, oldest first.
    static std::vector<std::string> writtenSerials(const test::ToolStandin& tool) {
        // The programmer gets its values between braces, with the serial first, so the argument
        // after "{" is the one written. Calls without the configuration switch, such as queries,
        // are passed over.
        std::vector<std::string> written;
        for (const test::StandinCall& call : tool.calls())
            if (call.args.contains("--set-and-verify-config"))
                written.push_back(call.args.value(call.args.indexOf("{") + 1).toStdString());
        return written;
    }

    // The serials recorded in the registry, oldest first.
    std::vector<std::string> recordedSerials() const {
        std::vector<std::string> recorded;
        for (const auto& call : cloud_.calls())
            if (call.functionName == "record_serial_number")
                recorded.push_back(call.data.at("serial_number"));
        return recorded;
    }

    // Presses Program (or Rename) and waits until the programming and its record are done.
    static void pressProgram(DeviceSerialProgrammingSection* section) {
        child<QPushButton>(section, "serial_section_program")->click();
        // The click starts the programming and returns at once, so the loop keeps events moving
        // until the state reports the end. The settle() afterwards gives the registry call time to
        // finish.
        while (section->state().isProgramming())
            processEventsOrWait(std::chrono::milliseconds(20));
        settle();
    }

    // The one bridge attached, at /dev/ttyUSB0, in place of any before: with this USB serial,
    // or an unprogrammed one (which reports the chip's own product text).
    void plugOneBridge(std::optional<std::string> serial) {
        // The old board leaves first, because two entries with the same port name would otherwise
        // stand in the list. On the first call there is none to take away.
        ports_.removePort("/dev/ttyUSB0");
        SerialPortInfo port = bridgePort("/dev/ttyUSB0", serial);
        if (!serial)
            port.description = "CP2102N USB to UART Bridge Controller";
        ports_.addPort(port);
    }

    // Opens the section and picks the first device listed, as the operator does.
    DeviceSerialProgrammingSection* openAndPickFirst() {
        DeviceSerialProgrammingSection* section = makeSection();
        // The combo box emits activated() when a person picks an entry, not when a program sets
        // the index, and it does so even for the entry already shown. The signal is therefore sent
        // by hand.
        emit child<QComboBox>(section, "serial_section_devices")->activated(0);
        settle();
        return section;
    }

    // Types a serial into the field, as the operator does.
    static void typeSerial(DeviceSerialProgrammingSection* section, const std::string& text) {
        auto* serial = child<QLineEdit>(section, "serial_section_serial");
        serial->setText(QString::fromStdString(text));
        // setText() does not emit textEdited(), which is kept for typing. Without the signal the
        // section could not tell a serial the operator entered from one it filled in itself.
        emit serial->textEdited(serial->text());
    }

    // The description is what the bridge reports as its product text. Some tests expect it in the
    // product field once the board is picked, as a value that differs from the type's own "Adlox".
    SerialPortInfo bridgePort(const std::string& name, std::optional<std::string> serial) {
        SerialPortInfo info = usbPort(name, 0x10C4, 0xEA60);
        info.usbSerial = serial;
        info.description = "Adlox Groin Device";
        return info;
    }

    PortListBridgeScanner scanner_{ports_};
    SerialNumberService serials_{cloud_, clock_};
    test::PreferencesFolder preferencesFolder_;
    SerialRecordKeeper records_{serials_, preferencesFolder_.preferences()};
    std::function<QCoro::Task<std::optional<QString>>(QStringList)> choosePort_;
};

// "Scan for Devices" is seen to run: with nothing connected it says so with the time of the
// scan, a later press with the later time, and a bridge plugged in after the section opened is
// found by the next press and listed. The line is there from the start: nothing below moves.
TEST_F(SerialSectionTest, EveryScanShowsWhatItFound) {
    DeviceSerialProgrammingSection* section = makeSection();
    auto* outcome = section->findChild<ScanOutcomeLine*>("serial_section_scan_outcome");
    ASSERT_NE(outcome, nullptr);
    EXPECT_EQ(outcome->text(), "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
    // Moves past the time the ring is shown, so that isRunning() is false beforehand and the next
    // press can be seen to start it again.
    clock_.advance(ScanOutcomeLine::ringShownFor);
    EXPECT_FALSE(outcome->isRunning());
    auto* scan = child<QPushButton>(section, "serial_section_scan");
    auto* step2 = section->findChild<QFrame*>("serial_section_step2");
    const int step2Top = step2->mapTo(section, QPoint(0, 0)).y();
    screenshot("serial_section_scan_nothing_found");

    // The outcome names the time to the second. Seven seconds later the same result reads
    // differently, which is how the operator sees that a second scan took place.
    clock_.advance(std::chrono::seconds(7));
    scan->click();
    // Read before events are processed: the press itself must start the ring, however quickly the
    // scan ends.
    EXPECT_TRUE(outcome->isRunning());
    settle();
    EXPECT_EQ(outcome->text(), "No USB device found (" + clock_.now().toString("HH:mm:ss") + ")");
    EXPECT_EQ(step2->mapTo(section, QPoint(0, 0)).y(), step2Top);

    ports_.addPort(bridgePort("/dev/ttyUSB0", "GROIN-R3B1-0124-0007"));
    // The bridge tool too arrives after the section was opened, so the scan has to look for the
    // programmer again and not rely on what it found at the start.
    installCp210x();
    scan->click();
    settle();
    EXPECT_EQ(section->state().devices().size(), 1u);
    EXPECT_EQ(outcome->text(),
              "Found: Device 1: GROIN-R3B1-0124-0007 (" + clock_.now().toString("HH:mm:ss") + ")");
    screenshot("serial_section_scan_found");
}

// A step's title is green when the step is done.
bool titleIsGreen(DeviceSerialProgrammingSection* section, int step) {
    auto* box = section->findChild<QFrame*>(QStringLiteral("serial_section_step%1").arg(step));
    // The title is the first label in the step's frame. Its style may name other colours before
    // that of the text, hence the search from the end below.
    const QString style = box->findChildren<QLabel*>().front()->styleSheet();
    // The title's colour is the last one its style names.
    return style.mid(style.lastIndexOf("color:")).contains(LabelViewStyle::rgb(colors::green));
}

// The chips are found by type through their object names, which do not change with the language as
// their captions do. Null comes back without a report if there is no such chip.
QPushButton* typeChip(DeviceSerialProgrammingSection* section, DeviceType type) {
    return section->findChild<QPushButton*>(QStringLiteral("serial_section_type_") +
                                            QString::fromStdString(name(type)));
}

// With nothing plugged in, each type chip gives a serial of its own type (or none), never the
// previous type's: no step turns green before its device is there, the recent serials are the
// chosen type's, and the red box keeps saying no USB bridge was found.
TEST_F(SerialSectionTest, ATypeChangeNeverKeepsAnotherTypesSerial) {
    // One serial of the groin type lies in the registry. It may be listed as recent while that
    // type is chosen and must disappear with any other.
    cloud_.addSerialRow(
        SerialNumberService::deviceTypeToString(DeviceType::groin),
        {{"serial_number", "GR-R040125-0007"}, {"timestamp", "2025-01-10T12:00:00Z"}});
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    auto* error = child<QLabel>(section, "serial_section_error");
    auto* recent = child<QLabel>(section, "serial_section_recent");
    const QString noBridge = DeviceSerialProgrammingSectionState::noBridgeText;
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), noBridge);
    const QString month = clock_.now().toString("MMyy");
    struct Row {
        DeviceType type;
        QString serial;
        bool recentGroinRow;
        bool noBridgeShown;
    };
    // The groin type comes twice, before and after the plate, so that returning to a type is
    // covered as well as leaving it. Each row states the whole expected picture after the press,
    // whatever the row before left.
    const Row rows[] = {
        {DeviceType::groin, "GR-R04" + month + "-0001", true, true},
        {DeviceType::plate, "PL-R07" + month + "-0001", false, true},
        {DeviceType::groin, "GR-R04" + month + "-0001", true, true},
        // A Tenvo needs no bridge: it is found on its port when programmed.
        {DeviceType::cable, "CABLE-R6B1-" + month + "-0001", false, false},
        // No serial form for a device that is not ours: the field empties.
        {DeviceType::notOurDevice, "", false, true},
        {DeviceType::nordic, "NO-R03" + month + "-0001", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(name(row.type));
        typeChip(section, row.type)->click();
        settle();
        EXPECT_EQ(state.selectedDeviceType(), row.type);
        EXPECT_EQ(state.serialText(), row.serial);
        EXPECT_EQ(child<QLineEdit>(section, "serial_section_serial")->text(), row.serial);
        // Step 1 stays open for every type, as no device is chosen. Steps 2 and 3 turn green for
        // the cable alone, which can go on without a bridge; for the others even a filled serial
        // field must not look finished.
        for (int step = 1; step <= 3; ++step)
            EXPECT_EQ(titleIsGreen(section, step), row.type == DeviceType::cable && step >= 2)
                << "step " << step;
        EXPECT_EQ(error->isVisible(), row.noBridgeShown);
        if (row.noBridgeShown)
            EXPECT_EQ(error->text(), noBridge);
        EXPECT_EQ(recent->isVisible() && recent->text().contains("GR-R040125-0007"),
                  row.recentGroinRow);
        if (row.type == DeviceType::plate)
            screenshot("serial_section_type_change_no_device");
    }
}

// The serial of the chosen type stays when its chip is pressed again; an answer that comes back
// after the type changed is not taken for the new type.
TEST_F(SerialSectionTest, ASerialOfTheChosenTypeStaysAndALateOneIsDropped) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    typeChip(section, DeviceType::groin)->click();
    settle();
    // A serial of the old form, unlike any that was just generated, so that the check after the
    // second press can tell keeping it from making a new one.
    state.setSerialText("GROIN-R3B1-0124-0042");
    typeChip(section, DeviceType::groin)->click();
    settle();
    EXPECT_EQ(state.serialText(), "GROIN-R3B1-0124-0042");
    EXPECT_TRUE(titleIsGreen(section, 3));

    state.setSerialText({});
    // Holds back the registry's answers, so the request of the first press is still open when the
    // second press changes the type. On release the late groin serial arrives and has to be thrown
    // away without an error.
    cloud_.hold();
    typeChip(section, DeviceType::groin)->click();
    typeChip(section, DeviceType::notOurDevice)->click();
    cloud_.release();
    settle();
    EXPECT_EQ(state.selectedDeviceType(), DeviceType::notOurDevice);
    EXPECT_EQ(state.serialText(), "");
    EXPECT_FALSE(state.errorMessage()) << state.errorMessage()->toStdString();
}

// A failed scan is not ended by a serial made afterwards; a failed generation is.
TEST_F(SerialSectionTest, OnlyAGenerationFailureEndsWithTheNextSerial) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    // Fails one call and no more, so the same button works again at the second press and its
    // success is what removes the message.
    cloud_.failNextCall("registry offline");
    child<QPushButton>(section, "serial_section_generate")->click();
    settle();
    ASSERT_TRUE(state.errorMessage());
    EXPECT_TRUE(state.errorMessage()->startsWith("Failed to generate serial number"));
    child<QPushButton>(section, "serial_section_generate")->click();
    settle();
    EXPECT_FALSE(state.errorMessage()) << state.errorMessage()->toStdString();
    EXPECT_FALSE(state.serialText().isEmpty());
}

// "Auto" makes no serial for a device that is not ours, and says why, instead of failing with a
// word about the internet connection.
TEST_F(SerialSectionTest, AutoIsOffForADeviceThatIsNotOurs) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    settle();
    auto* generate = child<QPushButton>(section, "serial_section_generate");
    ASSERT_TRUE(state.isReady());
    EXPECT_TRUE(generate->isEnabled());
    typeChip(section, DeviceType::notOurDevice)->click();
    settle();
    EXPECT_FALSE(generate->isEnabled());
    EXPECT_TRUE(generate->toolTip().contains("not ours")) << generate->toolTip().toStdString();
    // Goes past the disabled button and asks the state directly: the rule lies there too, and such
    // a request ends quietly with neither a serial nor an error.
    runDetached(state.generateNextSerialNumber(), "test", "Generating");
    settle();
    EXPECT_FALSE(state.errorMessage());
    EXPECT_TRUE(state.serialText().isEmpty());
}

// "Auto" for a plate behind a CP210x bridge proposes the form that bridge's check takes.
TEST_F(SerialSectionTest, AutoProposesASerialTheBridgeAccepts) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    // Fatal, because without a recognized bridge the section would propose the other form of
    // serial and the comparison below would say nothing.
    ASSERT_TRUE(state.hasBridgeProgrammer());
    // Changing the type is enough to have a serial made; no press of "Auto" is needed.
    state.onDeviceTypeChanged(DeviceType::plate);
    settle();
    EXPECT_EQ(state.serialText(), "PLATE-R5B1-" + clock_.now().toString("MMyy") + "-0001");
    EXPECT_TRUE(CP2102ProgrammerSMT::acceptsSerialNumber(state.serialText().toStdString(),
                                                         DeviceType::plate));
}

// The chips, the colour list and the scan's outcome in German and Thai: nothing is cut.
TEST_F(SerialSectionTest, ReadsWholeInGermanAndThai) {
    LocalizationScope& texts = LocalizationScope::current();
    // Two rounds without a device and two with one, so both outcomes of the scan are read in both
    // languages. The device stays plugged in after the third round begins.
    for (const char* language : {"de", "th", "de-device", "th-device"}) {
        const QString name = QString::fromLatin1(language);
        if (name == "de-device") {
            ports_.addPort(bridgePort("/dev/ttyUSB0", "GROIN-R3B1-0124-0007"));
            installCp210x();
        }
        // The first two letters are the language: "de-device" loads "de". The full name is kept
        // for the picture's file.
        texts.load(Locale(name.left(2).toStdString()));
        DeviceSerialProgrammingSection* section = makeSection();
        auto* outcome = section->findChild<ScanOutcomeLine*>("serial_section_scan_outcome");
        EXPECT_FALSE(outcome->text().startsWith("No USB")) << language;
        EXPECT_FALSE(outcome->text().startsWith("Found")) << language;
        for (QPushButton* chip : section->findChildren<QPushButton*>()) {
            if (!chip->objectName().startsWith("serial_section_type_"))
                continue;
            // Compares the height with the room asked for, so a caption that needs more space in
            // this language is not cut off.
            EXPECT_GE(chip->height(), chip->sizeHint().height()) << chip->text().toStdString();
        }
        auto* color = section->findChild<QComboBox*>("serial_section_color");
        EXPECT_GE(color->height(), color->sizeHint().height());
        screenshot(QStringLiteral("serial_section_%1").arg(name));
        delete section;
    }
    texts.load(Locale("en"));
}

TEST_F(SerialSectionTest, SelectingANamedDeviceOffersItsRename) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    ports_.addPort(bridgePort("/dev/ttyUSB1", "GROIN-R3B1-0124-0007"));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    ASSERT_EQ(state.devices().size(), 2u);
    // The named device is listed first although it was plugged in second, so the tests address
    // devices by their place in the list and not by their port.
    EXPECT_EQ(state.devices()[0].serialNumber, "GROIN-R3B1-0124-0007");
    EXPECT_EQ(state.statusMessage(), "Found 2 device(s): 1 named, 1 unnamed");
    state.selectDevice(state.devices()[0]);
    EXPECT_EQ(state.selectedDeviceType(), DeviceType::groin);
    EXPECT_EQ(state.serialText(), "GROIN-R3B1-0124-0007");
    EXPECT_EQ(state.productText(), "Adlox Groin Device");
    auto* program = child<QPushButton>(section, "serial_section_program");
    EXPECT_EQ(program->text(), "Program Device Now");
    state.setSerialText("GROIN-R3B1-0124-0008");
    // The button changes its word when the field differs from the serial the chosen device already
    // carries. With the same serial it would be an ordinary programming, and a device that has
    // none cannot be renamed.
    EXPECT_EQ(program->text(), "Rename Device Now");
    EXPECT_TRUE(child<QLabel>(section, "serial_section_rename_warning")->isVisible());
    screenshot("serial_section_rename");

    // The advanced panel opens on what the selected bridge reports about itself.
    auto* product = child<QLineEdit>(section, "serial_section_product");
    EXPECT_FALSE(product->isVisible());
    child<QToolButton>(section, "serial_section_advanced_toggle")->click();
    EXPECT_TRUE(product->isVisible());
    // The opened panel makes the section taller, so the window is fitted to it and the picture
    // shows the panel whole.
    window_->resize(700, section->sizeHint().height());
    section->setGeometry(window_->rect());
    EXPECT_EQ(child<QLabel>(section, "serial_section_debug_info")->text(),
              "Device Index: 1\nVID: 0x10C4\nPID: 0xEA60\nCurrent Serial: GROIN-R3B1-0124-0007\n"
              "Current Product: " +
                  QString::fromStdString(state.devices()[0].friendlyName));
    EXPECT_EQ(child<QLabel>(section, "serial_section_format")->text(),
              "SMT Format: PREFIX-REVISION-MMYY-####\nExample: PLATE-R5B1-0125-0001\n"
              "Manufacturer: Orvane");
    screenshot("serial_section_advanced");
    // Without a serial of its own a device shows no current serial.
    CP2102Device unnamed = state.devices()[1];
    // The line is left out for a device without a serial, instead of standing there empty.
    EXPECT_FALSE(DeviceSerialProgrammingSection::debugText(unnamed).contains("Current Serial"));
}

// A named device's own serial, loaded when it was chosen, is never written into another
// device: once the choice moves to an unnamed one (picked in the list, or because a scan no
// longer lists the named one) the field gets a new serial of the type. A serial the operator
// typed stays with the work.
TEST_F(SerialSectionTest, ADevicesOwnSerialNeverGoesIntoAnotherDevice) {
    const QString own = "GROIN-R3B1-0124-0007";
    const QString typed = "GROIN-R3B1-0124-0042";
    // The three ways of leaving a named device: choosing the unnamed one, the named one missing
    // from the next scan, and choosing the unnamed one after a serial was typed. In the last the
    // typed text is the operator's and must stay.
    enum class Leave { pickUnnamed, unplugAndScan, typeThenPickUnnamed };
    for (Leave leave : {Leave::pickUnnamed, Leave::unplugAndScan, Leave::typeThenPickUnnamed}) {
        SCOPED_TRACE(static_cast<int>(leave));
        // Clears the ports of the round before, so each round begins with the unnamed board on the
        // first port and the named one on the second.
        ports_.removePort("/dev/ttyUSB0");
        ports_.removePort("/dev/ttyUSB1");
        ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
        ports_.addPort(bridgePort("/dev/ttyUSB1", own.toStdString()));
        installCp210x();
        DeviceSerialProgrammingSection* section = makeSection();
        DeviceSerialProgrammingSectionState& state = section->state();
        auto* devices = child<QComboBox>(section, "serial_section_devices");
        auto* serial = child<QLineEdit>(section, "serial_section_serial");
        ASSERT_EQ(devices->count(), 2);
        // Row 0 is the named board, as named ones are listed first. Picking it loads its serial
        // into the field, which is the state the danger starts from.
        emit devices->activated(0);
        settle();
        ASSERT_EQ(serial->text(), own);
        if (leave == Leave::typeThenPickUnnamed) {
            serial->setText(typed);
            emit serial->textEdited(typed);
        }
        if (leave == Leave::unplugAndScan) {
            ports_.removePort("/dev/ttyUSB1");
            child<QPushButton>(section, "serial_section_scan")->click();
        } else {
            emit devices->activated(1);
        }
        settle();
        // When the chosen board has gone from the list, the choice moves to the one that remains,
        // so here too an unnamed device is selected without a pick.
        ASSERT_TRUE(state.selectedDevice());
        EXPECT_FALSE(state.selectedDevice()->serialNumber);
        const QString shown = serial->text();
        if (leave == Leave::typeThenPickUnnamed)
            EXPECT_EQ(shown, typed);
        else
            EXPECT_TRUE(!shown.isEmpty() && shown != own) << shown.toStdString();
        auto* program = child<QPushButton>(section, "serial_section_program");
        EXPECT_EQ(program->text(), "Program Device Now");
        if (leave == Leave::pickUnnamed)
            screenshot("serial_section_unnamed_after_named");
        program->click();
        while (state.isProgramming())
            processEventsOrWait(std::chrono::milliseconds(20));
        settle();
        EXPECT_EQ(state.statusMessage(), "Device programmed successfully!");
        std::vector<std::string> recorded;
        for (const auto& call : cloud_.calls())
            if (call.functionName == "record_serial_number")
                recorded.push_back(call.data.at("serial_number"));
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(recorded.back(), shown.toStdString());
        // Counted over all rounds so far, since the registry's calls add up: the named board's
        // serial must not have been recorded a single time.
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), own.toStdString()), 0);
        delete section;
    }
}

// With one board attached every board is "Device 1": a board plugged in the place of the one
// before is listed in its place by the next scan and stays chosen. It is not that board: the
// serial the board before brought along (a named one picked in the list) or was just given
// (auto-increment off) gives way to a new serial of the type, and the product text the named
// one reported to the type's. Program writes the new serial, never the one of the board before,
// and the registry records it once.
TEST_F(SerialSectionTest, ABoardPluggedInAnothersPlaceNeverGetsItsSerial) {
    const std::string own = "GROIN-R3B1-0124-0007";
    enum class Before { namedAndPicked, justProgrammed };
    for (Before before : {Before::namedAndPicked, Before::justProgrammed}) {
        SCOPED_TRACE(static_cast<int>(before));
        const bool named = before == Before::namedAndPicked;
        // The first round starts with a board that carries the serial, the second with an empty
        // one that is given the same serial below.
        plugOneBridge(named ? std::optional(own) : std::nullopt);
        const test::ToolStandin tool = installCp210x();
        const std::size_t earlierRecords = recordedSerials().size();
        DeviceSerialProgrammingSection* section = makeSection();
        DeviceSerialProgrammingSectionState& state = section->state();
        auto* devices = child<QComboBox>(section, "serial_section_devices");
        auto* serial = child<QLineEdit>(section, "serial_section_serial");
        auto* program = child<QPushButton>(section, "serial_section_program");
        ASSERT_EQ(devices->count(), 1);
        if (named) {
            emit devices->activated(0);
            settle();
            ASSERT_EQ(serial->text().toStdString(), own);
            ASSERT_EQ(state.productText(), "Adlox Groin Device");
        } else {
            typeChip(section, DeviceType::groin)->click();
            settle();
            // Auto-increment would put the next number into the field after the write. Switched
            // off, the field still holds the serial just used, which is the case to be tested.
            section->findChild<QCheckBox*>()->setChecked(false);
            typeSerial(section, own);
            pressProgram(section);
            ASSERT_EQ(state.statusMessage(), "Device programmed successfully!");
            // The rescan after the write lists the board under its new serial: it is still
            // the board the serial was written into, and the serial stays.
            plugOneBridge(own);
            // The section scans by itself some time after a write; advancing the clock by that
            // delay brings this scan about.
            clock_.advance(DeviceSerialProgrammingSectionState::rescanDelay);
            settle();
            ASSERT_EQ(devices->currentText().toStdString(), "✓ Device 1: " + own);
            ASSERT_EQ(serial->text().toStdString(), own);
        }

        // A different board now sits on the same port. It looks the same in the list except for
        // its missing serial, which is the one thing that tells the scan of the exchange.
        plugOneBridge(std::nullopt);
        child<QPushButton>(section, "serial_section_scan")->click();
        settle();
        ASSERT_TRUE(state.selectedDevice());
        EXPECT_FALSE(state.selectedDevice()->serialNumber);
        EXPECT_EQ(devices->currentText(), "○ Device 1: Unnamed");
        const QString shown = serial->text();
        EXPECT_TRUE(!shown.isEmpty() && shown.toStdString() != own) << shown.toStdString();
        // The product text falls back to the type's own word, as "Adlox Groin Device" was reported
        // by the board that has gone.
        EXPECT_EQ(state.productText(), "Adlox");
        EXPECT_EQ(program->text(), "Program Device Now");
        if (named)
            screenshot("serial_section_board_swapped_and_scanned");
        pressProgram(section);
        EXPECT_EQ(state.statusMessage(), "Device programmed successfully!");
        const std::vector<std::string> written = writtenSerials(tool);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), shown.toStdString());
        // In the first round the old serial must not be written at all. In the second it was
        // written once, on purpose, into the first board, and a second time would be a duplicate.
        EXPECT_EQ(std::count(written.begin(), written.end(), own), named ? 0 : 1);
        std::vector<std::string> recorded = recordedSerials();
        // Leaves out the records of the round before, so the counts below belong to this round.
        recorded.erase(recorded.begin(), recorded.begin() + long(earlierRecords));
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(recorded.back(), shown.toStdString());
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), own), named ? 0 : 1);
        delete section;
    }
}

// Program writes into the bridge at the listed place as it is now. A named board swapped for
// another without a new scan is no longer the board the screen shows: nothing is written or
// recorded, neither the board's own serial nor a rename, and the red box asks for a new scan.
// That scan lists the board there, and the field gives way to a new serial.
TEST_F(SerialSectionTest, ABoardSwappedSinceTheScanIsNotProgrammed) {
    const std::string own = "GROIN-R3B1-0124-0007";
    // First the board's own serial left as it is, then a new one for a rename. The refusal must
    // not depend on what stands in the field, only on the board having changed.
    for (const std::string& entered : {own, std::string("GROIN-R3B1-0124-0042")}) {
        SCOPED_TRACE(entered);
        plugOneBridge(own);
        const test::ToolStandin tool = installCp210x();
        DeviceSerialProgrammingSection* section = openAndPickFirst();
        DeviceSerialProgrammingSectionState& state = section->state();
        typeSerial(section, entered);

        // Swapped without a scan, so the screen still shows the named board while the port leads
        // to another.
        plugOneBridge(std::nullopt);
        const std::size_t earlierRecords = recordedSerials().size();
        pressProgram(section);
        EXPECT_EQ(state.errorMessage(),
                  "Not programmed: Device 1 is no longer GROIN-R3B1-0124-0007; another device "
                  "may be in its place. Scan for Devices again.");
        EXPECT_FALSE(state.statusMessage());
        EXPECT_FALSE(state.isProgramming());
        EXPECT_TRUE(writtenSerials(tool).empty());
        EXPECT_EQ(recordedSerials().size(), earlierRecords);
        // The button stays usable after the refusal: the operator can scan and press again without
        // closing the section.
        EXPECT_TRUE(child<QPushButton>(section, "serial_section_program")->isEnabled());
        if (entered == own)
            screenshot("serial_section_board_swapped_not_programmed");

        child<QPushButton>(section, "serial_section_scan")->click();
        settle();
        // The new scan clears the error, since what it complained about has been settled. A typed
        // serial stays and the old board's own serial does not, the same rule as for picking
        // another device.
        EXPECT_FALSE(state.errorMessage());
        EXPECT_EQ(child<QComboBox>(section, "serial_section_devices")->currentText(),
                  "○ Device 1: Unnamed");
        const QString serial = child<QLineEdit>(section, "serial_section_serial")->text();
        if (entered == own)
            EXPECT_NE(serial.toStdString(), own);
        else
            EXPECT_EQ(serial.toStdString(), entered);
        delete section;
    }
}

// A board listed without a serial holds its place only while the board there still carries
// none: a finished board plugged in its place since the scan is not renamed to the new serial
// (its label and record would name no device), and nothing is recorded. Another unnamed board
// cannot be told from the listed one and is written as before.
TEST_F(SerialSectionTest, ABoardListedUnnamedIsWrittenOnlyWhileItStillCarriesNoSerial) {
    const std::string finished = "GROIN-R3B1-0124-0007";
    for (const std::optional<std::string>& swappedIn :
         {std::optional<std::string>(finished), std::optional<std::string>()}) {
        SCOPED_TRACE(swappedIn.value_or("unnamed"));
        plugOneBridge(std::nullopt);
        const test::ToolStandin tool = installCp210x();
        DeviceSerialProgrammingSection* section = openAndPickFirst();
        DeviceSerialProgrammingSectionState& state = section->state();
        // Choosing the type makes the proposal for the unnamed board; it is kept to check later
        // that exactly this serial was written.
        state.onDeviceTypeChanged(DeviceType::groin);
        settle();
        const std::string proposed = state.serialText().toStdString();
        ASSERT_FALSE(proposed.empty());

        // The one difference between the two rounds: the board in place now either carries a
        // serial, and must be refused, or carries none, and cannot be told from the one listed.
        plugOneBridge(swappedIn);
        const std::size_t earlierRecords = recordedSerials().size();
        pressProgram(section);
        if (swappedIn) {
            EXPECT_EQ(state.errorMessage(),
                      "Not programmed: Device 1 is no longer the unnamed device listed; another "
                      "device may be in its place. Scan for Devices again.");
            EXPECT_FALSE(state.statusMessage());
            EXPECT_TRUE(writtenSerials(tool).empty());
            EXPECT_EQ(recordedSerials().size(), earlierRecords);
            screenshot("serial_section_unnamed_board_swapped");
        } else {
            EXPECT_EQ(state.statusMessage(), "Device programmed successfully!");
            // Comparing the whole list shows that there was one write with the proposed serial and
            // no other attempt.
            EXPECT_EQ(writtenSerials(tool), std::vector<std::string>{proposed});
            ASSERT_EQ(recordedSerials().size(), earlierRecords + 1);
            EXPECT_EQ(recordedSerials().back(), proposed);
        }
        delete section;
    }
}

// A named board that stays through a rescan is still the board its serial was loaded from:
// its serial and product text stay, so does a new serial typed for a rename, and the rename
// is written into it and recorded.
TEST_F(SerialSectionTest, ARenameSurvivesARescanOfTheSameBoard) {
    const std::string own = "GROIN-R3B1-0124-0007";
    const std::string renamed = "GROIN-R3B1-0124-0042";
    plugOneBridge(own);
    const test::ToolStandin tool = installCp210x();
    DeviceSerialProgrammingSection* section = openAndPickFirst();
    DeviceSerialProgrammingSectionState& state = section->state();
    auto* serial = child<QLineEdit>(section, "serial_section_serial");
    auto* scan = child<QPushButton>(section, "serial_section_scan");
    // The first scan runs with the loaded serial untouched. The scan finds the same serial on the
    // same port, so this is the same board and nothing in the fields may change.
    scan->click();
    settle();
    EXPECT_EQ(serial->text().toStdString(), own);
    EXPECT_EQ(state.productText(), "Adlox Groin Device");

    typeSerial(section, renamed);
    // The second scan runs with a typed serial that differs from the board's. It must keep both
    // the text and the rename state, or the press below would write the old serial again.
    scan->click();
    settle();
    EXPECT_EQ(serial->text().toStdString(), renamed);
    EXPECT_EQ(state.productText(), "Adlox Groin Device");
    auto* program = child<QPushButton>(section, "serial_section_program");
    EXPECT_EQ(program->text(), "Rename Device Now");
    EXPECT_TRUE(child<QLabel>(section, "serial_section_rename_warning")->isVisible());
    screenshot("serial_section_rename_after_rescan");
    pressProgram(section);
    EXPECT_EQ(state.statusMessage(), "Device programmed successfully!");
    EXPECT_EQ(writtenSerials(tool), std::vector<std::string>{renamed});
    EXPECT_EQ(recordedSerials(), std::vector<std::string>{renamed});
}

TEST_F(SerialSectionTest, RescansTwoSecondsAfterSuccessAndRecordsAfterTheSectionClosed) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    // The section is deleted further down while a task still runs, and its state goes with it.
    // programDevice() takes such a pointer, which turns null instead of dangling.
    QPointer<DeviceSerialProgrammingSectionState> state(&section->state());
    state->onDeviceTypeChanged(DeviceType::groin);
    settle();
    state->setSerialText("GROIN-R3B1-0124-0009");
    RunningTask<void> run(DeviceSerialProgrammingSectionState::programDevice(state));
    while (state->isProgramming())
        processEventsOrWait(std::chrono::milliseconds(20));
    settle();
    EXPECT_EQ(state->statusMessage(), "Device programmed successfully!");
    // The task is complete before the clock has moved, so the rescan below is a timer of its own
    // and not a part of the programming that callers would have to wait for.
    ASSERT_TRUE(run.waitUntilDone());
    ports_.removePort("/dev/ttyUSB0");
    ports_.addPort(bridgePort("/dev/ttyUSB0", "GROIN-R3B1-0124-0009"));
    // One millisecond short of the delay the list still shows the board without a serial; the last
    // millisecond, 1999 + 1 = 2000, starts the scan that finds the new one.
    clock_.advance(std::chrono::milliseconds(1999));
    settle();
    EXPECT_FALSE(state->devices()[0].serialNumber);
    clock_.advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_EQ(state->devices()[0].serialNumber, "GROIN-R3B1-0124-0009");

    // A programming whose section closes before it ends is recorded all the same.
    cloud_.hold();
    state->setSerialText("GROIN-R3B1-0124-0010");
    RunningTask<void> second(DeviceSerialProgrammingSectionState::programDevice(state));
    // With the registry held, programming ends while its record is still open. The section is
    // deleted in exactly that gap, and the record has to go through once the registry answers.
    while (state->isProgramming())
        processEventsOrWait(std::chrono::milliseconds(20));
    delete section;
    cloud_.release();
    ASSERT_TRUE(second.waitUntilDone());
    std::vector<std::string> recorded;
    for (const auto& call : cloud_.calls())
        if (call.functionName == "record_serial_number")
            recorded.push_back(call.data["serial_number"]);
    EXPECT_EQ(recorded, (std::vector<std::string>{"GROIN-R3B1-0124-0009", "GROIN-R3B1-0124-0010"}));
}

TEST_F(SerialSectionTest, AFailedRecordShowsBesideTheSuccess) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    state.onDeviceTypeChanged(DeviceType::groin);
    settle();
    state.setSerialText("GROIN-R3B1-0124-0011");
    // Set after the type's serial was made and before the write: from here on the registry
    // refuses, while the bridge itself can still be programmed.
    cloud_.failEveryCall("registry offline");
    RunningTask<void> run(DeviceSerialProgrammingSectionState::programDevice(&state));
    while (state.isProgramming())
        processEventsOrWait(std::chrono::milliseconds(20));
    settle();
    // Success and failure stand side by side, because both are true: the device carries the serial
    // and the registry does not know it.
    EXPECT_EQ(state.statusMessage(), "Device programmed successfully!");
    ASSERT_TRUE(state.errorMessage());
    EXPECT_TRUE(state.errorMessage()->startsWith(
        "Failed to record serial number GROIN-R3B1-0124-0011: Exception: "))
        << state.errorMessage()->toStdString();
    ASSERT_TRUE(run.waitUntilDone());
    cloud_.failEveryCall(std::nullopt);
}

// A serial written while the registry could not record it stays in the red box through the
// scans, and is recorded before the next serial is made: the registry makes the next serial
// from its records, and would offer the one already in a device again.
TEST_F(SerialSectionTest, ALostRecordIsMadeBeforeTheNextSerial) {
    plugOneBridge(std::nullopt);
    installCp210x();
    DeviceSerialProgrammingSection* section = openAndPickFirst();
    DeviceSerialProgrammingSectionState& state = section->state();
    state.onDeviceTypeChanged(DeviceType::groin);
    settle();
    const QString written = state.serialText();
    ASSERT_FALSE(written.isEmpty());
    cloud_.failEveryCall("registry offline");
    pressProgram(section);
    ASSERT_EQ(state.statusMessage(), "Device programmed successfully!");
    // The message may contain more than this sentence, for example what a scan has to say, so the
    // test looks for it inside the text.
    const auto lostShown = [&] {
        return state.errorMessage() &&
               state.errorMessage()->contains("Failed to record serial number " + written + ": ");
    };
    ASSERT_TRUE(lostShown());

    // The rescan after the write, then the next board, while the registry is still offline.
    plugOneBridge(written.toStdString());
    clock_.advance(DeviceSerialProgrammingSectionState::rescanDelay);
    settle();
    EXPECT_TRUE(lostShown());
    plugOneBridge(std::nullopt);
    child<QPushButton>(section, "serial_section_scan")->click();
    settle();
    EXPECT_TRUE(lostShown());
    EXPECT_NE(state.serialText(), written);
    screenshot("serial_section_record_lost");

    cloud_.failEveryCall(std::nullopt);
    // The registry works again, and the request for a new serial is what first delivers the lost
    // record. Were the order reversed, the registry could hand out the serial that is already in a
    // device.
    child<QPushButton>(section, "serial_section_generate")->click();
    settle();
    EXPECT_FALSE(lostShown()) << state.errorMessage().value_or("").toStdString();
    ASSERT_FALSE(recordedSerials().empty());
    EXPECT_EQ(recordedSerials().back(), written.toStdString());
    EXPECT_FALSE(state.serialText().isEmpty());
    EXPECT_NE(state.serialText(), written);
}

TEST_F(SerialSectionTest, TenvoWithTwoPortsAsksAndCancelReturnsToIdle) {
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x1A86, 0x7523));
    ports_.addPort(usbPort("/dev/ttyUSB1", 0x1A86, 0x7523));
    installEsptool();
    QStringList asked;
    std::optional<QString> statusWhenAsked;
    DeviceSerialProgrammingSection* section = nullptr;
    // Takes the place of the port dialog: it notes what was asked and what the status line said at
    // that moment, and answers with no port, as a closed dialog does. It refers to section, which
    // is assigned below, before anything can ask.
    choosePort_ = [&](QStringList ports) -> QCoro::Task<std::optional<QString>> {
        asked = ports;
        statusWhenAsked = section->state().statusMessage();
        co_return std::nullopt;
    };
    section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    EXPECT_EQ(state.errorMessage(),
              "No supported USB-to-serial chip detected. Please connect a device.");
    state.onDeviceTypeChanged(DeviceType::cable);
    settle();
    state.setSerialText("CABLE-R6B1-0125-0001");
    RunningTask<void> run(DeviceSerialProgrammingSectionState::programDevice(&state));
    ASSERT_TRUE(run.waitUntilDone());
    // Both ports have to be offered, since nothing tells them apart; with a single port there
    // would be no question.
    EXPECT_EQ(asked, (QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_EQ(statusWhenAsked, "Detecting " + PortWording::ports() + " for Tenvo...")
        << statusWhenAsked.value_or("(none)").toStdString();
    // Cancelling is no failure: the section goes back to where it was, with neither a status nor
    // an error left over from the attempt.
    EXPECT_FALSE(state.isProgramming());
    EXPECT_FALSE(state.statusMessage());
    EXPECT_FALSE(state.errorMessage());
    screenshot("serial_section_tenvo");
}

// As in the workflow: the service page's Tenvo programming is recorded once the partition is
// written, but reads as a success only when every check confirmed it. Otherwise the red box
// says "programmed, not verified" and why; a partition confirmed to hold another serial fails.
TEST_F(SerialSectionTest, ATenvoReadsProgrammedSuccessfullyOnlyWhenItsWriteIsConfirmed) {
    ports_.addPort(usbPort("/dev/ttyUSB0", 0x1A86, 0x7523));
    for (NvsCheck check : {NvsCheck::verified, NvsCheck::noSuccessLine, NvsCheck::noVerifyScript,
                           NvsCheck::notConfirmed, NvsCheck::otherSerial}) {
        SCOPED_TRACE(static_cast<int>(check));
        // The registry takes every serial once.
        const std::string serial = "CABLE-R6B1-0125-001" + std::to_string(int(check));
        installNvsTools(check, serial);
        DeviceSerialProgrammingSection* section = makeSection();
        DeviceSerialProgrammingSectionState& state = section->state();
        state.onDeviceTypeChanged(DeviceType::cable);
        settle();
        state.setSerialText(QString::fromStdString(serial));
        // Counts the records already there, as the registry keeps them from round to round; the
        // difference at the end is what this programming added.
        std::size_t recordsBefore = 0;
        for (const auto& call : cloud_.calls())
            recordsBefore += call.functionName == "record_serial_number" ? 1 : 0;
        RunningTask<void> run(DeviceSerialProgrammingSectionState::programDevice(&state));
        ASSERT_TRUE(run.waitUntilDone());
        settle();
        std::vector<std::string> recorded;
        for (const auto& call : cloud_.calls())
            if (call.functionName == "record_serial_number")
                recorded.push_back(call.data.at("serial_number"));
        const std::string reason = nvsCheckReason(check, serial);
        auto* shown = section->findChild<QLabel*>("serial_section_error");
        ASSERT_NE(shown, nullptr);
        if (check == NvsCheck::verified) {
            EXPECT_EQ(state.statusMessage(), "Tenvo programmed successfully!");
            EXPECT_FALSE(state.errorMessage()) << state.errorMessage()->toStdString();
        } else if (check == NvsCheck::otherSerial) {
            EXPECT_FALSE(state.statusMessage());
            // This page names the cause of the failure, the foreign serial found in the partition,
            // where the workflow's step shows the general sentence alone.
            EXPECT_EQ(shown->text().toStdString(),
                      "Failed to program Tenvo: Failed to flash serial number: " + reason);
        } else {
            EXPECT_FALSE(state.statusMessage()) << state.statusMessage()->toStdString();
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->text().toStdString(), "Tenvo programmed, not verified: " + reason);
            if (check == NvsCheck::noSuccessLine)
                screenshot("serial_section_tenvo_not_verified");
        }
        EXPECT_EQ(recorded.size() - recordsBefore, check == NvsCheck::otherSerial ? 0u : 1u);
        if (recorded.size() > recordsBefore)
            EXPECT_EQ(recorded.back(), serial);
        delete section;
    }
}

TEST_F(SerialSectionTest, TenvoWithoutAnyPortSaysSoInThisSystemsWords) {
    installEsptool();
    DeviceSerialProgrammingSection* section = makeSection();
    DeviceSerialProgrammingSectionState& state = section->state();
    state.onDeviceTypeChanged(DeviceType::cable);
    settle();
    state.setSerialText("CABLE-R6B1-0125-0003");
    RunningTask<void> run(DeviceSerialProgrammingSectionState::programDevice(&state));
    ASSERT_TRUE(run.waitUntilDone());
    // The state keeps the "Exception: " prefix and the label further down leaves it out, so both
    // texts are compared, each in its own form.
    EXPECT_EQ(state.errorMessage(), "Failed to program Tenvo: Exception: No " +
                                        PortWording::ports() +
                                        " found. Please connect Tenvo via USB.")
        << state.errorMessage().value_or("(none)").toStdString();
    EXPECT_FALSE(state.isProgramming());
    settle();
    auto* shown = section->findChild<QLabel*>("serial_section_error");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), "Failed to program Tenvo: No " + PortWording::ports() +
                                 " found. Please connect Tenvo via USB.");
}

// The dialog as the operator sees it, through the application's dialog host.
TEST_F(SerialSectionTest, PortDialogNamesThePortsInThisSystemsWords) {
    // The task opens the dialog and then waits for an answer, so it has to stay alive while the
    // test looks at the dialog and presses a button.
    RunningTask<std::optional<QString>> chosen(
        DeviceSerialProgrammingSection::showPortSelectionDialog(*host_,
                                                                {"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    ASSERT_EQ(host_->openDialogs(), QStringList{"select_tenvo_port"});
    QStringList texts;
    for (QLabel* label : host_->topDialog()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Multiple " + PortWording::ports() +
                               " detected. Select the port for Tenvo:"))
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(PortWording::selectPortTitle())) << texts.join(" | ").toStdString();
#ifndef Q_OS_WIN
    // Off Windows there are no COM ports, in the title or anywhere else of the dialog.
    EXPECT_FALSE(texts.join(" ").contains("COM")) << texts.join(" | ").toStdString();
#endif
    screenshot("serial_section_port_dialog");
    // Each port's button is named after its port, so the right one can be pressed whatever order
    // they stand in.
    child<QPushButton>(host_->topDialog(), "port_/dev/ttyUSB1")->click();
    ASSERT_TRUE(chosen.waitUntilDone());
    EXPECT_EQ(chosen.value(), "/dev/ttyUSB1");
}

// The type chips name the products the same way before a bridge is found and after.
TEST_F(SerialSectionTest, TypeChipsNameTheProductsWithOrWithoutABridge) {
    // In the same order as the types asked for below, so that a wrong caption on any chip shows up
    // as a difference between the two lists.
    const QStringList products{"Adlox",  "Harnex",          "Tenvo",
                               "Stadex", "Wireless Module", "Not our device"};
    for (const bool bridge : {false, true}) {
        if (bridge) {
            ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
            installCp210x();
        }
        DeviceSerialProgrammingSection* section = makeSection();
        // Makes sure that the round really is what it claims to be: without a bridge in the first
        // and with one in the second.
        ASSERT_EQ(section->state().hasBridgeProgrammer(), bridge);
        QStringList chips;
        for (DeviceType type : {DeviceType::groin, DeviceType::nordic, DeviceType::cable,
                                DeviceType::plate, DeviceType::bleHub, DeviceType::notOurDevice})
            chips << section
                         ->findChild<QPushButton*>(QStringLiteral("serial_section_type_") +
                                                   QString::fromStdString(name(type)))
                         ->text();
        EXPECT_EQ(chips, products) << "bridge " << bridge << ": " << chips.join(", ").toStdString();
        screenshot(bridge ? "serial_section_types_bridge" : "serial_section_types_no_bridge");
        delete section;
    }
}

// "Auto" fills the serial and the summary appears above "Program Device Now": the button
// stays where the operator is about to press it.
TEST_F(SerialSectionTest, ProgramButtonStaysPutWhenTheSummaryAppears) {
    ports_.addPort(bridgePort("/dev/ttyUSB0", std::nullopt));
    installCp210x();
    DeviceSerialProgrammingSection* section = makeScrolledSection();
    auto* program = child<QPushButton>(section, "serial_section_program");
    auto* summary = child<QLabel>(section, "serial_section_summary");
    // Measured inside the section and not on the screen, so a scrolling area that moved would not
    // be mistaken for a button that moved.
    const auto placeOf = [section](QWidget* widget) {
        return QRect(widget->mapTo(section, QPoint(0, 0)), widget->size());
    };
    // The only device is chosen without a pick, which is why a generated serial is all that is
    // still missing for the summary.
    ASSERT_TRUE(section->state().selectedDevice());
    ASSERT_FALSE(summary->isVisible());
    const QRect before = placeOf(program);
    saveScreenshot(section->grab(), "serial_section_before_summary");

    child<QPushButton>(section, "serial_section_generate")->click();
    settle();
    ASSERT_FALSE(section->state().serialText().isEmpty());
    ASSERT_TRUE(summary->isVisible());
    // No type was chosen in this test, so the summary names the one the section starts with.
    EXPECT_TRUE(summary->text().contains("Type: Stadex")) << summary->text().toStdString();
    EXPECT_EQ(placeOf(program), before)
        << "moved down by " << placeOf(program).top() - before.top();
    saveScreenshot(section->grab(), "serial_section_with_summary");
}

TEST_F(SerialSectionTest, PortDialogAnswersTheChosenPortOrNone) {
    RunningTask<std::optional<QString>> chosen(
        DeviceSerialProgrammingSection::showPortSelectionDialog(dialogs_, {"COM3", "COM4"}));
    ASSERT_EQ(dialogs_.openDialogs(), QStringList{"select_tenvo_port"});
    // The recording host stands in for the operator: closing with a text is a pressed port button,
    // and closing without one, as below, is a dialog that was cancelled and gives no port.
    dialogs_.closeTopDialog(QStringLiteral("COM4"));
    ASSERT_TRUE(chosen.waitUntilDone());
    EXPECT_EQ(chosen.value(), "COM4");
    RunningTask<std::optional<QString>> cancelled(
        DeviceSerialProgrammingSection::showPortSelectionDialog(dialogs_, {"COM3", "COM4"}));
    dialogs_.closeTopDialog();
    ASSERT_TRUE(cancelled.waitUntilDone());
    EXPECT_FALSE(cancelled.value());
}

}  // namespace
}  // namespace vg
