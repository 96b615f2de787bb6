// The manual calibration tab's state against simulated devices on a clock driven by hand:
// device detection, the connect sequence, the receive path with its smoothing, automatic
// tare and repaints, gain reads, and calibrating and resetting a channel with cloud records.
#include <gtest/gtest.h>

#include <QPointer>
#include <cmath>
#include <functional>

#include "core/debug_log.h"
#include "device/force_conversions.h"
#include "device/known_serial_number.h"
#include "mfg_services/calibration_service.h"
#include "mfg_services/calibration_tab_state.h"
#include "mfg_services/in_memory_cloud_functions.h"
#include "support/qt_application.h"
#include "support/run_on_clock.h"
#include "support/simulated_serial_port.h"
#include "support/tracked_serial_ports.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

constexpr const char* kPort = "/dev/ttyUSB0";
constexpr const char* kPlateSerial = "PL-R010124-0042";
constexpr const char* kWorkflowSerial = "PLATE-R5B1-0825-0001";
constexpr double kGravity = 9.80665;

SerialPortInfo portInfo(const std::string& name, const std::string& product,
                        std::optional<std::string> serial) {
    return {name, product, 0x10C4, 0xEA60, product, std::move(serial)};
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class CalibrationTabStateTest : public testing::Test {
  protected:
    CalibrationTabStateTest() { test::qtApplication(); }

    // A device on the first port; the state attached as a shown screen does it.
    void attach(SimulatedDevicePeer::Profile profile, const std::string& product,
                const std::string& serial, std::optional<std::string> tabSerial = std::nullopt) {
        peer = std::make_shared<SimulatedDevicePeer>(clock, std::move(profile));
        peer->setNoiseCounts(0);
        simulated.addPort(portInfo(kPort, product, serial), peer);
        state = std::make_unique<CalibrationTabState>(ports, service, clock, std::move(tabSerial));
        QObject::connect(state.get(), &CalibrationTabState::changed, [this] { ++updates; });
        state->attach();
    }

    void connect() {
        const auto outcome = test::runOnClock(clock, state->connect());
        ASSERT_TRUE(outcome.finished);
        ASSERT_TRUE(state->isConnected()) << state->statusMessage();
        linesAtConnect = peer->linesSent();
    }

    void run(QCoro::Task<> task) { ASSERT_TRUE(test::runOnClock(clock, std::move(task)).finished); }

    // Sample lines the device sent since the connect (the poll takes each within 10 ms).
    std::size_t linesSinceConnect() const { return peer->linesSent() - linesAtConnect; }

    std::vector<DeviceCommand> gainWrites() const {
        std::vector<DeviceCommand> writes;
        for (const DeviceCommand& c : peer->commandBytes())
            if (c[0] >= 5 && c[0] <= 8)
                writes.push_back(c);
        return writes;
    }

    test::ManualClock clock;
    test::SimulatedSerialPortEnumerator simulated;
    test::TrackedSerialPorts ports{simulated};
    test::InMemoryCloudFunctions cloud;
    CalibrationService service{cloud, clock};
    std::shared_ptr<SimulatedDevicePeer> peer;
    std::unique_ptr<CalibrationTabState> state;
    int updates = 0;
    std::size_t linesAtConnect = 0;
};

TEST_F(CalibrationTabStateTest, DetectionOffersDevicesWithSerialNumbers) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    EXPECT_EQ(state->statusMessage(), "Found 1 Orvane device(s)");
    EXPECT_EQ(state->selectedPort(), kPort);

    // A second device: the choice stays; a vanished choice is cleared.
    simulated.addPort(portInfo("/dev/ttyUSB1", "Tenvo", "CB-R010124-0001"));
    state->detectDevices();
    EXPECT_EQ(state->availableDevices().size(), 2u);
    EXPECT_EQ(state->statusMessage(), "Found 2 Orvane device(s)");
    EXPECT_EQ(state->selectedPort(), kPort);
    simulated.removePort(kPort);
    state->detectDevices();
    EXPECT_EQ(state->selectedPort(), "/dev/ttyUSB1");  // cleared, and the lone one chosen

    // Only devices without serial numbers, then none at all.
    simulated.removePort("/dev/ttyUSB1");
    simulated.addPort(portInfo("/dev/ttyUSB2", "Stadex", std::nullopt));
    simulated.addPort(portInfo("/dev/ttyUSB3", "Adlox", ""));
    state->detectDevices();
    EXPECT_TRUE(state->availableDevices().empty());
    EXPECT_EQ(state->statusMessage(), "Found Orvane devices but serial numbers unavailable");
    simulated.removePort("/dev/ttyUSB2");
    simulated.removePort("/dev/ttyUSB3");
    state->detectDevices();
    EXPECT_EQ(state->statusMessage(), "No Orvane devices found");

    // Nothing to connect: Connect says so, and pressing it says so again.
    EXPECT_EQ(state->connectRefusal(), CalibrationTabState::noDeviceText);
    run(state->connect());
    EXPECT_EQ(state->statusMessage(), CalibrationTabState::noDeviceText);
    EXPECT_FALSE(state->isConnecting());

    // Two devices and none chosen yet: the choice is missing; then nothing is.
    simulated.addPort(portInfo(kPort, "Stadex", kPlateSerial));
    simulated.addPort(portInfo("/dev/ttyUSB1", "Tenvo", "CB-R010124-0001"));
    state->detectDevices();
    EXPECT_EQ(state->connectRefusal(), CalibrationTabState::noChoiceText);
    run(state->connect());
    EXPECT_EQ(state->statusMessage(), "Please select a device");
    state->selectPort(kPort);
    EXPECT_EQ(state->connectRefusal(), std::nullopt);
}

