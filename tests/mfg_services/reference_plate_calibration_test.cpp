// The reference-plate calibration against two simulated plates on a clock driven by hand: a
// plate under calibration whose cells read low and high, stacked on a reference plate whose
// cells read true; the arithmetic, the phases, the failures and the guards around the DUT.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/debug_log.h"
#include "core/errors.h"
#include "device/force_conversions.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "mfg_services/reference_plate_calibration_calculator.h"
#include "mfg_services/reference_plate_calibration_controller.h"
#include "mfg_services/reference_plate_identifier.h"
#include "platform/failure.h"
#include "support/qt_application.h"
#include "support/run_on_clock.h"
#include "support/simulated_serial_port.h"
#include "support/tracked_serial_ports.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;
using Phase = ReferencePlateCalibrationPhase;
using Calculator = ReferencePlateCalibrationCalculator;

constexpr const char* kDutPort = "/dev/ttyUSB0";
constexpr const char* kReferencePlateCalibrationRefPort = "/dev/ttyUSB1";
constexpr const char* kDutSerial = "PL-R010124-0007";
constexpr const char* kRefSerial = "PL-R010124-REF-0001";
// How much of its load each DUT cell reads.
constexpr std::array<double, 4> kDutSensitivity = {0.8, 1.0, 1.25, 0.9};
// A 20 kg weight, shared unevenly by the reference plate's cells 1 to 4.
constexpr std::array<double, 4> kRefCellLoads = {40.0, 45.0, 55.0, 56.2};

// Both plates have the same vendor, product and USB ids, so the serial is all that tells a
// reference plate from a DUT. The tests use "?" for a plate that reports none.
SerialPortInfo plateInfo(const std::string& port, const std::string& serial) {
    return {port, "Stadex", 0x10C4, 0xEA60, "Stadex", serial};
}

// Two simulated plates and the controller on one hand-driven clock, with the cloud functions in
// memory. A calibration goes open(), tareAndCapture(), apply(): detection chooses the ports,
// opening streams both plates, the tare takes the empty readings, the capture compares the loaded
// ones and makes a preview of gains, and the apply writes, reads back and records them. The
// helpers check the phase after a step, because the controller reports a failure in phase() and
// errorMessage() and not by a failing task.
class ReferencePlateCalibrationTest : public testing::Test {
  protected:
    // The reference plate keeps the peer's default sensitivity and reads its loads true; the DUT's
    // cells are off by known factors, from which the expected gains follow.
    ReferencePlateCalibrationTest() {
        test::qtApplication();
        simulated.addPort(plateInfo(kDutPort, kDutSerial), dut);
        simulated.addPort(plateInfo(kReferencePlateCalibrationRefPort, kRefSerial), ref);
        dut->setSensitivity(kDutSensitivity);
    }

    // The weight on top loads each reference cell and the DUT cell paired with it: the
    // reference lies upside down, so its cell 4 lies under DUT cell 1.
    void load(const std::array<double, 4>& refCells) {
        // With kRefCellLoads the DUT cells get 56.2, 55, 45 and 40. Both plates have to be set
        // together: a capture compares the paired cells, so a load on one side alone would look
        // like a wrong sensitivity.
        ref->setChannelLoads(refCells);
        dut->setChannelLoads({refCells[3], refCells[2], refCells[1], refCells[0]});
    }
    void unload() { load({0, 0, 0, 0}); }

    // Runs a controller task to its end on the clock. An ASSERT in a helper leaves just that
    // helper, so the test itself goes on after a failure here.
    void run(QCoro::Task<> task) {
        const auto outcome = test::runOnClock(clock, std::move(task));
        ASSERT_TRUE(outcome.finished);
        ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    }

    void open() {
        // Detection fills the device lists and chooses the lone DUT and reference; without chosen
        // ports openPorts() opens nothing.
        controller->detectDevices();
        run(controller->openPorts());
        ASSERT_EQ(controller->phase(), Phase::ready) << controller->errorMessage().value_or("");
    }

    // The tare must see the plates empty and the capture the weight, since the load on a cell is
    // its reading less its tare offset. It ends with a preview for apply(); no gain has been
    // changed by then.
    void tareAndCapture() {
        unload();
        run(controller->tare());
        ASSERT_EQ(controller->phase(), Phase::tared) << controller->errorMessage().value_or("");
        // A frame halves what is left of the step, so the 12 or so frames that come in 200 ms at
        // 60 a second leave about 1/4096 of it. A capture at once would average the rise into the
        // result.
        load(kRefCellLoads);
        clock.advance(200ms);  // the smoothing settles
        run(controller->capture());
        ASSERT_EQ(controller->phase(), Phase::captured) << controller->errorMessage().value_or("");
    }

