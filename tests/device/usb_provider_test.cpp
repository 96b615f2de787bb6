/*
 * Tests the USB provider from scan to disconnect against simulated devices, with the real poll
 * loop and force data container behind it. A rig holds them all on one manual clock. A test starts
 * a provider task, steps the clock a millisecond at a time until the task finishes, and then
 * checks the provider's state, the bytes the device received, the dialogs shown and the samples
 * logged. Connecting comes before the rate command, and the rate command before logging. Scans are
 * the exception: they are awaited in real time on the Qt event loop.
 */
#include "device/usb_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/debug_log.h"
#include "core/errors.h"
#include "device/device_commands.h"
#include "device/device_errors.h"
#include "manual_tick_worker.h"
#include "support/english_texts.h"
#include "support/recording_dialog_host.h"
#include "support/run_on_clock.h"
#include "support/simulated_serial_port.h"
#include "support/task_result.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;
using LineFault = SimulatedDevicePeer::LineFault;

// The expected bytes are spelled out here, so a change to the commands the provider sends shows up
// as a failure in the tests that compare them.
constexpr DeviceCommand kUsbProviderStart{13, 1, 0};
constexpr DeviceCommand kUsbProviderStop{13, 0, 0};
constexpr DeviceCommand kUsbProviderRequest{10, 0, 0};
constexpr const char* kUsbProviderPortName = "/dev/ttyUSB0";

// What the system reports about the port of each kind of device.
SerialPortInfo portOf(DeviceType type) {
    SerialPortInfo info;
    info.name = kUsbProviderPortName;
    info.usbVendorId = 0x0403;
    info.usbProductId = 0x6015;
    // The scan tells the kind of device from this serial number, and the rig connects to what the
    // scan returns. A serial of the wrong form would connect as another kind or not be offered at
    // all.
    switch (type) {
        case DeviceType::cable:
            // The R2 matters: the scan leaves out a cable whose serial has R3 in that place, and
            // entry() would then find no device.
            info.usbSerial = "CABLE-R2B1-0125-0042";
            break;
        case DeviceType::groin:
            info.usbSerial = "GR-R010124-0001";
            break;
        case DeviceType::nordic:
            info.usbSerial = "NO-R010124-0001";
            break;
        default:
            info.usbSerial = "PL-R010124-0001";
            break;
    }
    return info;
}

// A simulated computer with one of our devices on a serial port, the USB link and the force
// data container, all on one manual clock. The poll loop's ticks come every 10 ms of that
// clock instead of from a worker thread.
class UsbRig {
  public:
    // The peer is built from the clock, which works because the clock is declared, and so
    // constructed, before it.
    explicit UsbRig(SimulatedDevicePeer::Profile profile)
        : peer(std::make_shared<SimulatedDevicePeer>(clock, profile)) {
        // Binding the peer to the listed port means that the port the provider opens by name talks
        // to this peer.
        ports.addPort(portOf(profile.type), peer);
        QObject::connect(&provider, &DeviceConnectionInterface::connectionChanged,
                         [this] { ++connectionEvents; });
    }
    // Calls still queued are delivered while the provider and container exist; members are
    // destroyed after this body has run.
    ~UsbRig() { QCoreApplication::sendPostedEvents(); }

    // The port as a scan offers it.
    AvailableUsbDevice entry() const { return UsbProvider::scanPortsSync(ports).at(0); }

    template <typename T>
    std::shared_ptr<test::TaskOutcome<test::OutcomeValue<T>>> start(QCoro::Task<T> task) {
        // The task runs up to its first wait inside this call, so one that needs no clock time,
        // such as sending a rate, is finished on return. The outcome is shared and can be read at
        // any later point.
        return tasks_.start(std::move(task));
    }