TEST_F(CalibrationTabStateTest, ConnectingAPlateSetsItUpSmoothsTaresAndRepaints) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    const double load = 300.0;
    peer->setChannelLoads({load, load / 2, load / 3, load / 4});
    const double v = std::lround(ForceConversions::newtonToRawAdc(DeviceType::plate, load));

    connect();
    EXPECT_EQ(
        peer->commandBytes(),
        (std::vector<DeviceCommand>{{13, 0, 0}, {1, 1, 0}, {13, 0, 0}, {12, 0, 0}, {13, 1, 0}}));
    EXPECT_TRUE(peer->isAtIdleRate() && peer->isLogging());
    EXPECT_EQ(state->statusMessage(), std::string("Connected to ") + kPlateSerial + " (Stadex)");
    EXPECT_EQ(state->serialNumber(), kPlateSerial);
    EXPECT_EQ(state->deviceType(), DeviceType::plate);
    EXPECT_FALSE(state->isConnecting());
    EXPECT_EQ(state->currentGains(), (CalibrationTabState::Values{32768, 32768, 32768, 32768}));

    // What each screen update showed, by the number of lines taken so far.
    struct Seen {
        std::size_t lines;
        std::string status;
        double displayed;
        double tare;
    };
    std::vector<Seen> seen;
    QObject::connect(state.get(), &CalibrationTabState::changed, [&] {
        seen.push_back({linesSinceConnect(), state->statusMessage(), state->displayedValues()[0],
                        state->tareOffsets()[0]});
    });
    while (linesSinceConnect() < 12)
        clock.advance(1ms);
    clock.advance(10ms);

    const auto smoothedAfter = [v](int lines) { return v * (1 - std::pow(0.85, lines)); };
    std::vector<std::size_t> repaints;
    for (const Seen& s : seen) {
        // The automatic tare is an update of its own, on the 10th line.
        if (s.lines == 10) {
            EXPECT_NEAR(s.tare, 0.80313 * v, 1e-5 * v);
            EXPECT_NEAR(s.tare, smoothedAfter(10), 1e-9 * v);
            continue;
        }
        repaints.push_back(s.lines);
        EXPECT_NEAR(s.displayed, smoothedAfter(static_cast<int>(s.lines)), 1e-9 * v);
        if (s.lines < 10) {
            EXPECT_EQ(s.status, std::string("Connected to ") + kPlateSerial + " (Stadex)");
        }
    }
    EXPECT_EQ(repaints, (std::vector<std::size_t>{3, 6, 9, 12}));
    EXPECT_EQ(seen.size(), 5u);  // four repaints and the automatic tare
    EXPECT_EQ(state->statusMessage(), "Auto-tared on connection");
    EXPECT_NEAR(state->tareOffsets()[3], 0.80313 * v / 4, 1e-5 * v);

    // Tare takes the present readings; the device is told nothing.
    const auto commands = peer->commandBytes().size();
    state->tare();
    EXPECT_EQ(state->tareOffsets(), state->smoothedValues());
    EXPECT_EQ(state->statusMessage(), "Device tared (offsets saved in ADC units)");
    EXPECT_EQ(peer->commandBytes().size(), commands);

    state->disconnect();
    EXPECT_EQ(state->statusMessage(), "Disconnected");
    EXPECT_FALSE(state->isConnected());
    EXPECT_EQ(ports.openNow(kPort), 0);
    EXPECT_TRUE(peer->isLogging());  // left at its idle rate, logging
}

