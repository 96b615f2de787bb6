#include "device/force_data_container.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/debug_log.h"
#include "core/errors.h"
#include "support/manual_clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;

constexpr SampleRate k988Hz{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::ADS1220};
constexpr SampleRate k960Hz{BaseRate::ADS1220_1000HZ_CS5530_960HZ, ADCType::CS5530};

std::shared_ptr<Device> cableDevice(std::optional<SampleRate> rate = k988Hz) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::cable;
    device->serialNumber = "CABLE-R6B1-0125-0001";
    if (rate)
        device->setLastSentSampleRate(*rate);
    return device;
}

std::shared_ptr<Device> plateDevice(bool secondPlate, bool simulated = false) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::plate;
    device->serialNumber = "PL-R010125-01";
    device->isSimulated = simulated;
    device->metaData = StadexMetaData({1, 6, 0}, secondPlate, ADCType::CS5530);
    device->setLastSentSampleRate(k960Hz);
    return device;
}

std::shared_ptr<Device> nordicDevice(const std::string& serial) {
    auto device = std::make_shared<Device>();
    device->deviceType = DeviceType::nordic;
    device->serialNumber = serial;
    device->setLastSentSampleRate(k988Hz);
    return device;
}

// Samples with the given mean total force and population variance (alternating mean ± sd).
std::vector<ForceSample> steadyForce(std::size_t count, double mean, double variance) {
    std::vector<ForceSample> samples;
    const double sd = std::sqrt(variance);
    for (std::size_t i = 0; i < count; ++i)
        samples.emplace_back(i % 2 == 0 ? mean + sd : mean - sd);
    return samples;
}

class ForceDataContainerTest : public testing::Test {
  protected:
    // Delivers the streams the container queued on the event loop.
    static void deliverQueued() { QCoreApplication::sendPostedEvents(); }

    void feed(const std::vector<ForceSample>& samples, const std::shared_ptr<Device>& device) {
        for (const ForceSample& s : samples)
            container.add(s, device);
    }

    test::ManualClock clock;
    ForceDataContainer container{clock};
};

TEST_F(ForceDataContainerTest, LoggedSamplesCarryContainerTimeStamps) {
    const auto device = cableDevice(k988Hz);
    container.add(ForceSample(1, std::nullopt, std::nullopt, 55.0), device);  // not logged
    clock.advance(1500ms);
    container.startLogging(device);
    EXPECT_TRUE(container.last10Samples().empty());  // the start resets the recent samples
    for (int i = 0; i < 2000; ++i) {
        container.add(ForceSample(i % 90, std::nullopt, std::nullopt, 1000.0 + 7 * i), device);
        if (i == 0)
            clock.advance(2s);  // the start time is that of the first logged sample
    }

    const auto& logged = container.loggedSamples();
    ASSERT_EQ(logged.size(), 2000u);
    EXPECT_EQ(*logged[0].sampleTimeSec(), 0.0);
    EXPECT_EQ(*logged[1].sampleTimeSec(), 1 / 988.4);
    EXPECT_NEAR(*logged[2].sampleTimeSec(), 2 / 988.4, 1e-15);
    EXPECT_NEAR(*logged[1999].sampleTimeSec(), 1999 / 988.4, 1e-11);
    EXPECT_EQ(*container.loggingStartTime(), QDateTime(QDate(2024, 5, 17), QTime(9, 30, 1, 500)));
    EXPECT_EQ(container.loggedDevice(), device);
    // The recent samples show the same stamps as the logged copies.
    EXPECT_EQ(container.last10Samples().back().sampleTimeSec(), logged.back().sampleTimeSec());
    EXPECT_TRUE(container.hasAnySample());
    EXPECT_FALSE(container.loadApplied());
    EXPECT_EQ(container.channelsInLoggedData(), 1);
    EXPECT_FALSE(container.hasLoggedCopData());
}

