// The USB tab end to end over the system serial layer: a plate on a pseudo-terminal that the
// port list reports with a plate's USB details, the real USB link and libserialport, the
// after-connection manager. An executable of its own: the stand-in line needs root and a mount
// namespace of its own, made before any thread starts; it skips where it has neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider_local.h"
#include "device/ble/simulated_ble_central.h"
#include "device/device_commands.h"
#include "device/device_connection_provider.h"
#include "device/firmware/after_connection_dialog_manager.h"
#include "device/firmware/firmware_update_provider.h"
#include "device/lib_serial_port.h"
#include "l10n/localization_scope.h"
#include "manual_tick_worker.h"
#include "platform/asset_locator.h"
#include "platform/recording_dialog_names.h"
#include "pty_device_line.h"
#include "shell/connect_action_button.h"
#include "shell/connect_device_dialog.h"
#include "shell/connect_device_dropdown.h"
#include "shell/connection_box.h"
#include "shell/connection_tab_usb.h"
#include "support/manual_clock.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_connect_dialog.h"
#include "support/recording_file_launcher.h"
#include "support/recording_live_analysis.h"
#include "widgets/app_theme.h"
#include "widgets/recording_dialogs.h"
#include "widgets/widget_dialog_host.h"

namespace vg {
namespace {

using namespace std::chrono_literals;
using test::SimulatedDevicePeer;

// The system's serial ports, with the stand-in line reported as a plate's USB port.
class PtyPlateEnumerator final : public SerialPortEnumerator {
  public:
    std::vector<SerialPortInfo> listPorts() const override {
        SerialPortInfo plate;
        plate.name = test::PtyDeviceLine::devicePath;
        plate.usbVendorId = 0x0403;
        plate.usbProductId = 0x6015;
        plate.usbSerial = "PL-R010124-0001";
        return {plate};
    }
    // Only the listing is made up. Opening goes to the real libserialport enumerator, so every
    // byte of the connection passes through the system's serial layer.
    std::unique_ptr<SerialPort> portByName(const std::string& name) const override {
        return system_.portByName(name);
    }

