// What the application offers after a connection: the hub's update, the device's update, the
// zero dialog or nothing, over the device link rig with the firmware update provider.
#include "device/firmware/after_connection_dialog_manager.h"

#include <gtest/gtest.h>

#include <QDir>

#include "device/device_connection_provider.h"
#include "device/firmware/firmware_dialogs.h"
#include "support/firmware_rig.h"

namespace vg {
namespace {

using test::FirmwareRig;
using test::SimulatedDevicePeer;

// Connects hubs, cables, plates and simulated devices through a firmware rig and checks which
// dialogs open as a result. Each test lets the manager react to a connection and then compares the
// recorded dialog names, in the order opened, with the expected list. The record keeps dialogs
// that have since been closed, so expected lists grow within a test, while openDialogs() names
// just those still open. Tests that connect more than once disconnect in between.
class AfterConnectionTest : public testing::Test {
  protected:
    AfterConnectionTest() { rig_.firmware.addWholeCatalogue(); }

    // The names of the dialogs opened, with the hub flag of the firmware dialog.
    QStringList opened() const {
        // The suffix depends on the argument being present, not on the dialog's name. A zero
        // dialog carries no hub flag and stays plain "zero_device".
        QStringList names;
        for (const auto& dialog : rig_.link.dialogs.dialogs()) {
            QString name = dialog.name;
            if (dialog.arguments.contains(firmware_dialogs::isBridgeArgument))
                name += dialog.arguments.value(firmware_dialogs::isBridgeArgument).toBool()
                            ? " (hub)"
                            : " (device)";
            names << name;
        }
        return names;
    }

    // A hub is still given a device type such as plate; isBridge alone marks it as a hub, and the
    // version is then the hub's own.
    static Device bluetooth(DeviceType type, DeviceFirmwareVersion version, bool hub) {
        Device device;
        device.deviceType = type;
        device.serialNumber = hub ? "PL-R010124-0001" : "CABLE-R2B1-0125-0042";
        device.isBridge = hub;
        device.firmwareVersion = version;
        return device;
    }

