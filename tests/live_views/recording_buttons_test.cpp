// The recording buttons of the live pages: the start/stop button's four states, the delete
// button with its confirmation, the view-results button's enabling, dispatch and navigation,
// and the overlay that dims a page a device cannot use.
#include <QLabel>
#include <QTest>

#include "live_view_test.h"
#include "live_views/analyse_now_btn.h"
#include "live_views/clear_raw_data_btn.h"
#include "live_views/disable_screen_overlay.h"
#include "live_views/jumps_live_widget.h"
#include "live_views/start_recording_btn.h"
#include "platform/recording_dialog_names.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using State = StartRecordingBtn::State;

// Varying forces of a person standing on both plates.
std::vector<ForceSample> standing(std::size_t count) {
    // The two plates repeat after 7 and 11 samples, so a pair of values comes back only after 77.
    // The total runs from 350 + 340 = 690 at the first sample to 356 + 350 = 706 at i = 76.
    std::vector<ForceSample> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.emplace_back(350.0 + static_cast<double>(i % 7),
                             340.0 + static_cast<double>(i % 11));
    return samples;
}

// The tests put one button or page into the window, change the device, the recording or the picked
// type through the rig, and read the widget again. worker_->recordings holds the jump analyses
// that were asked for, and the fixture's counters and lists stand for the dialogs and pages that
// would open.
class RecordingButtonsTest : public test::LiveViewTest {};

// Walks one button through its states in the order a user meets them: nothing connected, ready,
// recording, ready again with data, disconnected with data, and empty again. The state depends on
// both the device and the recorded samples.
TEST_F(RecordingButtonsTest, TheStartButtonHasFourStates) {
    auto* button = show(new StartRecordingBtn(services()));
    EXPECT_EQ(button->height(), 42);
    // No device, nothing recorded: a disabled start.
    EXPECT_EQ(button->state(), State::notReadyEmpty);
    EXPECT_EQ(button->text(), "Start recording");
    EXPECT_FALSE(button->isEnabled());

    const auto device = connectedPlate();
    EXPECT_EQ(button->state(), State::ready);
    EXPECT_EQ(button->text(), "Start recording");
    EXPECT_TRUE(button->isEnabled());

    startRecording(device);
    test::feed(rig_.container, device, standing(100));
    EXPECT_EQ(button->state(), State::recording);
    EXPECT_EQ(button->text(), "Stop recording");
    saveScreenshot(button->grab(), QStringLiteral("start_recording_btn_recording"));

    // The stop button stops the recording.
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_FALSE(rig_.container.isLogging());
    EXPECT_EQ(button->state(), State::ready);
    // The state is ready as before the recording, but the 100 kept samples turn "Start" into
    // "Restart".
    EXPECT_EQ(button->text(), "Restart recording");

    // Without a device the recorded data stays: the button offers the connect dialog.
    rig_.facade->disconnect();
    settle();
    EXPECT_EQ(button->state(), State::notReadyDataKept);
    EXPECT_EQ(button->text(), "Connect device");
    EXPECT_TRUE(button->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    // In this state the same click asks for a device instead of starting a recording.
    EXPECT_EQ(connectDialogs_, 1);
    saveScreenshot(button->grab(), QStringLiteral("start_recording_btn_connect"));

    // With the data gone and still no device, nothing is left to keep, so the button falls back to
    // the disabled start.
    rig_.container.clearLoggedData();
    settle();
    EXPECT_EQ(button->state(), State::notReadyEmpty);
}

TEST_F(RecordingButtonsTest, ADeviceStillConnectingIsNotReady) {
    auto* button = show(new StartRecordingBtn(services()));
    // This only begins the connection. It completes when the test clock has moved on by
    // connectTime, which leaves room to look at the button in between.
    rig_.facade->connectToSimDevice(SimulatedDeviceProvider::availableDevices().front());
    settle();
    ASSERT_TRUE(rig_.facade->isConnecting());
    EXPECT_EQ(button->state(), State::notReadyEmpty);
    rig_.advance(SimulatedDeviceProvider::connectTime);
    settle();
    EXPECT_EQ(button->state(), State::ready);
}

TEST_F(RecordingButtonsTest, AStartFailureShowsItsMessageWithoutTheExceptionPrefix) {
    // The prefix is cut only at the very start of the text. In the second case it stands after
    // "Bad state: ", so the message stays whole.
    EXPECT_EQ(StartRecordingBtn::snackbarText("Exception: Device not connected"),
              "Device not connected");
    EXPECT_EQ(StartRecordingBtn::snackbarText("Bad state: Exception: x"),
              "Bad state: Exception: x");

    auto* button = show(new StartRecordingBtn(services()));
    // Started with no device: the device link refuses.
    auto started = rig_.start(button->recordBtnClicked());
    // The handler was called directly because the button is disabled without a device and would
    // ignore a mouse click. The task has to finish before its message can be checked.
    ASSERT_TRUE(test::DeviceLinkRig::finishWithNetwork(*started));
    ASSERT_EQ(rig_.dialogs.overlayMessages().size(), 1u);
    EXPECT_EQ(rig_.dialogs.overlayMessages().front().message, "Device not connected");
    EXPECT_EQ(rig_.dialogs.overlayMessages().front().type, SnackbarType::error);
    // Reported with the button's tags.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig_.cloud.crashEvents().isEmpty(); }, 30'000));
    // The report arrives after the message, hence the wait above. The latest event is the one
    // read.
    const QJsonObject tags = rig_.cloud.crashEvents().last().toObject().value("tags").toObject();
    EXPECT_EQ(tags.value("button_action").toString(), "start_recording");
    EXPECT_EQ(tags.value("cop_mode").toString(), "false");
    EXPECT_EQ(tags.value("error_source").toString(), "start_recording_btn");

    // A start that fails once the button is gone (the bodyweight dialog of a pogo recording
    // on a plate behind the hub, cancelled) shows nothing.
    rig_.connectBluetooth(test::hubPlate());
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::pogo);
    auto late = rig_.start(button->recordBtnClicked());
    // The start runs up to the bodyweight dialog and waits there, so the button can be removed in
    // the middle of it.
    rig_.advance(700ms);
    ASSERT_EQ(rig_.dialogs.openDialogs(),
              QStringList{QString::fromLatin1(recording_dialogs::pogoBodyweightMeasurement)});
    // Deletes the button while its start is still waiting for the dialog; late keeps the task so
    // that it can be finished afterwards.
    page_.reset();
    rig_.dialogs.closeTopDialog();
    ASSERT_TRUE(test::DeviceLinkRig::finishWithNetwork(*late));
    // Still the one message from the first failure: the cancelled start added none.
    EXPECT_EQ(rig_.dialogs.overlayMessages().size(), 1u);
}

