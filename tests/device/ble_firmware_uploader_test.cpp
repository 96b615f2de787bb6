// The Bluetooth firmware update against the simulated cable device and hub, over the link the
// Bluetooth provider connected, on a manual clock.
#include "device/firmware/ble_firmware_uploader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ble_link_rig.h"
#include "device/ble/ble_gatt.h"
#include "device/ble/ble_service_discovery.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::BleRig;
using Peripheral = SimulatedBlePeripheral;
using OtaReply = SimulatedBlePeripheral::OtaReply;

// A stand-in image in a file of its own.
class ImageFile {
  public:
    // Byte i is (i * 31 + 5) mod 256, giving 5, 36, 67 and so on; byte 128 is 3973 mod 256 = 133.
    // Since 31 is odd, the pattern repeats only after 256 bytes, and bytes 128 apart always
    // differ, so neighbouring frames that are swapped or repeated change the received image.
    explicit ImageFile(std::size_t length) : bytes(length) {
        for (std::size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 31 + 5) & 0xFF);
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The local QFile closes when the constructor returns, which flushes the data before an
        // uploader opens the path.
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(length));
    }
    QString path() const { return dir_.filePath(QStringLiteral("image.bin")); }

    // Kept in memory as well, to compare with what the device received.
    BleBytes bytes;

  private:
    // Deletes the folder and the image when destroyed, so an ImageFile has to outlive the update
    // that reads it.
    QTemporaryDir dir_;
};

class BleFirmwareUploaderTest : public testing::Test {
  protected:
    // Connects the rig's device over the Bluetooth link and updates it with the image.
    test::TaskOutcome<bool> update(BleRig& rig, const ImageFile& image,
                                   std::shared_ptr<const Device> device = nullptr) {
        // Connects only when needed, so a test may connect first and set up faults or spies in
        // between. A test that needs a dropped or bare link cannot use this helper, as it would
        // connect again.
        if (!rig.provider.isConnected()) {
            const auto connected = rig.connect();
            EXPECT_TRUE(rig.provider.isConnected()) << connected.errorText();
        }
        // Tests pass a device of their own to present the same link as another kind of device.
        if (!device)
            device = rig.provider.connectedDevice();
        return rig.run(uploader(rig).updateWithExistingConnection(rig.provider.peripheral(), device,
                                                                  image.path()));
    }

    // Built on first use with the clock of the rig given then; later calls return the same object
    // whatever rig they pass. Tests that go through several rigs therefore reset uploader_ after
    // each one.
    BleFirmwareUploader& uploader(BleRig& rig) {
        if (!uploader_)
            uploader_ = std::make_unique<BleFirmwareUploader>(rig.clock);
        return *uploader_;
    }

    // Filters by the update characteristic, so the commands the provider wrote while connecting
    // are left out. For the cable, the uploader's own stop and switch commands do appear here,
    // ahead of the packets.
    static std::vector<Peripheral::Write> otaWrites(const BleRig& rig) {
        return rig.peripheral->writesTo(rig.peripheral->otaCharacteristic()->uuid());
    }

    std::unique_ptr<BleFirmwareUploader> uploader_;
};