    std::vector<double> ratios() const {
        std::vector<double> values;
        for (const ReferenceGainResult& r : *controller->preview())
            values.push_back(r.ratio());
        return values;
    }

    // The gain commands the DUT received, in order.
    std::vector<DeviceCommand> gainWrites() const {
        // Command 5 + i sets the gain of channel i, so codes 5 to 8 are the four channels. The
        // list covers all that this plate has received; a test that looks at one operation counts
        // from the end or knows what came before.
        std::vector<DeviceCommand> writes;
        for (const DeviceCommand& c : dut->commandBytes())
            if (c[0] >= 5 && c[0] <= 8)
                writes.push_back(c);
        return writes;
    }

    long gainRequests() const {
        return std::ranges::count(dut->commandBytes(), DeviceCommand{12, 0, 0});
    }

    test::ManualClock clock;
    std::shared_ptr<SimulatedDevicePeer> dut =
        std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    std::shared_ptr<SimulatedDevicePeer> ref =
        std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    test::SimulatedSerialPortEnumerator simulated;
    test::TrackedSerialPorts ports{simulated};
    test::InMemoryCloudFunctions cloud;
    CalibrationService service{cloud, clock};
    // Declared last and so destroyed first, while the ports, the service and the clock it was
    // given still exist.
    std::unique_ptr<ReferencePlateCalibrationController> controller =
        std::make_unique<ReferencePlateCalibrationController>(ports, service, clock);
};

// A DUT reading of 40000 counts where the reference force stands for 50000 needs a gain 50000 /
// 40000 = 1.25 times as high: 32768 * 1.25 = 40960. The reference comes in newtons and is turned
// back into counts for the target.
TEST(ReferencePlateCalibrationCalculatorTest, TheWorkedExampleAndThePairing) {
    const double referenceNewtons = ForceConversions::rawAdcToNewton(DeviceType::plate, 50000);
    EXPECT_NEAR(referenceNewtons, 228.33, 0.005);
    const auto results =
        Calculator::computeNewGains({32768, 32768, 32768, 32768}, {40000, 40000, 40000, 40000},
                                    std::vector<double>(4, referenceNewtons));
    ASSERT_EQ(results.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(results[i].channel, i);
        EXPECT_EQ(results[i].newGain, 40960);
        EXPECT_NEAR(results[i].targetAdc, 50000, 1e-6);
        EXPECT_NEAR(results[i].ratio(), 1.25, 1e-9);
    }
    EXPECT_TRUE(std::isnan(ReferenceGainResult{}.ratio()));
    // The upside-down reference reverses the order of its cells: DUT channel i gets the reading of
    // reference channel 3 - i. The fixture's load() applies the same pairing to the weights.
    EXPECT_EQ(Calculator::remapReferenceReadings({1, 2, 3, 4}), (std::vector<double>{4, 3, 2, 1}));

    // Returns the refusal's text, or an empty string when the call goes through, so a missing
    // refusal shows up as a plain text mismatch.
    const auto refusal = [](const auto& call) {
        try {
            call();
        } catch (const ArgumentError& e) {
            return failureText(e);
        }
        return std::string();
    };
    EXPECT_EQ(refusal([] {
                  Calculator::computeNewGains({1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1, 1});
              }),
              "Invalid argument(s): dutReadingAdc must have length 4, got 3");
    EXPECT_EQ(refusal([] {
                  Calculator::computeNewGains({1, 1, 1, 1}, {1, 1, 1, 1}, {});
              }),
              "Invalid argument(s): referenceForceNewtons must have length 4, got 0");
    EXPECT_EQ(refusal([] {
                  Calculator::computeNewGains({1}, {1, 1, 1, 1}, {1, 1, 1, 1});
              }),
              "Invalid argument(s): currentGains must have length 4, got 1");
    EXPECT_EQ(refusal([] {
                  Calculator::remapReferenceReadings({1, 2, 3, 4, 5});
              }),
              "Invalid argument(s): referenceReadingsByRefChannel must have length 4, got 5");

    // The marker counts in upper and lower case but has to fill its part of the serial: REFX is
    // not REF.
    EXPECT_TRUE(ReferencePlateIdentifier::isReferencePlate("PL-R5B1-REF-0001"));
    EXPECT_TRUE(ReferencePlateIdentifier::isReferencePlate("pl-r5b1-ref-0001"));
    EXPECT_FALSE(ReferencePlateIdentifier::isReferencePlate("PL-R5B1-REFX-0001"));
    EXPECT_FALSE(ReferencePlateIdentifier::isReferencePlate(""));
}