TEST_F(CalibrationTabStateTest, TheSmallerDevicesSetTheirTargetsAndChannels) {
    struct Case {
        SimulatedDevicePeer::Profile profile;
        std::string product;
        std::string serial;
        std::string target;
        int channels;
        DeviceType displayType;
    };
    const Case cases[] = {
        {SimulatedDevicePeer::cable(), "Tenvo", "CB-R010124-0001", "20036", 1, DeviceType::cable},
        {SimulatedDevicePeer::groin(), "Adlox", "GR-R010124-0001", "16130", 2, DeviceType::groin},
        // A plate afterwards takes its own target back.
        {SimulatedDevicePeer::plate(), "Stadex", kPlateSerial, "20011", 4, DeviceType::plate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        auto device = std::make_shared<SimulatedDevicePeer>(clock, c.profile);
        simulated.removePort(kPort);
        simulated.addPort(portInfo(kPort, c.product, c.serial), device);
        if (!state) {
            state = std::make_unique<CalibrationTabState>(ports, service, clock, std::nullopt);
            state->attach();
        }
        peer = device;
        state->detectDevices();
        connect();
        EXPECT_EQ(state->targetWeightText(), c.target);
        EXPECT_EQ(state->channelCount(), c.channels);
        EXPECT_EQ(state->displayDeviceType(), c.displayType);
        EXPECT_EQ(state->lastGainRead(), clock.now().addMSecs(0)) << "read at the connect's end";
        state->disconnect();
    }
}

// Set calibrates against the target weight: a target left over from a device of another type
// would write a gain that makes this one read wrong. Each device connects with its own type's
// target; a weight the operator typed for the same device stays.
TEST_F(CalibrationTabStateTest, EachDeviceCalibratesAgainstItsOwnTargetWhateverCameBefore) {
    struct Device {
        SimulatedDevicePeer::Profile profile;
        std::string product;
        std::string serial;
    };
    const Device plate{SimulatedDevicePeer::plate(), "Stadex", kPlateSerial};
    const Device adlox{SimulatedDevicePeer::groin(), "Adlox", "GR-R010124-0001"};
    const Device tenvo{SimulatedDevicePeer::cable(), "Tenvo", "CB-R010124-0001"};
    struct Step {
        const Device* device;
        // What the operator types before connecting, if anything.
        std::optional<std::string> typed;
        // The target after connecting: the weight the test puts on the device.
        std::string target;
    };
    struct Order {
        const char* name;
        std::vector<Step> steps;
    };
    const Order orders[] = {
        {"plate, Adlox, plate",
         {{&plate, {}, "20011"}, {&adlox, {}, "16130"}, {&plate, {}, "20011"}}},
        {"Tenvo, plate", {{&tenvo, {}, "20036"}, {&plate, {}, "20011"}}},
        {"Adlox, Tenvo", {{&adlox, {}, "16130"}, {&tenvo, {}, "20036"}}},
        {"a plate's typed weight, the same plate again, then an Adlox",
         {{&plate, "20500", "20500"}, {&plate, {}, "20500"}, {&adlox, {}, "16130"}}},
    };
    for (const Order& order : orders) {
        state = std::make_unique<CalibrationTabState>(ports, service, clock, std::nullopt);
        state->attach();
        for (std::size_t n = 0; n < order.steps.size(); ++n) {
            const Step& step = order.steps[n];
            SCOPED_TRACE(std::string(order.name) + ", connection " + std::to_string(n + 1));
            // A fresh device at its default gains, whose first load cell reads 20 % low.
            simulated.removePort(kPort);
            peer = std::make_shared<SimulatedDevicePeer>(clock, step.device->profile);
            peer->setNoiseCounts(0);
            peer->setSensitivity({0.8, 1.0, 1.0, 1.0});
            simulated.addPort(portInfo(kPort, step.device->product, step.device->serial), peer);
            state->detectDevices();
            if (step.typed)
                state->setTargetWeightText(*step.typed);
            connect();
            EXPECT_EQ(state->targetWeightText(), step.target);

            clock.advance(500ms);  // automatic tare without load
            peer->setChannelLoads({std::stod(step.target) / 1000.0 * kGravity, 0, 0, 0});
            clock.advance(5s);  // the smoothed reading settles, also at a Tenvo's idle rate
            run(state->calibrateChannel(0));
            ASSERT_FALSE(gainWrites().empty()) << state->statusMessage();
            const DeviceCommand written = gainWrites().back();
            EXPECT_EQ(written[0], 5);
            EXPECT_NEAR((written[1] << 8) | written[2], 1.25 * 32768, 2);
            EXPECT_NEAR(peer->gains()[0], 1.25 * 32768, 2);
            state->disconnect();
        }
        state.reset();
    }
}

TEST_F(CalibrationTabStateTest, GainRepliesOfEachDevice) {
    attach(SimulatedDevicePeer::groin(), "Adlox", "GR-R010124-0001");
    connect();
    EXPECT_TRUE(state->isAdlox());
    peer->setReply(12, {0x10, 0x80, 0x20, 0x80, 0x30, 0x80, 0x40, 0x80});
    const auto read = test::runOnClock(clock, state->requestCurrentGains());
    EXPECT_TRUE(*read.value);
    EXPECT_EQ(state->statusMessage(), "Retrieved gains: 32784, 32800");
    EXPECT_EQ(state->currentGains(), (CalibrationTabState::Values{32784, 32800, 32768, 32768}));
    EXPECT_FALSE(state->isReadingGains());

    // The poll rests during the request and takes up the lines again afterwards.
    const auto displayed = state->displayedValues();
    peer->setLoad(100.0, 50.0);
    clock.advance(200ms);
    EXPECT_NE(state->displayedValues(), displayed);

    // A plate that answers one gain.
    state->disconnect();
    simulated.removePort(kPort);
    peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    simulated.addPort(portInfo(kPort, "Stadex", kPlateSerial), peer);
    state->detectDevices();
    connect();
    peer->setReply(12, {0x00, 0x80});
    EXPECT_TRUE(*test::runOnClock(clock, state->requestCurrentGains()).value);
    EXPECT_EQ(state->statusMessage(), "Invalid gain response format");
    peer->setReply(12, {});
    EXPECT_FALSE(*test::runOnClock(clock, state->requestCurrentGains()).value);
    EXPECT_EQ(state->statusMessage(), "Failed to retrieve calibration gains from device");
    EXPECT_TRUE(state->isConnected());
}

TEST_F(CalibrationTabStateTest, ConnectFailuresReleaseThePort) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"no gains", [this] { peer->setReply(12, {}); },
         "Connection failed: Unable to retrieve calibration gains. Please ensure device "
         "firmware supports calibration."},
        {"busy port", [this] { peer->setRefusesOpen(true); },
         "Connection failed: Port is in use by another application"},
        {"port gone", [this] { simulated.removePort(kPort); },
         "Connection failed: Device disconnected or port not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        run(state->connect());
        EXPECT_EQ(state->statusMessage(), c.status);
        EXPECT_FALSE(state->isConnected());
        EXPECT_FALSE(state->isConnecting());
        EXPECT_FALSE(state->hasOpenPort());
        EXPECT_EQ(ports.openNow(kPort), 0);
    }
}

