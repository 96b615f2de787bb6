#include "support/device_link_rig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vg::test {

namespace {

QCoro::Task<> awaitInto(QCoro::Task<> task, std::shared_ptr<StartedTask> outcome) {
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
}

}  // namespace

std::string StartedTask::errorText() const {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

DeviceLinkRig::DeviceLinkRig(Choice choice, UsbTickWorkerFactory tickWorkers)
    : assets(QStringLiteral(VG_ASSET_DIR)), choiceKind_(choice) {
    if (!LocalizationScope::hasCurrent()) {
        texts = std::make_unique<LocalizationScope>();
        texts->load(Locale("en"));
    }
    CrashReportOptions options;
    options.dsn = cloud.crashDsn();
    crashReporter.start(options);

    auto bluetooth = std::make_unique<RecordingBluetoothLink>(clock);
    ble = bluetooth.get();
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
        .bluetooth = std::move(bluetooth),
    });
    if (choice == Choice::real)
        choiceProvider.setDeviceConnection(facade.get());
    QObject::connect(facade.get(), &DeviceConnectionProvider::connectionChanged,
                     [this] { ++connectionEvents; });
    QCoreApplication::sendPostedEvents();
}

DeviceLinkRig::~DeviceLinkRig() {
    // Whatever still waits for a dialog ends while the facade it runs in still exists.
    dialogs.closeAllDialogs();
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
    auto outcome = std::make_shared<StartedTask>();
    runners_.push_back(awaitInto(std::move(task), outcome));
    return outcome;
}

void DeviceLinkRig::advance(std::chrono::milliseconds step) {
    clock.advance(step);
    QCoreApplication::sendPostedEvents();
}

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
    ble->setDevice(std::move(device));
    facade->connectToBle(nullptr);
    QCoreApplication::sendPostedEvents();
}

bool DeviceLinkRig::finishWithNetwork(const StartedTask& task) {
    const QDeadlineTimer deadline(5000);
    while (!task.finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return task.finished;
}

}  // namespace vg::test