// The connected device outlives the recording and is asked for other rates (choosing centre
// of pressure asks a plate for 120 Hz): the stopped recording keeps the rate that timed it.
TEST_F(ForceDataContainerTest, AStoppedRecordingKeepsItsRateWhenTheDeviceGetsAnother) {
    const auto device = plateDevice(false);
    container.startLogging(device);
    feed(steadyForce(960, 700.0, 4.0), device);
    container.stopLogging();
    device->setLastSentSampleRate(
        SampleRate(BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530));

    ASSERT_NE(container.loggedDevice(), nullptr);
    EXPECT_EQ(container.loggedDevice()->lastSentSampleRate().actualFs(), 960.0);
    EXPECT_EQ(container.loggedDevice()->serialNumber, device->serialNumber);
    // The next recording is timed at the rate the device has now.
    container.startLogging(device);
    EXPECT_EQ(container.loggedDevice()->lastSentSampleRate().actualFs(), 120.0);
}

TEST_F(ForceDataContainerTest, RecordingStopsByItselfAfter300Seconds) {
    const auto device =
        cableDevice(SampleRate(BaseRate::ADS1220_20HZ_CS5530_30HZ, ADCType::ADS1220));
    container.startLogging(device);
    deliverQueued();
    QSignalSpy loggingChanged(&container, &ForceDataContainer::loggingChangedStream);
    QSignalSpy limitReached(&container, &ForceDataContainer::recordingLimitReached);
    for (int i = 0; i < 7000; ++i)
        container.add(ForceSample(500), device);

    EXPECT_FALSE(container.isLogging());
    const auto& logged = container.loggedSamples();
    ASSERT_GE(logged.size(), 2u);
    EXPECT_GT(*logged.back().sampleTimeSec(), 300.0);  // the sample past the limit is kept
    EXPECT_LE(*logged[logged.size() - 2].sampleTimeSec(), 300.0);
    EXPECT_NEAR(static_cast<double>(logged.size()), 6001, 1);
    EXPECT_EQ(container.downsampledLoggedSamples().size(), 1000u);
    EXPECT_EQ(container.last10Samples().size(), 10u);  // later samples still reach the tare
    EXPECT_TRUE(container.loadApplied());

    EXPECT_EQ(loggingChanged.count(), 0);  // delivered later, never from inside add
    EXPECT_EQ(limitReached.count(), 0);
    deliverQueued();
    ASSERT_EQ(loggingChanged.count(), 1);
    EXPECT_EQ(loggingChanged[0][0].toBool(), false);
    // The reason is told once; a stop for any other reason tells none.
    EXPECT_EQ(limitReached.count(), 1);
    container.startLogging(device);
    container.stopLogging();
    deliverQueued();
    EXPECT_EQ(limitReached.count(), 1);
}

// The room of a whole recording is in memory once Start returns: the sample path takes no page
// fault while the recording runs.
TEST_F(ForceDataContainerTest, StartingARecordingBringsItsWholeRoomIntoMemory) {
    container.startLogging(plateDevice(true));
    const auto& logged = container.loggedSamples();
    ASSERT_GE(logged.capacity(), 288'002u);  // 300 s at 960 Hz
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(logged.data());
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + logged.capacity() * sizeof(ForceSample)) & ~(page - 1);
    std::vector<unsigned char> resident((to - from) / page);
    ASSERT_EQ(mincore(reinterpret_cast<void*>(from), to - from, resident.data()), 0);
    EXPECT_EQ(std::ranges::count_if(resident, [](unsigned char r) { return (r & 1) == 0; }), 0);
}

TEST_F(ForceDataContainerTest, ListenersHearOfThePlotAtMostEvery30MsOfSamples) {
    const auto device = cableDevice(k988Hz);
    container.add(ForceSample(0), device);
    container.startLogging(device);
    deliverQueued();
    QSignalSpy changed(&container, &ForceDataContainer::changed);
    QSignalSpy perSample(&container, &ForceDataContainer::last10SamplesUpdated);

    for (int i = 0; i < 989; ++i)  // one second at 988.4 Hz
        container.add(ForceSample(700 + i % 5), device);

    // A point per 30 samples (30 / 988.4 s ≥ 0.03 s) and one at the start.
    EXPECT_EQ(changed.count(), 33);
    EXPECT_EQ(container.plotSamples().size(), 33u);
    EXPECT_TRUE(container.plotHasLoad());
    EXPECT_EQ(perSample.count(), 0);
    deliverQueued();
    EXPECT_EQ(perSample.count(), 989);
}