// Ports that fail to open with the system's own words, as Windows and Linux word them.
class RefusingPorts final : public SerialPortEnumerator {
  public:
    std::vector<SerialPortInfo> listPorts() const override {
        return {portInfo(kPort, "Stadex", kPlateSerial)};
    }
    bool listsFromMemory() const override { return true; }
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        auto port = std::make_unique<test::SimulatedSerialPort>(name, nullptr);
        return std::make_unique<RefusingPort>(std::move(port), message);
    }
    std::string message;

  private:
    class RefusingPort final : public SerialPort {
      public:
        RefusingPort(std::unique_ptr<SerialPort> inner, std::string message)
            : inner_(std::move(inner)), message_(std::move(message)) {}
        const std::string& name() const override { return inner_->name(); }
        bool isOpen() const override { return false; }
        void open() override { throw SerialPortError(SerialPortError::Kind::other, message_); }
        void close() override {}
        void configure(const SerialPortConfig&) override {}
        std::size_t blockingWrite(std::span<const std::uint8_t>,
                                  std::chrono::milliseconds) override {
            return 0;
        }
        std::size_t nonblockingWrite(std::span<const std::uint8_t>) override { return 0; }
        std::vector<std::uint8_t> blockingRead(std::size_t, std::chrono::milliseconds) override {
            return {};
        }
        std::vector<std::uint8_t> nonblockingRead(std::size_t) override { return {}; }
        std::size_t inputWaiting() override { return 0; }

      private:
        std::unique_ptr<SerialPort> inner_;
        std::string message_;
    };
};

TEST_F(CalibrationTabStateTest, ConnectFailuresAreToldApartByTheSystemsWordsToo) {
    RefusingPorts refusing;
    CalibrationTabState tab(refusing, service, clock, std::nullopt);
    tab.attach();
    ASSERT_EQ(tab.selectedPort(), kPort);
    const std::pair<std::string, std::string> cases[] = {
        {"Opening COM5 failed: Access is denied. (error code 5)",
         "Connection failed: Port is in use by another application"},
        {"Opening /dev/ttyUSB0 failed: Permission denied (error code 13)",
         "Connection failed: Port is in use by another application"},
        {"Opening /dev/ttyUSB0 failed: No such file or directory (error code 2)",
         "Connection failed: Device disconnected or port not found"},
        {"Opening COM5 failed: The semaphore timeout period has expired. (error code 121)",
         "Connection failed: Exception: Failed to open port (Opening COM5 failed: The semaphore "
         "timeout period has expired. (error code 121))"},
    };
    for (const auto& [system, status] : cases) {
        refusing.message = system;
        run(tab.connect());
        EXPECT_EQ(tab.statusMessage(), status);
        EXPECT_FALSE(tab.isConnecting());
    }
}