TEST_F(BleFirmwareUploaderTest, TheCableIsStoppedSwitchedToUpdatesAndSentFramesWithoutResponse) {
    BleRig rig(Peripheral::cable());
    const ImageFile image(129);
    ASSERT_TRUE(rig.connect().finished);
    // Attached before the update starts, so that the first report of 0 percent is caught.
    QSignalSpy progress(&uploader(rig), &BleFirmwareUploader::progressReported);
    const auto outcome = update(rig, image);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(*outcome.value) << uploader(rig).error().value_or("");
    EXPECT_FALSE(uploader(rig).error());
    EXPECT_FALSE(uploader(rig).isUploading());
    EXPECT_TRUE(uploader(rig).isCableMode());

    const auto writes = otaWrites(rig);
    // Two commands, the INIT packet, two frames for the 129 bytes, and COMMIT.
    ASSERT_EQ(writes.size(), 6u);
    // The counterpart of the {13, 1, 0} that starts the stream when connecting. It goes first, and
    // the peripheral is later checked to have stopped streaming.
    EXPECT_EQ(writes[0].value, (BleBytes{13, 0, 0}));
    EXPECT_EQ(writes[1].value, (BleBytes{11, 0, 0}));
    EXPECT_EQ(writes[0].mode, BleWriteMode::withResponse);
    EXPECT_EQ(writes[1].mode, BleWriteMode::withResponse);
    // Each command is given a second.
    EXPECT_EQ((writes[1].at - writes[0].at).count(), 1000);
    // The pause also follows the second command, so the first packet goes out a second after the
    // switch to updates.
    EXPECT_EQ((writes[2].at - writes[1].at).count(), 1000);
    for (std::size_t i = 2; i < writes.size(); ++i)
        EXPECT_EQ(writes[i].mode, BleWriteMode::withoutResponse) << "write " << i;
    // Frames of 128 and 1 bytes, both with the offset field 0.
    EXPECT_EQ(writes[2].value.size(), 36u);
    // A frame is a 12-byte header plus its data: 12 + 128 = 140 here, and 12 + 1 = 13 for the last
    // one.
    EXPECT_EQ(writes[3].value.size(), 140u);
    // Byte 4 matches the packet's own length, 13, and byte 6 tells the packets apart: 1 for INIT,
    // 2 for a frame, 3 for COMMIT. Bytes 8 to 11 are the offset field, and the single data byte is
    // the image's last.
    EXPECT_EQ(writes[4].value, (BleBytes{0, 0, 0, 0, 13, 0, 2, 0, 0, 0, 0, 0, image.bytes[128]}));
    EXPECT_EQ(BleBytes(writes[3].value.begin() + 8, writes[3].value.begin() + 12),
              (BleBytes{0, 0, 0, 0}));
    // COMMIT is a bare header of 8 bytes without offset or data.
    EXPECT_EQ(writes[5].value, (BleBytes{0, 0, 0, 0, 8, 0, 3, 0}));

    // The device put the image together from the frames in order of arrival, as the offsets were
    // all 0.
    EXPECT_EQ(rig.peripheral->otaImage(), image.bytes);
    EXPECT_TRUE(rig.peripheral->otaCommitted());
    EXPECT_TRUE(rig.peripheral->otaFaults().empty());
    EXPECT_FALSE(rig.peripheral->isStreaming());

    QList<double> percents;
    for (const auto& p : progress)
        percents << p.front().toDouble();
    // Guards the indexing below. The values are 0, then 128 of 129 bytes (about 99.2), then all
    // 129, and 100 once more at the end.
    ASSERT_EQ(percents.size(), 4);
    EXPECT_EQ(percents[0], 0.0);
    EXPECT_NEAR(percents[1], 128.0 / 129.0 * 100.0, 1e-9);
    EXPECT_EQ(percents[2], 100.0);
    EXPECT_EQ(percents[3], 100.0);
}

TEST_F(BleFirmwareUploaderTest, TheHubIsWrittenWithResponseAndGetsNoCableCommands) {
    BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
    const ImageFile image(300);
    const auto outcome = update(rig, image);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(*outcome.value) << uploader(rig).error().value_or("");
    EXPECT_FALSE(uploader(rig).isCableMode());
    const auto writes = otaWrites(rig);
    // INIT, then frames of 128, 128 and 44 bytes for the 300, then COMMIT.
    ASSERT_EQ(writes.size(), 1u + 3u + 1u);
    for (const auto& write : writes) {
        EXPECT_EQ(write.mode, BleWriteMode::withResponse);
        // Device commands are three bytes long, so a longer write cannot be one.
        EXPECT_GT(write.value.size(), 3u);
    }
    EXPECT_TRUE(QString(rig.peripheral->otaCharacteristic()->uuid())
                    .contains(QLatin1String(ble_gatt::hubOtaCharacteristic)));
    EXPECT_EQ(rig.peripheral->otaImage(), image.bytes);
    EXPECT_TRUE(rig.peripheral->otaCommitted());
    // No device command reached the hub for the update.
    for (const auto& command : rig.peripheral->commands())
        EXPECT_NE(command, (BleBytes{11, 0, 0}));
}

