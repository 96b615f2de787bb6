// The firmware dialogs over the device link rig with stand-in images: what they show for each
// device and state, the update they run into the simulated device, and how it ends.
#include "widgets/firmware_update_dialog.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "device/ble/simulated_ble_peripheral.h"
#include "device/firmware/after_connection_dialog_manager.h"
#include "device/firmware/firmware_dialogs.h"
#include "l10n/locale.h"
#include "l10n/localization_scope.h"
#include "platform/asset_locator.h"
#include "support/firmware_rig.h"
#include "support/task_result.h"
#include "widget_test_fixture.h"
#include "widgets/app_theme.h"
#include "widgets/dialog_barrier.h"
#include "widgets/firmware_dialogs_registration.h"
#include "widgets/use_usb_for_firmware_update_dialog.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::FirmwareRig;
using test::SimulatedDevicePeer;

Device bluetoothCable(DeviceFirmwareVersion version) {
    Device device;
    device.deviceType = DeviceType::cable;
    device.serialNumber = "CABLE-R2B1-0125-0042";
    device.productName = "Tenvo";
    device.firmwareVersion = version;
    return device;
}

Device hubPlate(DeviceFirmwareVersion hubVersion) {
    Device device;
    device.deviceType = DeviceType::plate;
    device.serialNumber = "PL-R010124-0001";
    device.bridgeSerialNumber = "BR-2404-0007";
    device.productName = "Stadex";
    device.isBridge = true;
    device.firmwareVersion = hubVersion;
    device.metaData = StadexMetaData({1, 6, 0}, true, ADCType::CS5530);
    return device;
}

class FirmwareDialogTest : public test::WidgetTest {
  protected:
    FirmwareDialogTest() {
        static const int fonts = AppTheme::loadFonts(AssetLocator(VG_ASSET_DIR));
        EXPECT_GT(fonts, 0);
        AppTheme::apply(*qApp, 1.0);
    }

    // The dialog on a dark backdrop of its own, for its pictures.
    FirmwareUpdateDialog* showDialog(bool isBridge = false) {
        backdrop_ = std::make_unique<QWidget>();
        backdrop_->setObjectName(QStringLiteral("backdrop"));
        backdrop_->setStyleSheet(QStringLiteral("QWidget#backdrop { background: #1B232B; }"));
        auto* layout = new QHBoxLayout(backdrop_.get());
        layout->setContentsMargins(24, 24, 24, 24);
        dialog_ = new FirmwareUpdateDialog(rig_.link.dialogs, *rig_.provider, *rig_.link.facade,
                                           isBridge);
        layout->addWidget(dialog_);
        backdrop_->show();
        settle();
        return dialog_;
    }