    // One millisecond of clock time; every tenth ends with a tick of the poll loop.
    void step() {
        clock.advance(1ms);
        // The count runs on across calls, so ticks stay on multiples of ten: after run(5ms) the
        // next tick comes five steps later, not ten.
        if (++elapsedMs % 10 == 0) {
            ticks.tick();
            QCoreApplication::sendPostedEvents();
        }
    }
    void run(std::chrono::milliseconds duration) {
        for (auto i = duration.count(); i > 0; --i)
            step();
    }
    // Runs until `done` holds; false when it does not within the limit.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
        // The condition is checked before a step is taken, so no clock time passes when it already
        // holds. That keeps elapsed times exact to the millisecond. The limit is clock time, not
        // real time.
        for (auto i = limit.count(); i > 0 && !done(); --i)
            step();
        // Asked once more, because the last step allowed may be the one that fulfils it.
        return done();
    }

    // Connects and checks that the connect completed without an error dialog.
    void connect() {
        const auto outcome = start(provider.connect(entry()));
        // These assertions need a function that returns void, and a failing one leaves this
        // helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] { return outcome->finished; }));
        ASSERT_FALSE(outcome->failed()) << outcome->errorText();
        ASSERT_TRUE(dialogs.errorDialogs().isEmpty())
            << dialogs.errorDialogs().join("; ").toStdString();
        ASSERT_TRUE(provider.isConnected());
    }

    // The rate a recording asks for, as the facade sends it, then logging in the container.
    void startRecording() {
        // One base rate covers both converters: with a CS5530 it gives 960 samples a second, with
        // an ADS1220 988.4. The converter is taken from the connected device, so this needs a
        // finished connect.
        const SampleRate rate(BaseRate::ADS1220_1000HZ_CS5530_960HZ,
                              provider.connectedDevice()->adcType());
        const auto sent = start(provider.sendSamplerateToDevice(rate));
        ASSERT_TRUE(sent->finished);
        ASSERT_FALSE(sent->failed()) << sent->errorText();
        // Logging starts after the rate was sent, so the whole recording is taken at one rate.
        container.startLogging(provider.connectedDevice());
    }

    // Samples a recording of that length and rate holds: those the device sent, less the ones
    // of the last 10 ms, which the next tick would read.
    static void expectSamplesOf(std::size_t count, std::chrono::milliseconds duration,
                                double samplesPerSecond) {
        const double sent = samplesPerSecond * static_cast<double>(duration.count()) / 1000.0;
        // For 1000 ms at 960 Hz the count must lie between 949.44 and 962. The 0.011 s is one tick
        // of 10 ms and one step of 1 ms; the two samples above allow for lines already under way
        // when logging began.
        EXPECT_GE(static_cast<double>(count), sent - samplesPerSecond * 0.011);
        EXPECT_LE(static_cast<double>(count), sent + 2.0);
    }

    // Declared first, so the English texts are in place before anything else is built and outlast
    // it. The tests compare dialogs word for word.
    std::unique_ptr<LocalizationScope> texts = test::englishTextsUnlessScoped();
    test::ManualClock clock;
    test::ManualTicks ticks;
    test::SimulatedSerialPortEnumerator ports;
    ForceDataContainer container{clock};
    test::RecordingDialogHost dialogs;
    std::shared_ptr<SimulatedDevicePeer> peer;
    // Declared after the container, dialogs, ports and clock it refers to, so it is built after
    // them and destroyed before them.
    UsbProvider provider{container, dialogs, ports, clock, ticks.factory()};
    int connectionEvents = 0;
    std::int64_t elapsedMs = 0;

  private:
    // Declared last and so destroyed first, before the provider its tasks work on.
    test::StartedTasks tasks_;
};

// --- end to end ---