// A system's stack discovers a link's services once and ignores a second request (QtBluetooth
// never signals again). The update finds its characteristic among the services the link
// already discovered, whether or not the stack would answer again, and fails at once on a
// dropped link; it never waits for an answer that cannot come.
TEST_F(BleFirmwareUploaderTest, TheServiceIsFoundHoweverTheStackTakesASecondDiscovery) {
    enum class When { firstOfTheLink, afterTheConnection, afterTheLinkDropped };
    struct Row {
        const char* what;
        When when;
        Peripheral::Discovery discovery;
        bool succeeds;
    };
    using enum Peripheral::Discovery;
    // Success follows the state of the link alone; the stack's way of answering a second discovery
    // must make no difference within each pair of rows.
    const Row rows[] = {
        {"first discovery, answered every time", When::firstOfTheLink, everyTime, true},
        {"first discovery, once per link", When::firstOfTheLink, oncePerLink, true},
        {"after the connection, answered every time", When::afterTheConnection, everyTime, true},
        {"after the connection, once per link", When::afterTheConnection, oncePerLink, true},
        {"link dropped, answered every time", When::afterTheLinkDropped, everyTime, false},
        {"link dropped, once per link", When::afterTheLinkDropped, oncePerLink, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        rig.peripheral->setDiscovery(row.discovery);
        const ImageFile image(300);
        // In the first two rows the provider never connects and has no device to offer, so one is
        // made by hand with just the type and hub flag that mark it as a hub.
        auto device = std::make_shared<Device>();
        device->deviceType = DeviceType::plate;
        device->isBridge = true;
        if (row.when == When::firstOfTheLink) {
            // Connects the peripheral directly, past the provider, so that no services have been
            // discovered when the uploader starts.
            ASSERT_TRUE(rig.run(rig.peripheral->connectToDevice()).finished);
        } else {
            ASSERT_TRUE(rig.connect().finished);
            ASSERT_TRUE(rig.provider.isConnected());
            // Copied while the link is up, so the rows that drop it still have a description to
            // pass on.
            device = std::make_shared<Device>(*rig.provider.connectedDevice());
        }
        if (row.when == When::afterTheLinkDropped) {
            // The link goes down before the update begins. The clock step lets the loss take
            // effect first.
            rig.peripheral->loseLink();
            rig.clock.advance(1ms);
        }
        // Calls the uploader directly because update() would first connect a provider that is not
        // connected, which would undo both the bare and the dropped link.
        const auto outcome = rig.run(
            uploader(rig).updateWithExistingConnection(rig.peripheral, device, image.path()));
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(*outcome.value, row.succeeds) << uploader(rig).error().value_or("");
        EXPECT_FALSE(uploader(rig).isUploading());
        if (row.succeeds) {
            EXPECT_TRUE(rig.peripheral->otaCommitted());
        } else {
            EXPECT_EQ(uploader(rig).error(), "Failed to discover OTA service on device");
            // Far below the discovery limit, which shows that a dropped link is noticed and not
            // waited out.
            EXPECT_LT(outcome.took, 100ms);
        }
        // The system was asked once, by whoever discovered first on the link.
        EXPECT_EQ(rig.peripheral->discoveryRequests(), 1);
        // The next row has a new rig with its own clock, so the uploader must be built again.
        uploader_.reset();
    }
}

// A discovery the system never answers ends on the clock with the update's failure text.
TEST_F(BleFirmwareUploaderTest, ADiscoveryTheSystemNeverAnswersFailsAfterItsLimit) {
    BleRig rig(Peripheral::cable());
    // Connecting past the provider leaves the discovery to the uploader, which is the one that has
    // to meet the hang.
    ASSERT_TRUE(rig.run(rig.peripheral->connectToDevice()).finished);
    rig.peripheral->setDiscoveryHangs(true);
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::cable;
    const ImageFile image(300);
    std::vector<QString> statuses;
    QObject::connect(&uploader(rig), &FirmwareUploader::statusReported,
                     [&](const QString& status) { statuses.push_back(status); });
    // The run is given two minutes of clock time so that the uploader's own limit, not the rig's,
    // ends the wait.
    const auto outcome = rig.run(
        uploader(rig).updateWithExistingConnection(rig.peripheral, device, image.path()), 2min);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(*outcome.value);
    // Together with the next check this pins the end to within a second after the limit: neither
    // an early failure nor a second full wait would pass.
    EXPECT_GE(outcome.took, BleServiceDiscovery::limit);
    EXPECT_LT(outcome.took, BleServiceDiscovery::limit + 1s);
    EXPECT_EQ(uploader(rig).error(), "Failed to discover OTA service on device");
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[1], QStringLiteral("Discovering OTA service..."));
    EXPECT_FALSE(uploader(rig).isUploading());
    // Not even the stop command went out, so a cable whose service is not found has not been told
    // to do anything.
    EXPECT_TRUE(otaWrites(rig).empty());
    // The unanswered request ends with the link.
    rig.peripheral->loseLink();
    rig.clock.advance(1ms);
}