    void settle() {
        for (int level = 0; level < 3; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
    }

    void picture(const QString& name) {
        settle();
        backdrop_->adjustSize();
        saveScreenshot(backdrop_->grab(), name);
    }

    const TitledSnackbar& lastSnackbar() const { return rig_.link.dialogs.snackbars().back(); }

    // A Tenvo behind USB serial `failed` fails its update; it is unplugged and one behind
    // `next` connects on another port: the dialog names it as `shownNext`, without the error.
    void expectAFailureGoesWithTheNextBoard(const std::string& failed, const std::string& next,
                                            const QString& shownNext) {
        rig_.firmware.add("assets/firmware/tenvo/tenvo_220925_v12.bin", 3000);
        auto profile = SimulatedDevicePeer::cable();
        profile.firmware = {9, 0, 0};
        // The port names the product, so that a board without a serial is known as a Tenvo.
        const auto plug = [&](const std::string& serial, const std::string& port) {
            SerialPortInfo info;
            info.name = port;
            info.usbVendorId = 0x0403;
            info.usbProductId = 0x6015;
            info.usbProduct = "Tenvo";
            if (!serial.empty())
                info.usbSerial = serial;
            auto peer = std::make_shared<SimulatedDevicePeer>(rig_.link.clock, profile);
            rig_.link.ports.addPort(info, peer);
            return peer;
        };
        plug(failed, "/dev/ttyUSB0")
            ->setBootloaderReply(SimulatedDevicePeer::BootloaderReply::none, 4);
        ASSERT_TRUE(rig_.connectUsb());
        FirmwareUpdateDialog* dialog = showDialog();
        dialog->startUpdate();
        ASSERT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
        settle();
        ASSERT_TRUE(dialog->errorPanel()->isVisible());

        rig_.link.ports.removePort("/dev/ttyUSB0");
        plug(next, "/dev/ttyUSB1");
        ASSERT_TRUE(rig_.connectUsb());
        settle();
        EXPECT_EQ(dialog->deviceText()->text(), shownNext);
        EXPECT_FALSE(dialog->errorPanel()->isVisible())
            << dialog->errorText()->text().toStdString();
        EXPECT_TRUE(dialog->durationText()->isVisible());
        EXPECT_TRUE(dialog->mainButton()->isEnabled());
        EXPECT_FALSE(rig_.provider->error());
    }

    // A hub of firmware 1.3.0 over Bluetooth, its peripheral arranged by `arrange`, updated
    // from its dialog until the provider is idle again; the dialog.
    FirmwareUpdateDialog* updateHub(const std::function<void(SimulatedBlePeripheral&)>& arrange) {
        rig_.firmware.addWholeCatalogue();
        auto peripheral = std::make_shared<SimulatedBlePeripheral>(rig_.link.clock,
                                                                   SimulatedBlePeripheral::hub());
        EXPECT_TRUE(rig_.run(peripheral->connectToDevice()).finished);
        arrange(*peripheral);
        rig_.link.ble->setDevice(hubPlate({1, 3, 0}));
        rig_.link.facade->connectToBle(peripheral);
        QCoreApplication::sendPostedEvents();
        FirmwareUpdateDialog* dialog = showDialog(true);
        QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
        EXPECT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
        settle();
        return dialog;
    }

    FirmwareRig rig_;
    std::unique_ptr<QWidget> backdrop_;
    FirmwareUpdateDialog* dialog_ = nullptr;
};

TEST_F(FirmwareDialogTest, ReadyShowsTheVersionsAndTheDuration) {
    rig_.firmware.addWholeCatalogue();
    rig_.link.connectBluetooth(bluetoothCable({9, 0, 0}));
    FirmwareUpdateDialog* dialog = showDialog();
    EXPECT_EQ(dialog->width(), 330);
    EXPECT_EQ(dialog->title()->text(), "Tenvo - update required");
    EXPECT_EQ(dialog->description()->text(),
              "Your Tenvo needs a software update to work properly.");
    EXPECT_EQ(dialog->deviceText()->text(), "Connected device: CABLE-R2B1-0125-0042");
    EXPECT_EQ(dialog->currentVersion()->text(), "9.0.0");
    EXPECT_EQ(dialog->requiredVersion()->text(), "12.0.0");
    EXPECT_TRUE(dialog->durationText()->isVisible());
    EXPECT_EQ(dialog->durationText()->text(),
              "Update could take a few minutes. Please be patient - it will improve your product");
    EXPECT_FALSE(dialog->progressPanel()->isVisible());
    EXPECT_FALSE(dialog->errorPanel()->isVisible());
    EXPECT_TRUE(dialog->cancelButton()->isVisible());
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog->mainButton()->text(), "Start Update");
    EXPECT_TRUE(dialog->mainButton()->isEnabled());
    // Every text fits the dialog's width.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_LE(label->geometry().right(), dialog->width())
                << label->objectName().toStdString();
        }
    }
    picture("firmware_update_dialog_ready");

    // A cable on the newest image is offered the newest again (from the menu).
    rig_.link.facade->disconnect();
    rig_.link.connectBluetooth(bluetoothCable({12, 0, 0}));
    settle();
    EXPECT_EQ(dialog->currentVersion()->text(), "12.0.0");
    EXPECT_EQ(dialog->requiredVersion()->text(), "12.0.0");
}