TEST_F(ReferencePlateCalibrationTest, DetectionTellsReferencePlatesAndChoosesLonePorts) {
    int notifications = 0;
    QObject::connect(controller.get(), &ReferencePlateCalibrationController::changed,
                     [&] { ++notifications; });
    // A lower-case marker counts; plates without a serial and other devices are offered
    // nowhere.
    simulated.addPort(plateInfo("/dev/ttyUSB2", "?"));
    simulated.addPort({"/dev/ttyUSB3", "Tenvo", 0x10C4, 0xEA60, "Tenvo", "CB-R010124-0001"});
    simulated.removePort(kReferencePlateCalibrationRefPort);
    simulated.addPort(plateInfo(kReferencePlateCalibrationRefPort, "pl-r010124-ref-0002"), ref);
    controller->detectDevices();
    // One detection replaces both lists and both choices and still notifies once, so a listener
    // gets a single update for all of it.
    EXPECT_EQ(notifications, 1);
    ASSERT_EQ(controller->referenceDevices().size(), 1u);
    EXPECT_EQ(controller->referenceDevices()[0].portName(), kReferencePlateCalibrationRefPort);
    ASSERT_EQ(controller->dutDevices().size(), 1u);
    EXPECT_EQ(controller->dutDevices()[0].portName(), kDutPort);
    EXPECT_EQ(controller->selectedRefPort(), kReferencePlateCalibrationRefPort);
    EXPECT_EQ(controller->selectedDutPort(), kDutPort);

    // A second candidate DUT: a choice is kept, but none is made for the user.
    simulated.addPort(plateInfo("/dev/ttyUSB4", "PL-R010124-0008"));
    // The choice has to be cleared first, as a detection keeps one that is still listed.
    controller->setSelectedDutPort(std::nullopt);
    controller->detectDevices();
    EXPECT_EQ(controller->dutDevices().size(), 2u);
    EXPECT_EQ(controller->selectedDutPort(), std::nullopt);
    controller->setSelectedDutPort("/dev/ttyUSB4");
    controller->detectDevices();
    EXPECT_EQ(controller->selectedDutPort(), "/dev/ttyUSB4");

    // A vanished choice is cleared, nothing else changes.
    simulated.removePort("/dev/ttyUSB4");
    controller->detectDevices();
    EXPECT_EQ(controller->selectedDutPort(), kDutPort);  // the lone DUT again
    EXPECT_EQ(controller->selectedRefPort(), kReferencePlateCalibrationRefPort);

    // Setters notify only on change.
    notifications = 0;
    controller->setSelectedRefPort(kReferencePlateCalibrationRefPort);
    controller->setReferenceWeightKg(20.011);
    EXPECT_EQ(notifications, 0);
    controller->setReferenceWeightKg(20.0);
    EXPECT_EQ(notifications, 1);
}