TEST(UsbLinkEndToEnd, APlateConnectsStreamsItsForcesAndStops) {
    UsbRig rig(SimulatedDevicePeer::plate(ADCType::CS5530, false));
    rig.peer->setLoad(700.0);

    const auto connect = rig.start(rig.provider.connect(rig.entry()));
    EXPECT_TRUE(rig.provider.isConnecting());
    // The device is held from the opening of the port, during its set-up.
    EXPECT_TRUE(rig.provider.isConnected());
    // The polling manager appears while the connect is still running, which splits the connect
    // into the set-up and the wait that follows it.
    ASSERT_TRUE(rig.runUntil([&] { return rig.provider.pollingManager() != nullptr; }));
    const std::int64_t pollingStarted = rig.elapsedMs;
    EXPECT_TRUE(rig.provider.isConnecting());
    ASSERT_TRUE(rig.runUntil([&] { return connect->finished; }));
    // Exact, not approximate: both times are read between steps of one millisecond, and runUntil
    // stops at the first step at which its condition holds.
    EXPECT_EQ(rig.elapsedMs - pollingStarted, 500);
    ASSERT_FALSE(connect->failed()) << connect->errorText();
    EXPECT_FALSE(rig.provider.isConnecting());
    EXPECT_TRUE(rig.dialogs.errorDialogs().isEmpty());
    // One event from the disconnect that opens every connect, one at its end.
    EXPECT_EQ(rig.connectionEvents, 2);

    const auto device = rig.provider.connectedDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->deviceType, DeviceType::plate);
    EXPECT_EQ(device->serialNumber, "PL-R010124-0001");
    EXPECT_EQ(device->productName, "Stadex");
    EXPECT_EQ(device->metaData, StadexMetaData({1, 4, 2}, false, ADCType::CS5530));
    EXPECT_EQ(rig.peer->lineSettings(), SerialPortConfig::deviceLink());
    // The whole conversation of a connect in order: the stream is started, stopped for the
    // metadata request, then started again with two start commands.
    EXPECT_EQ(rig.peer->commandBytes(),
              (std::vector<DeviceCommand>{kUsbProviderStart, kUsbProviderStop, kUsbProviderRequest,
                                          kUsbProviderStart, kUsbProviderStart}));

    rig.startRecording();
    EXPECT_EQ(rig.peer->commandBytes().back(), (DeviceCommand{1, 10, 0}));
    // Five commands from the connect and one for the rate; opening the recording in the container
    // sends nothing to the device.
    EXPECT_EQ(rig.peer->commandBytes().size(), 6u);
    EXPECT_EQ(device->lastSentSampleRate().actualFs(), 960.0);

    rig.run(500ms);
    rig.peer->setLoad(1500.0);
    rig.run(500ms);
    rig.container.stopLogging();

    const std::vector<ForceSample>& logged = rig.container.loggedSamples();
    UsbRig::expectSamplesOf(logged.size(), 1000ms, 960.0);
    std::size_t light = 0;
    for (std::size_t i = 0; i < logged.size(); ++i) {
        if (i > 0) {
            // Sample times follow the rate, not the arrival. About ten samples come in with one
            // tick, yet neighbours must lie 1/960 s, about 1.04 ms, apart.
            ASSERT_NEAR(*logged[i].sampleTimeSec() - *logged[i - 1].sampleTimeSec(), 1.0 / 960.0,
                        1e-9);
        }
        // 1100 N is halfway between the two loads, so noise cannot put a sample on the wrong side.
        const double played = logged[i].forceChan1().newtons() < 1100.0 ? 700.0 : 1500.0;
        // The load changes once: every sample before the change shows 700 N, every one after
        // it 1500 N, split evenly over the four cells (the device adds a few counts of noise).
        if (played == 700.0) {
            // The number of light samples so far equals the index as long as no heavy one came
            // before. With a heavy sample at 480, a light one at 481 would find light at 480 and
            // fail.
            ASSERT_EQ(light, i) << "a 700 N sample after the change, at " << i;
            ++light;
        }
        ASSERT_NEAR(logged[i].forceChan1().newtons(), played, 0.1);
        // The plate was set up without its second channel, so that force must be absent rather
        // than zero, and there are four cells instead of eight.
        ASSERT_FALSE(logged[i].forceChan2());
        ASSERT_EQ(logged[i].loadCellValues()->size(), 4u);
        const LoadCells cells = *logged[i].loadCellValues();
        for (double cell : cells.values())
            ASSERT_NEAR(cell, played / 4.0, 0.05);
    }
    // Half a second at 960 Hz is 480 samples; the tolerance is about one tick's worth.
    EXPECT_NEAR(static_cast<double>(light), 480.0, 10.0);

    QSignalSpy changed(&rig.provider, &DeviceConnectionInterface::changed);
    // The outcome is dropped because a disconnect needs no clock time: the checks below hold
    // without a step in between.
    rig.start(rig.provider.disconnect());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rig.connectionEvents, 3);
    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.port());
    EXPECT_EQ(rig.provider.pollingManager(), nullptr);
    EXPECT_EQ(rig.ticks.running(), 0u);
    // The recording stays in the container.
    EXPECT_EQ(rig.container.loggedSamples().size(), logged.size());
}