TEST_F(FirmwareDialogTest, AfterConnectionACableIsUpdatedOverUsbFromItsDialog) {
    AfterConnectionDialogManager manager(*rig_.link.facade, *rig_.provider, rig_.link.dialogs,
                                         rig_.link.connectDialog);
    const auto image = rig_.firmware.add("assets/firmware/tenvo/tenvo_220925_v12.bin", 6000);
    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    const auto peer = rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    ASSERT_TRUE(rig_.connectUsb());
    ASSERT_EQ(rig_.link.dialogs.openDialogs(), QStringList{"firmware_update"});

    FirmwareUpdateDialog* dialog = showDialog();
    EXPECT_EQ(dialog->title()->text(), "Tenvo - update required");
    QTest::mouseClick(dialog->mainButton(), Qt::LeftButton);
    // Preparing: busy with no progress yet.
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    EXPECT_FALSE(dialog->isUpdating());
    EXPECT_TRUE(dialog->durationText()->isVisible());

    ASSERT_TRUE(rig_.runUntil([&] { return rig_.provider->uploadProgress() >= 40.0; }));
    settle();
    EXPECT_TRUE(dialog->isUpdating());
    EXPECT_TRUE(dialog->progressPanel()->isVisible());
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    EXPECT_FALSE(dialog->durationText()->isVisible());
    EXPECT_EQ(dialog->mainButton()->text(), "Updating...");
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    const long percent = std::lround(rig_.provider->uploadProgress());
    EXPECT_EQ(dialog->progressText()->text(), QStringLiteral("%1% complete").arg(percent));
    EXPECT_EQ(dialog->progressBar()->value(),
              static_cast<int>(std::lround(rig_.provider->uploadProgress() * 10)));
    picture("firmware_update_dialog_updating");

    ASSERT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
    settle();
    EXPECT_EQ(peer->flashedImage(), image);
    EXPECT_TRUE(peer->imageCommitted());
    EXPECT_TRUE(rig_.link.dialogs.openDialogs().isEmpty());
    EXPECT_TRUE(rig_.link.dialogs.history().contains("close all"));
    EXPECT_EQ(lastSnackbar().title, "Success");
    EXPECT_EQ(lastSnackbar().message, "Firmware update completed successfully");
    EXPECT_EQ(lastSnackbar().position, SnackbarPosition::top);
    EXPECT_EQ(lastSnackbar().color, snackbar_colors::green);
    EXPECT_EQ(lastSnackbar().duration, 3000ms);
    EXPECT_FALSE(rig_.link.facade->isConnected());
}

TEST_F(FirmwareDialogTest, AFailedUpdateStaysOpenWithTheUploadersError) {
    rig_.firmware.add("assets/firmware/tenvo/tenvo_220925_v12.bin", 3000);
    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    const auto peer = rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    peer->setBootloaderReply(SimulatedDevicePeer::BootloaderReply::none, 4);
    ASSERT_TRUE(rig_.connectUsb());
    FirmwareUpdateDialog* dialog = showDialog();
    dialog->startUpdate();
    ASSERT_TRUE(rig_.runUntil([&] { return !rig_.provider->isBusy(); }));
    settle();
    // The reason, without the failures' type words.
    const QString error = QStringLiteral(
        "Error during firmware update: Error writing packet: Response too short: null");
    EXPECT_TRUE(dialog->errorPanel()->isVisible());
    EXPECT_EQ(dialog->errorText()->text(), "Update failed: " + error);
    EXPECT_FALSE(dialog->progressPanel()->isVisible());
    EXPECT_FALSE(dialog->durationText()->isVisible());
    EXPECT_TRUE(dialog->cancelButton()->isVisible());
    EXPECT_EQ(dialog->mainButton()->text(), "Start Update");
    // The USB link ended with the upload: nothing is connected to update again.
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    EXPECT_EQ(dialog->title()->text(), "No device connected");
    EXPECT_EQ(lastSnackbar().title, "Error");
    EXPECT_EQ(lastSnackbar().message, "Firmware update failed: " + error);
    EXPECT_EQ(lastSnackbar().position, SnackbarPosition::bottom);
    EXPECT_EQ(lastSnackbar().duration, 5000ms);
    // The USB link ended with the upload.
    EXPECT_EQ(dialog->deviceText()->text(), "Connected device: Unknown Device");
}

