// The serial firmware upload against the simulated device's bootloader on a manual clock: the
// timing and content of the packets, the bootloader search, faults of the reply, and the update
// of a device over the application's open connection.
#include "device/firmware/usb_firmware_uploader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "device/device_commands.h"
#include "support/firmware_rig.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::FirmwareRig;
using test::SimulatedDevicePeer;
using Reply = SimulatedDevicePeer::BootloaderReply;

// A blank device in its bootloader: no USB serial, on a CP210x bridge unless told otherwise.
SimulatedDevicePeer::Profile blank(SimulatedDevicePeer::Profile profile) {
    profile.inBootloader = true;
    return profile;
}

// Every test gets its own rig, with its own clock and simulated ports, and its own directory for
// image files, so nothing carries over between tests.
class UsbFirmwareUploaderTest : public testing::Test {
  protected:
    UsbFirmwareUploader& uploader() { return rig_.provider->usbUploader(); }

    // A stand-in image of that length in a file of the test; its bytes.
    std::vector<std::uint8_t> useImage(std::size_t length) {
        // The length is part of the file name, so images of different lengths in one test do not
        // overwrite each other. The file is closed when the function returns, which puts all its
        // bytes on disk before the test can start an upload.
        const auto bytes = test::testImage(length, 7);
        const QString path = dir_.filePath(QStringLiteral("image_%1.bin").arg(length));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        uploader().setFirmwareFile(path);
        return bytes;
    }

    std::shared_ptr<SimulatedDevicePeer> addBlankPlate() {
        return rig_.addUsbDevice(blank(SimulatedDevicePeer::plate()), "", "/dev/ttyUSB0", 0x10C4,
                                 0xEA60);
    }

    // Clock times (of the peer) between the packets the bootloader received.
    static std::vector<std::int64_t> gaps(const SimulatedDevicePeer& peer) {
        // Entry i is the wait between packet i and the next one, so n packets give n - 1 gaps. The
        // wait after the last packet is not in the list and has to be checked through the total
        // time.
        std::vector<std::int64_t> result;
        const auto& packets = peer.bootloaderPackets();
        for (std::size_t i = 1; i < packets.size(); ++i)
            result.push_back(packets[i].atMs - packets[i - 1].atMs);
        return result;
    }

    FirmwareRig rig_;
    QTemporaryDir dir_;
};