// The button shows only when there is recorded data and no recording is running, so it is checked
// before, during and after one.
TEST_F(RecordingButtonsTest, TheDeleteButtonAsksBeforeClearingAndHidesWhileRecording) {
    auto* button = showInside(new ClearRawDataBtn(services()));
    EXPECT_FALSE(button->isVisible());
    const auto device = connectedPlate();
    startRecording(device);
    test::feed(rig_.container, device, standing(100));
    EXPECT_FALSE(button->isVisible());
    stopRecording();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->size(), QSize(42, 42));
    saveScreenshot(button->grab(), QStringLiteral("clear_raw_data_btn"));

    // Cancelled: the data stays.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(rig_.dialogs.openDialogs(),
              QStringList{QString::fromLatin1(recording_dialogs::clearRawDataConfirmation)});
    // Closing the dialog without a value counts as cancelling; the second round passes true, which
    // confirms and clears the data.
    rig_.dialogs.closeTopDialog();
    settle();
    EXPECT_EQ(rig_.container.loggedSamples().size(), 100u);

    QTest::mouseClick(button, Qt::LeftButton);
    rig_.dialogs.closeTopDialog(true);
    settle();
    EXPECT_TRUE(rig_.container.loggedSamples().empty());
    EXPECT_FALSE(button->isVisible());
}

