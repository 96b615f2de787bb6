// The Bluetooth scanner against the simulated central on a manual clock.
#include "device/ble/ble_scanner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/debug_log.h"
#include "device/ble/ble_central_factory.h"
#include "device/ble/ble_connection_provider.h"
#include "device/ble/simulated_ble_central.h"
#include "device/device_errors.h"
#include "support/manual_clock.h"
#include "support/recording_connect_dialog.h"
#include "support/recording_crash_reports.h"
#include "support/recording_dialog_host.h"
#include "support/run_on_clock.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using Peripheral = SimulatedBlePeripheral;
using test::RecordingCrashReports;

// Runs the scanner against a simulated central whose time moves only when a test moves it. A test
// puts peripherals in range or makes the central misbehave, starts a scan, advances the clock so
// that advertisements arrive or time limits run out, and then reads the outcome from the scanner,
// the dialogs, the crash reports and the log. Starting a scan and receiving its results are
// separate steps: the task ends once the scan runs, and results need further clock time. Tests
// that need fresh reports or another central build their own objects instead.
class BleScannerTest : public testing::Test {
  protected:
    // The body runs while the members still exist, so a scan or wait left open by a test ends
    // here, and queued events are delivered before their receivers go.
    ~BleScannerTest() override {
        clock.advance(60s);
        QCoreApplication::sendPostedEvents();
    }

    // Puts a hub peripheral with changed names in range. The advertised and the platform name are
    // separate because the scanner judges scan results by the first and system devices by the
    // second. The data is keyed by manufacturer id; known makes the central list the peripheral
    // among its system devices.
    std::shared_ptr<Peripheral> inRange(const QString& advertised, const QString& platform,
                                        std::map<std::uint16_t, BleBytes> data = {},
                                        bool known = false) {
        Peripheral::Profile profile = Peripheral::hub();
        profile.advertisedName = advertised;
        profile.platformName = platform;
        // Counts up first, giving SIM:1, SIM:2 and so on, so that no two peripherals of a test
        // share an id.
        profile.remoteId = "SIM:" + QString::number(++peripherals_);
        auto peripheral = std::make_shared<Peripheral>(clock, profile);
        central.addPeripheral(peripheral, std::move(data), known);
        return peripheral;
    }

    // The outcome covers only the start of the scan, including the waits for the support check and
    // the adapter; the scan itself goes on after it.
    test::TaskOutcome<std::monostate> startScan() {
        return test::runOnClock(clock, scanner.startScan());
    }

    std::vector<QString> resultNames() const {
        std::vector<QString> names;
        for (const auto& result : scanner.scanResults())
            names.push_back(result.advertisedName);
        return names;
    }

    // Fills only the manufacturer data, which is all the scanner's static readers are tested on,
    // so no central or scan is involved.
    static BleScanResult resultWith(std::map<std::uint16_t, BleBytes> data) {
        BleScanResult result;
        result.manufacturerData = std::move(data);
        return result;
    }

    // The order of these members matters: the central takes the clock, and the scanner takes the
    // central, dialogs, reports and clock, so each must exist before its user and outlive it.
    test::ManualClock clock;
    SimulatedBleCentral central{clock};
    test::RecordingDialogHost dialogs;
    RecordingCrashReports reports;
    BleScanner scanner{central, dialogs, reports, clock};
    DebugLog::Capture log;

  private:
    int peripherals_ = 0;
};