TEST_F(CalibrationTabStateTest, SetWritesTheGainThatMakesTheWeightReadTrueAndRecordsIt) {
    for (const std::optional<std::string>& tabSerial :
         {std::optional<std::string>(), std::optional<std::string>(kWorkflowSerial)}) {
        SCOPED_TRACE(tabSerial.value_or("service page"));
        simulated.removePort(kPort);
        attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial, tabSerial);
        peer->setSensitivity({0.8, 1.0, 1.0, 1.0});  // cell 1 reads 20 % low
        connect();
        clock.advance(500ms);  // automatic tare without load
        peer->setChannelLoads({20.011 * kGravity, 0, 0, 0});
        clock.advance(2s);

        const std::size_t records = cloud.calibrationRecords().size();
        run(state->calibrateChannel(0));
        const int gain = static_cast<int>(state->currentGains()[0]);
        EXPECT_NEAR(gain, 1.25 * 32768, 2);
        EXPECT_EQ(state->statusMessage(),
                  "Channel 1 calibrated with gain: " + std::to_string(gain));
        EXPECT_EQ(peer->gains()[0], gain);
        EXPECT_EQ(gainWrites().back(), (DeviceCommand{5, static_cast<std::uint8_t>(gain >> 8),
                                                      static_cast<std::uint8_t>(gain & 0xFF)}));
        ASSERT_EQ(cloud.calibrationRecords().size(), records + 1);
        const auto& record = cloud.calibrationRecords().back();
        EXPECT_EQ(record.at("serial_number"), tabSerial.value_or(kPlateSerial));
        EXPECT_EQ(record.at("device_type"), "stadex");
        EXPECT_EQ(record.at("channel"), 0);
        EXPECT_EQ(record.at("gain"), static_cast<double>(gain));
        EXPECT_EQ(record.at("reference_weight"), 20011.0);
        EXPECT_EQ(record.at("tare_offset"), 0.0);
        EXPECT_FALSE(record.contains("method"));

        // The device now reads the weight true.
        clock.advance(2s);
        const double kg =
            ForceConversions::rawAdcToNewton(DeviceType::plate, state->displayedValues()[0]) /
            kGravity;
        EXPECT_NEAR(kg, 20.011, 0.002);
        state.reset();
    }
}

TEST_F(CalibrationTabStateTest, ResetAndRefusedCalibrations) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    connect();
    clock.advance(500ms);

    // No weight on the cell: the calculator refuses and nothing is written.
    run(state->calibrateChannel(1));
    EXPECT_EQ(state->statusMessage(),
              "Calibration error: Invalid argument(s): Current reading too close to zero: 0.0. "
              "Please ensure weight is on sensor.");
    EXPECT_TRUE(gainWrites().empty());

    // A target that is no weight is refused: no gain is computed from a guess, written into
    // the device or recorded.
    peer->setChannelLoads({0, 23.243 * kGravity, 0, 0});
    clock.advance(2s);
    const std::size_t records = cloud.calibrationRecords().size();
    for (const char* target : {"", "  ", "abc", "0", "-20011", "nan", "inf"}) {
        SCOPED_TRACE(target);
        state->setTargetWeightText(target);
        run(state->calibrateChannel(1));
        EXPECT_EQ(state->statusMessage(), CalibrationTabState::noTargetWeightText);
        EXPECT_TRUE(gainWrites().empty());
        EXPECT_EQ(cloud.calibrationRecords().size(), records);
        EXPECT_EQ(state->currentGains()[1], 32768);
    }
    state->setTargetWeightText("23243");
    run(state->calibrateChannel(1));
    EXPECT_EQ(state->currentGains()[1], 32768);
    EXPECT_EQ(cloud.calibrationRecords().back().at("reference_weight"), 23243.0);

    run(state->resetChannelGain(2));
    EXPECT_EQ(gainWrites().back(), (DeviceCommand{7, 0x80, 0x00}));
    EXPECT_EQ(state->statusMessage(), "Channel 3 reset to default gain");
    const auto& record = cloud.calibrationRecords().back();
    EXPECT_EQ(record.at("channel"), 2);
    EXPECT_EQ(record.at("gain"), 32768.0);
    EXPECT_EQ(record.at("reference_weight"), 0.0);
    EXPECT_EQ(record.at("tare_offset"), 0.0);

    // A failed cloud record is only logged.
    cloud.failNextCall("Request failed");
    DebugLog::Capture log;
    run(state->resetChannelGain(3));
    EXPECT_EQ(state->statusMessage(), "Channel 4 reset to default gain");
    EXPECT_TRUE(log.contains("Failed to save calibration reset: Exception: Request failed"));
}

// Set and Reset write to the device: without one connected (never, or no longer) they say so in
// the status and write and record nothing.
TEST_F(CalibrationTabStateTest, SetAndResetWithoutADeviceSayWhyTheyCannotAct) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    const std::string why = CalibrationTabState::notConnectedText;
    EXPECT_EQ(state->channelActionsRefusal(), why);
    const struct {
        const char* what;
        std::function<QCoro::Task<>()> press;
    } presses[] = {
        {"reset", [&] { return state->resetChannelGain(0); }},
        {"set", [&] { return state->calibrateChannel(0); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        state->detectDevices();
        run(press.press());
        EXPECT_EQ(state->statusMessage(), why);
    }

    connect();
    EXPECT_EQ(state->channelActionsRefusal(), std::nullopt);
    state->disconnect();
    run(state->resetChannelGain(0));
    EXPECT_EQ(state->statusMessage(), why);
    EXPECT_TRUE(gainWrites().empty());
    EXPECT_TRUE(cloud.calibrationRecords().empty());
}

TEST_F(CalibrationTabStateTest, AFailedGainWriteShowsTheErrorAndRecordsNothing) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    connect();
    clock.advance(500ms);
    peer->setChannelLoads({100, 100, 100, 100});
    clock.advance(1s);
    const auto gains = state->currentGains();
    peer->unplug();
    DebugLog::Capture log;
    for (int channel : {0, 1}) {
        if (channel == 0)
            run(state->calibrateChannel(channel));
        else
            run(state->resetChannelGain(channel));
        EXPECT_EQ(state->statusMessage(),
                  "Calibration error: Exception: Writing to /dev/ttyUSB0 failed: device "
                  "disconnected, Input/output error (error code 5)");
        EXPECT_TRUE(log.contains("Gain write failed on channel " + std::to_string(channel + 1)));
    }
    EXPECT_EQ(state->currentGains(), gains);
    EXPECT_TRUE(cloud.calibrationRecords().empty());
}

