/*
 * Drives the connection facade through a rig with a hand-moved clock, scripted dialogs, a
 * Bluetooth link that logs its commands and a collector for crash reports. A test connects a
 * device, begins an operation with rig.start, moves time on with advance, answers the dialogs, and
 * then checks the commands, the container and the error text. Logged commands carry their
 * milliseconds, so their order and the pauses between them are checked together. Container notices
 * arrive as posted events and have to be delivered before their effects are read. The USB tests
 * add a simulated peer on a serial port, whose poll ticks are fired by hand.
 */
#include "device/device_connection_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include "device/device_commands.h"
#include "manual_tick_worker.h"
#include "platform/recording_dialog_names.h"
#include "support/device_link_rig.h"
#include "support/test_plates.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::DeviceLinkRig;
namespace names = recording_dialogs;

// Returned by value, so a test can change a field, such as the device type, before connecting it.
Device bluetoothCable() {
    Device device;
    device.deviceType = DeviceType::cable;
    device.serialNumber = "CABLE-R2B1-0125-0042";
    device.productName = "Tenvo";
    device.firmwareVersion = {12, 0, 0};
    return device;
}

// Recorded data held in the container, as a finished recording leaves them.
void holdRecording(DeviceLinkRig& rig) {
    // Needs a device already connected: the samples are added under the same device the recording
    // was started with.
    const auto device = rig.facade->connectedDevice();
    rig.container.startLogging(device);
    for (int i = 0; i < 20; ++i)
        rig.container.add(ForceSample(300.0 + i, 310.0), device);
    rig.container.stopLogging();
    // After samples of 300 N and more the tare leaves a non-zero offset on channel 1, which the
    // declined-restart test depends on.
    rig.container.tare();
    // Delivers the container's pending events now, so that they do not arrive in the middle of the
    // start under test.
    QCoreApplication::sendPostedEvents();
}

TEST(DeviceConnectionProviderTest, NothingConnectedFailsAtOnceAndDoesNothingElse) {
    DeviceLinkRig rig;
    // The clock is not moved and no events run between this call and the checks, so the failure
    // has to come within the call itself.
    const auto start = rig.start(rig.facade->startLogging());
    ASSERT_TRUE(start->finished);
    EXPECT_EQ(start->errorText(), "Device not connected");
    EXPECT_TRUE(rig.dialogs.dialogs().empty());
    // An ordinary start clears the live bodyweights by writing an empty value; an empty list shows
    // that the failure came before that step.
    EXPECT_TRUE(rig.liveAnalysis.pogoBodyweights.empty());
    // With no device so far, the connection type reads as usb.
    EXPECT_EQ(rig.facade->connectionType(), ConnectionType::usb);
    EXPECT_TRUE(rig.cloud.crashEvents().isEmpty());
}

TEST(DeviceConnectionProviderTest, ADeclinedRestartWarningLeavesDataDeviceAndOffsets) {
    DeviceLinkRig rig;
    rig.connectSimulated("Stadex");
    holdRecording(rig);
    const auto device = rig.facade->connectedDevice();
    const std::vector<ForceSample> logged = rig.container.loggedSamples();
    const double offset = rig.container.offsetCha1();
    // With an offset of zero, the later comparison would hold even if the start had reset the
    // tare.
    ASSERT_NE(offset, 0.0);
    // The answer is set before the start, so the dialog closes without a step of its own and the
    // start can finish without the clock moving.
    rig.dialogs.respondTo(names::restartRecordingWarning, false);

    const auto start = rig.start(rig.facade->startLogging());
    ASSERT_TRUE(start->finished);
    // Declining is a normal end of the start, not an error.
    EXPECT_FALSE(start->failed()) << start->errorText();
    // The device is simulated, yet the dataset picker does not open after the refusal: the warning
    // comes first and ends the start.
    EXPECT_EQ(rig.dialogs.history(), QStringList{"open restart_recording_warning"});
    EXPECT_EQ(rig.container.loggedSamples().size(), logged.size());
    EXPECT_EQ(rig.container.loggedSamples().back().forceChan1(), logged.back().forceChan1());
    EXPECT_EQ(rig.container.offsetCha1(), offset);
    EXPECT_EQ(rig.facade->connectedDevice(), device);
    EXPECT_FALSE(rig.container.isLogging());
}