TEST_F(ReferencePlateCalibrationTest, CalibratesAPlateWhoseCellsReadLowAndHigh) {
    open();
    EXPECT_EQ(controller->dutSerial(), kDutSerial);
    // Read from the plate during opening. A new gain is the current one times the ratio, so a
    // wrong start would spoil all that follows.
    EXPECT_EQ(controller->currentGains(), (std::array<double, 4>{32768, 32768, 32768, 32768}));
    EXPECT_TRUE(dut->isAtIdleRate() && dut->isLogging());
    EXPECT_TRUE(ref->isAtIdleRate() && ref->isLogging());
    EXPECT_EQ(ports.openNow(kDutPort), 1);
    EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 1);

    tareAndCapture();
    const auto& preview = *controller->preview();
    // The ratio is the inverse of the cell's sensitivity: 1 / 0.8 = 1.25 and 1 / 1.25 = 0.8. The
    // gains to expect are 32768 times that, about 40960, 32768, 26214 and 36409.
    const double expectedRatios[] = {1.25, 1.0, 0.8, 1.0 / 0.9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(preview[i].ratio(), expectedRatios[i], 0.002) << i;
        // DUT channel i is paired with reference channel 3 - i.
        EXPECT_NEAR(preview[i].referenceNewtons, kRefCellLoads[3 - i], 0.05) << i;
        EXPECT_NEAR(preview[i].newGain, 32768 * expectedRatios[i], 70) << i;
        EXPECT_EQ(preview[i].currentGain, 32768);
    }

    run(controller->apply());
    ASSERT_EQ(controller->phase(), Phase::done) << controller->errorMessage().value_or("");
    std::vector<DeviceCommand> expectedWrites;
    std::vector<int> newGains;
    for (const ReferenceGainResult& r : preview) {
        // A gain is written high byte first: 40960 is 0xA000 and goes out as 0xA0, 0x00. The
        // plate's reply to a gain request has the low byte first.
        expectedWrites.push_back({static_cast<std::uint8_t>(5 + r.channel),
                                  static_cast<std::uint8_t>(r.newGain >> 8),
                                  static_cast<std::uint8_t>(r.newGain & 0xFF)});
        newGains.push_back(r.newGain);
    }
    // Comparing the whole list shows that each gain is written once, in channel order, and that
    // nothing before the apply wrote any.
    EXPECT_EQ(gainWrites(), expectedWrites);
    EXPECT_EQ(dut->gains(), newGains);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(controller->currentGains()[i], newGains[i]);
    ASSERT_EQ(cloud.calibrationRecords().size(), 4u);
    // One record per channel, numbered from 0 here, while messages to the user count from 1. The
    // weight goes out in grams: 20.011 kg becomes 20011.
    for (int i = 0; i < 4; ++i) {
        const auto& record = cloud.calibrationRecords()[i];
        EXPECT_EQ(record.at("serial_number"), kDutSerial);
        EXPECT_EQ(record.at("device_type"), "stadex");
        EXPECT_EQ(record.at("channel"), i);
        EXPECT_EQ(record.at("gain"), static_cast<double>(newGains[i]));
        EXPECT_EQ(record.at("reference_weight"), 20011.0);
        EXPECT_EQ(record.at("tare_offset"), (*controller->dutTareOffsets())[i]);
        EXPECT_EQ(record.at("method"), "reference_plate");
    }
    EXPECT_TRUE(dut->isLogging());

    // Verification: with the new gains the DUT reads like the reference.
    tareAndCapture();
    // Cell 1 now reads 0.8 * 1.25 = 1.0 of its load, and the others come out likewise. The tare
    // was taken again because the earlier offsets were measured with the old gains.
    for (double ratio : ratios())
        EXPECT_NEAR(ratio, 1.0, 0.01);
}

// Gains must come back exactly: a difference of one count on channels 1 and 3 fails the apply, and
// the message calls them 2 and 4.
TEST_F(ReferencePlateCalibrationTest, AReadBackThatDiffersNamesTheChannels) {
    open();
    tareAndCapture();
    std::vector<std::uint8_t> reply;
    for (const ReferenceGainResult& r : *controller->preview()) {
        const int gain = r.channel == 1 || r.channel == 3 ? r.newGain + 1 : r.newGain;
        // The reply to command 12 carries two bytes a channel, low byte first. It is replaced
        // after the capture, so that the reading at opening was still the plate's own.
        reply.push_back(static_cast<std::uint8_t>(gain & 0xFF));
        reply.push_back(static_cast<std::uint8_t>(gain >> 8));
    }
    dut->setReply(12, reply);
    run(controller->apply());
    EXPECT_EQ(controller->phase(), Phase::error);
    EXPECT_EQ(controller->errorMessage(),
              "Gain write failed on channel(s): 2, 4. Re-run the calibration.");
    // Records follow a good read-back, so gains that are not confirmed do not reach the cloud, and
    // the controller goes on showing the gains it read before.
    EXPECT_TRUE(cloud.calibrationRecords().empty());
    EXPECT_EQ(controller->currentGains(), (std::array<double, 4>{32768, 32768, 32768, 32768}));
    // The connections stay and stream.
    EXPECT_NE(controller->dutConnection(), nullptr);
    EXPECT_TRUE(dut->isLogging());

    // Disconnecting clears the error; connecting again reads the gains afresh.
    controller->reset();
    EXPECT_EQ(controller->phase(), Phase::selectingPorts);
    EXPECT_EQ(controller->errorMessage(), std::nullopt);
    EXPECT_EQ(controller->selectedDutPort(), kDutPort);
    EXPECT_EQ(ports.openNow(kDutPort), 0);
    EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 0);
}

TEST_F(ReferencePlateCalibrationTest, ADutThatAnswersOneGainCannotBeVerified) {
    dut->setReply(12, {0x00, 0x90});  // 36864
    open();
    // The two bytes answer for channel 0 as 0x90 * 256 = 36864; channels without an answer are
    // taken as 32768. That is enough to open and capture, but the apply wants all four gains read
    // back before it calls them verified.
    EXPECT_EQ(controller->currentGains(), (std::array<double, 4>{36864, 32768, 32768, 32768}));
    tareAndCapture();
    run(controller->apply());
    EXPECT_EQ(controller->errorMessage(),
              "Applied new gains but could not verify them afterwards. Please re-run the "
              "calibration.");
}