TEST(UsbLinkEndToEnd, EveryKindOfDeviceDeliversTheForcesItPlays) {
    struct Case {
        SimulatedDevicePeer::Profile profile;
        double first;
        double second;
        std::optional<DeviceFirmwareVersion> firmware;  // none: the plate's metadata holds it
        double samplesPerSecond;
    };
    // The loads differ between the channels, so swapped channels would show, and the groin device
    // plays a negative force to prove that the sign survives the trip.
    const std::vector<Case> cases = {
        {SimulatedDevicePeer::plate(ADCType::ADS1220, true), 600.0, 400.0, std::nullopt, 988.4},
        {SimulatedDevicePeer::cable(), 100.0, 0.0, DeviceFirmwareVersion(5, 0, 0), 988.4},
        {SimulatedDevicePeer::groin(), 150.0, -80.0, DeviceFirmwareVersion(3, 0, 0), 960.0},
        {SimulatedDevicePeer::nordic(), 300.0, 20.0, DeviceFirmwareVersion(4, 0, 0), 960.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.profile.type));
        // A rig for each case, so clock, ports, events and recording start from nothing.
        UsbRig rig(c.profile);
        rig.peer->setLoad(c.first, c.second);
        rig.connect();
        const auto device = rig.provider.connectedDevice();
        if (c.firmware) {
            EXPECT_EQ(device->firmwareVersion, *c.firmware);
            // The version must be a real one that was read, not the marker for a missing one.
            EXPECT_FALSE(device->firmwareVersion.isInvalid());
        } else {
            EXPECT_EQ(device->metaData, StadexMetaData({1, 4, 2}, true, ADCType::ADS1220));
        }
        rig.startRecording();
        rig.run(300ms);
        rig.container.stopLogging();

        const std::vector<ForceSample>& logged = rig.container.loggedSamples();
        UsbRig::expectSamplesOf(logged.size(), 300ms, c.samplesPerSecond);
        // The cable measures one force; its second channel must be missing from the samples, even
        // though a second load of 0 was set.
        const bool twoChannels = c.profile.type != DeviceType::cable;
        for (std::size_t i = 0; i < logged.size(); ++i) {
            if (i > 0) {
                ASSERT_NEAR(*logged[i].sampleTimeSec() - *logged[i - 1].sampleTimeSec(),
                            1.0 / c.samplesPerSecond, 1e-9);
            }
            ASSERT_NEAR(logged[i].forceChan1().newtons(), c.first, 0.1);
            ASSERT_EQ(logged[i].forceChan2().has_value(), twoChannels);
            if (twoChannels) {
                ASSERT_NEAR(logged[i].forceChan2()->newtons(), c.second, 0.1);
            }
        }
        if (c.profile.type == DeviceType::plate) {
            ASSERT_FALSE(logged.empty());
            // Eight cell values, four for each of the two channels.
            EXPECT_EQ(logged.back().loadCellValues()->size(), 8u);
        }
    }
}

// Logs 400 ms of a plate at 960 Hz, spoiling one line in the middle when asked; gives the
// number of logged samples.
std::size_t loggedSamplesOfARecording(std::optional<LineFault> fault, std::uint64_t* dropped) {
    // The manual clock makes two calls go through the same steps, so their sample counts can be
    // compared exactly. The rig ends with this function, which is why the dropped count is handed
    // out through the pointer.
    UsbRig rig(SimulatedDevicePeer::plate(ADCType::CS5530, true));
    rig.peer->setLoad(800.0, 650.0);
    rig.connect();
    rig.startRecording();
    rig.run(200ms);
    if (fault)
        rig.peer->spoilNextLine(*fault);
    // The stream runs on for 200 ms after the fault, so losing more than the spoiled line would
    // show in the count.
    rig.run(200ms);
    EXPECT_TRUE(rig.provider.isConnected());
    EXPECT_TRUE(rig.container.isLogging());
    // Two events are those of the connect. A third would mean that the bad line ended the link.
    EXPECT_EQ(rig.connectionEvents, 2);
    *dropped = rig.provider.pollingManager()->droppedLines();
    return rig.container.loggedSamples().size();
}