TEST(DeviceConnectionProviderTest,
     ARateCommandThatNeverCompletesFailsAfterFiveSecondsWithOneReport) {
    DeviceLinkRig rig;
    rig.connectBluetooth(bluetoothCable());
    ASSERT_EQ(rig.facade->connectionType(), ConnectionType::ble);
    // Keeps the rate command from completing, so the time limit alone can end the start.
    rig.ble->setRateCommandHangs(true);

    const auto start = rig.start(rig.facade->startLogging());
    rig.advance(300ms);  // the start command settles
    rig.advance(100ms);  // the tare check looks at fresh samples
    // The rate command went out at 400 ms. After 4999 ms more the clock stands at 5399 ms and the
    // start still waits; the next millisecond completes the five seconds.
    rig.advance(4999ms);
    EXPECT_FALSE(start->finished);
    rig.advance(1ms);
    // The failure is reported to the cloud before the start finishes, so moving the clock is not
    // enough: the network has to run too.
    ASSERT_TRUE(DeviceLinkRig::finishWithNetwork(*start));
    EXPECT_EQ(start->errorText(),
              "Device is not responding. Please disconnect and reconnect the device.");
    // The stop command goes out when the time is up, before the failure is reported.
    EXPECT_EQ(rig.ble->commands(), (QStringList{"0 ms: start logging", "400 ms: rate 1000 Hz",
                                                "5400 ms: stop logging"}));
    ASSERT_EQ(rig.cloud.crashEvents().size(), 1);
    const QJsonObject tags = rig.cloud.crashEvents().first().toObject().value("tags").toObject();
    // The tags name the step that failed and the device it failed on, so the report can be read
    // without the user's message.
    EXPECT_EQ(tags.value("error_stage").toString(), "Setting sample rate");
    EXPECT_EQ(tags.value("device_type").toString(), "cable");
    EXPECT_EQ(tags.value("connection_type").toString(), "ble");
    EXPECT_EQ(tags.value("serial_number").toString(), "CABLE-R2B1-0125-0042");
    EXPECT_FALSE(rig.container.isLogging());
}

TEST(DeviceConnectionProviderTest, AFailedRateCommandOverUsbReadsAsALostConnection) {
    DeviceLinkRig rig;
    // The link here is Bluetooth: the text of the failure, not the connection type, selects the
    // message about a lost USB connection.
    rig.connectBluetooth(bluetoothCable());
    rig.ble->setRateCommandFails("USB port is not available or has become unresponsive");
    const auto start = rig.start(rig.facade->startLogging());
    // 300 ms for the start command to settle and 100 ms for the tare check bring the clock to the
    // rate command.
    rig.advance(400ms);
    ASSERT_TRUE(DeviceLinkRig::finishWithNetwork(*start));
    EXPECT_EQ(start->errorText(),
              "USB connection lost. Please disconnect and reconnect the device.");

    // The second start runs on the same rig, so a failed start must leave the facade ready for
    // another. A text without the USB wording is passed on behind "Failed to start recording: ".
    rig.ble->setRateCommandFails("write refused");
    const auto again = rig.start(rig.facade->startLogging());
    rig.advance(400ms);
    ASSERT_TRUE(DeviceLinkRig::finishWithNetwork(*again));
    EXPECT_EQ(again->errorText(), "Failed to start recording: write refused");
    ASSERT_EQ(rig.cloud.crashEvents().size(), 2);
    // Entry 0 belongs to the first start. The report carries the bare error text, while the user
    // sees it with the prefix.
    const QJsonObject exception = rig.cloud.crashEvents()[1]
                                      .toObject()
                                      .value("exception")
                                      .toObject()
                                      .value("values")
                                      .toArray()
                                      .at(0)
                                      .toObject();
    EXPECT_EQ(exception.value("type").toString(), "DeviceError");
    EXPECT_EQ(exception.value("value").toString(), "write refused");
}