// By the time of recording the gains are on the plate and verified, so a cloud failure is logged
// and does not turn the calibration into an error.
TEST_F(ReferencePlateCalibrationTest, ACloudThatRefusesEveryRecordStillEndsInDone) {
    open();
    tareAndCapture();
    cloud.failEveryCall("Request failed with status: 500");
    DebugLog::Capture log;
    run(controller->apply());
    EXPECT_EQ(controller->phase(), Phase::done);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_TRUE(log.contains("Reference-plate calibration cloud record failed (channel " +
                                 std::to_string(channel) +
                                 "): Exception: Request failed with status: 500"));
    // Each channel is tried once: a refused record neither stops the ones after it nor is
    // repeated. The filter leaves out calls to other functions.
    EXPECT_EQ(std::ranges::count_if(
                  cloud.calls(),
                  [](const auto& c) { return c.functionName == "record_channel_calibration"; }),
              4);
}

TEST_F(ReferencePlateCalibrationTest, OpeningFailuresLeaveNothingOpen) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string message;
    };
    // The cases fail at different steps: reading the DUT's gains, waiting until both plates
    // stream, and opening a port. Whatever was opened by then has to be closed again.
    const std::vector<Case> cases = {
        {"silent DUT", [this] { dut->setSilent(true); },
         "Failed to read current gains from DUT device within 10.5 s. Is the plate powered and "
         "finished booting?"},
        {"reference that never streams", [this] { ref->setSilent(true); },
         "Timed out waiting for data. DUT streaming: true, Reference streaming: false. Check "
         "that both plates are powered and finished booting."},
        {"busy reference port", [this] { ref->setRefusesOpen(true); },
         std::string("Failed to open ports: Exception: Failed to open port: ") +
             kReferencePlateCalibrationRefPort},
    };
    // One detection serves all cases: a failed opening keeps the chosen ports, and openPorts() may
    // be called again from the error phase.
    controller->detectDevices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dut->setSilent(false);
        ref->setSilent(false);
        ref->setRefusesOpen(false);
        c.arrange();
        const auto outcome = test::runOnClock(clock, controller->openPorts());
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(controller->phase(), Phase::error);
        EXPECT_EQ(controller->errorMessage(), c.message);
        EXPECT_EQ(controller->dutConnection(), nullptr);
        EXPECT_EQ(controller->refConnection(), nullptr);
        EXPECT_EQ(ports.openNow(kDutPort), 0);
        EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 0);
        // Both plates get their 10.5 s after the idle-rate switches (about 1.5 s each).
        if (c.name != "busy reference port") {
            EXPECT_GE(outcome.took, 12s);
        }
    }

    // Ports missing or the same on both sides: nothing is opened.
    const int handedOut = ports.handedOut(kDutPort);
    controller->setSelectedRefPort(kDutPort);
    run(controller->openPorts());
    EXPECT_EQ(controller->errorMessage(), "Select two distinct ports for DUT and Reference.");
    controller->setSelectedRefPort(std::nullopt);
    run(controller->openPorts());
    EXPECT_EQ(controller->errorMessage(), "Select two distinct ports for DUT and Reference.");
    // A port that was opened and closed again would not show in openNow(), so the number of ports
    // handed out is compared instead.
    EXPECT_EQ(ports.handedOut(kDutPort), handedOut);
}

TEST_F(ReferencePlateCalibrationTest, TareAndCaptureFailures) {
    // Without a connection.
    run(controller->tare());
    EXPECT_EQ(controller->errorMessage(), "Not connected.");
    run(controller->capture());
    EXPECT_EQ(controller->errorMessage(), "Tare must be performed before capture.");

    open();
    run(controller->capture());
    EXPECT_EQ(controller->errorMessage(), "Tare must be performed before capture.");

    // A DUT channel that carries nothing gives no gain; the earlier preview stays.
    tareAndCapture();
    // Without noise the empty cell reads no change since the tare; noise could lift it above the
    // limit for zero.
    dut->setNoiseCounts(0);
    ref->setNoiseCounts(0);
    unload();
    clock.advance(300ms);
    run(controller->tare());
    load(kRefCellLoads);
    // Overrides what load() gave the DUT: its cell 2 carries nothing, while the reference cell
    // paired with it still carries 55 N.
    dut->setChannelLoads({kRefCellLoads[3], 0.0, kRefCellLoads[1], kRefCellLoads[0]});
    clock.advance(300ms);
    run(controller->capture());
    EXPECT_EQ(controller->phase(), Phase::error);
    const std::string message = controller->errorMessage().value_or("");
    EXPECT_TRUE(message.starts_with(
        "Capture failed: Invalid argument(s): Current reading too close to zero: "))
        << message;
    EXPECT_TRUE(message.ends_with(". Please ensure weight is on sensor.")) << message;
    EXPECT_EQ(controller->preview(), std::nullopt);  // cleared by the tare before

    // A tare again leaves the error; a plate that stops sending fails the next one.
    run(controller->tare());
    EXPECT_EQ(controller->phase(), Phase::tared);
    EXPECT_EQ(controller->errorMessage(), std::nullopt);
    ref->setSilent(true);
    // Lines sent before the silence are polled in this time, so none falls into the tare's window
    // of 500 ms.
    clock.advance(100ms);
    run(controller->tare());
    EXPECT_EQ(controller->errorMessage(),
              "Tare failed: Bad state: No frames received during capture window (500 ms). Is the "
              "device connected and logging?");
}