TEST_F(BleScannerTest, KeepsOnlyTheHubAndTheCableDevice) {
    inRange("VG BLE", "VG BLE");
    inRange("Tenvo", "Tenvo");
    // Near misses: the advertised name must match exactly, so "VG BLE 2" is dropped, and "My
    // Tenvo" is dropped although its platform name is right.
    inRange("VG BLE 2", "VG BLE 2");
    inRange("My Tenvo", "Tenvo");
    inRange("Headphones", "Headphones");
    // A system device has no advertised name here and is chosen by its platform name, where "VG
    // BLE-1234" is accepted with its ending. The keyboard is known to the system too, but is left
    // out.
    auto paired = inRange("", "VG BLE-1234", {}, true);
    inRange("", "Keyboard", {}, true);

    const auto outcome = startScan();
    ASSERT_TRUE(outcome.finished);
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    EXPECT_TRUE(scanner.isScanning());
    EXPECT_TRUE(scanner.scanStarted());
    // Advertisements need clock time after the scan has started.
    clock.advance(1s);
    EXPECT_EQ(resultNames(), (std::vector<QString>{"VG BLE", "Tenvo"}));
    ASSERT_EQ(scanner.systemDevices().size(), 1u);
    EXPECT_EQ(scanner.systemDevices()[0], paired);
    EXPECT_TRUE(scanner.isSystemDevice(*paired));
    EXPECT_TRUE(log.contains("Found 1 system device(s): VG BLE-1234"));
    EXPECT_FALSE(scanner.scanError());

    // The scan ends by itself; its results stay.
    clock.advance(15s);
    EXPECT_FALSE(scanner.isScanning());
    EXPECT_EQ(scanner.scanResults().size(), 2u);

    // Opening the connect dialog empties the lists; the scan-started mark stays.
    scanner.clearScanList();
    EXPECT_TRUE(scanner.scanResults().empty());
    EXPECT_TRUE(scanner.systemDevices().empty());
    EXPECT_TRUE(scanner.scanStarted());
}

TEST_F(BleScannerTest, KindAndSerialOfTheDeviceBehindTheHub) {
    struct KindCase {
        std::map<std::uint16_t, BleBytes> data;
        std::optional<DeviceType> kind;
    };
    // The first byte under id 0xFFFF decides: 3 is a plate, 0 a groin device, and 9 a kind that is
    // not ours. Without such a byte, or with the data under another id, the kind is unknown, which
    // is a different answer from notOurDevice.
    for (const KindCase& c : std::vector<KindCase>{
             {{{0xFFFF, {3}}}, DeviceType::plate},
             {{{0xFFFF, {0, 'G'}}}, DeviceType::groin},
             {{{0xFFFF, {9}}}, DeviceType::notOurDevice},
             {{{0xFFFF, {}}}, std::nullopt},
             {{{0x004C, {3}}}, std::nullopt},
             {{}, std::nullopt},
         }) {
        EXPECT_EQ(BleScanner::getDeviceTypeFromScanResult(resultWith(c.data)), c.kind);
    }

    // The serial follows the kind byte, so a nine-character serial makes ten bytes of data.
    const auto withSerial = [](const std::string& serial) {
        BleBytes data{3};
        data.insert(data.end(), serial.begin(), serial.end());
        return resultWith({{0xFFFF, data}});
    };
    struct SerialCase {
        std::string bytes;
        std::optional<std::string> serial;
    };
    // Ten bytes are the least that give a serial. "PL-2400421" makes eleven, of which the nine
    // characters after the kind byte are kept. The last two are long enough but have the wrong
    // form: one lacks the dash in third place, the other has letters where digits belong.
    for (const SerialCase& c : std::vector<SerialCase>{
             {"PL-240042", "PL-240042"},
             {"PL-24004", std::nullopt},  // 9 bytes of data in all
             {"PL-2400421", "PL-240042"},
             {"PLATE0042", std::nullopt},
             {"PL-ABCDEF", std::nullopt},
         }) {
        EXPECT_EQ(BleScanner::getConnectedDeviceSerialFromScanResult(withSerial(c.bytes)), c.serial)
            << c.bytes;
    }
    EXPECT_EQ(BleScanner::getConnectedDeviceSerialFromScanResult(resultWith({})), std::nullopt);
}

TEST_F(BleScannerTest, NoAnswerToTheSupportCheckWithinFiveSeconds) {
    // An empty optional means that the central never answers, unlike false, which is an answer.
    central.setSupported(std::nullopt);
    const auto outcome = startScan();
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.errorText(), "Bluetooth not supported by this device");
    // The manual clock makes this exact, so a changed time limit shows up here.
    EXPECT_EQ(outcome.took, 5s);
    EXPECT_EQ(scanner.scanError(), "Bluetooth not supported by this device");
    ASSERT_EQ(dialogs.snackbars().size(), 1u);
    EXPECT_EQ(dialogs.snackbars()[0].title, "Error");
    EXPECT_EQ(dialogs.snackbars()[0].message, "Bluetooth not supported by this device");
    EXPECT_EQ(dialogs.snackbars()[0].color, snackbar_colors::red);
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(RecordingCrashReports::contextOf(reports.reports[0], "context"),
              "BLE start scan error");
    EXPECT_EQ(RecordingCrashReports::contextOf(reports.reports[0], "platform"), "windows");
    // The failure comes before the central is asked to scan.
    EXPECT_EQ(central.startScanCount(), 0);
}