  private:
    LibSerialPortEnumerator system_;
};

TEST(ConnectDialogUsbPtyTest, SearchConnectAndTheManagerSwapsTheDialogForTheZeroDialog) {
    auto created = test::PtyDeviceLine::create();
    // The variant holds either the reason for a failure or the line. GTEST_SKIP returns from the
    // test, so the std::get below only runs when the line is there.
    if (auto* reason = std::get_if<std::string>(&created))
        GTEST_SKIP() << "No stand-in serial line: " << *reason;
    // A reference only: `created` owns the line. Being declared first, it outlives the
    // application, the link and the dialogs that are built after it.
    test::PtyDeviceLine& line = *std::get<std::unique_ptr<test::PtyDeviceLine>>(created);

    // QApplication keeps references to argc and argv, so they must stay valid for as long as it
    // exists.
    static int argc = 1;
    static char name[] = "connect_dialog_usb_pty_test";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    LocalizationScope texts;
    texts.load(Locale("en"));
    const AssetLocator assets(QString::fromUtf8(VG_ASSET_DIR));
    AppTheme::loadFonts(assets);

    test::ManualClock clock;
    test::ManualTicks ticks;
    QTemporaryDir folder;
    SafeSharedPreferences preferences(folder.path(), clock);
    UserSettingsProviderLocal settings(preferences);
    ForceDataContainer container(clock);
    QWidget window;
    window.resize(800, 600);
    window.show();
    WidgetDialogHost host(&window, clock);
    const PtyPlateEnumerator ports;
    test::RecordingAnalysisChoice choice;
    test::RecordingLiveAnalysis live;
    test::RecordingConnectDialog connectDialog;
    test::RecordingFileLauncher launcher;
    // The facade is declared after the services it is given and before the dialog, the firmware
    // provider and the manager that use it. Locals are destroyed in reverse, so its users go first
    // and its services last.
    auto facade = std::make_unique<DeviceConnectionProvider>(DeviceConnectionProvider::Services{
        .container = container,
        .dialogs = host,
        .ports = ports,
        .settings = settings,
        .crashReporter = CrashReportSink::none(),
        .choice = choice,
        .liveAnalysis = live,
        .connectDialog = connectDialog,
        .assets = assets,
        .clock = clock,
        .tickWorkers = ticks.factory(),
        .bleCentral = std::make_unique<SimulatedBleCentral>(clock),
    });
    registerRecordingDialogs(host, container, facade.get(), launcher,
                             [] { return CloudSavesRunning{}; });
    ConnectDeviceDialog dialog(host, *facade, clock);
    // The manager below is given the recorder, not the dialog. Forwarding lets its requests be
    // counted in `closes` and still act on the real dialog.
    connectDialog.forwardTo = &dialog;
    FirmwareUpdateProvider firmware({.connection = *facade,
                                     .dialogs = host,
                                     .ports = ports,
                                     .images = FirmwareImageFolder(folder.filePath("firmware")),
                                     .bootloaderKeyText = {},
                                     .clock = clock});
    AfterConnectionDialogManager manager(*facade, firmware, host, connectDialog);

    SimulatedDevicePeer peer(clock, SimulatedDevicePeer::plate(ADCType::CS5530, true));
    std::int64_t elapsedMs = 0;
    // One step is one millisecond of manual time: bytes cross the line, the clock moves, queued
    // events are delivered. The tick workers run on every tenth step, so steps 1 to 9 give no tick
    // and step 10 gives the first.
    const auto step = [&] {
        line.pump(peer);
        clock.advance(1ms);
        if (++elapsedMs % 10 == 0)
            ticks.tick();
        QCoreApplication::sendPostedEvents();
    };

    showConnectDeviceDialog(host);
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(dialog.openDialog(), nullptr);
    auto* usb = qobject_cast<ConnectionTabUsb*>(dialog.openDialog()->box()->currentTab());
    ASSERT_NE(usb, nullptr);
    QTest::mouseClick(usb->scanBtn(), Qt::LeftButton);
    // This waits in real time with the event loop running; the manual clock stands still during
    // the search.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !facade->usbProvider().isScanning(); }, 10'000));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(usb->dropdown()->count(), 1);
    EXPECT_EQ(usb->dropdown()->plainText(0), "Stadex");
    EXPECT_EQ(usb->dropdown()->currentIndex(), 0);
    ASSERT_TRUE(usb->connectBtn()->isEnabled());

    QTest::mouseClick(usb->connectBtn(), Qt::LeftButton);
    EXPECT_TRUE(usb->connectBtn()->isBusy());
    const QString zero = QString::fromLatin1(recording_dialogs::zeroDevice);
    // At most 20,000 steps, which is 20 s of manual time and 2,000 ticks. The whole list is
    // compared, so the loop ends only when the zero dialog is open and the connect dialog is gone.
    for (int i = 0; i < 20'000 && host.openDialogs() != QStringList{zero}; ++i)
        step();
    ASSERT_EQ(host.openDialogs(), QStringList{zero});
    EXPECT_TRUE(facade->isConnected());
    EXPECT_GE(connectDialog.closes, 1);
    EXPECT_EQ(dialog.openDialog(), nullptr);
    const auto& commands = peer.commands();
    // The plate received the metadata request over the line, and the metadata compared below is
    // its answer coming back the same way.
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const auto& command) {
        return command.bytes == DeviceCommands::requestMetadata();
    }));
    EXPECT_EQ(facade->connectedDevice()->metaData,
              StadexMetaData({1, 4, 2}, true, ADCType::CS5530));

    // The end: the zero dialog goes, the link ends and its waits run out.
    host.closeAllDialogs();
    facade->disconnect();
    // 200 steps give the link 200 ms of manual time and 20 ticks to finish its waits before the
    // objects are destroyed.
    for (int i = 0; i < 200; ++i)
        step();
    // A plain sendPostedEvents() leaves deferred deletions in the queue when no event loop runs,
    // so they are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace vg
