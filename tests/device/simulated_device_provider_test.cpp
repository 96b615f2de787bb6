/*
 * Checks what a connect, a rate change and a disconnect of a simulated device do to the connected
 * device, the sample container and the connectionChanged signal. Calling connect only begins the
 * connect; the tests advance the manual clock to finish it, and at 1 s the zero sample arrives,
 * the dialog closes and the signal is sent. The SimulatorTest fixture counts these signals over a
 * whole test. One test covers the picker's stored choices by themselves, and the last goes through
 * the facade of a DeviceLinkRig.
 */
#include "device/simulated_device_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "device/connection_picker_provider.h"
#include "support/device_link_rig.h"
#include "support/manual_clock.h"
#include "support/recording_connect_dialog.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

// Throws on an unknown name, so a misspelt device fails the test here instead of leaving it
// without a connection.
const AvailableSimulatedDevice& entryNamed(const std::string& name) {
    for (const auto& entry : SimulatedDeviceProvider::availableDevices()) {
        if (entry.name() == name)
            return entry;
    }
    throw std::invalid_argument(name);
}

// The simulator alone, over its own container.
class SimulatorTest : public testing::Test {
  protected:
    SimulatorTest() {
        QObject::connect(&simulator_, &DeviceConnectionInterface::connectionChanged,
                         [this] { ++connectionEvents_; });
    }
    // This body runs before the members are destroyed, so events still queued are delivered while
    // the simulator, the dialog and the container exist.
    ~SimulatorTest() override { QCoreApplication::sendPostedEvents(); }

    void connect(const std::string& name) {
        // The task is let go when this call returns, yet the connect goes on: the tests finish it
        // by advancing the clock.
        [[maybe_unused]] auto task = simulator_.connect(entryNamed(name));
    }

    // The order of these members matters. The container takes the clock, and the simulator takes
    // the container, the dialog and the clock, so it must come after them and is destroyed before
    // them.
    test::ManualClock clock_;
    ForceDataContainer container_{clock_};
    test::RecordingConnectDialog connectDialog_;
    SimulatedDeviceProvider simulator_{container_, connectDialog_, clock_};
    int connectionEvents_ = 0;
};

TEST_F(SimulatorTest, StadexReportsConnectedAtOnceAndDeliversOneZeroSampleAfterASecond) {
    connect("Stadex");
    EXPECT_TRUE(simulator_.isConnected());
    EXPECT_TRUE(simulator_.isConnecting());
    EXPECT_TRUE(container_.last10Samples().empty());
    EXPECT_EQ(connectionEvents_, 0);

    // One millisecond short of the connect time nothing has arrived, which pins the sample to
    // exactly 1000 ms.
    clock_.advance(999ms);
    EXPECT_TRUE(container_.last10Samples().empty());
    clock_.advance(1ms);
    ASSERT_EQ(container_.last10Samples().size(), 1u);
    const ForceSample& zero = container_.last10Samples().front();
    EXPECT_EQ(zero.forceChan1().newtons(), 0.0);
    ASSERT_TRUE(zero.forceChan2().has_value());
    EXPECT_EQ(zero.forceChan2()->newtons(), 0.0);
    EXPECT_FALSE(zero.loadCellValues().has_value());
    EXPECT_EQ(container_.lastSampleDevice(), simulator_.connectedDevice());
    EXPECT_FALSE(simulator_.isConnecting());
    EXPECT_EQ(connectionEvents_, 1);
    EXPECT_EQ(connectDialog_.closes, 1);
    // One zero sample: a centre-of-pressure start finds no tare needed.
    EXPECT_FALSE(container_.tareNeededNow());
}

TEST_F(SimulatorTest, EverySimulatedDeviceIsA960HzCs5530DeviceWithItsChannels) {
    struct Case {
        std::string name;
        DeviceType type;
        int channels;
        bool hasMetadata;
        DeviceFirmwareVersion firmware;
    };
    const Case cases[] = {
        {"Stadex", DeviceType::plate, 2, true, {1, 6, 0}},
        {"Stadex (single plate)", DeviceType::plate, 1, true, {1, 6, 0}},
        {"Adlox", DeviceType::groin, 2, false, {4, 0, 0}},
        {"Tenvo", DeviceType::cable, 1, false, {12, 0, 0}},
    };
    // A device added to the list fails here until it has a row in the table.
    ASSERT_EQ(SimulatedDeviceProvider::availableDevices().size(), std::size(cases));
    for (const Case& c : cases) {
        // There is no disconnect between the rounds, so a connect must also work while another
        // simulated device is connected.
        connect(c.name);
        clock_.advance(SimulatedDeviceProvider::connectTime);
        const auto device = simulator_.connectedDevice();
        ASSERT_NE(device, nullptr) << c.name;
        EXPECT_EQ(device->deviceType, c.type) << c.name;
        EXPECT_EQ(device->productName, c.name);
        EXPECT_TRUE(device->isSimulated) << c.name;
        EXPECT_FALSE(device->isBridge) << c.name;
        EXPECT_EQ(device->firmwareVersion, c.firmware) << c.name;
        EXPECT_EQ(device->channels(), c.channels) << c.name;
        EXPECT_EQ(device->metaData.has_value(), c.hasMetadata) << c.name;
        if (device->metaData) {
            EXPECT_EQ(device->metaData->adcType, ADCType::CS5530) << c.name;
        }
        EXPECT_EQ(device->lastSentSampleRate(),
                  SampleRate(BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530))
            << c.name;
        EXPECT_EQ(device->lastSentSampleRate().actualFs(), 960.0) << c.name;
    }
}