// A packet write the system never confirms fails after its limit instead of holding the
// update.
TEST_F(BleFirmwareUploaderTest, AnUnconfirmedWriteFailsAfterItsLimit) {
    BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
    ASSERT_TRUE(rig.connect().finished);
    // The hub gets no commands before the packets, so its first update write is INIT, the step
    // named in the status below.
    rig.peripheral->hangOtaWrite(1);
    std::vector<QString> statuses;
    QObject::connect(&uploader(rig), &FirmwareUploader::statusReported,
                     [&](const QString& status) { statuses.push_back(status); });
    const ImageFile image(300);
    const auto outcome = rig.run(uploader(rig).updateWithExistingConnection(
                                     rig.peripheral, rig.provider.connectedDevice(), image.path()),
                                 2min);
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(*outcome.value);
    EXPECT_GE(outcome.took, BleFirmwareUploader::peerOperationLimit);
    EXPECT_LT(outcome.took, BleFirmwareUploader::peerOperationLimit + 1s);
    // Looks the text up anywhere in the list, since further statuses may come before and after it.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        QStringLiteral("Error: Failed to send INIT packet")),
              statuses.end());
    // error() holds the general result, while the step that failed is named only in the statuses.
    EXPECT_EQ(uploader(rig).error(), "Firmware update failed");
}

TEST_F(BleFirmwareUploaderTest, AnEmptyImageGivesInitWithLengthZeroAndCommit) {
    BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
    const ImageFile image(0);
    const auto outcome = update(rig, image);
    EXPECT_TRUE(*outcome.value) << uploader(rig).error().value_or("");
    const auto writes = otaWrites(rig);
    // No bytes means no frames: INIT is followed directly by COMMIT.
    ASSERT_EQ(writes.size(), 2u);
    // Byte 6 is 1, the mark of INIT, and byte 28 belongs to the image length, 0 here.
    EXPECT_EQ(writes[0].value[6], 1);
    EXPECT_EQ(writes[0].value[28], 0);
    EXPECT_EQ(writes[1].value, (BleBytes{0, 0, 0, 0, 8, 0, 3, 0}));
}

TEST_F(BleFirmwareUploaderTest, ABadOrMissingReplyFailsItsPacket) {
    struct Case {
        OtaReply reply;
        std::size_t fromPacket;
        std::string step;
        long failsAfterMs;  // from the failing packet's write
    };
    // Packets count from 1. The 300-byte image gives INIT as 1, frames as 2 to 4 and COMMIT as 5,
    // so a reply missing from packet 5 on fails the commit alone.
    const std::vector<Case> cases = {
        {OtaReply::failure, 1, "Failed to send INIT packet", 50},
        {OtaReply::shortReply, 3, "Failed to send firmware frames", 50},
        {OtaReply::none, 2, "Failed to send firmware frames", 5000},
        {OtaReply::none, 5, "Failed to send COMMIT packet", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step + " from " + std::to_string(c.fromPacket));
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        // Connecting first means that update() goes straight to the packets once the reply fault
        // is set.
        ASSERT_TRUE(rig.connect().finished);
        rig.peripheral->setOtaReply(c.reply, c.fromPacket);
        const ImageFile image(300);
        QSignalSpy statuses(&uploader(rig), &BleFirmwareUploader::statusReported);
        const auto outcome = update(rig, image);
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(*outcome.value);
        EXPECT_EQ(uploader(rig).error(), "Firmware update failed");
        QStringList texts;
        for (const auto& s : statuses)
            texts << s.front().toString();
        EXPECT_TRUE(texts.contains(QString::fromStdString("Error: " + c.step)))
            << texts.join(", ").toStdString();
        // The step's own error comes earlier; the general one must be last, as it is what stays on
        // show.
        EXPECT_EQ(texts.back(), "Error: Firmware update failed");
        const auto writes = otaWrites(rig);
        // The failing packet is the last one written: it is not sent again and nothing follows it.
        ASSERT_EQ(writes.size(), c.fromPacket);
        EXPECT_LE((rig.clock.steadyTime() - writes.back().at).count(), c.failsAfterMs);
        // With the check above this gives a window of 50 ms: 0 to 50 after a bad reply, which
        // fails on arrival, and 4950 to 5000 when the reply never comes and the wait has to run
        // out.
        EXPECT_GE((rig.clock.steadyTime() - writes.back().at).count(), c.failsAfterMs - 50);
        EXPECT_FALSE(uploader(rig).isUploading());
        uploader_.reset();
    }
}