TEST_F(CalibrationTabStateTest, AWrittenGainIsRecordedEvenWhenTheTabGoesDuringTheWrite) {
    enum class Gone { no, disposed, deleted };
    struct Row {
        const char* name;
        bool reset;
        Gone gone;
    };
    for (const Row& row : {Row{"calibrate, tab stays shown", false, Gone::no},
                           Row{"calibrate, tab disposed during the write", false, Gone::disposed},
                           Row{"reset, tab deleted during the write", true, Gone::deleted}}) {
        SCOPED_TRACE(row.name);
        simulated.removePort(kPort);
        attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
        connect();
        clock.advance(500ms);
        peer->setChannelLoads({20.0 * kGravity, 0, 0, 0});
        clock.advance(2s);
        const std::size_t records = cloud.calibrationRecords().size();
        const std::size_t writes = gainWrites().size();
        const std::string statusBefore = state->statusMessage();
        QPointer<CalibrationTabState> watched(state.get());
        // The first step comes while the task waits in the gain write.
        bool first = true;
        const auto outcome = test::runOnClock(
            clock, row.reset ? state->resetChannelGain(0) : state->calibrateChannel(0), [&] {
                if (!first)
                    return;
                first = false;
                ASSERT_EQ(gainWrites().size(), writes + 1);
                if (row.gone == Gone::disposed)
                    state->dispose();
                else if (row.gone == Gone::deleted)
                    state.reset();
            });
        ASSERT_TRUE(outcome.finished);
        ASSERT_EQ(cloud.calibrationRecords().size(), records + 1);
        const auto& record = cloud.calibrationRecords().back();
        EXPECT_EQ(record.at("serial_number"), kPlateSerial);
        // The target weight field holds its start value, 20011 g.
        EXPECT_EQ(record.at("reference_weight"), row.reset ? 0.0 : 20011.0);
        if (row.gone == Gone::no)
            EXPECT_EQ(state->statusMessage().rfind("Channel 1 calibrated with gain: ", 0), 0u);
        else if (row.gone == Gone::disposed)
            EXPECT_EQ(state->statusMessage(), statusBefore);
        else
            EXPECT_TRUE(watched.isNull());
        state.reset();
    }
}

TEST_F(CalibrationTabStateTest, WhatIsRecordedAndWhatIsNot) {
    // A port not in the list connects through a placeholder: no type, nothing recorded.
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    simulated.addPort(portInfo("/dev/ttyACM0", "Unknown", std::nullopt), peer);
    state->selectPort("/dev/ttyACM0");
    connect();
    EXPECT_EQ(state->statusMessage(), "Connected to  (Device)");
    EXPECT_EQ(state->deviceType(), std::nullopt);
    run(state->resetChannelGain(0));
    EXPECT_EQ(state->statusMessage(), "Channel 1 reset to default gain");
    EXPECT_TRUE(cloud.calibrationRecords().empty());
}