// Covers the limit on the number of samples, the analysis that the click starts, the clearing of
// other types' results and the delay before the page opens.
TEST_F(RecordingButtonsTest, ViewResultsOpensTheJumpResultsAfterAnalysingAndClearsTheOthers) {
    auto* results = new QWidget;
    navigation_.registerResultsPage(AnalysisType::jump, [results] { return results; });
    int isometricClears = 0;
    int pogoClears = 0;
    int golfClears = 0;
    navigation_.registerClear(AnalysisType::isometric, [&] { ++isometricClears; });
    navigation_.registerClear(AnalysisType::pogo, [&] { ++pogoClears; });
    navigation_.registerClear(AnalysisType::golf, [&] { ++golfClears; });

    auto* button = show(new AnalyseNowBtn(services()));
    EXPECT_EQ(button->text(), "View results");
    EXPECT_EQ(button->kind(), AnalyseNowBtn::Kind::viewResults);
    EXPECT_FALSE(button->isEnabled());
    const auto device = connectedPlate();
    startRecording(device);
    test::feed(rig_.container, device, standing(60));
    EXPECT_FALSE(button->isEnabled());  // while recording
    stopRecording();
    EXPECT_TRUE(button->isEnabled());
    ASSERT_EQ(worker_->recordings.size(), 1u);  // the stop's own analysis
    // The stop has already asked for an analysis of its own. Emptying the list here and again
    // before the click leaves only what the click asks for.
    worker_->recordings.clear();
    rig_.container.clearLoggedData();
    startRecording(device);
    test::feed(rig_.container, device, standing(50));
    stopRecording();
    // 50 and 51 samples stand on the two sides of the limit: results can be viewed only with more
    // than 50.
    EXPECT_FALSE(button->isEnabled());  // 50 samples are not enough
    startRecording(device);
    test::feed(rig_.container, device, standing(51));
    stopRecording();
    EXPECT_TRUE(button->isEnabled());
    worker_->recordings.clear();

    QTest::mouseClick(button, Qt::LeftButton);
    // The analysis starts at once, the page 100 ms later.
    EXPECT_EQ(worker_->recordings.size(), 1u);
    EXPECT_TRUE(liveJump_->isAnalysingFullDataset());
    // The isometric and pogo results are cleared at the click itself, before the page opens, while
    // the golf callback is not called.
    EXPECT_EQ(isometricClears, 1);
    EXPECT_EQ(pogoClears, 1);
    EXPECT_EQ(golfClears, 0);
    // 99 ms and then 1 ms more pin the delay to 100 ms: no page just before it, exactly one at it.
    rig_.advance(99ms);
    EXPECT_TRUE(pushedPages_.empty());
    rig_.advance(1ms);
    EXPECT_EQ(pushedPages_, std::vector<QWidget*>{results});
}

TEST_F(RecordingButtonsTest, PogoOnOnePlateSaysComingSoonAndOpensNothing) {
    int pogoOpened = 0;
    navigation_.registerAction(AnalysisType::pogo, [&] { ++pogoOpened; });
    auto* button = show(new AnalyseNowBtn(services()));
    // The device is a plate, but with a single channel, so the samples below carry one force each.
    rig_.connectSimulated("Stadex (single plate)");
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::pogo);
    const auto device = rig_.facade->connectedDevice();
    startRecording(device);
    std::vector<ForceSample> single;
    for (int i = 0; i < 100; ++i)
        single.emplace_back(700.0 + i % 5);
    test::feed(rig_.container, device, single);
    stopRecording();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(rig_.dialogs.snackbars().size(), 1u);
    EXPECT_EQ(rig_.dialogs.snackbars().front().title, "Coming soon");
    EXPECT_EQ(
        rig_.dialogs.snackbars().front().message,
        "Pogo jumps only available in dual plate mode for now. Please connect another plate.");
    // The message takes the place of the registered action, which must not run as well.
    EXPECT_EQ(pogoOpened, 0);
}

