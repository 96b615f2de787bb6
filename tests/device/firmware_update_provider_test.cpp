// The firmware update provider over the device link rig: which image a device should run, the
// preparation of images in the provider's private folder, the refusals, the updates over USB
// and Bluetooth and the flashes of blank devices.
#include "device/firmware/firmware_update_provider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include "device/ble/simulated_ble_peripheral.h"
#include "device/device_connection_provider.h"
#include "support/firmware_rig.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::FirmwareRig;
using test::SimulatedDevicePeer;

// Looks an image up by its exact name and throws for an unknown one, so a misspelled name cannot
// pass as "no image". The reference points into the list that availableFirmwares() gives and
// relies on that list outliving the call.
const FirmwareOption& option(const std::string& name) {
    for (const FirmwareOption& entry : FirmwareUpdateProvider::availableFirmwares()) {
        if (entry.name == name)
            return entry;
    }
    throw std::invalid_argument("No firmware " + name);
}

// Describes a device as the Bluetooth link would report it. Everything that is not a hub gets the
// cable serial number, including groin, nordic and plate devices, so those cases differ only in
// type and version.
Device bluetoothDevice(DeviceType type, DeviceFirmwareVersion version, bool hub = false) {
    Device device;
    device.deviceType = type;
    device.serialNumber = hub ? "PL-R010124-0001" : "CABLE-R2B1-0125-0042";
    device.isBridge = hub;
    if (hub)
        device.bridgeSerialNumber = "BR-2404-0007";
    device.firmwareVersion = version;
    return device;
}

// Turns an empty choice into the word "none", so that tables can hold plain text and a mismatch
// prints a readable name.
std::string nameOf(const std::optional<FirmwareOption>& option) {
    return option ? option->name : "none";
}

// Stands for a device whose version could not be read.
const DeviceFirmwareVersion kInvalid = DeviceFirmwareVersion::createInvalidVersion();

// --- which image ---

TEST(FirmwareChoice, TheNewestPresentImageNewerThanTheDevice) {
    // Each case names the expected result of the three choices: the update a device needs, the
    // newest image for it whether needed or not, and the hub image.
    struct Case {
        const char* what;
        Device device;
        const char* required;
        const char* available;
        const char* bridge;
    };
    using enum DeviceType;
    // An equal version is not newer: the cable at 12 needs nothing, though v12 is still its
    // available image. The invalid version counts as older, so it leads to an offer. Groin, nordic
    // and plate devices at 1.0.0 get none of the three, although the catalogue has newer images
    // for their types.
    const std::vector<Case> cases = {
        {"cable at 12", bluetoothDevice(cable, {12, 0, 0}), "none", "Tenvo Firmware v12", "none"},
        {"cable at 9", bluetoothDevice(cable, {9, 0, 0}), "Tenvo Firmware v12",
         "Tenvo Firmware v12", "none"},
        // A cable device whose firmware could not be read is not offered a hub image.
        {"cable without version", bluetoothDevice(cable, kInvalid), "Tenvo Firmware v12",
         "Tenvo Firmware v12", "none"},
        {"hub at 1.3", bluetoothDevice(plate, {1, 3, 0}, true), "none", "none", "VG Wireless v1.5"},
        {"hub at 1.5", bluetoothDevice(plate, {1, 5, 0}, true), "none", "none", "none"},
        {"hub without version", bluetoothDevice(plate, kInvalid, true), "none", "none",
         "VG Wireless v1.5"},
        {"groin", bluetoothDevice(groin, {1, 0, 0}), "none", "none", "none"},
        {"nordic", bluetoothDevice(nordic, {1, 0, 0}), "none", "none", "none"},
        {"plate", bluetoothDevice(plate, {1, 0, 0}), "none", "none", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirmwareRig rig;
        // Choices consider only images that are present, so the whole catalogue is put in place
        // before asking.
        rig.firmware.addWholeCatalogue();
        rig.link.connectBluetooth(c.device);
        EXPECT_EQ(nameOf(rig.provider->latestRequiredOption()), c.required);
        EXPECT_EQ(nameOf(rig.provider->latestAvailableOption()), c.available);
        EXPECT_EQ(nameOf(rig.provider->bridgeRequiredOption()), c.bridge);
    }
}

// A hub image is offered only to a hub over Bluetooth: a device known not to be a hub (a
// cable device, whatever version it reports) never gets one, as flashing it would brick it.
TEST(FirmwareChoice, AHubImageGoesOnlyToAHubOverBluetooth) {
    struct Row {
        bool bluetooth;
        bool isBridge;
        DeviceFirmwareVersion version;
        const char* bridge;
    };
    // The second row reports 1.3.0, which is older than hub image 1.5, so the version alone would
    // allow the offer; only the hub flag stops it. The third row shows that an unreadable version
    // does not get round the flag either.
    const std::vector<Row> rows = {
        {true, true, {1, 3, 0}, "VG Wireless v1.5"},
        {true, false, {1, 3, 0}, "none"},
        {true, false, kInvalid, "none"},
        {true, true, {1, 5, 0}, "none"},
        // The USB link never reports a hub; a device at 1.3.0 gets nothing over it.
        {false, true, {1, 3, 0}, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.bluetooth ? "Bluetooth" : "USB") + ", isBridge " +
                     (row.isBridge ? "true" : "false") + ", " + row.version.versionString());
        FirmwareRig rig;
        rig.firmware.addWholeCatalogue();
        if (row.bluetooth) {
            rig.link.connectBluetooth(bluetoothDevice(
                row.isBridge ? DeviceType::plate : DeviceType::cable, row.version, row.isBridge));
        } else {
            // Over USB the simulated device is a plate whatever the row's flag says. The version
            // goes into the profile before the device is attached and connected.
            auto profile = SimulatedDevicePeer::plate();
            profile.firmware = row.version;
            rig.addUsbDevice(profile, "PL-R010124-0001");
            ASSERT_TRUE(rig.connectUsb());
        }
        EXPECT_EQ(nameOf(rig.provider->bridgeRequiredOption()), row.bridge);
    }
}

