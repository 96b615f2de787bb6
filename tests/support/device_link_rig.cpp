/*
 * Builds the connection facade over the rig's own services and drives it by moving the manual
 * clock and delivering posted events. The connect helpers start a connection through the facade,
 * then let clock time or events complete it. Crash reports travel over real sockets, so
 * finishWithNetwork waits in real time instead. The destructor ends open dialogs and links before
 * it destroys the facade.
 */
#include "support/device_link_rig.h"

#include "platform/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vg::test {

DeviceLinkRig::DeviceLinkRig(Choice choice, UsbTickWorkerFactory tickWorkers, Bluetooth bluetooth)
    : assets(QString::fromUtf8(VG_ASSET_DIR)), choiceKind_(choice) {
    if (!LocalizationScope::hasCurrent()) {
        texts = std::make_unique<LocalizationScope>();
        texts->load(Locale("en"));
    }
    CrashReportOptions options;
    options.dsn = cloud.crashDsn();
    crashReporter.start(options);

    auto bleCentral = std::make_unique<SimulatedBleCentral>(clock);
    // The plain pointers are taken before ownership moves into the facade's services; they let
    // tests reach the central and the double afterwards.
    central = bleCentral.get();
    std::unique_ptr<RecordingBluetoothLink> recordedLink;
    if (bluetooth == Bluetooth::recorded) {
        recordedLink = std::make_unique<RecordingBluetoothLink>(clock);
        ble = recordedLink.get();
    }
    // `this->choice()` is needed because the constructor's parameter hides the method. It reads
    // choiceKind_, which is already set by then.
    facade = std::make_unique<DeviceConnectionProvider>(DeviceConnectionProvider::Services{
        .container = container,
        .dialogs = dialogs,
        .ports = ports,
        .settings = settings,
        .crashReporter = crashReporter,
        .choice = this->choice(),
        .liveAnalysis = liveAnalysis,
        .connectDialog = connectDialog,
        .assets = assets,
        .clock = clock,
        .tickWorkers = std::move(tickWorkers),
        .bleCentral = std::move(bleCentral),
        .bluetooth = std::move(recordedLink),
    });
    // The provider and the facade refer to each other, so this half is joined once the facade
    // exists.
    if (choice == Choice::real)
        choiceProvider.setDeviceConnection(facade.get());
    QObject::connect(facade.get(), &DeviceConnectionProvider::connectionChanged,
                     [this] { ++connectionEvents; });
    QCoreApplication::sendPostedEvents();
}

DeviceLinkRig::~DeviceLinkRig() {
    // Whatever still waits for a dialog ends while the facade it runs in still exists.
    dialogs.closeAllDialogs();
    // No recording double means that the real link is in use.
    if (ble == nullptr) {
        // The real link ends, and its waits (time limits, the status poll) run out.
        { QCoro::Task<> ending = facade->bleProvider().disconnect(); }
        for (int round = 0; round < 3; ++round) {
            dialogs.closeAllDialogs();
            clock.advance(std::chrono::seconds(20));
        }
    }
    QCoreApplication::sendPostedEvents();
    facade.reset();
    QCoreApplication::sendPostedEvents();
}

AnalysisChoice& DeviceLinkRig::choice() {
    if (choiceKind_ == Choice::real)
        return choiceProvider;
    return recordedChoice;
}

std::shared_ptr<StartedTask> DeviceLinkRig::start(QCoro::Task<> task) {
    return tasks_.start(std::move(task));
}

void DeviceLinkRig::advance(std::chrono::milliseconds step) {
    clock.advance(step);
    QCoreApplication::sendPostedEvents();
}

// Throws std::invalid_argument when no device has the name, so a misspelt one fails at once.
void DeviceLinkRig::connectSimulated(const std::string& name) {
    for (const AvailableSimulatedDevice& entry : SimulatedDeviceProvider::availableDevices()) {
        if (entry.name() == name) {
            facade->connectToSimDevice(entry);
            advance(SimulatedDeviceProvider::connectTime);
            return;
        }
    }
    throw std::invalid_argument("No simulated device " + name);
}

void DeviceLinkRig::connectBluetooth(Device device) {
    // Needs Bluetooth::recorded, as `ble` is null otherwise. The double already holds the device,
    // so the facade gets no peripheral.
    ble->setDevice(std::move(device));
    facade->connectToBle(nullptr);
    QCoreApplication::sendPostedEvents();
}

bool DeviceLinkRig::connectBluetooth(std::shared_ptr<BlePeripheral> peripheral) {
    facade->connectToBle(std::move(peripheral));
    // Steps of 1 ms, at most 60,000, deliver the events of each moment before the next timer is
    // due.
    for (int ms = 0; ms < 60'000 && facade->isConnecting(); ++ms)
        advance(std::chrono::milliseconds(1));
    return facade->isConnected();
}

bool DeviceLinkRig::finishWithNetwork(const StartedTask& task) {
    const QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!task.finished && !deadline.hasExpired())
        processEventsOrWait(std::chrono::milliseconds(50));
    return task.finished;
}

}  // namespace vg::test