TEST_F(UsbFirmwareUploaderTest, ABlankPlateGetsTheImageAtTheStm32Pace) {
    const auto peer = addBlankPlate();
    const auto image = useImage(1000);
    // The spies are attached before the upload starts, as the first progress value and status
    // would otherwise be missed.
    QSignalSpy progress(&uploader(), &UsbFirmwareUploader::progressReported);
    QSignalSpy statuses(&uploader(), &UsbFirmwareUploader::statusReported);
    // Packet times are absolute clock readings, so the start is kept to turn the first one into a
    // delay.
    const auto start = rig_.link.clock.steadyTime().count();

    const auto outcome = rig_.run(uploader().forceDisconnectAndUpload());
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(*outcome.value) << uploader().error().value_or("");
    EXPECT_FALSE(uploader().error());
    EXPECT_FALSE(uploader().isUploading());

    EXPECT_EQ(peer->flashedImage(), image);
    EXPECT_TRUE(peer->imageCommitted());
    EXPECT_TRUE(peer->bootloaderFaults().empty());
    EXPECT_EQ(peer->garbledBytes(), 0u);
    // The settings are empty until the port has been set up, so they are asserted before being
    // read.
    ASSERT_TRUE(peer->lineSettings());
    EXPECT_EQ(peer->lineSettings()->baudRate, 115200);
    EXPECT_FALSE(peer->lineSettings()->rts);
    EXPECT_FALSE(peer->lineSettings()->dtr);

    // 200 ms after opening the port, 1 s before INIT; 250 ms after INIT and COMMIT, 150 ms
    // after every frame.
    const auto& packets = peer->bootloaderPackets();
    // The 1000 bytes take 8 frames, which with INIT and COMMIT makes 10 packets. The counts in
    // this file fit frames of 128 bytes: 1000 / 128 is 7.8, so 8 frames with the last one partly
    // filled.
    ASSERT_EQ(packets.size(), 10u);
    EXPECT_EQ(packets.front().atMs - start, 1200);
    EXPECT_EQ(gaps(*peer),
              (std::vector<std::int64_t>{250, 150, 150, 150, 150, 150, 150, 150, 150}));
    // The total is 2900 ms. Unlike the gaps above, it includes the 250 ms after COMMIT, the last
    // packet.
    EXPECT_EQ(outcome.took.count(), 1200 + 250 + 8 * 150 + 250);

    // 0, then one step per answered packet, then 100.
    ASSERT_EQ(progress.size(), 12);
    EXPECT_EQ(progress.front().front().toDouble(), 0.0);
    // With 10 packets, each answered one is worth 10 percent, INIT and COMMIT included.
    EXPECT_DOUBLE_EQ(progress.at(1).front().toDouble(), 10.0);
    EXPECT_EQ(progress.back().front().toDouble(), 100.0);
    QStringList texts;
    for (const auto& s : statuses)
        texts << s.front().toString();
    EXPECT_EQ(texts, (QStringList{"Looking for device in bootloader mode...",
                                  "Processing firmware file...", "Uploading firmware...",
                                  "Firmware update successful"}));
    // A device without a USB serial is reported under a fixed text instead of an empty serial.
    EXPECT_EQ(uploader().device()->serialNumber, "BLANK_DEVICE");
    EXPECT_EQ(uploader().device()->deviceType, DeviceType::plate);
}

TEST_F(UsbFirmwareUploaderTest, ACableSerialGetsItsFramesWithoutDelay) {
    const auto peer =
        rig_.addUsbDevice(blank(SimulatedDevicePeer::cable()), "CABLE-R2B1-0125-0042");
    const auto image = useImage(4096);
    const auto outcome = rig_.run(uploader().forceDisconnectAndUpload());
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(*outcome.value) << uploader().error().value_or("");
    EXPECT_EQ(peer->flashedImage(), image);
    EXPECT_TRUE(peer->imageCommitted());
    const auto g = gaps(*peer);
    // 4096 bytes are 32 full frames; with INIT and COMMIT that is 34 packets and 33 gaps.
    ASSERT_EQ(g.size(), 33u);
    // The pause after INIT stays at 250 ms here too; only the frames lose their fixed delay.
    EXPECT_EQ(g.front(), 250);
    // Each frame follows the previous one's reply, which comes within a few milliseconds.
    for (std::size_t i = 1; i < g.size(); ++i)
        EXPECT_LE(g[i], 3) << "after packet " << i + 1;
    EXPECT_EQ(uploader().device()->deviceType, DeviceType::cable);
}