// Every listener reads only the newest samples: the samples of one delivery (a USB poll, a
// Bluetooth notification, a playback pass) raise one event and at most one change, however
// many there are.
TEST_F(ForceDataContainerTest, ADeliveryOfSamplesNotifiesOnce) {
    const auto device = cableDevice(k988Hz);
    container.startLogging(device);
    deliverQueued();
    QSignalSpy changed(&container, &ForceDataContainer::changed);
    QSignalSpy updated(&container, &ForceDataContainer::last10SamplesUpdated);

    std::vector<ForceSample> delivery;
    for (int i = 0; i < 100; ++i)
        delivery.emplace_back(700 + i % 5);
    for (int pass = 0; pass < 10; ++pass)  // about one second at 988.4 Hz
        container.addBatch(delivery, device);

    // The same store as one sample at a time: a plot point per 30 samples.
    EXPECT_EQ(container.loggedSamples().size(), 1000u);
    EXPECT_EQ(container.plotSamples().size(), 34u);
    EXPECT_EQ(container.last10Samples().size(), 10u);
    EXPECT_EQ(changed.count(), 10);  // each delivery gained plot points
    EXPECT_EQ(updated.count(), 0);
    deliverQueued();
    EXPECT_EQ(updated.count(), 10);

    // A new device object and plot points in one delivery: still one change.
    changed.clear();
    container.addBatch(delivery, cableDevice(k988Hz));
    EXPECT_EQ(changed.count(), 1);
    // An empty delivery says nothing; neither does one whose every sample failed.
    updated.clear();
    container.addBatch({}, device);
    container.addBatch(delivery, nullptr);
    deliverQueued();
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(ForceDataContainerTest, ASampleThatFailsLeavesTheRestOfItsDelivery) {
    const auto unrated = cableDevice(std::nullopt);
    container.startLogging(cableDevice());
    QSignalSpy failed(&container, &ForceDataContainer::addFailed);
    const std::vector<ForceSample> delivery(5, ForceSample(3));
    container.addBatch(delivery, unrated);
    EXPECT_FALSE(container.isLogging());
    EXPECT_EQ(container.last10Samples().size(), 5u);
    deliverQueued();
    EXPECT_EQ(failed.count(), 1);
}

TEST_F(ForceDataContainerTest, ANewDeviceObjectNotifiesOnce) {
    const auto first = cableDevice();
    QSignalSpy changed(&container, &ForceDataContainer::changed);
    container.add(ForceSample(1), first);
    container.add(ForceSample(1), first);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(container.lastSampleDevice(), first);

    const auto reconnected = cableDevice();  // same serial, new object
    container.add(ForceSample(1), reconnected);
    container.add(ForceSample(1), reconnected);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(container.lastSampleDevice(), reconnected);
}

TEST_F(ForceDataContainerTest, StreamsArriveInOrderAfterTheCall) {
    QStringList heard;
    QObject::connect(&container, &ForceDataContainer::containerWasResetStream,
                     [&] { heard << "reset"; });
    QObject::connect(&container, &ForceDataContainer::loggingChangedStream,
                     [&](bool on) { heard << (on ? "logging on" : "logging off"); });
    QObject::connect(&container, &ForceDataContainer::last10SamplesUpdated,
                     [&] { heard << "sample"; });

    const auto device = cableDevice();
    container.startLogging(device);
    container.add(ForceSample(1), device);
    container.add(ForceSample(2), device);
    container.stopLogging();
    container.add(ForceSample(3), device);
    EXPECT_TRUE(heard.isEmpty());
    deliverQueued();
    EXPECT_EQ(heard,
              (QStringList{"reset", "logging on", "sample", "sample", "logging off", "sample"}));
}

TEST_F(ForceDataContainerTest, ClearingKeepsOffsetsAndTheLoggingFlag) {
    const auto device = cableDevice();
    feed(steadyForce(10, 50, 0), device);
    container.tare();
    container.startLogging(device);
    feed(steadyForce(20, 150, 0), device);
    ASSERT_TRUE(container.markSavedToCloud(container.recordingNumber()));
    deliverQueued();
    QSignalSpy reset(&container, &ForceDataContainer::containerWasResetStream);

    container.clearLoggedData();
    EXPECT_TRUE(container.isLogging());
    EXPECT_EQ(container.offsetCha1(), 50.0);
    EXPECT_TRUE(container.loggedSamples().empty());
    EXPECT_TRUE(container.plotSamples().empty());
    EXPECT_FALSE(container.loggingStartTime());
    EXPECT_FALSE(container.hasAnySample());
    EXPECT_FALSE(container.savedToCloud());
    EXPECT_FALSE(container.loadApplied());
    EXPECT_FALSE(container.plotHasLoad());
    EXPECT_EQ(container.last10Samples().size(), 10u);  // only reset() empties these
    deliverQueued();
    EXPECT_EQ(reset.count(), 1);

    container.add(ForceSample(80), device);  // the recording starts over at time 0
    EXPECT_EQ(container.loggedSamples().front().sampleTimeSec(), 0.0);

    container.reset();
    EXPECT_TRUE(container.last10Samples().empty());
    EXPECT_TRUE(container.last100Samples().empty());
}

// Whatever remembers a recording names it by its number: each way of replacing or discarding
// the logged data gives a new one, and nothing else does.
TEST_F(ForceDataContainerTest, EveryNewRecordingHasANumberOfItsOwn) {
    const auto device = cableDevice();
    std::vector<std::uint64_t> seen{container.recordingNumber()};
    const auto expectNew = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), container.recordingNumber()), 0);
        seen.push_back(container.recordingNumber());
    };
    container.startLogging(device);
    expectNew("start");
    const std::uint64_t recording = container.recordingNumber();
    feed(steadyForce(20, 150, 0), device);
    container.stopLogging();
    container.tare();
    container.markSavedToCloud(recording);
    EXPECT_EQ(container.recordingNumber(), recording) << "samples, stop, tare and the saved mark";
    container.startLogging(device);
    expectNew("start again");
    container.clearLoggedData();
    expectNew("clear");
    container.reset();
    expectNew("reset");
}