// Plates are swapped at one port, and the system gives the next one the same port name: the
// lists still show what the last detection found. Connecting takes the plates the system lists
// at the ports now, and only when they are the ones chosen: no calibration of another plate is
// recorded under the DUT's serial, and no plate that was not chosen serves as the reference.
TEST_F(ReferencePlateCalibrationTest, APlateSwappedAtItsPortIsNotTakenForTheOneListed) {
    const std::string dutRefused =
        "The device at /dev/ttyUSB0 is not the DUT listed. Detect the plates again, then connect "
        "both plates.";
    struct Case {
        const char* name;
        // Where another plate is plugged in, and the serial it reports; none: no plate is.
        const char* port;
        std::string serial;
        std::optional<std::string> error;
    };
    // The first case is the control: the same way through reset() and openPorts(), without a swap,
    // must connect.
    const Case cases[] = {
        {"the same plates again", nullptr, "", std::nullopt},
        {"another DUT", kDutPort, "PL-R010124-0009", dutRefused},
        {"a DUT without a serial", kDutPort, "?", dutRefused},
        {"a plate in the reference plate's place", kReferencePlateCalibrationRefPort,
         "PL-R010124-0010",
         "The device at /dev/ttyUSB1 is not the reference plate listed. Detect the plates again, "
         "then connect both plates."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* port : {kDutPort, kReferencePlateCalibrationRefPort})
            simulated.removePort(port);
        // New plates for each case start with default gains and no received commands, whatever the
        // case before wrote.
        dut = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
        dut->setSensitivity(kDutSensitivity);
        ref = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
        simulated.addPort(plateInfo(kDutPort, kDutSerial), dut);
        simulated.addPort(plateInfo(kReferencePlateCalibrationRefPort, kRefSerial), ref);
        controller = std::make_unique<ReferencePlateCalibrationController>(ports, service, clock);
        // Opening and then resetting leaves the lists and choices of a detection in place with the
        // ports closed, so the swap below happens behind the controller's back.
        open();
        controller->reset();
        // The cloud is shared by the cases and keeps its records, so the counts below are
        // relative.
        const std::size_t records = cloud.calibrationRecords().size();
        auto swapped = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
        if (c.port) {
            (c.port == std::string(kDutPort) ? dut : ref)->unplug();
            simulated.removePort(c.port);
            simulated.addPort(plateInfo(c.port, c.serial), swapped);
        }

        run(controller->openPorts());  // without a detection
        if (!c.error) {
            ASSERT_EQ(controller->phase(), Phase::ready) << controller->errorMessage().value_or("");
            EXPECT_EQ(controller->dutSerial(), kDutSerial);
            continue;
        }
        EXPECT_EQ(controller->phase(), Phase::error);
        EXPECT_EQ(controller->errorMessage(), c.error);
        EXPECT_EQ(controller->dutConnection(), nullptr);
        EXPECT_EQ(controller->refConnection(), nullptr);
        EXPECT_EQ(controller->dutSerial(), std::nullopt);
        EXPECT_EQ(ports.openNow(kDutPort), 0);
        EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 0);
        EXPECT_TRUE(swapped->commandBytes().empty());  // nothing was sent to it
        run(controller->apply());
        EXPECT_EQ(cloud.calibrationRecords().size(), records);

        // Once a detection lists it, another DUT with a serial is calibrated as itself.
        if (c.port != std::string(kDutPort) || c.serial == "?")
            continue;
        // load() and gainWrites() act on the dut member, so it has to be the swapped plate from
        // here on. open() detects again, and with that the new serial is listed and accepted.
        dut = swapped;
        dut->setSensitivity(kDutSensitivity);
        open();
        EXPECT_EQ(controller->dutSerial(), c.serial);
        tareAndCapture();
        run(controller->apply());
        ASSERT_EQ(controller->phase(), Phase::done) << controller->errorMessage().value_or("");
        ASSERT_EQ(cloud.calibrationRecords().size(), records + 4);
        for (std::size_t i = records; i < records + 4; ++i)
            EXPECT_EQ(cloud.calibrationRecords()[i].at("serial_number"), c.serial);
    }
}