TEST_F(UsbFirmwareUploaderTest, OnlyBlankDevicesAndOursOnBootloaderBridgesAreTalkedTo) {
    // Another product on an FTDI bridge, a CP210x port whose open fails, and a device on a
    // bridge of other ids: none of them gets a byte.
    const auto stranger =
        rig_.addUsbDevice(blank(SimulatedDevicePeer::plate()), "ACME-7731", "/dev/ttyUSB0");
    const auto busy =
        rig_.addUsbDevice(blank(SimulatedDevicePeer::plate()), "", "/dev/ttyUSB1", 0x10C4, 0xEA60);
    busy->setRefusesOpen(true);
    const auto other =
        rig_.addUsbDevice(blank(SimulatedDevicePeer::plate()), "", "/dev/ttyACM0", 0x2341, 0x0043);
    // The image is long enough to be accepted, so the failure below can only come from the search.
    useImage(2000);
    const auto outcome = rig_.run(uploader().forceDisconnectAndUpload());
    ASSERT_TRUE(outcome.finished);
    EXPECT_FALSE(*outcome.value);
    EXPECT_EQ(uploader().error(), "No device found");
    EXPECT_EQ(uploader().status(), "Error: No device found");
    // No bytes received and no line settings together show that the port was not even set up,
    // beyond nothing being sent.
    for (const auto& peer : {stranger, busy, other}) {
        EXPECT_TRUE(peer->received().empty());
        EXPECT_FALSE(peer->lineSettings());
    }

    // Our plate on the same kind of bridge is found behind them.
    const auto ours =
        rig_.addUsbDevice(blank(SimulatedDevicePeer::plate()), "PLATE-0042", "/dev/ttyUSB2");
    // The same uploader runs again after its failure, with the three unsuitable ports still
    // present. Success shows that the earlier error does not block a new run and that a port which
    // fails to open does not end the search.
    const auto again = rig_.run(uploader().forceDisconnectAndUpload());
    EXPECT_TRUE(*again.value) << uploader().error().value_or("");
    EXPECT_TRUE(ours->imageCommitted());
    EXPECT_TRUE(stranger->received().empty());
}