// A Tenvo whose port reports no USB serial: the link holds "?" in its place, and the dialog
// names no serial for it.
TEST_F(FirmwareDialogTest, ADeviceWithoutAUsbSerialIsNamedAsUnknown) {
    rig_.firmware.addWholeCatalogue();
    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    SerialPortInfo port;
    port.name = "/dev/ttyUSB0";
    port.usbVendorId = 0x0403;
    port.usbProductId = 0x6015;
    port.usbProduct = "Tenvo";
    rig_.link.ports.addPort(port, std::make_shared<SimulatedDevicePeer>(rig_.link.clock, profile));
    ASSERT_TRUE(rig_.connectUsb());
    ASSERT_EQ(rig_.link.facade->connectedDevice()->serialNumber, "?");
    FirmwareUpdateDialog* dialog = showDialog();
    EXPECT_EQ(dialog->title()->text(), "Tenvo - update required");
    EXPECT_EQ(dialog->deviceText()->text(), "Connected device: Unknown Device");
    picture("firmware_update_dialog_device_without_serial");
}

// The failure panel tells of the device whose update failed: once another device connects, the
// dialog offers that one its update without the other's error.
TEST_F(FirmwareDialogTest, AFailureIsNotShownForAnotherDevice) {
    expectAFailureGoesWithTheNextBoard("CABLE-R2B1-0125-0042", "CABLE-R2B1-0125-0043",
                                       "Connected device: CABLE-R2B1-0125-0043");
    picture("firmware_update_dialog_other_device");
}

// Two boards whose ports report no USB serial cannot be told apart: a board that connects
// after the failed one was unplugged may be another, and is not told its error either.
TEST_F(FirmwareDialogTest, AFailureIsNotShownForABoardWithoutASerialThatConnectsNext) {
    expectAFailureGoesWithTheNextBoard("", "", "Connected device: Unknown Device");
    picture("firmware_update_dialog_other_device_without_serial");
}

TEST_F(FirmwareDialogTest, AFailedHubUpdateKeepsTheLinkAndShowsTheFailure) {
    FirmwareUpdateDialog* dialog = updateHub([](SimulatedBlePeripheral& hub) {
        hub.setOtaReply(SimulatedBlePeripheral::OtaReply::failure, 3);
    });
    EXPECT_TRUE(rig_.link.facade->isConnected());
    EXPECT_EQ(dialog->errorText()->text(), "Update failed: Firmware update failed");
    EXPECT_EQ(lastSnackbar().message, "Firmware update failed: Firmware update failed");
    EXPECT_EQ(dialog->currentVersion()->text(), "1.3.0");
    EXPECT_TRUE(dialog->mainButton()->isEnabled());
    picture("firmware_update_dialog_failed");
}