// Boards are swapped at one port, and the system gives the next one the same port name: the
// list still shows what the last search found. Connect takes the board the system lists at the
// port now, and only when it is the board chosen; nothing is sent to, done with or recorded
// for another board under the serial of the one listed.
TEST_F(CalibrationTabStateTest, ABoardSwappedAtItsPortIsNotTakenForTheOneListed) {
    struct Case {
        const char* name;
        std::optional<std::string> tabSerial;
        // The serial the board plugged in at the port reports; none: the board listed
        // connects again.
        std::optional<std::optional<std::string>> swappedIn;
    };
    const Case cases[] = {
        {"the same plate again", std::nullopt, std::nullopt},
        {"the same plate again, in the workflow", kWorkflowSerial, std::nullopt},
        {"another plate", std::nullopt, "PL-R010124-0043"},
        {"a plate without a serial", std::nullopt, std::optional<std::string>()},
        {"a plate reporting the place-holder", std::nullopt, "?"},
        {"another plate, in the workflow", kWorkflowSerial, "PL-R010124-0043"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simulated.removePort(kPort);
        attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial, c.tabSerial);
        connect();
        state->disconnect();
        const std::size_t records = cloud.calibrationRecords().size();
        if (c.swappedIn) {
            peer->unplug();
            simulated.removePort(kPort);
            peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
            peer->setNoiseCounts(0);
            simulated.addPort(portInfo(kPort, "Stadex", *c.swappedIn), peer);
        }

        run(state->connect());  // without a search
        if (!c.swappedIn) {
            ASSERT_TRUE(state->isConnected()) << state->statusMessage();
            EXPECT_EQ(state->statusMessage(),
                      "Connected to " + c.tabSerial.value_or(kPlateSerial) + " (Stadex)");
            run(state->resetChannelGain(0));
            ASSERT_EQ(cloud.calibrationRecords().size(), records + 1);
            EXPECT_EQ(cloud.calibrationRecords().back().at("serial_number"),
                      c.tabSerial.value_or(kPlateSerial));
            state.reset();
            continue;
        }
        EXPECT_FALSE(state->isConnected());
        EXPECT_FALSE(state->isConnecting());
        EXPECT_EQ(state->statusMessage(), CalibrationTabState::notListedDeviceText);
        EXPECT_EQ(state->serialNumber(), std::nullopt);
        EXPECT_FALSE(state->hasOpenPort());
        EXPECT_EQ(ports.openNow(kPort), 0);
        EXPECT_TRUE(peer->commandBytes().empty());  // nothing was sent to the board
        run(state->resetChannelGain(0));
        EXPECT_EQ(state->statusMessage(), CalibrationTabState::notConnectedText);
        EXPECT_EQ(cloud.calibrationRecords().size(), records);

        // A search lists the board at the port; a board with a serial then connects as itself.
        state->detectDevices();
        const std::optional<std::string> serial = knownSerialNumber(c.swappedIn->value_or(""));
        if (!serial) {
            EXPECT_TRUE(state->availableDevices().empty());
            state.reset();
            continue;
        }
        connect();
        EXPECT_EQ(state->statusMessage(),
                  "Connected to " + c.tabSerial.value_or(*serial) + " (Stadex)");
        run(state->resetChannelGain(0));
        ASSERT_EQ(cloud.calibrationRecords().size(), records + 1);
        EXPECT_EQ(cloud.calibrationRecords().back().at("serial_number"),
                  c.tabSerial.value_or(*serial));
        state.reset();
    }
}

// A port no search listed names no board; once the port names one, a search must list it
// before it connects.
TEST_F(CalibrationTabStateTest, APortNoSearchListedConnectsOnlyWhileItNamesNoBoard) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    simulated.addPort(portInfo("/dev/ttyUSB1", "Stadex", kPlateSerial),
                      std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate()));
    state->selectPort("/dev/ttyUSB1");
    run(state->connect());
    EXPECT_FALSE(state->isConnected());
    EXPECT_EQ(state->statusMessage(), CalibrationTabState::notListedDeviceText);
    EXPECT_EQ(ports.openNow("/dev/ttyUSB1"), 0);
}

// What the tab keeps of the device connected before is not given to the next one: the gains
// it read, and the weight typed for it.
TEST_F(CalibrationTabStateTest, TheNextDeviceGetsNothingOfTheOneBefore) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    peer->setReply(12, {0x40, 0x9C, 0x40, 0x9C, 0x40, 0x9C, 0x40, 0x9C});  // 40000 each
    connect();
    ASSERT_EQ(state->currentGains(), (CalibrationTabState::Values{40000, 40000, 40000, 40000}));
    peer->setChannelLoads({100, 100, 100, 100});
    clock.advance(1s);
    ASSERT_NE(state->displayedValues(), (CalibrationTabState::Values{}));
    ASSERT_NE(state->tareOffsets(), (CalibrationTabState::Values{}));
    state->disconnect();

    // A plate whose gain reply is refused: it connects, but neither with the readings nor with
    // the gains of the plate before, from which Set would work out its gain.
    simulated.removePort(kPort);
    peer = std::make_shared<SimulatedDevicePeer>(clock, SimulatedDevicePeer::plate());
    peer->setReply(12, {0x00, 0x90});
    simulated.addPort(portInfo(kPort, "Stadex", "PL-R010124-0043"), peer);
    state->detectDevices();
    connect();
    EXPECT_EQ(state->currentGains(), (CalibrationTabState::Values{32768, 32768, 32768, 32768}));
    EXPECT_EQ(state->lastGainRead(), std::nullopt);
    EXPECT_EQ(state->displayedValues(), (CalibrationTabState::Values{}));
    EXPECT_EQ(state->tareOffsets(), (CalibrationTabState::Values{}));
    state->disconnect();

    // A weight typed for the board at a port no search listed: a port's name is no board, so
    // the board that connects there gets its type's weight.
    simulated.addPort(portInfo("/dev/ttyACM0", "Unknown", std::nullopt), peer);
    state->selectPort("/dev/ttyACM0");
    state->setTargetWeightText("20500");
    connect();
    EXPECT_EQ(state->targetWeightText(), CalibrationTabState::plateTargetGrams);
}