TEST(DeviceConnectionProviderTest, MovementAsksForTheSlowRateAndEveryOtherAnalysisForTheFastOne) {
    struct Case {
        AnalysisType analysis;
        Device device;
        const char* rate;
    };
    // The fast request reads 960 Hz on the hub plate and 1000 Hz on the cable, because each chip
    // has its own version of the same base rate. Movement is the one row that asks for the slow
    // rate.
    const Case cases[] = {
        {AnalysisType::jump, test::hubPlate(), "960 Hz"},
        {AnalysisType::pogo, test::hubPlate(), "960 Hz"},
        {AnalysisType::isometric, test::hubPlate(), "960 Hz"},
        {AnalysisType::centerOfPressure, test::hubPlate(), "960 Hz"},
        {AnalysisType::movement, test::hubPlate(), "120 Hz"},
        {AnalysisType::isometric, bluetoothCable(), "1000 Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.analysis) + " on " + c.device.serialNumber);
        // A new rig for each row keeps commands and clock times from running on into the next row.
        DeviceLinkRig rig;
        rig.connectBluetooth(c.device);
        // Set after connecting, because connecting can itself replace the picked analysis or send
        // commands because of it.
        rig.recordedChoice.picked = c.analysis;
        // Both answers are prepared for all rows; the pogo and isometric rows on the plate need
        // theirs, or the start would stop at an open dialog and not finish.
        rig.dialogs.respondTo(names::pogoBodyweightMeasurement, true);
        rig.dialogs.respondTo(names::isometricBodyweightMeasurement, true);
        const auto start = rig.start(rig.facade->startLogging());
        rig.advance(2s);
        ASSERT_TRUE(start->finished);
        ASSERT_FALSE(start->failed()) << start->errorText();
        const QStringList rates = rig.ble->commands().filter("rate");
        // Exactly one rate command may go out; a second one would mean the device was switched
        // twice in one start.
        ASSERT_EQ(rates.size(), 1) << rates.join("; ").toStdString();
        EXPECT_TRUE(rates.front().endsWith(QString::fromLatin1(c.rate)))
            << rates.front().toStdString();
        EXPECT_TRUE(rig.container.isLogging());
        // The recording must belong to the very device object that is connected, not to a copy of
        // it.
        EXPECT_EQ(rig.container.loggedDevice(), rig.facade->connectedDevice());
        rig.container.stopLogging();
    }
}

TEST(DeviceConnectionProviderTest, TheHubPlateIsSwitchedOnAndStartedBeforeTheRate) {
    DeviceLinkRig rig;
    rig.connectBluetooth(test::hubPlate());
    const auto start = rig.start(rig.facade->startLogging());
    // Exactly enough time: 300 ms after the load cells are switched on, 400 ms from the start
    // command to the rate, and 300 ms from the rate to logging make 1000 ms.
    rig.advance(1s);
    ASSERT_TRUE(start->finished);
    EXPECT_EQ(rig.ble->commands(),
              (QStringList{"0 ms: load cells on", "300 ms: start logging", "700 ms: rate 960 Hz"}));
    // Logging starts 300 ms after the rate; the live bodyweights were cleared first.
    EXPECT_TRUE(rig.container.isLogging());
    // A single empty entry means one clear and no measured value after it.
    EXPECT_EQ(rig.liveAnalysis.isometricBodyweights,
              (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_EQ(rig.liveAnalysis.pogoBodyweights, (std::vector<std::optional<double>>{std::nullopt}));
}

TEST(DeviceConnectionProviderTest, ACancelledBodyweightDialogFailsWithoutAReport) {
    struct Case {
        AnalysisType analysis;
        const char* dialog;
    };
    for (const Case& c : {Case{AnalysisType::pogo, names::pogoBodyweightMeasurement},
                          Case{AnalysisType::isometric, names::isometricBodyweightMeasurement}}) {
        SCOPED_TRACE(c.dialog);
        DeviceLinkRig rig;
        rig.connectBluetooth(test::hubPlate());
        rig.recordedChoice.picked = c.analysis;
        // No answer is prepared here, so the bodyweight dialog stays open until the test closes
        // it.
        const auto start = rig.start(rig.facade->startLogging());
        // At 700 ms an ordinary start on the hub plate would send its rate; the bodyweight dialog
        // has to come up before that.
        rig.advance(700ms);
        ASSERT_EQ(rig.dialogs.openDialogs(), QStringList{c.dialog});
        // Closing without a result counts as cancelling.
        rig.dialogs.closeTopDialog();
        // Finished without the event loop: no report was waited for.
        ASSERT_TRUE(start->finished);
        EXPECT_EQ(start->errorText(),
                  "Failed to start recording: Bodyweight measurement cancelled");
        EXPECT_TRUE(rig.cloud.crashEvents().isEmpty());
        EXPECT_TRUE(rig.ble->commands().filter("rate").isEmpty());
        // The device has been started since 300 ms, so a cancelled start has to stop it again, and
        // does so without a further pause.
        EXPECT_EQ(rig.ble->commands().last(), "700 ms: stop logging");
        EXPECT_FALSE(rig.container.isLogging());
    }
}

TEST(DeviceConnectionProviderTest, TheIsometricBodyweightIsMeasuredOnlyWhenThePlateFindsIt) {
    DeviceLinkRig rig;
    // The settings are kept per device type, and a plate connected through the hub uses those
    // stored for the plate.
    rig.settings.setIsometricSettingsForDevice(DeviceType::plate, {.findBw = false});
    rig.connectBluetooth(test::hubPlate());
    rig.recordedChoice.picked = AnalysisType::isometric;
    const auto start = rig.start(rig.facade->startLogging());
    rig.advance(2s);
    ASSERT_TRUE(start->finished);
    EXPECT_FALSE(start->failed()) << start->errorText();
    // No answer was prepared, so a bodyweight dialog would also have kept the start from
    // finishing.
    EXPECT_TRUE(rig.dialogs.dialogs().empty());
}

TEST(DeviceConnectionProviderTest, ATareIsAskedForWhenTheDeviceCarriesALoad) {
    DeviceLinkRig rig;
    rig.connectBluetooth(bluetoothCable());
    rig.recordedChoice.picked = AnalysisType::isometric;
    const auto start = rig.start(rig.facade->startLogging());
    // The samples go in after this pause because the tare check looks at fresh samples, those
    // arriving in the 100 ms that follow; a load added earlier would not test it.
    rig.advance(300ms);
    // The device streams 4 kg while the tare check looks.
    for (int i = 0; i < 10; ++i)
        rig.container.add(ForceSample(40.0), rig.facade->connectedDevice());
    rig.advance(100ms);
    ASSERT_EQ(rig.dialogs.openDialogs(), QStringList{names::zeroDevice});
    // Closing the tare dialog without a result lets the start go on, unlike the bodyweight dialog,
    // where it cancels.
    rig.dialogs.closeTopDialog();
    // Long enough for the rate command and the 300 ms between it and logging.
    rig.advance(1s);
    ASSERT_TRUE(start->finished);
    EXPECT_FALSE(start->failed()) << start->errorText();
}

TEST(DeviceConnectionProviderTest, ASimulatedDeviceGetsNoTareNoRateAndThePicker) {
    DeviceLinkRig rig;
    rig.connectSimulated("Stadex");
    // A tare comes first, so the start is checked for leaving the offset at zero even after an
    // earlier tare.
    rig.container.tare();
    const auto start = rig.start(rig.facade->startLogging());
    // The picker is open without the clock having moved: the pauses and the tare check of a real
    // device are skipped.
    EXPECT_EQ(rig.dialogs.openDialogs(), QStringList{names::pickOldDataset});
    EXPECT_EQ(rig.container.offsetCha1(), 0.0);
    // The device still reads as having a rate of 960 Hz, though no rate command was sent to it.
    EXPECT_EQ(rig.facade->connectedDevice()->lastSentSampleRate().actualFs(), 960.0);
    // A result of false means that no dataset was picked; the start then ends without an error and
    // without a recording.
    rig.dialogs.closeTopDialog(false);
    ASSERT_TRUE(start->finished);
    EXPECT_FALSE(start->failed());
    EXPECT_FALSE(rig.container.isLogging());
}

TEST(DeviceConnectionProviderTest, CopStartsOnlyForAPlate) {
    DeviceLinkRig rig;
    rig.connectSimulated("Adlox");
    // For a device that is no plate the start ends at once, with no dialog and no recording. The
    // rate reads 960 Hz, not the 120 Hz that a start of this kind asks of a plate.
    const auto start = rig.start(rig.facade->startLoggingCop());
    ASSERT_TRUE(start->finished);
    EXPECT_TRUE(rig.dialogs.dialogs().empty());
    EXPECT_FALSE(rig.container.isLogging());
    EXPECT_EQ(rig.facade->connectedDevice()->lastSentSampleRate().actualFs(), 960.0);
}

TEST(DeviceConnectionProviderTest, ACopRecordingOnTheHubTakesThePlatesOfThePositionDialog) {
    DeviceLinkRig rig;
    rig.connectBluetooth(test::hubPlate());
    // Held data makes the start ask before it discards anything, so the warning needs its answer
    // ready or the start would wait there.
    holdRecording(rig);
    rig.dialogs.respondTo(names::restartRecordingWarning, true);
    const auto start = rig.start(rig.facade->startLoggingCop());
    // The old trial is cleared within the call, before the first pause.
    EXPECT_EQ(rig.liveAnalysis.copTrialClears, 1);
    rig.advance(2s);
    ASSERT_EQ(rig.dialogs.openDialogs(), QStringList{names::takeCopPosition});
    // The plates are switched to individual channels before the start command. The rate follows
    // that command after 300 ms, against 400 ms in an ordinary start, and it is the slow one.
    EXPECT_EQ(rig.ble->commands(),
              (QStringList{"0 ms: load cells on", "100 ms: individual channels",
                           "200 ms: start logging", "500 ms: rate 120 Hz"}));
    // The dialog answers with a map of two flags; they arrive below as a pair, left plate first,
    // here true and false.
    rig.dialogs.closeTopDialog(
        QVariantMap{{names::leftPlateActiveKey, true}, {names::rightPlateActiveKey, false}});
    ASSERT_TRUE(start->finished);
    EXPECT_FALSE(start->failed()) << start->errorText();
    EXPECT_TRUE(rig.container.isLogging());
    EXPECT_EQ(rig.liveAnalysis.activePlates, std::make_pair(true, false));
}

TEST(DeviceConnectionProviderTest, ACopPositionDialogWithoutAnAnswerStartsNothing) {
    DeviceLinkRig rig;
    rig.connectBluetooth(test::hubPlate());
    const auto start = rig.start(rig.facade->startLoggingCop());
    rig.advance(2s);
    // Closing without a map counts as changing one's mind: no error, no recording, and the active
    // plates stay unset.
    rig.dialogs.closeTopDialog();
    ASSERT_TRUE(start->finished);
    EXPECT_FALSE(start->failed());
    EXPECT_FALSE(rig.container.isLogging());
    EXPECT_FALSE(rig.liveAnalysis.activePlates.has_value());
}

TEST(DeviceConnectionProviderTest, StoppingOnTheHubAfterCopSendsStopCombinedAndLoadCellsOff) {
    DeviceLinkRig rig;
    rig.connectBluetooth(test::hubPlate());
    // Set after connecting, so that connecting does not send the channel command for this
    // analysis.
    rig.recordedChoice.picked = AnalysisType::centerOfPressure;
    // Marks the end of the commands sent so far, so the comparison below covers those of the stop
    // alone.
    const qsizetype before = rig.ble->commands().size();
    const auto stop = rig.start(rig.facade->stopLogging());
    rig.advance(1s);
    ASSERT_TRUE(stop->finished);
    // Each command waits 200 ms for the one before it. The channels go back to combined while the
    // load cells are still on; switching those off comes last.
    EXPECT_EQ(
        rig.ble->commands().mid(before),
        (QStringList{"0 ms: stop logging", "200 ms: combined channels", "400 ms: load cells off"}));
}

TEST(DeviceConnectionProviderTest, AStopStillPausingOnTheHubEndsWhenTheProviderGoes) {
    DeviceLinkRig rig;
    rig.connectBluetooth(test::hubPlate());
    const auto stop = rig.start(rig.facade->stopLogging());
    // Halfway into the 200 ms pause after the stop command, so the operation is still waiting when
    // the provider is destroyed.
    rig.advance(100ms);
    ASSERT_FALSE(stop->finished);
    rig.facade.reset();
    // Whoever waits for the stop must be released even though its remaining steps can no longer
    // run; otherwise the caller would wait forever.
    EXPECT_TRUE(stop->finished);
}

TEST(DeviceConnectionProviderTest, ConnectingADeviceKeepsThePickedAnalysisAllowed) {
    struct Case {
        DeviceType type;
        AnalysisType picked;
        std::vector<AnalysisType> picks;
    };
    // The last column holds the picks that connecting makes by itself. Cable, groin and nordic
    // devices fall back to isometric and the hub falls back to jump; an empty list means the
    // earlier pick was allowed and is left alone.
    const Case cases[] = {
        {DeviceType::cable, AnalysisType::jump, {AnalysisType::isometric}},
        {DeviceType::groin, AnalysisType::jump, {AnalysisType::isometric}},
        {DeviceType::nordic, AnalysisType::pogo, {AnalysisType::isometric}},
        {DeviceType::bleHub, AnalysisType::isometric, {AnalysisType::jump}},
        {DeviceType::plate, AnalysisType::movement, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.type));
        DeviceLinkRig rig;
        // Set before connecting, since the connection is what checks the pick against the device.
        rig.recordedChoice.picked = c.picked;
        Device device = bluetoothCable();
        device.deviceType = c.type;
        rig.connectBluetooth(device);
        EXPECT_EQ(rig.recordedChoice.picks, c.picks);
        // Correcting the pick must not announce the connection a second time.
        EXPECT_EQ(rig.connectionEvents, 1);
    }
}

TEST(DeviceConnectionProviderTest, AHubPlateConnectedForCopGetsItsChannelsAndTheSlowRate) {
    DeviceLinkRig rig;
    // Picked before connecting, so the connection itself has to prepare the plate for this
    // analysis.
    rig.recordedChoice.picked = AnalysisType::centerOfPressure;
    rig.connectBluetooth(test::hubPlate());
    EXPECT_EQ(rig.ble->commands(), QStringList{"0 ms: individual channels"});
    // The rate goes through the analysis choice as a request, which is why the link's command list
    // above holds just the channel command.
    EXPECT_EQ(rig.recordedChoice.rateRequests, 1);
}

TEST(DeviceConnectionProviderTest, ADisconnectStopsLoggingAndKeepsTheSamples) {
    DeviceLinkRig rig;
    rig.connectSimulated("Stadex");
    const auto device = rig.facade->connectedDevice();
    rig.container.startLogging(device);
    for (int i = 0; i < 5; ++i)
        rig.container.add(ForceSample(100.0, 100.0), device);
    // Called in the middle of a recording; the disconnect has to end it.
    rig.facade->disconnect();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(rig.container.isLogging());
    // The five samples outlive the device, so an interrupted recording can still be used.
    EXPECT_EQ(rig.container.loggedSamples().size(), 5u);
    EXPECT_FALSE(rig.facade->isConnected());
    // The type of the last connection stays after the disconnect; isConnected is what tells
    // whether a device is there.
    EXPECT_EQ(rig.facade->connectionType(), ConnectionType::simulated);
}

// The second plate of a dual plate stops sending: the recording stops and the red snackbar
// says what to do.
TEST(DeviceConnectionProviderTest, ASecondPlateThatStopsSendingIsToldInTheSnackbar) {
    DeviceLinkRig rig;
    // The facade has no connection here: the plate is handed straight to the container, so the
    // notice depends on the container's samples alone.
    const auto plate = test::plateAt();
    rig.container.startLogging(plate);
    rig.container.add(ForceSample(300.0, 300.0), plate);
    // A sample with one channel after one with two is how a silent second plate shows itself; a
    // single such sample ends the recording.
    rig.container.add(ForceSample(300.0), plate);
    rig.advance(1ms);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(rig.container.isLogging());
    ASSERT_EQ(rig.dialogs.snackbars().size(), 1u);
    const TitledSnackbar& notice = rig.dialogs.snackbars().front();
    EXPECT_EQ(notice.title, ForceDataContainer::rightPlateDisconnectedTitle);
    EXPECT_EQ(notice.message, ForceDataContainer::rightPlateDisconnectedMessage);
    EXPECT_EQ(notice.color, snackbar_colors::red);
    EXPECT_EQ(notice.position, SnackbarPosition::bottom);
    EXPECT_EQ(notice.duration, 7s);
    // The notice is given once, as a snackbar, and not repeated in an error dialog.
    EXPECT_TRUE(rig.dialogs.errorDialogs().isEmpty());
}

// --- over USB, against a simulated device on a serial port ---

class UsbThroughTheFacadeTest : public testing::Test {
  protected:
    UsbThroughTheFacadeTest() {
        SerialPortInfo info;
        info.name = "/dev/ttyUSB0";
        info.usbVendorId = 0x0403;
        info.usbProductId = 0x6015;
        // The connected device takes its serial number from this USB value, as the switching test
        // below checks.
        info.usbSerial = "PL-R010124-0001";
        rig_.ports.addPort(info, peer_);
    }

    // Runs the clock with the poll loop's ticks until `done` holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        // Tests the condition before each 1 ms step and once more at the end. The limit counts
        // simulated time, so 20 s pass without real waiting.
        for (auto i = limit.count(); i > 0 && !done(); --i) {
            rig_.advance(1ms);
            // A poll tick fires on each full 10 ms of the clock. The events it posts are delivered
            // straight away, so the next test of the condition sees their effect.
            if (rig_.clock.steadyTime().count() % 10 == 0) {
                ticks_.tick();
                QCoreApplication::sendPostedEvents();
            }
        }
        return done();
    }

    void connectUsb() {
        const auto scan = rig_.start(rig_.facade->scanForUsbPorts());
        // The scan may end on the simulated clock or need the real event loop, so the second way
        // is tried when the first runs out of time.
        ASSERT_TRUE(runUntil([&] { return scan->finished; }) ||
                    DeviceLinkRig::finishWithNetwork(*scan));
        ASSERT_EQ(rig_.facade->usbProvider().availablePorts().size(), 1u);
        rig_.facade->connectToUsb(rig_.facade->usbProvider().availablePorts().front());
        // Waits for both: a device may already be set while the connection is still being
        // completed. A failed assertion leaves this helper, not the test that called it.
        ASSERT_TRUE(
            runUntil([&] { return rig_.facade->isConnected() && !rig_.facade->isConnecting(); }));
    }

    // The order of the three members matters: the rig is built with the factory of ticks_, and the
    // peer with the clock of the rig. Members are built in the order of declaration, so moving one
    // up would use another before it exists.
    test::ManualTicks ticks_;
    DeviceLinkRig rig_{DeviceLinkRig::Choice::recorded, ticks_.factory()};
    std::shared_ptr<test::SimulatedDevicePeer> peer_ =
        std::make_shared<test::SimulatedDevicePeer>(rig_.clock, test::SimulatedDevicePeer::plate());
};

TEST_F(UsbThroughTheFacadeTest, StoppingAUsbRecordingSendsNothing) {
    connectUsb();
    const auto rate = rig_.start(rig_.facade->sendSampleRateToDevice(
        SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530)));
    ASSERT_TRUE(rate->finished);
    rig_.container.startLogging(rig_.facade->connectedDevice());
    // Counted after the rate was set, so any further command can come from the stop alone.
    const std::size_t commands = peer_->commands().size();
    const auto stop = rig_.start(rig_.facade->stopLogging());
    ASSERT_TRUE(stop->finished);
    EXPECT_EQ(peer_->commands().size(), commands);
    EXPECT_FALSE(rig_.container.isLogging());

    // Polling pauses only while USB is the current connection.
    ASSERT_EQ(ticks_.running(), 1u);
    // Bluetooth becomes the current connection while the USB poll timer is still running; the
    // pause must then leave that one timer alone.
    rig_.connectBluetooth(bluetoothCable());
    rig_.facade->pauseDataPolling();
    EXPECT_EQ(ticks_.running(), 1u);
    rig_.facade->disconnect();
    QCoreApplication::sendPostedEvents();
}