TEST_F(RecordingButtonsTest, ACableRecordingAlwaysOpensTheIsometricResults) {
    int isometricOpened = 0;
    navigation_.registerAction(AnalysisType::isometric, [&] { ++isometricOpened; });
    auto* button = show(new AnalyseNowBtn(services()));
    rig_.connectSimulated("Tenvo");
    settle();
    // Jump is picked on purpose: the connected cable device outweighs the picked type, so the
    // button still leads to the isometric results.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::jump);
    EXPECT_EQ(button->kind(), AnalyseNowBtn::Kind::onlyIsometrics);
    const auto device = rig_.facade->connectedDevice();
    startRecording(device);
    std::vector<ForceSample> pull;
    for (int i = 0; i < 100; ++i)
        pull.emplace_back(100.0 + i % 5);
    test::feed(rig_.container, device, pull);
    stopRecording();
    // Drops what the recording left in the list, so that it can show that the click asked for no
    // jump analysis.
    worker_->recordings.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(isometricOpened, 1);
    EXPECT_TRUE(worker_->recordings.empty());

    // Movement and centre of pressure have buttons of their own here.
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::centerOfPressure);
    EXPECT_FALSE(button->isVisible());
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::movement);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(RecordingButtonsTest, ViewResultsWaitsForTheAnalysisAfterTheStop) {
    int isometricOpened = 0;
    navigation_.registerAction(AnalysisType::isometric, [&] { ++isometricOpened; });
    auto* button = show(new AnalyseNowBtn(services()));
    rig_.connectSimulated("Tenvo");
    settle();
    rig_.choiceProvider.setPickedAnalysisType(AnalysisType::isometric);
    const auto device = rig_.facade->connectedDevice();
    startRecording(device);
    std::vector<ForceSample> pull;
    for (int i = 0; i < 100; ++i)
        pull.emplace_back(100.0 + i % 5);
    test::feed(rig_.container, device, pull);
    stopRecording();
    // The recording is long enough to be viewed, so the analysis set below is the only thing that
    // disables the button.
    ASSERT_TRUE(button->isEnabled());

    navigation_.setAnalysing(AnalysisType::isometric, true);
    EXPECT_FALSE(button->isEnabled());
    // A disabled button ignores the click, so the count stays at 0 until the analysis has ended.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(isometricOpened, 0);
    // Another type's analysis does not hold this one's results.
    navigation_.setAnalysing(AnalysisType::pogo, true);
    // The pogo analysis is still marked as running at this point, and the button is enabled all
    // the same, as isometric is the picked type.
    navigation_.setAnalysing(AnalysisType::isometric, false);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(isometricOpened, 1);
}

// The overlay follows the device: it is off without one and with a plate, and on for the cable,
// groin and Nordic devices.
TEST_F(RecordingButtonsTest, TheJumpPageIsForPlatesOnly) {
    auto* page = show(new JumpsLiveWidget(services()));
    EXPECT_FALSE(page->overlay()->isActive());
    rig_.connectSimulated("Tenvo");
    settle();
    ASSERT_TRUE(page->overlay()->isActive());
    EXPECT_EQ(page->overlay()->message(), "Jump analysis only available\nwith Stadex device");
    // The dimmed page takes no clicks.
    QWidget* blocker = page->overlay()->findChild<QWidget*>("disable_screen_blocker");
    ASSERT_NE(blocker, nullptr);
    EXPECT_TRUE(blocker->isVisible());
    // The blocker has to cover the whole overlay, or clicks at its edges would reach the page
    // below.
    EXPECT_EQ(blocker->geometry(), page->overlay()->rect());
    saveScreenshot(grabWindow(), QStringLiteral("jumps_live_page_cable_device"));

    rig_.facade->disconnect();
    settle();
    EXPECT_FALSE(page->overlay()->isActive());
    // The same blocker is kept and only hidden, so the page takes clicks again once the device has
    // gone.
    EXPECT_FALSE(blocker->isVisible());

    // The groin device, simulated, and a Nordic device over Bluetooth.
    rig_.connectSimulated("Adlox");
    settle();
    EXPECT_TRUE(page->overlay()->isActive());
    rig_.facade->disconnect();
    settle();
    // The Nordic device is described by hand with its type, serial number and name, and connected
    // over Bluetooth rather than as a simulated device.
    Device nordic;
    nordic.deviceType = DeviceType::nordic;
    nordic.serialNumber = "NORDIC-R1-0001";
    nordic.productName = "Nordic";
    rig_.connectBluetooth(nordic);
    settle();
    // Makes sure the device really is connected: without one the overlay would be off, and the
    // next check would fail for the wrong reason.
    ASSERT_TRUE(rig_.facade->isConnected());
    EXPECT_TRUE(page->overlay()->isActive());
    // A plate is fine again.
    rig_.facade->disconnect();
    rig_.connectSimulated("Stadex");
    settle();
    EXPECT_FALSE(page->overlay()->isActive());
}

}  // namespace
}  // namespace vg