TEST(UsbLinkEndToEnd, ACorruptedLineLosesOnlyItsOwnSample) {
    std::uint64_t dropped = 0;
    // The recording without a fault is the yardstick: the spoiled ones below must hold exactly one
    // sample less.
    const std::size_t clean = loggedSamplesOfARecording(std::nullopt, &dropped);
    EXPECT_EQ(dropped, 0u);
    UsbRig::expectSamplesOf(clean, 400ms, 960.0);
    struct Case {
        LineFault fault;
        std::uint64_t reported;  // a line of another length is skipped without a report
    };
    for (const Case c : {Case{LineFault::doubleBlank, 1}, Case{LineFault::notANumber, 1},
                         Case{LineFault::shortLine, 0}}) {
        // A capture for each case, so the report of one fault is not found again in the next.
        DebugLog::Capture log;
        EXPECT_EQ(loggedSamplesOfARecording(c.fault, &dropped), clean - 1);
        EXPECT_EQ(dropped, c.reported);
        // The log and the counter must agree: a line that is counted as dropped is also reported,
        // and a skipped one does neither.
        EXPECT_EQ(log.contains("Error parsing data: "), c.reported == 1);
    }
}

TEST(UsbLinkEndToEnd, AnUnplugMidStreamEndsTheLinkAndKeepsTheRecording) {
    UsbRig rig(SimulatedDevicePeer::plate(ADCType::CS5530, false));
    rig.peer->setLoad(900.0);
    rig.connect();
    rig.startRecording();
    rig.run(300ms);
    const std::size_t logged = rig.container.loggedSamples().size();
    // 300 ms at 960 Hz is 288 samples, less those still waiting for a tick.
    ASSERT_GT(logged, 280u);

    DebugLog::Capture log;
    QSignalSpy loggingChanged(&rig.container, &ForceDataContainer::loggingChangedStream);
    // Pulled in the middle of the next line.
    rig.peer->unplugAfter(20);
    // Three ticks: enough to read the cut line, meet the error and handle the disconnect.
    rig.run(30ms);

    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_EQ(rig.connectionEvents, 3);
    EXPECT_FALSE(rig.provider.port());
    EXPECT_EQ(rig.ticks.running(), 0u);
    EXPECT_TRUE(log.contains("Error reading from port: "));
    // The coach is told that the link, and with it the recording, ended.
    EXPECT_EQ(rig.dialogs.errorDialogs(), QStringList{"USB connection lost"});

    EXPECT_FALSE(rig.container.isLogging());
    // The recording is ended once and the event carries false. A second event would mean that the
    // end of the link was handled twice.
    ASSERT_EQ(loggingChanged.count(), 1);
    EXPECT_EQ(loggingChanged.at(0).at(0).toBool(), false);
    // The 20 bytes of the cut line add no sample, and none of the earlier ones is lost.
    EXPECT_EQ(rig.container.loggedSamples().size(), logged);
    EXPECT_FALSE(rig.container.downsampledLoggedSamples().empty());
    for (const ForceSample& s : rig.container.loggedSamples())
        ASSERT_NEAR(s.forceChan1().newtons(), 900.0, 0.1);

    // Time goes on after the end, to show that no late tick reports the disconnect a second time.
    rig.run(100ms);
    EXPECT_EQ(rig.connectionEvents, 3);
}

// --- connect failures ---