// A link dropped at the commit ends the update as done, since the device may be restarting
// into its image, but never as confirmed: the status says "not verified" and why.
TEST_F(BleFirmwareUploaderTest, ALinkDroppedAtCommitCountsAsDoneOtherWriteFailuresDoNot) {
    {
        // The plain case, for comparison: a confirmed commit leaves notVerified() empty and the
        // status without a reservation.
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        const ImageFile image(200);
        EXPECT_TRUE(*update(rig, image).value) << uploader(rig).error().value_or("");
        EXPECT_EQ(uploader(rig).notVerified(), std::nullopt);
        EXPECT_EQ(uploader(rig).status(), QStringLiteral("Firmware update successful"));
        uploader_.reset();
    }
    {
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        // The 200 bytes make frames of 128 and 72, so the hub's writes are INIT, two frames and
        // COMMIT, and the fourth is the commit.
        rig.peripheral->failOtaWrite(4, "Peripheral disconnected");
        const ImageFile image(200);
        EXPECT_TRUE(*update(rig, image).value) << uploader(rig).error().value_or("");
        const std::string why = "the device did not confirm the update (Peripheral disconnected)";
        // The system's own error text is kept in the reason, so the status can say why the result
        // is open.
        EXPECT_EQ(uploader(rig).notVerified(), why);
        EXPECT_EQ(uploader(rig).status(),
                  QStringLiteral("Firmware sent, not verified: ") + QString::fromStdString(why));
        // An unconfirmed update is not a failed one: the doubt is carried by notVerified() and the
        // status alone.
        EXPECT_EQ(uploader(rig).error(), std::nullopt);
        uploader_.reset();
    }
    {
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        // The same packet fails as before, but with an error other than a lost link. The device is
        // then still there and has not taken the image, so the update fails.
        rig.peripheral->failOtaWrite(4, "GATT error 0x0e");
        const ImageFile image(200);
        EXPECT_FALSE(*update(rig, image).value);
        EXPECT_EQ(uploader(rig).error(), "Firmware update failed");
        uploader_.reset();
    }
    {
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        // The second write is the first frame. A link lost there leaves the image incomplete, so
        // the text that is tolerated at the commit counts as a failure.
        rig.peripheral->failOtaWrite(2, "Peripheral disconnected");
        const ImageFile image(200);
        EXPECT_FALSE(*update(rig, image).value);
        uploader_.reset();
    }
}

TEST_F(BleFirmwareUploaderTest, OtherDevicesAndMissingPartsAreRefusedBeforeAnyPacket) {
    // Shared by the first two blocks; the last one needs a file that it can delete.
    const ImageFile image(300);
    {
        // A plate reached directly (no hub) is neither of the two.
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        ASSERT_TRUE(rig.connect().finished);
        // A copy, so that clearing the hub flag does not touch the provider's own device.
        auto plate = std::make_shared<Device>(*rig.provider.connectedDevice());
        plate->isBridge = false;
        const auto outcome = update(rig, image, plate);
        EXPECT_FALSE(*outcome.value);
        EXPECT_EQ(uploader(rig).error(),
                  "BLE firmware update only supports Tenvo and VG Wireless devices");
        EXPECT_FALSE(uploader(rig).isUploading());
        EXPECT_TRUE(otaWrites(rig).empty());
        uploader_.reset();
    }
    {
        BleRig rig(Peripheral::hub(Peripheral::BehindHub::dualPlate));
        // Only the update service goes, so the provider still connects and the failure comes from
        // the uploader's search.
        rig.peripheral->removeCharacteristic(QString::fromLatin1(ble_gatt::hubOtaService));
        EXPECT_FALSE(*update(rig, image).value);
        EXPECT_EQ(uploader(rig).error(), "Failed to discover OTA service on device");
        uploader_.reset();
    }
    {
        BleRig rig(Peripheral::cable());
        const ImageFile missing(10);
        ASSERT_TRUE(rig.connect().finished);
        // Deleted after the object is built: path() still returns the name, but nothing can be
        // opened there.
        QFile::remove(missing.path());
        EXPECT_FALSE(*update(rig, missing).value);
        EXPECT_EQ(uploader(rig).error(), "Failed to read firmware file");
        // The file is read before the cable is commanded, so an unreadable image does not leave
        // the cable stopped or switched to updates.
        EXPECT_TRUE(otaWrites(rig).empty());
        uploader_.reset();
    }
}

}  // namespace
}  // namespace vg