TEST(FirmwareChoice, OnlyImagesInTheFirmwareFolderAreOffered) {
    FirmwareRig rig;
    // With the full catalogue this cable would be offered v12, so the empty answers below come
    // from the folder and not from the version.
    rig.link.connectBluetooth(bluetoothDevice(DeviceType::cable, {9, 0, 0}));
    // The build's folder holds nothing: no update is offered, the catalogue stays whole.
    EXPECT_EQ(nameOf(rig.provider->latestRequiredOption()), "none");
    EXPECT_EQ(nameOf(rig.provider->latestAvailableOption()), "none");
    EXPECT_EQ(FirmwareUpdateProvider::availableFirmwares().size(), 20u);
    // The images arrive after the device has connected, and the next question already sees them.
    // Of the two, v8 is older than the device's 9.0.0 and v11 is newer, so v11 answers both
    // questions.
    rig.firmware.add(option("Tenvo Firmware v11").assetPath);
    rig.firmware.add(option("Tenvo Firmware v8").assetPath);
    EXPECT_EQ(nameOf(rig.provider->latestRequiredOption()), "Tenvo Firmware v11");
    EXPECT_EQ(nameOf(rig.provider->latestAvailableOption()), "Tenvo Firmware v11");
}

TEST(FirmwareChoice, NothingConnectedAndUsbDevicesGetNoHubImage) {
    FirmwareRig rig;
    rig.firmware.addWholeCatalogue();
    // Without a device all three choices are empty, even though every image is present.
    EXPECT_FALSE(rig.provider->latestRequiredOption());
    EXPECT_FALSE(rig.provider->latestAvailableOption());
    EXPECT_FALSE(rig.provider->bridgeRequiredOption());

    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    rig.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    ASSERT_TRUE(rig.connectUsb());
    // Makes sure the version read over USB is the one from the profile, since the choice below
    // rests on it.
    EXPECT_EQ(rig.link.facade->connectedDevice()->firmwareVersion, DeviceFirmwareVersion(9, 0, 0));
    EXPECT_EQ(nameOf(rig.provider->latestRequiredOption()), "Tenvo Firmware v12");
    EXPECT_FALSE(rig.provider->bridgeRequiredOption());
}

// --- preparing an image ---