TEST(UsbProviderConnect, ASilentDeviceFailsTheConnectAfterTenAndAHalfSeconds) {
    UsbRig rig(SimulatedDevicePeer::plate());
    // A silent device still takes commands, so the port opens and the start command arrives; what
    // is missing is data.
    rig.peer->setSilent(true);
    const auto connect = rig.start(rig.provider.connect(rig.entry()));
    ASSERT_TRUE(rig.runUntil([&] { return connect->finished; }));
    // The task itself succeeds: a failed set-up is reported by a dialog and not thrown to the
    // caller.
    EXPECT_FALSE(connect->failed());
    // Start, 300 ms, 10.5 s without data, then 200 ms before the closing start command.
    EXPECT_EQ(rig.elapsedMs, 300 + 10'500 + 200);
    EXPECT_EQ(
        rig.dialogs.errorDialogs(),
        QStringList{"Failed to connect to device Exception: Failed to fetch 1st data packet"});
    EXPECT_FALSE(rig.provider.isConnecting());
    EXPECT_FALSE(rig.provider.isConnected());
    EXPECT_FALSE(rig.provider.port());
    EXPECT_EQ(rig.connectionEvents, 2);
    // Polling never began, and the command list below has no metadata request: the connect stops
    // at the missing first packet.
    EXPECT_EQ(rig.ticks.started(), 0u);
    EXPECT_EQ(rig.peer->commandBytes(),
              (std::vector<DeviceCommand>{kUsbProviderStart, kUsbProviderStart}));
}

TEST(UsbProviderConnect, FailuresEndIdleWithOneErrorDialog) {
    struct Case {
        const char* what;
        // Applied to a rig that is ready but not yet connecting, so one function can spoil the
        // device or the list of ports.
        std::function<void(UsbRig&)> spoil;
        SimulatedDevicePeer::Profile profile;
        const char* dialog;  // the start of the dialog's text
    };
    const std::vector<Case> cases = {
        {"port held by another program", [](UsbRig& r) { r.peer->setRefusesOpen(true); },
         SimulatedDevicePeer::plate(),
         "Failed to connect to device Opening /dev/ttyUSB0 failed: access denied"},
        {"port gone since the scan", [](UsbRig& r) { r.ports.removePort(kUsbProviderPortName); },
         SimulatedDevicePeer::plate(),
         "Failed to connect to device Finding the serial port /dev/ttyUSB0 failed: device "
         "disconnected"},
        {"no metadata",
         [](UsbRig& r) { r.peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, {}); },
         SimulatedDevicePeer::plate(),
         "Failed to connect to device Exception: Failed to fetch metadata"},
        {"short metadata",
         [](UsbRig& r) {
             // Four bytes are an answer, but too short a one. It must be told apart from no
             // answer, which gives the dialog of the case before.
             r.peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, {1, 4, 2, 0});
         },
         SimulatedDevicePeer::plate(),
         "Failed to connect to device Exception: Invalid metadata response"},
        {"cable without firmware",
         [](UsbRig& r) { r.peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, {}); },
         SimulatedDevicePeer::cable(),
         "Failed to connect to device Failed to read firmware version from Tenvo device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsbRig rig(c.profile);
        // Taken before the spoiling: once the port is removed the scan would be empty and entry()
        // would throw instead of the connect failing.
        const AvailableUsbDevice entry = rig.entry();
        c.spoil(rig);
        const auto connect = rig.start(rig.provider.connect(entry));
        ASSERT_TRUE(rig.runUntil([&] { return connect->finished; }));
        EXPECT_FALSE(connect->failed());
        // Exactly one dialog: the clean-up after the failure must not add one of its own, such as
        // the one for a lost connection.
        ASSERT_EQ(rig.dialogs.errorDialogs().size(), 1);
        EXPECT_TRUE(rig.dialogs.errorDialogs()[0].startsWith(c.dialog))
            << rig.dialogs.errorDialogs()[0].toStdString();
        EXPECT_FALSE(rig.provider.isConnecting());
        EXPECT_FALSE(rig.provider.isConnected());
        EXPECT_FALSE(rig.provider.port());
        EXPECT_EQ(rig.provider.pollingManager(), nullptr);
        // The same two events as in a successful connect, so listeners hear of the end of a failed
        // one too.
        EXPECT_EQ(rig.connectionEvents, 2);
    }
}

TEST(UsbProviderConnect, GroinAndNordicWithoutAFirmwareAnswerConnectAsFirmwareZero) {
    for (const auto& profile : {SimulatedDevicePeer::groin(), SimulatedDevicePeer::nordic()}) {
        UsbRig rig(profile);
        // The same empty answer that makes a cable's connect fail. These two kinds accept it and
        // go on with version 0.0.0, which counts as valid.
        rig.peer->setReply(DeviceCommands::CMD_REQUEST_METADATA, {});
        rig.connect();
        EXPECT_EQ(rig.provider.connectedDevice()->firmwareVersion, DeviceFirmwareVersion(0, 0, 0));
        EXPECT_FALSE(rig.provider.connectedDevice()->firmwareVersion.isInvalid());
    }
}