TEST_F(UsbFirmwareUploaderTest, FaultyRepliesFailTheUploadWithTheirReason) {
    struct Case {
        Reply reply;
        // Counted from 1, where packet 1 is INIT; a later number lets the upload begin normally
        // before the fault sets in.
        std::size_t fromPacket;
        std::string error;  // empty: the upload succeeds
    };
    // The expected texts are beginnings, not whole messages: the one for a short reply stops at
    // "[" where the received bytes would follow. A missing reply reads "null" instead. A long
    // reply that arrives in one piece is accepted, while extra bytes left on the port are an
    // error.
    const std::vector<Case> cases = {
        {Reply::none, 1,
         "Error during firmware update: Exception: Error writing packet: Exception: Response too "
         "short: null"},
        {Reply::shortReply, 3,
         "Error during firmware update: Exception: Error writing packet: Exception: Response too "
         "short: ["},
        {Reply::trailingBytes, 2,
         "Error during firmware update: Exception: Error writing packet: Exception: Serial port "
         "has extra data: 4 bytes"},
        {Reply::longAtOnce, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reply));
        // A fresh rig for each case sets the clock and the packet count back, so the timing check
        // below holds wherever the case stands in the list.
        FirmwareRig rig;
        const auto peer = rig.addUsbDevice(blank(SimulatedDevicePeer::plate()), "", "/dev/ttyUSB0",
                                           0x10C4, 0xEA60);
        peer->setBootloaderReply(c.reply, c.fromPacket);
        auto& uploader = rig.provider->usbUploader();
        const auto bytes = test::testImage(1000);
        QFile file(dir_.filePath("image.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), 1000);
        // The file object is still alive during the upload, so it must be closed here; bytes left
        // in its buffer would make the image too short.
        file.close();
        uploader.setFirmwareFile(file.fileName());

        const auto outcome = rig.run(uploader.forceDisconnectAndUpload());
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(*outcome.value, c.error.empty());
        // Only as many characters as the case gives are compared. For the case that succeeds this
        // is none, and the outcome checked above decides.
        EXPECT_EQ(uploader.error().value_or("").substr(0, c.error.size()), c.error);
        EXPECT_FALSE(uploader.isUploading());
        if (c.reply == Reply::none) {
            // INIT at 1.2 s, its reply awaited from 250 ms after it for 2 s.
            EXPECT_EQ(outcome.took.count(), 1200 + 250 + 2000);
            EXPECT_EQ(uploader.status().toStdString(), "Error: " + c.error);
        }
    }
}

TEST_F(UsbFirmwareUploaderTest, ImagesUnderAThousandBytesAreRefusedBeforeAnyPacket) {
    const auto peer = addBlankPlate();
    // One byte below the limit; the same upload with 1000 bytes succeeds in the first test.
    useImage(999);
    const auto outcome = rig_.run(uploader().forceDisconnectAndUpload());
    EXPECT_FALSE(*outcome.value);
    EXPECT_EQ(uploader().error(), "Could not load firmware file");
    EXPECT_TRUE(peer->bootloaderPackets().empty());

    // A missing file alike; no file at all is refused at once, before the search.
    uploader().setFirmwareFile(dir_.filePath("none.bin"));
    EXPECT_FALSE(*rig_.run(uploader().forceDisconnectAndUpload()).value);
    EXPECT_EQ(uploader().error(), "Could not load firmware file");
    uploader().setFirmwareFile({});
    const auto none = rig_.run(uploader().forceDisconnectAndUpload());
    // The clock has not moved at all, so the refusal came before the port was opened and its 200
    // ms wait began.
    EXPECT_EQ(none.took.count(), 0);
    EXPECT_EQ(uploader().error(), "No firmware file selected");

    // A second start while one runs is refused and changes nothing.
    useImage(1000);
    // The uploader is passed as a parameter and not captured. The lambda object is gone after this
    // statement while the coroutine is still suspended, so captures would dangle, whereas
    // parameters live in the coroutine's own frame.
    const auto running = rig_.link.start([](UsbFirmwareUploader& u) -> QCoro::Task<> {
        co_await u.forceDisconnectAndUpload();
    }(uploader()));
    // This holds without moving the clock: the upload marks itself as running before it first
    // waits, which is what lets the second start be refused.
    EXPECT_TRUE(uploader().isUploading());
    const auto second = rig_.run(uploader().forceDisconnectAndUpload());
    EXPECT_FALSE(*second.value);
    EXPECT_TRUE(uploader().isUploading());
    // The earlier "No firmware file selected" was cleared by the running upload, and the refused
    // start must not put an error in its place.
    EXPECT_FALSE(uploader().error());
    // The first upload is now driven to its end, to show that the refused start did not disturb
    // it.
    ASSERT_TRUE(rig_.runUntil([&] { return running->finished; }));
    EXPECT_TRUE(peer->imageCommitted());
    uploader().resetError();
    EXPECT_FALSE(uploader().error());
}

// --- over the application's open connection ---

struct OpenConnectionCase {
    SimulatedDevicePeer::Profile profile;
    std::string serial;
    // The command expected to switch the running device into its bootloader.
    DeviceCommand entry;
    int bootloaderBaud;
};

TEST_F(UsbFirmwareUploaderTest, AnOpenConnectionIsCommandedIntoTheBootloaderUpdatedAndClosed) {
    // Two things vary by device: the cable is switched by command 11 where the others take 2, and
    // the plate's bootloader runs at 115200 baud where the others use 1,000,000.
    const std::vector<OpenConnectionCase> cases = {
        {SimulatedDevicePeer::plate(), "PL-R010124-0001", {2, 0, 0}, 115200},
        {SimulatedDevicePeer::groin(), "GR-R010124-0001", {2, 0, 0}, 1'000'000},
        {SimulatedDevicePeer::nordic(), "NO-R010124-0001", {2, 0, 0}, 1'000'000},
        {SimulatedDevicePeer::cable(), "CABLE-R2B1-0125-0042", {11, 0, 0}, 1'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        FirmwareRig rig;
        const auto peer = rig.addUsbDevice(c.profile, c.serial);
        ASSERT_TRUE(rig.connectUsb());
        // Commands sent before the update are counted first, so that the checks below look only at
        // what the update itself adds.
        const std::size_t commandsBefore = peer->commands().size();
        // The same image serves all four devices, so the differences between the cases come from
        // the connected device and not from the file.
        const auto image = rig.firmware.add("assets/firmware/tenvo/tenvo_220925_v12.bin", 1300);
        auto& uploader = rig.provider->usbUploader();
        const int eventsBefore = rig.link.connectionEvents;

        // Port and device are handed over from the open connection, so no bootloader search is
        // involved.
        const auto outcome = rig.run(uploader.updateWithExistingConnection(
            rig.link.facade->getCurrentUsbPort(), rig.link.facade->connectedDevice(),
            rig.provider->images().pathOf("assets/firmware/tenvo/tenvo_220925_v12.bin").value()));
        ASSERT_TRUE(outcome.finished);
        EXPECT_TRUE(*outcome.value) << uploader.error().value_or("");

        // 3,0,0, the entry command, then the packets at the bootloader's rate.
        const auto commands = peer->commandBytes();
        ASSERT_EQ(commands.size(), commandsBefore + 2);
        EXPECT_EQ(commands[commandsBefore], (DeviceCommand{3, 0, 0}));
        EXPECT_EQ(commands[commandsBefore + 1], c.entry);
        EXPECT_EQ(peer->bootloaderBaud(), c.bootloaderBaud);
        // The port must have been switched to the bootloader's rate after the entry command;
        // packets sent at another rate would be unreadable to it.
        EXPECT_EQ(peer->lineSettings()->baudRate, c.bootloaderBaud);
        EXPECT_EQ(peer->garbledBytes(), 0u);
        // INIT and COMMIT plus 11 frames, as 1300 / 128 is 10.2 and the remainder needs a frame of
        // its own.
        EXPECT_EQ(peer->bootloaderPackets().size(), 2u + 11u);
        EXPECT_EQ(peer->flashedImage(), image);
        EXPECT_TRUE(peer->imageCommitted());
        EXPECT_TRUE(peer->bootloaderFaults().empty());

        // The application's connection ends with the upload.
        EXPECT_FALSE(rig.link.facade->isConnected());
        // Closing must also be announced, or listeners would go on showing the device as
        // connected.
        EXPECT_GT(rig.link.connectionEvents, eventsBefore);
        EXPECT_FALSE(uploader.isUploading());
    }
}

TEST_F(UsbFirmwareUploaderTest, AFailedUpdateOverTheOpenConnectionAlsoEndsIt) {
    const auto peer = rig_.addUsbDevice(SimulatedDevicePeer::plate(), "PL-R010124-0001");
    ASSERT_TRUE(rig_.connectUsb());
    // Set after connecting, so the connection is made normally and only the bootloader stays
    // silent.
    peer->setBootloaderReply(Reply::none);
    rig_.firmware.add("assets/firmware/stadex/stadex_stm32_v180.bin", 1000);
    const auto outcome = rig_.run(uploader().updateWithExistingConnection(
        rig_.link.facade->getCurrentUsbPort(), rig_.link.facade->connectedDevice(),
        rig_.provider->images().pathOf("assets/firmware/stadex/stadex_stm32_v180.bin").value()));
    EXPECT_FALSE(*outcome.value);
    EXPECT_EQ(uploader().error(),
              "Error during firmware update: Exception: Error writing packet: Exception: Response "
              "too short: null");
    EXPECT_FALSE(rig_.link.facade->isConnected());
    // The failure path must stop its timers as well; one left running would outlive the closed
    // connection.
    EXPECT_EQ(rig_.ticks.running(), 0u);
}

TEST(UsbFirmwareUploader, DeviceKindsFromUsbSerials) {
    using enum DeviceType;
    // This lookup is looser and narrower than the port parser: it ignores case but knows only
    // whole words, so "PL-R010124-0001" is not ours here although the parser takes that prefix for
    // a plate. When two words occur the order of the tests decides, and "groin-plate" is groin.
    const std::vector<std::pair<std::string, DeviceType>> cases = {
        {"groin-plate", groin},
        {"Nordic-1", nordic},
        {"CABLE-R2B1-0125-0042", cable},
        {"my plate", plate},
        {"PL-R010124-0001", notOurDevice},
        {"", notOurDevice},
    };
    for (const auto& [serial, type] : cases)
        EXPECT_EQ(UsbFirmwareUploader::getDeviceTypeFromSerialNumber(serial), type) << serial;
}

}  // namespace
}  // namespace vg