TEST(FirmwarePreparation, ImagesAreCopiedIntoAPrivateFolderAndCanBePreparedAgain) {
    FirmwareRig rig;
    // add() returns the bytes it placed in the folder, which are compared with the prepared copy
    // further down.
    const auto bytes = rig.firmware.add(option("Tenvo Firmware v12").assetPath, 3000);
    ASSERT_TRUE(rig.provider->setFirmwareReady(option("Tenvo Firmware v12")));
    const QString path = rig.provider->firmwareFilePath().value();
    // The copy keeps the image's file name and only its folder changes.
    EXPECT_EQ(QFileInfo(path).fileName(), "tenvo_220925_v12.bin");
    // The copy must not lie directly in the shared temporary folder, but in a folder of its own.
    EXPECT_NE(QFileInfo(path).absolutePath(), QDir::tempPath());
    // The mask 0x0077 picks the group and other bits of Qt's permission flags. The owner and
    // current user bits lie above it and may be set.
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0077, 0)
        << "the folder is open to others";
    // Both uploaders receive the path, so one preparation serves a USB and a Bluetooth update
    // alike.
    EXPECT_EQ(rig.provider->usbUploader().firmwareFilePath(), path);
    EXPECT_EQ(rig.provider->bleUploader().firmwareFilePath(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(reinterpret_cast<const char*>(bytes.data()), 3000));
    file.close();

    // A leftover that cannot be written, or a link at that name, is replaced, never written
    // through.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    // The file was just made read-only. Preparing again still succeeds because the old file is
    // replaced and not opened for writing.
    EXPECT_TRUE(rig.provider->setFirmwareReady(option("Tenvo Firmware v12")));
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("keep");
    victimFile.close();
    // The prepared file has to go first, as QFile::link() does not overwrite an existing name.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(victim, path));
    EXPECT_TRUE(rig.provider->setFirmwareReady(option("Tenvo Firmware v12")));
    // The link itself must have been replaced by a regular file. Reading the link's target
    // afterwards shows that its content was left alone.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "keep");
    EXPECT_FALSE(rig.provider->isBusy());
    EXPECT_TRUE(rig.link.dialogs.snackbars().empty());
}

TEST(FirmwarePreparation, AMissingImageFailsAndKeepsTheLastPreparedFile) {
    FirmwareRig rig;
    rig.firmware.add(option("Tenvo Firmware v9").assetPath);
    ASSERT_TRUE(rig.provider->setFirmwareReady(option("Tenvo Firmware v9")));
    const auto prepared = rig.provider->firmwareFilePath();
    // Created after the first preparation, so it counts only the signals of the failing one.
    QSignalSpy changes(rig.provider.get(), &FirmwareUpdateProvider::changed);
    EXPECT_FALSE(rig.provider->setFirmwareReady(option("Tenvo Firmware v12")));
    // A failed preparation leaves the path of the earlier image in place; it is neither cleared
    // nor pointed at the missing one.
    EXPECT_EQ(rig.provider->firmwareFilePath(), prepared);
    EXPECT_FALSE(rig.provider->isPreparing());
    EXPECT_GE(changes.size(), 2);
    ASSERT_EQ(rig.link.dialogs.snackbars().size(), 1u);
    const TitledSnackbar& bar = rig.link.dialogs.snackbars().front();
    EXPECT_EQ(bar.title, "Error");
    // Only the start is compared, because the message ends with the path of a temporary folder
    // that differs from run to run.
    EXPECT_TRUE(
        bar.message.startsWith("Failed to select firmware option: Firmware "
                               "image assets/firmware/tenvo/tenvo_220925_v12.bin"))
        << bar.message.toStdString();
    EXPECT_EQ(bar.color, snackbar_colors::red);
    EXPECT_EQ(bar.duration, 3000ms);
}

// --- updating a connected device ---

// The messages of the snackbars shown so far.
QStringList messages(const FirmwareRig& rig) {
    QStringList result;
    for (const TitledSnackbar& bar : rig.link.dialogs.snackbars())
        result << bar.message;
    return result;
}