TEST_F(CalibrationTabStateTest, TheReceivePathKeepsToItsLineRules) {
    attach(SimulatedDevicePeer::nordic(), "Harnex", "NO-R010124-0001");
    connect();  // a Harnex device takes the plate path: its two-field lines do not fit
    DebugLog::Capture log;
    peer->setLoad(100, 100);
    clock.advance(100ms);
    EXPECT_EQ(state->displayedValues(), (CalibrationTabState::Values{}));
    EXPECT_TRUE(log.contains("Unexpected data format: 2 parts in line: "));

    state->disconnect();
    peer->setSilent(true);
    const auto feed = [this](const std::string& text) { state->handleSerialData(bytesOf(text)); };
    feed("1 2 3\n");
    EXPECT_TRUE(log.contains("Unexpected data format: 3 parts in line: 1 2 3"));
    const std::size_t lines = log.lines().size();
    feed("12345\n\n  \r\n");
    EXPECT_EQ(log.lines().size(), lines);  // one field and blank lines: silently ignored
    feed("1 100  300 400\n");
    EXPECT_TRUE(log.contains("Error parsing force data: Exception: "));
    EXPECT_EQ(state->smoothedValues(), (CalibrationTabState::Values{}));
    feed("1 100 200 300 400 x y z w\r\n");
    EXPECT_EQ(state->smoothedValues(), (CalibrationTabState::Values{15, 30, 45, 60}));

    // Text without line feeds is bounded.
    feed(std::string(5000, '5'));
    feed("1 100 200 300 400\n1 100 200 300 400\n");
    EXPECT_TRUE(log.contains("more than 4096 characters without a line feed"));
    EXPECT_NEAR(state->smoothedValues()[0], 15 + 0.15 * (100 - 15), 1e-9);
}

// A poll that finds the port gone ends the connection and says so: nothing goes on as if the
// device were there. A passing fault on a port the system still lists is tried again.
TEST_F(CalibrationTabStateTest, APollThatFindsThePortGoneReleasesTheConnection) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool lost;
    };
    const Case cases[] = {
        {"unplugged, and the port gone from the system",
         [this] {
             peer->unplug();
             simulated.removePort(kPort);
         },
         true},
        {"unplugged, the port still listed", [this] { peer->unplug(); }, true},
        {"a read fault, the port no longer listed",
         [this] {
             ports.failNextReads(1);
             simulated.removePort(kPort);
         },
         true},
        {"a passing read fault", [this] { ports.failNextReads(3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simulated.removePort(kPort);
        attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
        connect();
        peer->setChannelLoads({100, 100, 100, 100});
        clock.advance(1s);
        ASSERT_NE(state->displayedValues(), (CalibrationTabState::Values{}));
        const std::string connectedStatus = state->statusMessage();

        DebugLog::Capture log;
        c.arrange();
        clock.advance(50ms);
        EXPECT_TRUE(log.contains("Error polling serial data: Exception: "));
        if (c.lost) {
            EXPECT_FALSE(state->isConnected());
            EXPECT_FALSE(state->hasOpenPort());
            EXPECT_EQ(ports.openNow(kPort), 0);
            EXPECT_EQ(state->statusMessage(), CalibrationTabState::connectionLostText);
            EXPECT_EQ(state->displayedValues(), (CalibrationTabState::Values{}));
            EXPECT_EQ(state->serialNumber(), std::nullopt);
            // Nothing acts on the gone device, and nothing says it did.
            state->tare();
            EXPECT_EQ(state->statusMessage(), CalibrationTabState::connectionLostText);
            run(state->resetChannelGain(0));
            EXPECT_EQ(state->statusMessage(), CalibrationTabState::notConnectedText);
            EXPECT_TRUE(cloud.calibrationRecords().empty());
        } else {
            EXPECT_TRUE(state->isConnected());
            EXPECT_EQ(state->statusMessage(), connectedStatus);
            // The lines flow again.
            peer->setChannelLoads({200, 200, 200, 200});
            const auto before = state->displayedValues();
            clock.advance(500ms);
            EXPECT_GT(state->displayedValues()[0], before[0]);
        }
        state.reset();
    }
}

TEST_F(CalibrationTabStateTest, AgesOfTheLastGainRead) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    const QDateTime read = clock.now();
    struct Case {
        std::chrono::milliseconds later;
        std::string text;
    };
    const Case cases[] = {{0ms, "just now"},      {59s, "just now"},
                          {60s, "1 min ago"},     {59min + 59s, "59 min ago"},
                          {60min, "1 hours ago"}, {150min, "2 hours ago"}};
    std::chrono::milliseconds now{0};
    for (const Case& c : cases) {
        clock.advance(c.later - now);
        now = c.later;
        EXPECT_EQ(state->formatTime(read), c.text);
    }
}

TEST_F(CalibrationTabStateTest, AStateThatGoesDuringAConnectClosesThePort) {
    attach(SimulatedDevicePeer::plate(), "Stadex", kPlateSerial);
    QCoro::Task<> connecting = state->connect();
    clock.advance(400ms);
    EXPECT_EQ(ports.openNow(kPort), 1);
    state.reset();
    clock.advance(3s);
    EXPECT_EQ(ports.openNow(kPort), 0);
}

}  // namespace
}  // namespace vg