    // Must stay declared before manager_: the manager is built from references to the rig's parts,
    // and reverse destruction order lets it go first.
    FirmwareRig rig_;
    AfterConnectionDialogManager manager_{*rig_.link.facade, *rig_.provider, rig_.link.dialogs,
                                          rig_.link.connectDialog};
};

TEST_F(AfterConnectionTest, AnOlderHubGetsItsDialogAndNoZeroDialog) {
    // Even when the plate behind it would need an update of its own.
    Device hub = bluetooth(DeviceType::plate, {1, 3, 0}, true);
    // The 1.0.0 here belongs to the plate, the 1.3.0 above to the hub. A single entry in the list
    // shows that the plate gets no offer of its own.
    hub.metaData = StadexMetaData({1, 0, 0}, true, ADCType::CS5530);
    rig_.link.connectBluetooth(hub);
    EXPECT_EQ(opened(), QStringList{"firmware_update (hub)"});
    EXPECT_GE(rig_.link.connectDialog.closes, 1);
    // The dialog is modal and opened without waiting for it.
    EXPECT_EQ(rig_.link.dialogs.openDialogs(), QStringList{"firmware_update"});
}

TEST_F(AfterConnectionTest, ACableWithOlderFirmwareGetsTheDeviceDialog) {
    rig_.link.connectBluetooth(bluetooth(DeviceType::cable, {9, 0, 0}, false));
    EXPECT_EQ(opened(), QStringList{"firmware_update (device)"});
    // Closing the dialog does not erase it from the record, so the check after the USB connection
    // expects two entries.
    rig_.link.dialogs.closeAllDialogs();
    rig_.link.facade->disconnect();

    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    ASSERT_TRUE(rig_.connectUsb());
    // The first entry is left from Bluetooth, the second comes from USB: the same version 9.0.0
    // gives the same offer on either path.
    EXPECT_EQ(opened(), (QStringList{"firmware_update (device)", "firmware_update (device)"}));
}

TEST_F(AfterConnectionTest, DevicesWithoutAnUpdateAreZeroedExceptHubsAndSimulatedOnes) {
    rig_.addUsbDevice(SimulatedDevicePeer::plate(), "PL-R010124-0001");
    ASSERT_TRUE(rig_.connectUsb());
    EXPECT_EQ(opened(), QStringList{"zero_device"});
    rig_.link.dialogs.closeAllDialogs();
    rig_.link.facade->disconnect();

    rig_.link.connectBluetooth(bluetooth(DeviceType::cable, {12, 0, 0}, false));
    EXPECT_EQ(opened(), (QStringList{"zero_device", "zero_device"}));
    rig_.link.dialogs.closeAllDialogs();
    rig_.link.facade->disconnect();

    // Neither of the next two connections opens a dialog, so the count of closes is what shows
    // that they were handled at all.
    const int closes = rig_.link.connectDialog.closes;
    rig_.link.connectBluetooth(bluetooth(DeviceType::plate, {1, 5, 0}, true));
    rig_.link.facade->disconnect();
    rig_.link.connectSimulated("Stadex");
    // Still the two entries from the plate and the cable: the hub and the simulated device added
    // none.
    EXPECT_EQ(opened(), (QStringList{"zero_device", "zero_device"}));
    EXPECT_GT(rig_.link.connectDialog.closes, closes);
}

// An installation without firmware images (its folder is empty, or missing): no update is
// offered, every connection goes on to zeroing, and the firmware texts say where images go.
TEST_F(AfterConnectionTest, WithoutImagesNoUpdateIsOffered) {
    // The fixture's own rig has the whole catalogue installed, so this case needs a second rig and
    // a manager bound to it.
    FirmwareRig bare;
    EXPECT_FALSE(bare.provider->images().isInstalled());
    EXPECT_EQ(bare.provider->noOptionText().toStdString(),
              "No firmware images are installed. They go in the folder " +
                  QDir::toNativeSeparators(bare.firmware.path()).toStdString() +
                  ". Each image goes in the subfolder of its device family: vg_wireless/, tenvo/, "
                  "stadex/, adlox_harnex/.");
    EXPECT_FALSE(FirmwareImageFolder(bare.firmware.path() + "/missing").isInstalled());
    AfterConnectionDialogManager manager(*bare.link.facade, *bare.provider, bare.link.dialogs,
                                         bare.link.connectDialog);
    // Both versions are below those offered an update in the tests above (1.3.0 for a hub, 9.0.0
    // for a cable), so only the missing images can explain the silence.
    bare.link.connectBluetooth(bluetooth(DeviceType::plate, {1, 0, 0}, true));
    bare.link.facade->disconnect();
    bare.link.connectBluetooth(bluetooth(DeviceType::cable, {2, 0, 0}, false));
    // One dialog for two connections: the hub passes without any and the cable goes on to zeroing.
    ASSERT_EQ(bare.link.dialogs.dialogs().size(), 1u);
    EXPECT_EQ(bare.link.dialogs.dialogs().front().name, "zero_device");
}

TEST_F(AfterConnectionTest, OpeningTheUpdateDialogClearsTheLastError) {
    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    const auto peer = rig_.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    // A silent bootloader makes the update fail, which leaves the error that the dialog has to
    // clear.
    peer->setBootloaderReply(SimulatedDevicePeer::BootloaderReply::none);
    ASSERT_TRUE(rig_.connectUsb());
    rig_.link.dialogs.closeAllDialogs();
    const auto failed =
        rig_.run(rig_.provider->startFirmwareUpdate(rig_.provider->latestRequiredOption()));
    ASSERT_FALSE(*failed.value);
    ASSERT_TRUE(rig_.provider->error());
    // Started rather than run to its end, because the task stays pending until the dialog is
    // closed.
    const auto shown = rig_.link.start(showFirmwareUpdateDialog(rig_.link.dialogs, *rig_.provider));
    EXPECT_FALSE(rig_.provider->error());
    EXPECT_EQ(rig_.link.dialogs.openDialogs(), QStringList{"firmware_update"});
    rig_.link.dialogs.closeAllDialogs();
    EXPECT_TRUE(shown->finished);
    const auto advice = rig_.link.start(showUseUsbForFirmwareUpdateDialog(rig_.link.dialogs));
    EXPECT_EQ(rig_.link.dialogs.openDialogs(), QStringList{"use_usb_for_firmware_update"});
    rig_.link.dialogs.closeTopDialog();
    EXPECT_TRUE(advice->finished);
}

}  // namespace
}  // namespace vg