// A recording that ends by itself says why: the 300-s limit in the error dialog, once; a
// recording stopped on purpose and a deliberate disconnect say nothing.
TEST_F(UsbThroughTheFacadeTest, ARecordingThatReachesItsLimitSaysSo) {
    connectUsb();
    // The lowest rate keeps the long run small: 30 Hz on this chip gives about 9000 samples in 300
    // s.
    const auto rate = rig_.start(rig_.facade->sendSampleRateToDevice(
        SampleRate(BaseRate::ADS1220_20HZ_CS5530_30HZ, ADCType::CS5530)));
    ASSERT_TRUE(rate->finished);
    rig_.container.startLogging(rig_.facade->connectedDevice());
    // The limit is raised from the usual 20 s to 310 s of simulated time, enough to pass the five
    // minutes.
    ASSERT_TRUE(runUntil([&] { return !rig_.container.isLogging(); }, 310s));
    EXPECT_GT(rig_.clock.steadyTime(), 299s);
    // The notice is not out yet when logging stops; it needs one more clock step and the posted
    // events.
    rig_.advance(1ms);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rig_.dialogs.errorDialogs(),
              QStringList{"The recording stopped at its 5-minute limit. Nothing after that was "
                          "recorded."});
    // The sample that passes the limit is still kept, so the last time lies just above 300 s.
    EXPECT_GT(*rig_.container.loggedSamples().back().sampleTimeSec(), 300.0);

    rig_.container.startLogging(rig_.facade->connectedDevice());
    // The condition never holds, so the full two seconds run.
    runUntil([] { return false; }, 2s);  // two seconds of the next recording
    const auto stop = rig_.start(rig_.facade->stopLogging());
    ASSERT_TRUE(stop->finished);
    rig_.facade->disconnect();
    rig_.advance(1ms);
    QCoreApplication::sendPostedEvents();
    // Still the one message of the first recording: neither the stop on purpose nor the disconnect
    // has added another.
    EXPECT_EQ(rig_.dialogs.errorDialogs().size(), 1);
    EXPECT_TRUE(rig_.dialogs.snackbars().empty());
}