TEST(UsbProviderConnect, AnEntryWithoutPortNameFailsToTheCaller) {
    UsbRig rig(SimulatedDevicePeer::plate());
    const AvailableUsbDevice entry("", "Stadex", "PL-1", DeviceType::plate);
    QSignalSpy changed(&rig.provider, &DeviceConnectionInterface::changed);
    const auto connect = rig.start(rig.provider.connect(entry));
    // Finished without a step of the clock, as the entry is refused before a port is looked for.
    ASSERT_TRUE(connect->finished);
    // Unlike a failure of the device or port, this one is thrown to the caller, and no dialog is
    // shown.
    EXPECT_TRUE(connect->failedWith<ArgumentError>());
    EXPECT_EQ(connect->errorText(),
              "No USB port name found AvailableUsbDevice(portName: , productName: Stadex, "
              "serialNumber: PL-1, deviceType: DeviceType.plate)");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(rig.provider.isConnecting());
    // Not even the disconnect that opens a connect has run, so an existing link would not be told
    // of a change.
    EXPECT_EQ(rig.connectionEvents, 0);
    EXPECT_TRUE(rig.dialogs.errorDialogs().isEmpty());
}

// --- the running link ---

TEST(UsbProviderLink, RateCommandsNeedAnOpenPortThatIsStillThere) {
    const SampleRate rate(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
    UsbRig rig(SimulatedDevicePeer::plate());

    // Nothing is connected yet, so there is no port to write to and the command fails without
    // waiting.
    auto sent = rig.start(rig.provider.sendSamplerateToDevice(rate));
    EXPECT_EQ(sent->errorText(), "USB port is not available or has become unresponsive");
    EXPECT_TRUE(sent->failedWith<DeviceError>());

    rig.connect();
    auto* port = dynamic_cast<test::SimulatedSerialPort*>(rig.provider.port().get());
    ASSERT_NE(port, nullptr);
    // A command has three bytes. With room for two the write is cut short, which must be an error
    // and not pass as sent.
    port->setAcceptsAtMost(2);
    sent = rig.start(rig.provider.sendSamplerateToDevice(rate));
    EXPECT_EQ(sent->errorText(),
              "Failed to send command to device: Exception: Failed to write complete command to "
              "USB port");
    // The limit is lifted again, so that the next failure comes from the missing port and not from
    // a short write.
    port->setAcceptsAtMost(std::nullopt);

    DebugLog::Capture log;
    // The provider still holds its open port. What must stop the command is that the system no
    // longer lists it.
    rig.ports.removePort(kUsbProviderPortName);
    sent = rig.start(rig.provider.sendSamplerateToDevice(rate));
    EXPECT_EQ(sent->errorText(), "USB port is not available or has become unresponsive");
    EXPECT_TRUE(log.contains("Port /dev/ttyUSB0 no longer available"));
    // The rate is recorded all the same.
    EXPECT_EQ(rig.provider.connectedDevice()->lastSentSampleRate(), rate);
}

TEST(UsbProviderLink, PausedPollingLeavesTheBytesWaitingUntilResumed) {
    UsbRig rig(SimulatedDevicePeer::plate());
    rig.connect();
    rig.provider.pauseDataPolling();
    EXPECT_EQ(rig.ticks.running(), 0u);
    // The rig goes on ticking, but no worker runs to pass the ticks on, so the plate's bytes
    // gather in the port.
    rig.run(50ms);
    EXPECT_GT(rig.peer->waiting(), 0u);
    EXPECT_TRUE(rig.provider.isConnected());
    ASSERT_TRUE(rig.provider.port());
    EXPECT_TRUE(rig.provider.port()->isOpen());

    rig.start(rig.provider.resumeDataPolling());
    EXPECT_EQ(rig.ticks.running(), 1u);
    // Ten steps hold exactly one tick, and that one read must empty the port, the bytes of the
    // pause included.
    rig.run(10ms);
    EXPECT_EQ(rig.peer->waiting(), 0u);
}

TEST(UsbProviderLink, DisconnectWithNothingConnectedStillTellsEveryone) {
    UsbRig rig(SimulatedDevicePeer::plate());
    QSignalSpy changed(&rig.provider, &DeviceConnectionInterface::changed);
    QSignalSpy loggingChanged(&rig.container, &ForceDataContainer::loggingChangedStream);
    rig.start(rig.provider.disconnect());
    EXPECT_EQ(rig.connectionEvents, 1);
    EXPECT_EQ(changed.count(), 1);
    // The container's logging event comes through the event queue, so it has to be delivered
    // before it can be counted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(loggingChanged.count(), 1);
}

// --- scanning ---

class UnlistableSystem final : public SerialPortEnumerator {
  public:
    std::vector<SerialPortInfo> listPorts() const override {
        // Fails in the listing itself, so a scan gets no ports at all and has to pass the error
        // on.
        throw SerialPortError(SerialPortError::Kind::other, "Listing serial ports failed");
    }
    std::unique_ptr<SerialPort> portByName(const std::string&) const override { return nullptr; }
};

TEST(UsbProviderScan, ListsOurDevicesExceptNewerCables) {
    test::ManualClock clock;
    ForceDataContainer container(clock);
    test::RecordingDialogHost dialogs;
    test::SimulatedSerialPortEnumerator ports;
    // Serial and description are optional, as a port may report neither; the cases below differ in
    // which of them is there.
    const auto port = [](std::string name, std::optional<std::string> serial,
                         std::optional<std::string> description = std::nullopt) {
        SerialPortInfo info;
        info.name = std::move(name);
        info.usbSerial = std::move(serial);
        info.description = std::move(description);
        return info;
    };
    ports.addPort(port("/dev/ttyUSB0", "PL-R010124-0001"));
    ports.addPort(port("/dev/ttyUSB1", "CABLE-R3B1-0125-0042"));
    ports.addPort(port("/dev/ttyUSB2", "CB-R020125-0001"));
    // Without a serial number the description decides: this port is offered as a cable whose
    // serial reads "?". The next one has neither and is left out.
    ports.addPort(port("/dev/ttyUSB3", std::nullopt, "Tenvo"));
    ports.addPort(port("/dev/ttyS0", std::nullopt));
    UsbProvider provider(container, dialogs, ports, clock);

    QSignalSpy changed(&provider, &DeviceConnectionInterface::changed);
    // The provider is passed as a parameter and not captured: the lambda is a temporary, and its
    // captures would be gone when the coroutine resumes after its first wait.
    test::TaskResult<bool> scan([](UsbProvider& p) -> QCoro::Task<bool> {
        co_await p.scanForPorts();
        co_return true;
    }(provider));
    EXPECT_TRUE(provider.isScanning());
    // The manual clock does not drive a scan, so this waits in real time, for at most ten seconds,
    // while the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.isDone(); }, 10'000));
    EXPECT_FALSE(provider.isScanning());
    EXPECT_EQ(provider.availablePorts(),
              (std::vector<AvailableUsbDevice>{
                  {"/dev/ttyUSB0", "Stadex", "PL-R010124-0001", DeviceType::plate},
                  {"/dev/ttyUSB2", "Tenvo", "CB-R020125-0001", DeviceType::cable},
                  {"/dev/ttyUSB3", "Tenvo", "?", DeviceType::cable}}));
    // Scanning on, the list cleared, the list stored, scanning off.
    EXPECT_EQ(changed.count(), 4);

    provider.clearAvailablePorts();
    EXPECT_TRUE(provider.availablePorts().empty());
}

TEST(UsbProviderScan, AFailedScanEndsScanningAndReachesTheCaller) {
    test::ManualClock clock;
    ForceDataContainer container(clock);
    test::RecordingDialogHost dialogs;
    UnlistableSystem ports;
    UsbProvider provider(container, dialogs, ports, clock);
    auto outcome = std::make_shared<test::TaskOutcome<std::monostate>>();
    QCoro::Task<> runner = test::awaitInto(provider.scanForPorts(), outcome);
    // The wait ends on a failure as well, since the outcome is marked finished whether the scan
    // returned or threw.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->finished; }, 10'000));
    EXPECT_EQ(outcome->errorText(), "Listing serial ports failed");
    // The flag must be taken back on the error path too, or the provider would look as if it were
    // scanning for good.
    EXPECT_FALSE(provider.isScanning());
}

}  // namespace
}  // namespace vg