TEST_F(ForceDataContainerTest, TareTakesTheMeanRawValues) {
    const auto device = plateDevice(true);
    for (int i = 0; i < 10; ++i)
        container.add(ForceSample(300 + i % 2, 40, LoadCells{1, 2, 3, 4, 5, 6, 7, 8}), device);
    container.tare();
    EXPECT_DOUBLE_EQ(container.offsetCha1(), 300.5);
    EXPECT_DOUBLE_EQ(container.offsetCha2(), 40);
    EXPECT_EQ(container.loadCellOffsets(), (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8}));

    container.add(ForceSample(300.5, 41, LoadCells{1, 2, 3, 4, 5, 6, 7, 9}), device);
    const ForceSample& stored = container.last10Samples().back();
    EXPECT_EQ(stored.forceChan1(), ForceValue(0));
    EXPECT_EQ(stored.forceChan2(), ForceValue(1));
    EXPECT_EQ(*stored.loadCellValues(), (LoadCells{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(ForceDataContainerTest, TareOfFourCellsClearsTheSecondPlatesOffsets) {
    const auto device = plateDevice(true);
    feed({ForceSample(10, std::nullopt, LoadCells{1, 2, 3, 4, 5, 6, 7, 8})}, device);
    container.tare();
    ASSERT_EQ(container.loadCellOffsets()[7], 8);
    // Samples without cells do not count; cells only some samples have average over all
    // samples that carry cells.
    container.tareResetAtZero();
    container.reset();
    feed({ForceSample(10, std::nullopt, LoadCells{2, 2, 2, 2}), ForceSample(10),
          ForceSample(10, std::nullopt, LoadCells{4, 4, 4, 4, 4})},
         device);
    container.tare();
    EXPECT_EQ(container.loadCellOffsets(), (std::array<double, 8>{3, 3, 3, 3, 2, 0, 0, 0}));
}

TEST_F(ForceDataContainerTest, RepeatedTareStaysRight) {
    const auto device = cableDevice();
    feed(steadyForce(10, 200, 0), device);
    container.tare();
    container.tare();  // before any new sample: still the raw mean, not twice it
    EXPECT_DOUBLE_EQ(container.offsetCha1(), 200);
    EXPECT_DOUBLE_EQ(container.last10Samples().back().forceChan1().newtons(), 0);
    EXPECT_FALSE(container.tareNeededNow());

    container.tareResetAtZero();
    EXPECT_DOUBLE_EQ(container.last10Samples().back().forceChan1().newtons(), 200);
    container.tare();
    EXPECT_DOUBLE_EQ(container.offsetCha1(), 200);
}

TEST_F(ForceDataContainerTest, TareWithoutSamplesKeepsTheOffsets) {
    const auto device = cableDevice();
    feed(steadyForce(10, 30, 0), device);
    container.tare();
    container.reset();
    DebugLog::Capture log;
    container.tare();
    EXPECT_EQ(container.offsetCha1(), 30);
    EXPECT_TRUE(log.contains("no samples"));
    EXPECT_TRUE(log.contains("no load-cell data"));
}

TEST_F(ForceDataContainerTest, TareNeededWaitsForFreshSamples) {
    const auto device = nordicDevice("NO-R010125-0001");
    EXPECT_FALSE(container.tareNeededNow());  // nothing to judge

    auto check = container.tareNeeded();
    EXPECT_FALSE(check.isReady());
    feed(std::vector<ForceSample>(10, ForceSample(0, 1.0)), device);  // 1 N ≈ 0.102 kg
    clock.advance(99ms);
    EXPECT_FALSE(check.isReady());
    clock.advance(1ms);
    ASSERT_TRUE(check.isReady());
    EXPECT_TRUE(QCoro::waitFor(check));

    feed(std::vector<ForceSample>(10, ForceSample(0.9, 0.0)), device);  // 0.092 kg
    EXPECT_FALSE(container.tareNeededNow());
    feed(std::vector<ForceSample>(10, ForceSample(-1.0)), device);
    EXPECT_TRUE(container.tareNeededNow());
}

TEST_F(ForceDataContainerTest, ForceStability) {
    const auto device = cableDevice();
    EXPECT_FALSE(container.isForceStable().stable);
    EXPECT_EQ(container.isForceStable().meanNewtons, 0.0);

    struct Case {
        std::size_t count;
        double mean;
        double variance;
        bool stable;
    };
    const Case cases[] = {
        {60, 40, 3, false},     // light load: the variance may be at most 2
        {60, 40, 2, true},      //
        {60, 800, 3.9, true},   // heavy load: at most 4 (and a CV below 5 %)
        {60, 800, 4.1, false},  //
        {10, 50, 3.9, true},    // 50 N counts as heavy
        {20, -700, 1, true},    // the mean is reported with its sign
    };
    for (const Case& c : cases) {
        container.reset();
        feed(steadyForce(c.count, c.mean, c.variance), device);
        const ForceStability result = container.isForceStable();
        EXPECT_EQ(result.stable, c.stable) << c.mean << " " << c.variance;
        EXPECT_NEAR(result.meanNewtons, c.mean, 1e-9) << c.mean << " " << c.variance;
    }

    // Below 50 samples only the newest 10 count; from 50 on the newest 100.
    container.reset();
    feed(steadyForce(39, 500, 400), device);
    feed(steadyForce(10, 500, 0), device);
    EXPECT_TRUE(container.isForceStable().stable);
    container.add(ForceSample(500), device);  // the 50th sample brings the noise back in
    EXPECT_FALSE(container.isForceStable().stable);
}

TEST_F(ForceDataContainerTest, ForceStabilityIsLoggedWhenItsAnswerChanges) {
    const auto device = cableDevice();
    DebugLog::Capture log;
    const auto stabilityLines = [&log] {
        int count = 0;
        for (const std::string& line : log.lines())
            count += line.find("Force stability") != std::string::npos ? 1 : 0;
        return count;
    };
    EXPECT_FALSE(container.isForceStable().stable);  // nothing to judge: no line
    EXPECT_EQ(stabilityLines(), 0);
    feed(steadyForce(20, 700, 0), device);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(container.isForceStable().stable);
    EXPECT_EQ(stabilityLines(), 1);
    feed(steadyForce(10, 700, 100), device);
    EXPECT_FALSE(container.isForceStable().stable);
    EXPECT_FALSE(container.isForceStable().stable);
    EXPECT_EQ(stabilityLines(), 2);
    EXPECT_TRUE(log.contains("unstable"));
}

TEST_F(ForceDataContainerTest, EstimatedSampleRate) {
    struct Case {
        SampleRate rate;
        std::optional<double> estimate;
    };
    const Case cases[] = {
        {k988Hz, 1000.0},
        {k960Hz, 960.0},
        {{BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530}, 120.0},
        {{BaseRate::ADS1220_50HZ_CS5530_60HZ, ADCType::ADS1220}, 88.8},
        {{BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::ADS1220}, 173.1},
        {{BaseRate::ADS1220_20HZ_CS5530_30HZ, ADCType::CS5530}, 30.0},
    };
    for (const Case& c : cases) {
        const auto device = cableDevice(c.rate);
        container.startLogging(device);
        feed(steadyForce(9, 0, 0), device);
        EXPECT_FALSE(container.getEstimatedSampleRate());
        feed(steadyForce(300, 0, 0), device);
        EXPECT_EQ(container.getEstimatedSampleRate(), c.estimate) << c.rate.toString();
    }
}

// The rate stated for a recording is the one its device recorded at; the round figure of the
// estimate would call a 960-Hz recording 1000 Hz.
// The saved mark belongs to the recording that was uploaded: once another recording took its
// place, the late mark of the first changes nothing.
TEST_F(ForceDataContainerTest, TheSavedMarkOfAReplacedRecordingMarksNothing) {
    const auto device = cableDevice();
    container.startLogging(device);
    feed(steadyForce(20, 150, 0), device);
    const std::uint64_t first = container.recordingNumber();
    container.stopLogging();
    container.startLogging(device);
    feed(steadyForce(20, 150, 0), device);
    ASSERT_NE(container.recordingNumber(), first);
    QSignalSpy changes(&container, &ForceDataContainer::changed);
    EXPECT_FALSE(container.markSavedToCloud(first));
    EXPECT_FALSE(container.savedToCloud());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(container.markSavedToCloud(container.recordingNumber()));
    EXPECT_TRUE(container.savedToCloud());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ForceDataContainerTest, RecordingSampleRateIsTheDevicesActualRate) {
    struct Case {
        SampleRate rate;
        double stated;
    };
    const Case cases[] = {
        {k960Hz, 960.0},
        {k988Hz, 988.4},
        {{BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530}, 120.0},
        {{BaseRate::ADS1220_50HZ_CS5530_60HZ, ADCType::ADS1220}, 88.77},
        {{BaseRate::ADS1220_20HZ_CS5530_30HZ, ADCType::CS5530}, 30.0},
    };
    for (const Case& c : cases) {
        const auto device = cableDevice(c.rate);
        container.startLogging(device);
        feed(steadyForce(9, 0, 0), device);
        EXPECT_FALSE(container.recordingSampleRate()) << "under ten samples";
        feed(steadyForce(20, 0, 0), device);
        ASSERT_TRUE(container.recordingSampleRate());
        EXPECT_NEAR(*container.recordingSampleRate(), c.stated, 0.05) << c.rate.toString();
        // The rate sent to the device after the stop belongs to the next recording.
        container.stopLogging();
        device->setLastSentSampleRate({BaseRate::ADS1220_150HZ_CS5530_120HZ, ADCType::CS5530});
        EXPECT_NEAR(*container.recordingSampleRate(), c.stated, 0.05) << c.rate.toString();
        // The time column steps by the same rate.
        const auto& logged = container.loggedSamples();
        EXPECT_NEAR(*logged[1].sampleTimeSec() - *logged[0].sampleTimeSec(), 1.0 / c.stated, 1e-6);
    }
}

TEST(ForceDataContainerRates, EstimatesSnapToTheDevicesRatesWithinFivePercent) {
    const std::pair<double, double> cases[] = {
        {960.4, 960.0}, {988.4, 1000.0}, {470.0, 480.0}, {236.0, 240.0}, {245.0, 240.0},
        {246.0, 250.0}, {118.0, 120.0},  {88.77, 88.8},  {700.0, 700.0}, {1040.0, 1000.0},
    };
    for (const auto& [estimate, snapped] : cases)
        EXPECT_EQ(ForceDataContainer::snappedSampleRate(estimate), snapped) << estimate;
}

TEST_F(ForceDataContainerTest, SecondPlateWithoutChannel2StopsTheRecording) {
    const auto device = plateDevice(true);
    container.startLogging(device);
    QSignalSpy lost(&container, &ForceDataContainer::rightPlateDisconnected);
    DebugLog::Capture log;
    for (int i = 0; i < 5; ++i)
        container.add(ForceSample(300, 300.0 + i), device);
    container.add(ForceSample(600), device);
    container.add(ForceSample(600), device);

    EXPECT_FALSE(container.isLogging());
    EXPECT_EQ(container.loggedSamples().size(), 6u);
    EXPECT_TRUE(log.contains("PL-R010125-01"));
    EXPECT_EQ(lost.count(), 0);
    deliverQueued();
    EXPECT_EQ(lost.count(), 1);
    EXPECT_STREQ(ForceDataContainer::rightPlateDisconnectedTitle, "Right plate disconnected");
}

TEST_F(ForceDataContainerTest, AFrozenSecondPlateStopsTheRecordingAfter1000Samples) {
    const auto device = plateDevice(true);
    container.startLogging(device);
    // Channel 2 repeats with a period of nine: every sample equals the oldest of the last
    // ten from the tenth sample on.
    for (int i = 0; i < 2000 && container.isLogging(); ++i)
        container.add(ForceSample(300, 300.0 + i % 9), device);
    EXPECT_EQ(container.loggedSamples().size(), 1009u);
    EXPECT_EQ(container.cha2UnchangedCount(), 1000);
}

TEST_F(ForceDataContainerTest, OnlyARealDualPlateIsWatched) {
    for (const auto& device : {plateDevice(true, /*simulated=*/true), plateDevice(false)}) {
        container.startLogging(device);
        for (int i = 0; i < 1500; ++i)
            container.add(ForceSample(300, 300), device);
        container.add(ForceSample(300), device);
        EXPECT_TRUE(container.isLogging());
        EXPECT_EQ(container.cha2UnchangedCount(), 0);
    }
    // A live second plate keeps changing.
    const auto device = plateDevice(true);
    container.startLogging(device);
    for (int i = 0; i < 1500; ++i)
        container.add(ForceSample(300, 300.0 + i % 11), device);
    EXPECT_TRUE(container.isLogging());
}

TEST_F(ForceDataContainerTest, EarlyHarnexUnitsHaveChannel2Inverted) {
    const std::pair<const char*, double> cases[] = {
        {"NORDIC01", -50}, {"NORDIC07", -50}, {"NORDIC08", 50},
        {"NORDIC1", 50},   {"NORDIC010", 50}, {"nordic01", 50},
    };
    for (const auto& [serial, expected] : cases) {
        container.add(ForceSample(10, 50), nordicDevice(serial));
        EXPECT_EQ(container.last10Samples().back().forceChan2(), ForceValue(expected)) << serial;
    }
}

TEST_F(ForceDataContainerTest, LoggedLoadCellsAndChannels) {
    const auto device = plateDevice(true);
    container.startLogging(device);
    container.add(ForceSample(60, 50, LoadCells{15, 15, 15, 15, 10, 10, 10, 20}), device);
    EXPECT_EQ(container.channelsInLoggedData(), 2);
    EXPECT_TRUE(container.hasLoggedCopData());
    EXPECT_TRUE(container.loadApplied());  // 110 N in total
}

TEST_F(ForceDataContainerTest, StartingNeedsARate) {
    const auto device = cableDevice(std::nullopt);
    container.add(ForceSample(5), device);
    EXPECT_THROW(container.startLogging(device), StateError);
    EXPECT_THROW(container.startLogging(nullptr), ArgumentError);
    EXPECT_FALSE(container.isLogging());
    EXPECT_EQ(container.last10Samples().size(), 1u);  // nothing was reset
}

TEST_F(ForceDataContainerTest, ASampleThatCannotBeTimedEndsTheRecordingWithoutThrowing) {
    const auto device = cableDevice();
    container.startLogging(device);
    container.add(ForceSample(5), device);
    QSignalSpy failed(&container, &ForceDataContainer::addFailed);
    DebugLog::Capture log;

    const auto unrated = cableDevice(std::nullopt);
    container.add(ForceSample(6), unrated);
    container.add(ForceSample(7), unrated);
    container.add(ForceSample(8), nullptr);

    EXPECT_FALSE(container.isLogging());
    EXPECT_EQ(container.loggedSamples().size(), 1u);  // what was logged is kept
    EXPECT_EQ(container.last10Samples().size(), 3u);
    EXPECT_TRUE(log.contains("cannot be timed"));
    deliverQueued();
    ASSERT_EQ(failed.count(), 2);  // the timing failure and the sample without a device
    EXPECT_TRUE(failed[0][0].toString().contains("CABLE-R6B1-0125-0001"));
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

TEST_F(ForceDataContainerTest, CsvBytesOfTheRecordingAndItsDevice) {
    // Nothing was ever recorded: there is no device whose channels name the columns.
    EXPECT_THROW(container.toUint8ListForCsv(), StateError);
    EXPECT_EQ(container.toUint8ListForCopCsv(RawDataTimestampFormat::none),
              QByteArray("fp1_bl,fp1_br,fp1_fr,fp1_fl,fp2_bl,fp2_br,fp2_fr,fp2_fl\n"));

    const auto device = plateDevice(true);
    container.startLogging(device);
    container.add(ForceSample(100.0, 50.0, LoadCells{1, 2, 3, 4, 5, 6, 7, 8}), device);
    container.add(ForceSample(101.0, 51.0, LoadCells{1, 2, 3, 4}), device);
    container.stopLogging();

    const QString startUtc = container.loggingStartTime()->toUTC().toString(Qt::ISODateWithMs);
    const QByteArray csv = container.toUint8ListForCsv(RawDataTimestampFormat::utc);
    EXPECT_TRUE(csv.startsWith("UTC,fp1,fp2\n" + startUtc.toLatin1() + ",100.0000,50.0000\n"))
        << csv.toStdString();
    EXPECT_EQ(container.toUint8ListForCsv(),
              QByteArray("fp1,fp2\n100.0000,50.0000\n101.0000,51.0000\n"));
    EXPECT_EQ(
        container.toUint8ListForCopCsv(RawDataTimestampFormat::milliseconds).split('\n').at(2),
        QByteArray("0.00104,1.0000,2.0000,3.0000,4.0000,0.0000,0.0000,0.0000,0.0000"));
}

}  // namespace
}  // namespace vg