TEST_F(ReferencePlateCalibrationTest, ResetGainsWritesTheDefaultAndReadsBack) {
    open();
    tareAndCapture();
    run(controller->apply());
    ASSERT_EQ(controller->phase(), Phase::done);

    run(controller->resetGains());
    EXPECT_EQ(controller->phase(), Phase::done);  // the phase and the preview stay
    EXPECT_TRUE(controller->preview().has_value());
    // The last four writes are the reset's, after the four of the apply; 0x80, 0x00 is 32768.
    const auto writes = gainWrites();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(writes[writes.size() - 4 + i],
                  (DeviceCommand{static_cast<std::uint8_t>(5 + i), 0x80, 0x00}));
    EXPECT_EQ(dut->gains(), (std::vector<int>{32768, 32768, 32768, 32768}));
    EXPECT_EQ(controller->currentGains(), (std::array<double, 4>{32768, 32768, 32768, 32768}));
    EXPECT_TRUE(dut->isLogging());

    // No read-back: the gains shown stay, no error.
    dut->setReply(12, {0x10, 0x90});
    // 0x10, 0x90 is 0x9010 = 36880, and the three channels that do not answer fall back to 32768.
    run(controller->refreshGains());
    EXPECT_EQ(controller->currentGains(), (std::array<double, 4>{36880, 32768, 32768, 32768}));
    // With an empty reply the reset cannot tell what the plate holds, so the gains last read stay,
    // although the plate has been sent the defaults.
    dut->setReply(12, {});
    run(controller->resetGains());
    EXPECT_EQ(controller->currentGains(), (std::array<double, 4>{36880, 32768, 32768, 32768}));
    EXPECT_EQ(controller->errorMessage(), std::nullopt);

    // A DUT that is gone fails the reset.
    dut->unplug();
    // The clock has not moved since the plate went, so the reset's own write is the first to
    // notice, and not a poll.
    run(controller->resetGains());
    EXPECT_EQ(controller->phase(), Phase::error);
    EXPECT_TRUE(controller->errorMessage()->starts_with(
        "Reset gains failed: Exception: Writing to /dev/ttyUSB0 failed: device disconnected"))
        << *controller->errorMessage();
}

// A plate pulled out while connected ends both connections with an error that names it, so
// that nothing goes on as if it were there; a passing read fault is tried again.
TEST_F(ReferencePlateCalibrationTest, APlateThatGoesEndsTheConnectionsAndSaysWhich) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"the DUT unplugged",
         [this] {
             dut->unplug();
             simulated.removePort(kDutPort);
         },
         "The DUT plate was disconnected (/dev/ttyUSB0 is gone). Plug it in and connect both "
         "plates again."},
        {"the reference plate unplugged", [this] { ref->unplug(); },
         "The reference plate was disconnected (/dev/ttyUSB1 is gone). Plug it in and connect "
         "both plates again."},
        {"a passing read fault", [this] { ports.failNextReads(2); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simulated.removePort(kDutPort);
        simulated.removePort(kReferencePlateCalibrationRefPort);
        dut = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
        ref = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
        dut->setSensitivity(kDutSensitivity);
        simulated.addPort(plateInfo(kDutPort, kDutSerial), dut);
        simulated.addPort(plateInfo(kReferencePlateCalibrationRefPort, kRefSerial), ref);
        controller = std::make_unique<ReferencePlateCalibrationController>(ports, service, clock);
        open();
        tareAndCapture();

        c.arrange();
        // No operation is running, so the polls alone find the loss. At one poll every 10 ms there
        // is also room for two failed reads and good ones after them.
        clock.advance(50ms);
        if (c.error) {
            EXPECT_EQ(controller->phase(), Phase::error);
            EXPECT_EQ(controller->errorMessage(), c.error);
            EXPECT_EQ(controller->dutConnection(), nullptr);
            EXPECT_EQ(controller->refConnection(), nullptr);
            // Preview and tare offsets belong to the plates that were connected; if kept, they
            // could be applied to another plate after the next connection.
            EXPECT_EQ(controller->preview(), std::nullopt);
            EXPECT_EQ(controller->dutTareOffsets(), std::nullopt);
            EXPECT_EQ(ports.openNow(kDutPort), 0);
            EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 0);
            // Nothing acts on the plates that are gone.
            run(controller->apply());
            EXPECT_EQ(controller->errorMessage(), "No preview to apply.");
            EXPECT_TRUE(gainWrites().empty());
        } else {
            EXPECT_EQ(controller->phase(), Phase::captured);
            // A tare needs frames from both plates, so its success shows that the streams go on.
            run(controller->tare());
            EXPECT_EQ(controller->phase(), Phase::tared);
        }
        controller.reset();
    }
}

