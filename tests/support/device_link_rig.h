#pragma once

#include <qcoro/qcorotask.h>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <variant>

#include "account/safe_shared_preferences.h"
#include "account/user_settings_provider_local.h"
#include "device/ble/simulated_ble_central.h"
#include "device/device_connection_provider.h"
#include "l10n/localization_scope.h"
#include "live/choice_provider.h"
#include "platform/asset_locator.h"
#include "platform/crash_reporter.h"
#include "support/cloud_server.h"
#include "support/in_memory_organisation.h"
#include "support/manual_clock.h"
#include "support/recording_analysis_choice.h"
#include "support/recording_bluetooth_link.h"
#include "support/recording_connect_dialog.h"
#include "support/recording_dialog_host.h"
#include "support/recording_live_analysis.h"
#include "support/simulated_serial_port.h"
#include "support/task_outcome.h"

namespace vg::test {

// How a task a test started ended (or that it has not yet).
using StartedTask = TaskOutcome<std::monostate>;

// The device link of one computer on a manual clock: the connection facade with its USB link
// (ports of simulated devices), its Bluetooth link over a simulated central (or a recording
// double in its place) and the simulator, the force data container, English texts, user
// settings in a folder of their own, a crash-report client that reports to vg-cloud's crash
// sink in-process on the loopback, and recording doubles of the dialogs, the live analyses and
// the connect dialog. The analysis choice is either a recording double or the real choice
// provider over an in-memory organisation.
class DeviceLinkRig {
  public:
    enum class Choice { recorded, real };
    // The facade's Bluetooth link: the recording double, or the real link over the simulated
    // central (the test puts its peripherals in range).
    enum class Bluetooth { recorded, simulated };

    // `tickWorkers` drive the USB poll loop of USB tests; none: no USB connection is made.
    explicit DeviceLinkRig(Choice choice = Choice::recorded, UsbTickWorkerFactory tickWorkers = {},
                           Bluetooth bluetooth = Bluetooth::recorded);
    ~DeviceLinkRig();

    // Starts the task and keeps its outcome.
    std::shared_ptr<StartedTask> start(QCoro::Task<> task);
    // Advances the clock and delivers the container's queued streams.
    void advance(std::chrono::milliseconds step);
    // Connects the simulated device of that name and waits out its connect.
    void connectSimulated(const std::string& name);
    // Connects the Bluetooth double with the device.
    void connectBluetooth(Device device);
    // Connects the real Bluetooth link to the peripheral on the clock; false when the link is
    // not up within a minute of clock time.
    bool connectBluetooth(std::shared_ptr<BlePeripheral> peripheral);
    // The picked analysis, whichever choice is in use.
    AnalysisChoice& choice();
    // Lets the event loop run until the task has finished (it waits for the crash report to
    // reach the receiver); false when it does not within a few seconds.
    static bool finishWithNetwork(const StartedTask& task);

    ManualClock clock;
    // English texts, unless the test already holds a localisation scope.
    std::unique_ptr<LocalizationScope> texts;
    QTemporaryDir settingsFolder;
    SafeSharedPreferences preferences{settingsFolder.path(), clock};
    UserSettingsProviderLocal settings{preferences};
    ForceDataContainer container{clock};
    RecordingDialogHost dialogs;
    SimulatedSerialPortEnumerator ports;
    CloudServer cloud{clock};
    CrashReporter crashReporter{clock};
    RecordingAnalysisChoice recordedChoice;
    InMemoryOrganisation organisation;
    ChoiceProvider choiceProvider{organisation, nullptr, clock};
    RecordingLiveAnalysis liveAnalysis;
    RecordingConnectDialog connectDialog;
    AssetLocator assets;
    // The facade's central; the recording double, with Bluetooth::recorded only.
    SimulatedBleCentral* central = nullptr;
    RecordingBluetoothLink* ble = nullptr;
    std::unique_ptr<DeviceConnectionProvider> facade;
    // Every event of the facade's connection stream.
    int connectionEvents = 0;

  private:
    Choice choiceKind_;
    StartedTasks tasks_;
};

}  // namespace vg::test