TEST_F(BleScannerTest, UnsupportedAtOnce) {
    central.setSupported(false);
    const auto outcome = startScan();
    EXPECT_EQ(outcome.errorText(), "Bluetooth not supported by this device");
    // The text is the same as after the time-out; only the time taken shows that a plain no is not
    // waited on.
    EXPECT_EQ(outcome.took, 0ms);
    EXPECT_EQ(dialogs.snackbars().size(), 1u);
}

TEST_F(BleScannerTest, AdapterThatStaysOffForTenSeconds) {
    // A known device that would otherwise be listed, so the empty lists below show that the scan
    // stopped at the adapter wait.
    inRange("VG BLE", "VG BLE", {}, true);
    central.setAdapterState(BleAdapterState::off);
    EXPECT_EQ(scanner.adapterState(), BleAdapterState::off);
    const auto outcome = startScan();
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.errorText(),
              "Bluetooth adapter did not turn on within 10 seconds. Please check your Bluetooth "
              "settings.");
    // Callers can tell this failure by its type, not only by its text.
    EXPECT_TRUE(outcome.failedWith<TimeoutError>());
    EXPECT_EQ(outcome.took, 10s);
    EXPECT_TRUE(scanner.scanResults().empty());
    EXPECT_TRUE(scanner.systemDevices().empty());
    EXPECT_EQ(scanner.scanError(), outcome.errorText());
    // Unlike the failed support check, this one shows no snackbar; the text is left in
    // scanError().
    EXPECT_TRUE(dialogs.snackbars().empty());
}

TEST_F(BleScannerTest, AdapterThatTurnsOnInTime) {
    inRange("Tenvo", "Tenvo");
    central.setAdapterState(BleAdapterState::off);
    // Set before the scan starts, so it goes off while startScan() is waiting for the adapter.
    clock.callAfter(3s, nullptr, [this] { central.setAdapterState(BleAdapterState::on); });
    const auto outcome = startScan();
    ASSERT_FALSE(outcome.failed()) << outcome.errorText();
    // The wait ends as soon as the adapter is on, without using up the ten seconds.
    EXPECT_EQ(outcome.took, 3s);
    EXPECT_EQ(scanner.adapterState(), BleAdapterState::on);
    clock.advance(1s);
    EXPECT_EQ(resultNames(), std::vector<QString>{"Tenvo"});
}

TEST_F(BleScannerTest, FailuresAreKeptAndReported) {
    struct Case {
        std::function<void(SimulatedBleCentral&)> spoil;
        // The contexts of the expected reports, in order. A failing system device list is reported
        // twice, first by that step and then by the scan start it brings down; a refused scan is
        // reported once.
        std::vector<std::string> contexts;
    };
    const std::vector<Case> cases = {
        {[](SimulatedBleCentral& c) { c.setSystemDevicesFailure("system list failed"); },
         {"BLE system devices error", "BLE start scan error"}},
        {[](SimulatedBleCentral& c) { c.setStartScanFailure("scan refused"); },
         {"BLE start scan error"}},
    };
    for (const Case& c : cases) {
        // Each case has its own clock, central and reports, so the contexts collected below belong
        // to it alone. The dialogs are shared because they are not checked here.
        test::ManualClock caseClock;
        SimulatedBleCentral caseCentral(caseClock);
        RecordingCrashReports caseReports;
        BleScanner caseScanner(caseCentral, dialogs, caseReports, caseClock);
        c.spoil(caseCentral);
        const auto outcome = test::runOnClock(caseClock, caseScanner.startScan());
        EXPECT_TRUE(outcome.failed());
        EXPECT_EQ(caseScanner.scanError(), outcome.errorText());
        std::vector<std::string> contexts;
        for (const auto& report : caseReports.reports) {
            // Takes for granted that every report has a context entry.
            contexts.push_back(*RecordingCrashReports::contextOf(report, "context"));
            EXPECT_EQ(report.message, outcome.errorText());
        }
        EXPECT_EQ(contexts, c.contexts);
    }
}