TEST(FirmwareUpdate, RefusalsTellWhyAndReturnFalse) {
    struct Case {
        const char* what;
        // Runs on a fresh rig that already holds the whole catalogue, just before the update is
        // started.
        std::function<void(FirmwareRig&)> arrange;
        std::optional<FirmwareOption> option;
        QStringList messages;
    };
    const auto cable = option("Tenvo Firmware v12");
    const auto hub = option("VG Wireless v1.5");
    const auto plate = option("Stadex 1.8.0 (latest)");
    // The cases show the order of the checks. With no option chosen nothing else is looked at. The
    // missing image is reported although no device is connected either, so the image is prepared
    // before the connection is examined. That failure shows two messages: the cause, then the
    // request to select a file.
    const std::vector<Case> cases = {
        {"no option", [](FirmwareRig&) {}, std::nullopt, {"No firmware option selected"}},
        {"image missing",
         [](FirmwareRig& rig) { rig.firmware.remove(option("Tenvo Firmware v12").assetPath); },
         cable,
         {"Failed to select firmware option: Firmware image "
          "assets/firmware/tenvo/tenvo_220925_v12.bin is not in the firmware folder",
          "Please select a firmware file first"}},
        {"nothing connected", [](FirmwareRig&) {}, cable, {"Please connect a device first"}},
        {"simulated",
         [](FirmwareRig& rig) { rig.link.connectSimulated("Tenvo"); },
         cable,
         {"Firmware update requires either a USB or BLE connection"}},
        {"no peripheral",
         [](FirmwareRig& rig) {
             // The link reports a connected cable, but no peripheral object was handed to the
             // facade, unlike in connectedPeripheral() below.
             rig.link.connectBluetooth(bluetoothDevice(DeviceType::cable, {9, 0, 0}));
         },
         cable,
         {"Could not access the BLE device connection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirmwareRig rig;
        rig.firmware.addWholeCatalogue();
        c.arrange(rig);
        const auto outcome = rig.run(rig.provider->startFirmwareUpdate(c.option));
        // The value may be read only once the task has finished, so the test stops here otherwise.
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(*outcome.value);
        QStringList shown = messages(rig);
        // The missing image's text goes on with the folder's path.
        if (shown.size() == 2)
            shown[0].truncate(c.messages[0].size());
        // Compares the whole list, so an extra message or a different order fails as well.
        EXPECT_EQ(shown, c.messages);
        for (const TitledSnackbar& bar : rig.link.dialogs.snackbars()) {
            EXPECT_EQ(bar.title, "Error");
            EXPECT_EQ(bar.color, snackbar_colors::red);
            EXPECT_EQ(bar.duration, 3000ms);
            EXPECT_EQ(bar.position, SnackbarPosition::bottom);
        }
        // A refused update must release the busy state, or the next request would be turned away
        // as already in progress.
        EXPECT_FALSE(rig.provider->isBusy());
    }
}

// A Bluetooth peripheral for the recording link, connected.
std::shared_ptr<SimulatedBlePeripheral> connectedPeripheral(FirmwareRig& rig,
                                                            SimulatedBlePeripheral::Profile profile,
                                                            const Device& device) {
    // The order matters here: the peripheral is connected, the link is told which device it
    // represents, and only then does the facade connect to it. The peripheral uses the rig's
    // clock, so both share one simulated time.
    auto peripheral = std::make_shared<SimulatedBlePeripheral>(rig.link.clock, std::move(profile));
    const auto link = rig.run(peripheral->connectToDevice());
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(link.finished);
    rig.link.ble->setDevice(device);
    rig.link.facade->connectToBle(peripheral);
    // Delivers events that are still queued, so that callers find the connection fully set up.
    QCoreApplication::sendPostedEvents();
    return peripheral;
}

TEST(FirmwareUpdate, AnImageGoesOnlyToTheDeviceItIsFor) {
    struct Case {
        const char* what;
        bool usbPlate;
        // Left empty for the USB cases, where the simulated plate describes itself.
        Device device;
        FirmwareOption option;
    };
    // The plate image to a hub is the subtle case: the hub's device type is plate, which matches
    // the image, and the update must still be refused because the device is a hub. The hub image
    // is tried on a cable without a readable version, so the refusal cannot come from a version
    // comparison.
    const std::vector<Case> cases = {
        {"hub image to a cable", false, bluetoothDevice(DeviceType::cable, kInvalid),
         option("VG Wireless v1.5")},
        {"cable image to a hub", false, bluetoothDevice(DeviceType::plate, {1, 3, 0}, true),
         option("Tenvo Firmware v12")},
        {"plate image to a hub", false, bluetoothDevice(DeviceType::plate, {1, 3, 0}, true),
         option("Stadex 1.8.0 (latest)")},
        {"cable image to a plate over USB", true, {}, option("Tenvo Firmware v12")},
        {"hub image to a plate over USB", true, {}, option("VG Wireless v1.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirmwareRig rig;
        rig.firmware.addWholeCatalogue();
        std::shared_ptr<SimulatedBlePeripheral> peripheral;
        std::shared_ptr<SimulatedDevicePeer> peer;
        if (c.usbPlate) {
            peer = rig.addUsbDevice(SimulatedDevicePeer::plate(), "PL-R010124-0001");
            ASSERT_TRUE(rig.connectUsb());
        } else {
            peripheral = connectedPeripheral(
                rig,
                c.device.isBridge ? SimulatedBlePeripheral::hub() : SimulatedBlePeripheral::cable(),
                c.device);
        }
        const auto outcome = rig.run(rig.provider->startFirmwareUpdate(c.option));
        EXPECT_FALSE(*outcome.value);
        // Exactly one message: the image itself could be prepared, and only the match with the
        // device failed.
        EXPECT_EQ(messages(rig), QStringList{"Selected firmware is not for the connected device"});
        // A refusal keeps the connection, whereas a successful update ends it.
        EXPECT_TRUE(rig.link.facade->isConnected());
        if (peripheral) {
            // No byte may have reached the characteristic that takes firmware data.
            EXPECT_TRUE(peripheral->writesTo(peripheral->otaCharacteristic()->uuid()).empty());
        }
        if (peer) {
            // Over USB the device must not even have been switched to its bootloader.
            EXPECT_FALSE(peer->inBootloader());
        }
        // Ends the connection while the rig and the simulated device both still exist; they go out
        // of scope at the end of this pass.
        rig.link.facade->disconnect();
    }
}

TEST(FirmwareUpdate, AHubIsUpdatedOverBluetoothAndDisconnected) {
    FirmwareRig rig;
    // 700 bytes is below the 1000 that BiFuSSBL::processBinary() asks for, yet a Bluetooth update
    // accepts it.
    const auto image = rig.firmware.add(option("VG Wireless v1.5").assetPath, 700);
    const Device hub = bluetoothDevice(DeviceType::plate, {1, 3, 0}, true);
    const auto peripheral = connectedPeripheral(rig, SimulatedBlePeripheral::hub(), hub);
    const auto chosen = rig.provider->bridgeRequiredOption();
    ASSERT_EQ(nameOf(chosen), "VG Wireless v1.5");
    // Both spies are attached before the start, since signals sent earlier would not be recorded.
    QSignalSpy statuses(rig.provider.get(), &FirmwareUpdateProvider::statusReported);
    QSignalSpy progress(rig.provider.get(), &FirmwareUpdateProvider::progressReported);

    const auto outcome = rig.run(rig.provider->startFirmwareUpdate(chosen));
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(*outcome.value) << rig.provider->error().value_or("");
    // The hub puts the received data together again; comparing it with the source covers content,
    // length and order.
    EXPECT_EQ(peripheral->otaImage(), image);
    EXPECT_TRUE(peripheral->otaCommitted());
    EXPECT_FALSE(rig.link.facade->isConnected());
    // The disconnect is the last command on the link, so it comes after the transfer and not in
    // the middle of it.
    EXPECT_TRUE(rig.link.ble->commands().back().endsWith("disconnect"));
    EXPECT_TRUE(messages(rig).isEmpty());
    // The working uploader's streams come through the provider.
    EXPECT_EQ(statuses.front().front().toString(), "Preparing for BLE firmware update...");
    EXPECT_EQ(statuses.back().front().toString(), "Firmware update successful");
    EXPECT_EQ(progress.back().front().toDouble(), 100.0);
    EXPECT_FALSE(rig.provider->isBusy());
    // The last signals carried the success text and 100 percent, but once the update is over the
    // getters return to their idle values. Anyone who wants the final state has to take it from
    // the signals.
    EXPECT_EQ(rig.provider->status(), "");
    EXPECT_EQ(rig.provider->uploadProgress(), 0.0);
}

TEST(FirmwareUpdate, ACableOverUsbIsUpdatedAndTheProviderShowsTheWorkingUploader) {
    FirmwareRig rig;
    const auto image = rig.firmware.add(option("Tenvo Firmware v12").assetPath, 2000);
    auto profile = SimulatedDevicePeer::cable();
    // Set to 9.0.0 so that latestRequiredOption() has something to offer: only v12 is in the
    // folder.
    profile.firmware = {9, 0, 0};
    const auto peer = rig.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    ASSERT_TRUE(rig.connectUsb());
    // Idle: no status, no progress.
    EXPECT_EQ(rig.provider->status(), "");
    EXPECT_EQ(rig.provider->uploadProgress(), 0.0);

    // The provider is passed as a parameter and not captured. A coroutine keeps its parameters in
    // its own frame, while captures live in the lambda object, which is a temporary that is gone
    // before the update resumes.
    const auto update = rig.link.start([](FirmwareUpdateProvider& provider) -> QCoro::Task<> {
        std::optional<FirmwareOption> latest = provider.latestRequiredOption();
        co_await provider.startFirmwareUpdate(std::move(latest));
    }(*rig.provider));
    // The task has run up to its first suspension, and the provider must already be busy at that
    // point so that a second request cannot slip in.
    EXPECT_TRUE(rig.provider->isBusy());
    EXPECT_TRUE(rig.provider->usbUploader().isUploading());
    // A second request meanwhile is refused.
    const auto second = rig.run(rig.provider->startFirmwareUpdate(option("Tenvo Firmware v12")));
    EXPECT_FALSE(*second.value);
    EXPECT_EQ(rig.link.dialogs.snackbars().back().message, "Firmware update already in progress");
    EXPECT_EQ(rig.link.dialogs.snackbars().back().color, snackbar_colors::orange);
    // Advances the rig until the upload is past the middle, so the status is read while data is
    // still being sent.
    ASSERT_TRUE(rig.runUntil([&] { return rig.provider->uploadProgress() > 50.0; }));
    EXPECT_EQ(rig.provider->status(), "Uploading firmware...");
    ASSERT_TRUE(rig.runUntil([&] { return update->finished; }));
    // Finished alone would also be true of a task that ended with an exception.
    EXPECT_FALSE(update->failed());
    EXPECT_EQ(peer->flashedImage(), image);
    EXPECT_TRUE(peer->imageCommitted());
    EXPECT_FALSE(rig.link.facade->isConnected());
    EXPECT_FALSE(rig.provider->error());
}

TEST(FirmwareUpdate, AFailedUploadLeavesItsErrorUntilReset) {
    FirmwareRig rig;
    rig.firmware.add(option("Tenvo Firmware v12").assetPath, 2000);
    auto profile = SimulatedDevicePeer::cable();
    profile.firmware = {9, 0, 0};
    const auto peer = rig.addUsbDevice(profile, "CABLE-R2B1-0125-0042");
    // The simulated bootloader stays silent, so the upload fails at the first answer it waits for.
    // It is set before connecting, and the normal connection still works.
    peer->setBootloaderReply(SimulatedDevicePeer::BootloaderReply::none);
    ASSERT_TRUE(rig.connectUsb());
    const auto outcome = rig.run(rig.provider->startFirmwareUpdate(option("Tenvo Firmware v12")));
    EXPECT_FALSE(*outcome.value);
    // The caller reports the failure: the provider shows nothing of its own.
    EXPECT_TRUE(messages(rig).isEmpty());
    // Each layer puts its own words in front of the cause, and error() keeps the whole chain.
    EXPECT_EQ(rig.provider->error(),
              "Error during firmware update: Exception: Error writing packet: Exception: Response "
              "too short: null");
    // The error outlives the update that caused it, and this call is what clears it.
    rig.provider->resetError();
    EXPECT_FALSE(rig.provider->error());
}

// --- devices waiting in their bootloader ---

TEST(FirmwareBootloader, ForcedUploadsAndBlankStm32Devices) {
    FirmwareRig rig;
    rig.firmware.addWholeCatalogue();
    // A forced upload takes no option: it sends the file that setFirmwareReady() prepared last,
    // and none has been prepared yet.
    const auto failed = rig.run(rig.provider->forceDisconnectAndUpload());
    EXPECT_FALSE(*failed.value);
    EXPECT_EQ(messages(rig), QStringList{"Please select a firmware file first"});

    // No device waits: the uploader's reason.
    ASSERT_TRUE(rig.provider->setFirmwareReady(option("Stadex 1.7.0")));
    EXPECT_FALSE(*rig.run(rig.provider->forceDisconnectAndUpload()).value);
    EXPECT_EQ(rig.link.dialogs.snackbars().back().message,
              "Firmware update failed: No device found");
    // Results of a forced upload stay for 5000 ms, longer than the 3000 ms of the refusals tested
    // above.
    EXPECT_EQ(rig.link.dialogs.snackbars().back().duration, 5000ms);

    // A blank plate on a CP210x bridge.
    auto blank = SimulatedDevicePeer::plate();
    // The device already waits in its bootloader and has no serial number, so the upload starts
    // without a connection being made first.
    blank.inBootloader = true;
    const auto peer = rig.addUsbDevice(blank, "", "/dev/ttyUSB0", 0x10C4, 0xEA60);
    // The failed attempt did not discard the prepared Stadex 1.7.0 file, so it can be sent now
    // without preparing it again.
    const auto done = rig.run(rig.provider->forceDisconnectAndUpload());
    EXPECT_TRUE(*done.value);
    EXPECT_EQ(rig.link.dialogs.snackbars().back().title, "Success");
    EXPECT_EQ(rig.link.dialogs.snackbars().back().message,
              "Firmware update completed successfully");
    EXPECT_EQ(rig.link.dialogs.snackbars().back().color, snackbar_colors::green);
    EXPECT_TRUE(peer->imageCommitted());

    // A hub image is no STM32 image: refused before any file is written.
    const std::size_t shown = rig.link.dialogs.snackbars().size();
    EXPECT_FALSE(*rig.run(rig.provider->flashBlankStadex(option("VG Wireless v1.5"))).value);
    EXPECT_EQ(rig.link.dialogs.snackbars().back().message,
              "Selected firmware is not for STM32 devices (Stadex/Adlox/Harnex)");
    EXPECT_EQ(rig.link.dialogs.snackbars().size(), shown + 1);
    // The prepared file is still the 1.7.0 image from before, which shows that the refused option
    // never reached the preparation.
    EXPECT_TRUE(rig.provider->firmwareFilePath()->endsWith("stadex_stm32_v170.bin"));

    // Unlike the forced upload, this call takes the option and prepares its file itself.
    const auto flashed = rig.run(rig.provider->flashBlankStadex(option("Stadex 1.8.0 (latest)")));
    EXPECT_TRUE(*flashed.value);
    EXPECT_EQ(rig.link.dialogs.snackbars().back().message,
              "Stadex flashed successfully with firmware v1.8.0. You can now add a serial number "
              "using the Serial Number tab.");
    EXPECT_EQ(rig.link.dialogs.snackbars().back().duration, 5000ms);
    EXPECT_FALSE(rig.provider->isBusy());

    // Adlox/Harnex v5 is accepted as an STM32 image, so with its file gone the call gets past the
    // type check and fails at the preparation instead.
    rig.firmware.remove(option("Adlox/Harnex v5").assetPath);
    EXPECT_FALSE(*rig.run(rig.provider->flashBlankStadex(option("Adlox/Harnex v5"))).value);
    EXPECT_EQ(rig.link.dialogs.snackbars().back().message, "Could not prepare firmware file");
}

// --- blank ESP32 devices ---

class FirmwareEsp32Test : public testing::Test {
  protected:
    // Gives each test one image for each of the two ESP32 families, along with the companion files
    // that a blank device needs besides its application.
    FirmwareEsp32Test() {
        rig_.firmware.add(option("Tenvo Firmware v12").assetPath, 5000);
        rig_.firmware.add(option("VG Wireless v1.5").assetPath, 5000, 9);
        rig_.firmware.addEsp32Companions("tenvo");
        rig_.firmware.addEsp32Companions("vg_wireless");
    }

    // Runs a flash to its end on a fixed port and returns the outcome; the provider's messages
    // stay in the rig for the test to inspect.
    test::TaskOutcome<bool> flash(const std::string& name) {
        return rig_.run(rig_.provider->flashBlankEsp32("/dev/ttyACM0", option(name)));
    }

    // Valid only after at least one message has been shown, since back() on an empty list is
    // undefined.
    const TitledSnackbar& lastSnackbar() const { return rig_.link.dialogs.snackbars().back(); }

    // GoogleTest builds a new fixture for every test, so messages, scripts and recorded flashes do
    // not carry over.
    FirmwareRig rig_;
};

TEST_F(FirmwareEsp32Test, ABlankCableGetsItsImagesFromAFreshProgrammer) {
    const auto outcome = flash("Tenvo Firmware v12");
    EXPECT_TRUE(*outcome.value);
    // Success is silent here, in contrast to flashBlankStadex(), which shows a message of its own.
    EXPECT_TRUE(rig_.link.dialogs.snackbars().empty());
    ASSERT_EQ(rig_.programmers.flashes().size(), 1u);
    const auto& call = rig_.programmers.flashes().front();
    EXPECT_EQ(call.port, "/dev/ttyACM0");
    EXPECT_EQ(QFileInfo(call.firmwarePath).fileName(), "tenvo_220925_v12.bin");
    // Compares the content recorded during the flash, because the file itself no longer exists
    // afterwards.
    EXPECT_EQ(call.firmware, rig_.provider->images().read(option("Tenvo Firmware v12").assetPath));
    // value() throws if a path was not supplied, so a companion that was left out fails the test
    // at this point.
    EXPECT_EQ(QFileInfo(call.images.bootloaderPath.value()).fileName(), "bootloader.bin");
    EXPECT_EQ(QFileInfo(call.images.partitionTablePath.value()).fileName(), "partition-table.bin");
    EXPECT_EQ(QFileInfo(call.images.otaDataPath.value()).fileName(), "ota_data_initial.bin");
    EXPECT_EQ(call.bootloader.size(), 1200);
    // The application image is removed after a successful flash; nothing was handed to the
    // uploaders.
    EXPECT_FALSE(QFileInfo::exists(call.firmwarePath));
    EXPECT_FALSE(rig_.provider->firmwareFilePath());
    EXPECT_FALSE(rig_.provider->isBusy());

    EXPECT_TRUE(*flash("VG Wireless v1.5").value);
    // Two flashes must give two programmers, each initialised once: none is kept for the next
    // device.
    EXPECT_EQ(rig_.programmers.created(), 2);
    EXPECT_EQ(rig_.programmers.initialized(), 2);
}

TEST_F(FirmwareEsp32Test, RefusalsAndFailuresEachShowTheirMessage) {
    EXPECT_FALSE(*flash("Stadex 1.8.0 (latest)").value);
    EXPECT_EQ(lastSnackbar().message,
              "Selected firmware is not for ESP32 devices (Tenvo or BLE Hub)");
    // The wrong device family is noticed before a programmer is even created.
    EXPECT_EQ(rig_.programmers.created(), 0);

    // A missing companion.
    rig_.firmware.remove("assets/firmware/vg_wireless/partition_table/partition-table.bin");
    // The application image is present and only its partition table is gone. That is enough to
    // stop the flash, because a blank device has no table of its own to fall back on.
    EXPECT_FALSE(*flash("VG Wireless v1.5").value);
    EXPECT_EQ(lastSnackbar().title, "Flash Error");
    EXPECT_TRUE(lastSnackbar().message.startsWith(
        "Missing required firmware files!\n\nCRITICAL: Failed to load partition table "
        "from assets/firmware/vg_wireless/partition_table/partition-table.bin"))
        << lastSnackbar().message.toStdString();
    // This message is long, so it stays for ten seconds and gets a wider bar.
    EXPECT_EQ(lastSnackbar().duration, 10000ms);
    EXPECT_EQ(lastSnackbar().maxWidth, 600);
    EXPECT_TRUE(rig_.programmers.flashes().empty());

    // The programmer's initialisation failure is named once.
    rig_.programmers.script().initializeFailure =
        "Failed to initialize ESP32 programmer: Exception: esptool.exe not found at "
        "/opt/tools/esp32_programming/esptool.exe. Please copy it to /opt/tools/esp32_programming/";
    // The scripted text already starts with the words the provider puts in front of such failures.
    // They must not appear twice, and the "Exception: " inside is dropped.
    EXPECT_FALSE(*flash("Tenvo Firmware v12").value);
    // Shown without the failures' type words.
    EXPECT_EQ(lastSnackbar().message,
              "Failed to initialize ESP32 programmer: esptool.exe not found at "
              "/opt/tools/esp32_programming/esptool.exe. Please copy it to "
              "/opt/tools/esp32_programming/");
    // Here the cause comes without those words, so the provider has to add them.
    rig_.programmers.script().initializeFailure = "no tools folder";
    EXPECT_FALSE(*flash("Tenvo Firmware v12").value);
    EXPECT_EQ(lastSnackbar().message, "Failed to initialize ESP32 programmer: no tools folder");
    // Cleared so that the next flashes get past the initialisation and reach the flashing step.
    rig_.programmers.script().initializeFailure.reset();

    // A flash that reports false after its last status, and one that fails.
    rig_.programmers.script().result = false;
    // The second status is the one expected in the message: when the programmer reports false
    // without a reason, its last status serves as one.
    rig_.programmers.script().statuses = {"Connecting to device on /dev/ttyACM0...",
                                          "WARNING: port busy"};
    EXPECT_FALSE(*flash("Tenvo Firmware v12").value);
    EXPECT_EQ(lastSnackbar().title, "Flash Failed");
    EXPECT_EQ(lastSnackbar().message, "WARNING: port busy");
    // The scripted result is still false, but a failure that is raised takes precedence: the title
    // becomes "Flash Error" and the text is the failure's own, not the last status.
    rig_.programmers.script().flashFailure = "Flash failed: A fatal error occurred";
    EXPECT_FALSE(*flash("Tenvo Firmware v12").value);
    EXPECT_EQ(lastSnackbar().title, "Flash Error");
    EXPECT_EQ(lastSnackbar().message,
              "Failed to flash firmware: Flash failed: A fatal error occurred");
    EXPECT_FALSE(rig_.provider->isBusy());
}

TEST_F(FirmwareEsp32Test, NoFlashStartsWhileAnUpdateRuns) {
    auto blank = SimulatedDevicePeer::plate();
    blank.inBootloader = true;
    rig_.addUsbDevice(blank, "", "/dev/ttyUSB0", 0x10C4, 0xEA60);
    // The fixture adds only Tenvo and hub images, so the Stadex image has to be supplied here.
    rig_.firmware.add(option("Stadex 1.8.0 (latest)").assetPath, 2000);
    // As in the USB test above, the provider comes in as a parameter so that the reference lives
    // in the coroutine's frame.
    const auto stadex = rig_.link.start([](FirmwareUpdateProvider& provider) -> QCoro::Task<> {
        FirmwareOption latest = option("Stadex 1.8.0 (latest)");
        co_await provider.flashBlankStadex(std::move(latest));
    }(*rig_.provider));
    EXPECT_TRUE(rig_.provider->isBusy());
    // The STM32 and ESP32 paths share one busy state: this flash concerns another port and another
    // kind of device, and is refused all the same.
    EXPECT_FALSE(*flash("Tenvo Firmware v12").value);
    EXPECT_EQ(lastSnackbar().message, "Firmware update already in progress");
    EXPECT_TRUE(rig_.programmers.flashes().empty());
    // Lets the first flash finish. The same request then succeeds, which shows that the busy state
    // was released and that the refusal left nothing behind.
    ASSERT_TRUE(rig_.runUntil([&] { return stadex->finished; }));
    EXPECT_TRUE(*flash("Tenvo Firmware v12").value);
}

}  // namespace
}  // namespace vg