TEST_F(UsbThroughTheFacadeTest, SimulatedThenUsbThenSimulatedSwitchesCleanly) {
    rig_.connectSimulated("Stadex");
    EXPECT_EQ(rig_.facade->connectionType(), ConnectionType::simulated);
    rig_.facade->disconnect();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(rig_.facade->isConnected());

    connectUsb();
    EXPECT_EQ(rig_.facade->connectionType(), ConnectionType::usb);
    EXPECT_EQ(rig_.facade->connectedDevice()->serialNumber, "PL-R010124-0001");
    EXPECT_FALSE(rig_.facade->connectedDevice()->isSimulated);
    // Waits for the first sample from the USB device, which shows that the simulated device before
    // it no longer feeds the container.
    ASSERT_TRUE(runUntil(
        [&] { return rig_.container.lastSampleDevice() == rig_.facade->connectedDevice(); }));
    EXPECT_NE(rig_.facade->getCurrentUsbPort(), nullptr);

    rig_.facade->disconnect();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(rig_.facade->isConnected());
    EXPECT_EQ(rig_.facade->getCurrentUsbPort(), nullptr);
    // A poll timer left running would go on reading a port that has been given up.
    EXPECT_EQ(ticks_.running(), 0u);

    rig_.connectSimulated("Stadex (single plate)");
    EXPECT_EQ(rig_.facade->connectionType(), ConnectionType::simulated);
    EXPECT_EQ(rig_.facade->connectedDevice()->channels(), 1);
    // The simulated device delivers a sample on connecting, without the clock moving, and so
    // replaces the USB device as the last source.
    EXPECT_EQ(rig_.container.lastSampleDevice(), rig_.facade->connectedDevice());
    const auto start = rig_.start(rig_.facade->startLogging());
    EXPECT_EQ(rig_.dialogs.openDialogs(), QStringList{names::pickOldDataset});
    // The start stays open as long as the picker does; closing it with false finishes the start.
    rig_.dialogs.closeTopDialog(false);
    ASSERT_TRUE(start->finished);
}

}  // namespace
}  // namespace vg