TEST_F(BleScannerTest, ResultStreamErrorsAndStopFailuresAreNotPassedOn) {
    // The result stream can only break while a scan is listening to it.
    ASSERT_FALSE(startScan().failed());
    central.failScanResults("scan result stream broke");
    EXPECT_EQ(scanner.scanError(), "scan result stream broke");
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(RecordingCrashReports::contextOf(reports.reports[0], "context"),
              "BLE scan results stream error");

    central.setStopScanFailure("stop refused");
    // The central refuses to stop, but the caller's task must still end normally; the error is
    // only kept and reported.
    const auto stopped = test::runOnClock(clock, scanner.stopScan());
    EXPECT_FALSE(stopped.failed());
    EXPECT_EQ(scanner.scanError(), "stop refused");
    // The reports add up over the test, so the stop failure is the second one.
    ASSERT_EQ(reports.reports.size(), 2u);
    EXPECT_EQ(RecordingCrashReports::contextOf(reports.reports[1], "context"),
              "BLE stop scan error");

    // The next scan starts clean.
    central.setStopScanFailure(std::nullopt);
    ASSERT_FALSE(startScan().failed());
    // Starting again has cleared the "stop refused" kept from before.
    EXPECT_FALSE(scanner.scanError());
}

}  // namespace
}  // namespace vg

namespace vg {
namespace {

// The simulated central the application selects by its setting: the Bluetooth tab finds a
// cable device and a hub relaying a plate, and both connect.
TEST(SimulatedBleCentralForTheApplication, OffersACableAndAHubThatConnect) {
    DebugLog::Capture log;
    test::ManualClock clock;
    // Owned here and declared ahead of the scanner and the provider, which both work on it by
    // reference.
    const std::unique_ptr<BleCentral> central = makeBleCentral(BleCentralKind::simulated, clock);
    test::RecordingDialogHost dialogs;
    BleScanner scanner(*central, dialogs, CrashReportSink::none(), clock);
    ASSERT_FALSE(test::runOnClock(clock, scanner.startScan()).failed());
    clock.advance(1s);
    ASSERT_EQ(scanner.scanResults().size(), 2u);
    // Both names refer to entries of the scanner's list, so the list must not be emptied before
    // the loop below is done with them.
    const BleScanResult& cable = scanner.scanResults()[0];
    const BleScanResult& hub = scanner.scanResults()[1];
    EXPECT_EQ(cable.advertisedName, "Tenvo");
    EXPECT_EQ(hub.advertisedName, "VG BLE");
    EXPECT_EQ(BleScanner::getDeviceTypeFromScanResult(hub), DeviceType::plate);
    EXPECT_EQ(BleScanner::getConnectedDeviceSerialFromScanResult(hub), "PL-240042");
    EXPECT_EQ(BleScanner::getDeviceTypeFromScanResult(cable), std::nullopt);

    ForceDataContainer container(clock);
    {
        // The inner block ends the provider and its connect dialog first, while the scanner,
        // container, central and clock they use are still there.
        test::RecordingConnectDialog connectDialog;
        BleConnectionProvider provider(*central, scanner, container, dialogs, connectDialog,
                                       CrashReportSink::none(), clock);
        // One provider connects to both in turn, so the second round also shows that it can be
        // used again after a disconnect.
        for (const BleScanResult* result : {&cable, &hub}) {
            ASSERT_FALSE(test::runOnClock(clock, provider.connect(result->peripheral)).failed());
            EXPECT_TRUE(provider.isConnected()) << result->advertisedName.toStdString();
            // A failed connect would show up here rather than as a failed task.
            EXPECT_TRUE(dialogs.errorDialogs().isEmpty());
            { QCoro::Task<> ending = provider.disconnect(); }
            // The disconnect task was let go without waiting for it; this gives it time to finish
            // before the next connect.
            clock.advance(1s);
        }
        // Connecting stopped the scan.
        EXPECT_FALSE(scanner.isScanning());
        // The link empties the scanner's list for the connect dialog.
        provider.clearScanResults();
        EXPECT_TRUE(scanner.scanResults().empty());
    }
    // Lets waits that are still open run out while the scanner and central exist.
    clock.advance(60s);
    QCoreApplication::sendPostedEvents();
}

}  // namespace
}  // namespace vg