TEST_F(SimulatorTest, TheRateIsOnlyStoredAndOnlyWithADevice) {
    const SampleRate rate120(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530);
    [[maybe_unused]] auto nothing = simulator_.sendSamplerateToDevice(rate120);
    EXPECT_FALSE(simulator_.isConnected());

    connect("Stadex");
    clock_.advance(SimulatedDeviceProvider::connectTime);
    // This has to be a copy: it keeps the old state for the comparison after the rate has been
    // stored.
    const Device before = *simulator_.connectedDevice();
    [[maybe_unused]] auto sent = simulator_.sendSamplerateToDevice(rate120);
    const Device& after = *simulator_.connectedDevice();
    EXPECT_EQ(after.lastSentSampleRate(), rate120);
    EXPECT_EQ(after.metaData, before.metaData);
    EXPECT_EQ(after.serialNumber, before.serialNumber);
    // Storing a rate adds no sample; the one here is the zero sample of the connect.
    EXPECT_EQ(container_.last10Samples().size(), 1u);
}

TEST_F(SimulatorTest, ADisconnectDuringTheConnectLeavesNoDeviceAndNoLateSample) {
    connect("Stadex");
    clock_.advance(500ms);
    [[maybe_unused]] auto gone = simulator_.disconnect();
    EXPECT_FALSE(simulator_.isConnected());
    EXPECT_FALSE(simulator_.isConnecting());
    // This one signal comes from the disconnect. The count stays at 1 after the full second has
    // passed, so the abandoned connect sends none of its own.
    EXPECT_EQ(connectionEvents_, 1);

    clock_.advance(1s);
    EXPECT_FALSE(simulator_.isConnected());
    EXPECT_TRUE(container_.last10Samples().empty());
    EXPECT_EQ(connectionEvents_, 1);
    EXPECT_EQ(connectDialog_.closes, 0);
}

TEST_F(SimulatorTest, ADisconnectStopsLoggingAlsoWithoutADevice) {
    connect("Stadex");
    clock_.advance(SimulatedDeviceProvider::connectTime);
    container_.startLogging(simulator_.connectedDevice());
    container_.add(ForceSample(10.0, 10.0), simulator_.connectedDevice());
    [[maybe_unused]] auto first = simulator_.disconnect();
    EXPECT_FALSE(container_.isLogging());
    EXPECT_EQ(container_.loggedSamples().size(), 1u);

    // No device is connected any more, so logging starts again with the device the container
    // remembers.
    container_.startLogging(container_.loggedDevice());
    [[maybe_unused]] auto second = simulator_.disconnect();
    EXPECT_FALSE(container_.isLogging());
    // One signal for the connect and one for each disconnect, including the second, which had no
    // device to drop.
    EXPECT_EQ(connectionEvents_, 3);
}

TEST(ConnectionPickerProviderTest, AChoiceMadeWithoutNotifyIsStoredSilently) {
    ConnectionPickerProvider picker;
    QSignalSpy changes(&picker, &ConnectionPickerProvider::changed);
    const AvailableSimulatedDevice& tenvo = entryNamed("Tenvo");
    picker.setChosenSimDevice(tenvo, false);
    EXPECT_EQ(picker.chosenSimDevice(), tenvo);
    EXPECT_EQ(changes.count(), 0);

    const AvailableUsbDevice port("/dev/ttyUSB0", "Stadex", "PL-R010124-0001", DeviceType::plate);
    picker.setChosenUsbPort(port);
    picker.setChosenSimDevice(std::nullopt);
    picker.setChosenBleDevice(nullptr);
    EXPECT_EQ(picker.chosenUsbPort(), port);
    EXPECT_FALSE(picker.chosenSimDevice().has_value());
    // Three setters were called without the false flag. Setting a choice to none or to nullptr
    // signals as well.
    EXPECT_EQ(changes.count(), 3);
}

// --- through the facade ---

TEST(SimulatedDeviceThroughTheFacadeTest,
     AnotherSimulatedDeviceReplacesTheFirstWithoutADisconnect) {
    test::DeviceLinkRig rig;
    rig.connectSimulated("Stadex");
    EXPECT_EQ(rig.connectionEvents, 1);
    EXPECT_TRUE(rig.recordedChoice.picks.empty());  // jump suits a plate

    rig.connectSimulated("Adlox");
    // Replacing the device gives a single further signal; no separate one reports the loss of the
    // first.
    EXPECT_EQ(rig.connectionEvents, 2);
    EXPECT_EQ(rig.facade->connectedDevice()->deviceType, DeviceType::groin);
    EXPECT_EQ(rig.facade->connectionType(), ConnectionType::simulated);
    // A groin device offers the isometric analysis only.
    EXPECT_EQ(rig.recordedChoice.picks, std::vector<AnalysisType>{AnalysisType::isometric});
    EXPECT_EQ(rig.container.lastSampleDevice(), rig.facade->connectedDevice());
}

}  // namespace
}  // namespace vg