// The hub drops the link while it is sent the commit: the image went out, but nothing says the
// hub took it. The dialog closes as the link has, and warns instead of claiming a success.
TEST_F(FirmwareDialogTest, AHubUpdateTheHubNeverConfirmedIsNoSuccess) {
    updateHub([](SimulatedBlePeripheral& hub) {
        // INIT, sixteen frames of the 2048-byte image, then the commit.
        hub.failOtaWrite(18, "Peripheral disconnected");
    });
    EXPECT_TRUE(rig_.provider->notVerified().has_value());
    EXPECT_TRUE(rig_.link.dialogs.history().contains("close all"));
    EXPECT_EQ(lastSnackbar().title, "Warning");
    EXPECT_EQ(lastSnackbar().message,
              "The firmware was sent, but the device did not confirm the update. Please "
              "reconnect the device and check its firmware version.");
    EXPECT_EQ(lastSnackbar().color, snackbar_colors::orange);
    for (const TitledSnackbar& bar : rig_.link.dialogs.snackbars())
        EXPECT_NE(bar.title, "Success") << bar.message.toStdString();
}

// No image installed: the dialog says so and names the folder they go in, and so do the
// snackbars of a start.
TEST_F(FirmwareDialogTest, WithoutInstalledImagesTheDialogSaysWhereTheyGo) {
    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    ASSERT_TRUE(rig_.connectUsb());
    FirmwareUpdateDialog* dialog = showDialog();
    const QString noImages =
        QStringLiteral(
            "No firmware images are installed. They go in the folder %1. Each image "
            "goes in the subfolder of its device family: vg_wireless/, tenvo/, "
            "stadex/, adlox_harnex/.")
            .arg(QDir::toNativeSeparators(rig_.firmware.path()));
    EXPECT_TRUE(dialog->errorPanel()->isVisible());
    EXPECT_EQ(dialog->errorText()->text(), noImages);
    EXPECT_FALSE(dialog->durationText()->isVisible());
    // Nothing to update to: the button cannot start what cannot work.
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    picture("firmware_update_dialog_no_images");
    // Started all the same (as the after-connection road could), the snackbars say it too.
    dialog->startUpdate();
    ASSERT_TRUE(rig_.runUntil([&] { return rig_.link.dialogs.snackbars().size() >= 2; }, 10ms));
    EXPECT_EQ(rig_.link.dialogs.snackbars()[0].message, noImages);
    EXPECT_EQ(lastSnackbar().message, QStringLiteral("Firmware update failed: ") + noImages);
}

TEST_F(FirmwareDialogTest, ThePlatesMenuDialogHasNothingToUpdateTo) {
    rig_.firmware.addWholeCatalogue();
    rig_.addUsbDevice(SimulatedDevicePeer::plate(), "PL-R010124-0001");
    ASSERT_TRUE(rig_.connectUsb());
    FirmwareUpdateDialog* dialog = showDialog();
    EXPECT_EQ(dialog->title()->text(), "Stadex - update required");
    EXPECT_EQ(dialog->currentVersion()->text(), "1.4.2");
    EXPECT_EQ(dialog->requiredVersion()->text(), "Unknown");
    // No image is an update for it: said where the choice is made, and nothing to start.
    EXPECT_TRUE(dialog->errorPanel()->isVisible());
    EXPECT_EQ(dialog->errorText()->text(), "No firmware update is available for this device.");
    EXPECT_FALSE(dialog->durationText()->isVisible());
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    EXPECT_TRUE(rig_.link.facade->isConnected());

    // Nothing connected: no talk of a device that is not there, and no update to start.
    rig_.link.facade->disconnect();
    settle();
    EXPECT_EQ(dialog->title()->text(), "No device connected");
    EXPECT_EQ(dialog->description()->text(), "Connect your device to update its firmware.");
    EXPECT_FALSE(dialog->versionsPanel()->isVisible());
    EXPECT_FALSE(dialog->durationText()->isVisible());
    EXPECT_FALSE(dialog->errorPanel()->isVisible());
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    EXPECT_TRUE(dialog->cancelButton()->isEnabled());
    picture("firmware_update_dialog_no_device");
    // The longer languages fit the fixed width too.
    for (const char* language : {"de", "th"}) {
        LocalizationScope::current().load(Locale(language));
        emit rig_.provider->changed();
        picture(QStringLiteral("firmware_update_dialog_no_device_") + QLatin1String(language));
        EXPECT_NE(dialog->title()->text(), "No device connected") << language;
    }
    LocalizationScope::current().load(Locale("en"));
}