TEST_F(ReferencePlateCalibrationTest, ExchangesWithTheDutTakeTurns) {
    open();
    tareAndCapture();
    const long requestsBefore = gainRequests();

    // Re-read pressed twice quickly runs once.
    QCoro::Task<> first = controller->refreshGains();
    // Tasks start running when they are called, so the first one has marked the gains as
    // refreshing before this one begins, and this one returns without a request.
    QCoro::Task<> second = controller->refreshGains();
    EXPECT_TRUE(controller->gainsRefreshing());
    clock.advance(3s);
    EXPECT_FALSE(controller->gainsRefreshing());
    EXPECT_EQ(gainRequests(), requestsBefore + 1);

    // Reset, then apply at once: the apply waits for the reset's read-back, and a re-read
    // meanwhile does nothing.
    QCoro::Task<> reset = controller->resetGains();
    QCoro::Task<> apply = controller->apply();
    EXPECT_EQ(controller->phase(), Phase::applying);
    clock.advance(100ms);
    QCoro::Task<> refresh = controller->refreshGains();
    // This re-read is dropped and not queued, as an exchange with the DUT is under way.
    EXPECT_FALSE(controller->gainsRefreshing());
    clock.advance(10s);
    EXPECT_EQ(controller->phase(), Phase::done) << controller->errorMessage().value_or("");
    const auto writes = gainWrites();
    // The four defaults of the reset, then the four gains of the preview. If they were mixed, the
    // read-back of one operation would see the writes of the other.
    ASSERT_EQ(writes.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i], (DeviceCommand{static_cast<std::uint8_t>(5 + i), 0x80, 0x00}));
        EXPECT_EQ(writes[4 + i][0], 5 + i);
    }
    EXPECT_EQ(gainRequests(), requestsBefore + 3);  // the first re-read and two read-backs
    EXPECT_TRUE(dut->isLogging());
}

TEST_F(ReferencePlateCalibrationTest, AnOpeningLeftBehindClosesWhatItOpenedWhenItEnds) {
    controller->detectDevices();
    {
        QCoro::Task<> opening = controller->openPorts();
        // The DUT's port is open by 1 s and the reference plate's by 2 s, so the two parts of this
        // test interrupt the opening at different points.
        clock.advance(1s);
        EXPECT_EQ(ports.openNow(kDutPort), 1);
        controller->reset();
        EXPECT_EQ(controller->phase(), Phase::selectingPorts);
        // 20 s are longer than the whole opening, its waits included. The abandoned opening has to
        // finish, close its ports and leave the phase that reset() set.
        clock.advance(20s);
        EXPECT_EQ(controller->phase(), Phase::selectingPorts);
        EXPECT_EQ(controller->dutConnection(), nullptr);
        EXPECT_EQ(ports.openNow(kDutPort), 0);
        EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 0);
    }
    {
        QCoro::Task<> opening = controller->openPorts();
        clock.advance(2s);
        EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 1);
        // The suspended opening outlives the controller and must not touch it when it goes on;
        // closing the ports is all that is left for it to do.
        controller.reset();  // the screen went
        clock.advance(20s);
        EXPECT_EQ(ports.openNow(kDutPort), 0);
        EXPECT_EQ(ports.openNow(kReferencePlateCalibrationRefPort), 0);
    }
}

TEST_F(ReferencePlateCalibrationTest, AnOperationLeftBehindStopsWhenTheControllerGoes) {
    open();
    tareAndCapture();
    QCoro::Task<> apply = controller->apply();
    // Long enough for the apply to be under way and too short for its last gain write, so the
    // controller goes in the middle of it.
    clock.advance(700ms);
    controller.reset();
    clock.advance(10s);
    EXPECT_EQ(ports.openNow(kDutPort), 0);
    // Gains already sent stay on the plate; what counts is that the set is not completed in the 10
    // s after the controller went, and that an unfinished set is not recorded.
    EXPECT_LT(gainWrites().size(), 4u);
    EXPECT_TRUE(cloud.calibrationRecords().empty());
}

}  // namespace
}  // namespace vg