// Images put straight into the folder are not where the catalogue looks: the dialog does not
// count them as installed and says where they go and how they are laid out, never "Unknown
// error".
TEST_F(FirmwareDialogTest, ImagesOutsideTheCatalogueLayoutCountAsNotInstalled) {
    rig_.firmware.add("assets/firmware/tenvo_220925_v12.bin", 3000);
    rig_.link.connectBluetooth(bluetoothCable({9, 0, 0}));
    FirmwareUpdateDialog* dialog = showDialog();
    EXPECT_FALSE(rig_.provider->images().isInstalled());
    EXPECT_TRUE(dialog->errorPanel()->isVisible());
    EXPECT_TRUE(dialog->errorText()->text().startsWith("No firmware images are installed."));
    EXPECT_TRUE(dialog->errorText()->text().contains("tenvo/"));
    EXPECT_FALSE(dialog->mainButton()->isEnabled());
    dialog->startUpdate();
    ASSERT_TRUE(rig_.runUntil([&] { return rig_.link.dialogs.snackbars().size() >= 2; }, 10ms));
    EXPECT_EQ(lastSnackbar().message,
              "Firmware update failed: " + rig_.provider->images().noImagesText());
}

TEST_F(FirmwareDialogTest, TheHubDialogShowsTheWirelessModule) {
    rig_.firmware.addWholeCatalogue();
    rig_.link.connectBluetooth(hubPlate({1, 3, 0}));
    FirmwareUpdateDialog* dialog = showDialog(true);
    EXPECT_EQ(dialog->title()->text(), "Wireless Module - update required");
    EXPECT_EQ(dialog->description()->text(),
              "Your Wireless Module needs a software update to work properly.");
    EXPECT_EQ(dialog->deviceText()->text(), "Connected device: BR-2404-0007");
    // The hub's own version, not the plate's.
    EXPECT_EQ(dialog->currentVersion()->text(), "1.3.0");
    EXPECT_EQ(dialog->requiredVersion()->text(), "1.5.0");
    picture("firmware_update_dialog_hub");
}

TEST_F(FirmwareDialogTest, BothDialogsOpenByNameAndIgnoreClicksOutside) {
    rig_.firmware.addWholeCatalogue();
    rig_.link.connectBluetooth(hubPlate({1, 3, 0}));
    registerFirmwareDialogs(*host_, *rig_.provider, *rig_.link.facade);
    test::TaskResult<void> shown(showBridgeFirmwareUpdateDialog(*host_, *rig_.provider));
    auto* dialog = qobject_cast<FirmwareUpdateDialog*>(host_->topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isBridge());
    auto* barrier = qobject_cast<DialogBarrier*>(dialog->parentWidget());
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host_->topDialog(), dialog);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(shown.isDone());

    rig_.link.facade->disconnect();
    rig_.link.connectBluetooth(bluetoothCable({9, 0, 0}));
    test::TaskResult<void> advice(showUseUsbForFirmwareUpdateDialog(*host_));
    auto* usb = qobject_cast<UseUsbForFirmwareUpdateDialog*>(host_->topDialog());
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->title()->text(), "Tenvo - update required");
    EXPECT_EQ(usb->message()->text(),
              "Your Tenvo needs a software update to work properly.\n\nPlease connect your device "
              "via USB to update the firmware.");
    QTest::mouseClick(qobject_cast<DialogBarrier*>(usb->parentWidget()), Qt::LeftButton, {},
                      QPoint(5, 5));
    EXPECT_FALSE(advice.isDone());
    saveScreenshot(window_->grab(), "use_usb_for_firmware_update_dialog");
    auto* ok = usb->findChild<QPushButton*>("okButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(advice.isDone());
}

}  // namespace
}  // namespace vg
