/*
 * Runs a peripheral's link as a series of steps, each a completion that controller or service
 * signals, the end of the link or the clock can finish. Connecting creates a fresh controller;
 * discovery then wraps each of its services in a QtBleGattService and builds characteristics on
 * top. onControllerState() follows the link, and when it drops endLink() fails what is pending and
 * discards the wrappers. Discovery needs a connected link, and a new connect starts it afresh.
 */
#include "device/ble/qt_ble_peripheral.h"

#include "device/ble/qt_ble_characteristic.h"
#include "device/ble/qt_ble_mapping.h"
#include "device/device_errors.h"

namespace vg {
namespace {

constexpr const char* kLinkEndedText = "Peripheral disconnected";

}  // namespace

QtBlePeripheral::QtBlePeripheral(Clock& clock, QBluetoothDeviceInfo info, QObject* parent)
    : BlePeripheral(parent), clock_(clock), info_(std::move(info)), discovery_(clock) {}

// The controller is a child and is destroyed only in the QObject destructor, after this class's
// members are gone. Cutting its connections first keeps late signals from reaching them.
QtBlePeripheral::~QtBlePeripheral() {
    if (controller_)
        controller_->disconnect(this);
}

QString QtBlePeripheral::remoteId() const {
    // Some platforms, such as macOS, hide the Bluetooth address and give a device UUID instead.
    if (!info_.address().isNull())
        return info_.address().toString();
    return info_.deviceUuid().toString(QUuid::WithoutBraces);
}

// Copies of a step share one outcome, so the timer, the signal handlers and this coroutine all
// work on the same one. A timeout is recognised by its text, so each caller's text must differ
// from the other failure texts for the right exception type to be thrown.
QCoro::Task<> QtBlePeripheral::await(Step step, std::chrono::milliseconds limit,
                                     std::string timedOut) {
    // The controller may never report (an adapter gone quiet): the step fails on the clock.
    clock_.callAfter(limit, this, [step, timedOut] { step.complete(timedOut); });
    const std::optional<std::string> failure = co_await step;
    if (failure && *failure == timedOut)
        throw TimeoutError(*failure);
    if (failure)
        throw DeviceError(*failure);
}

QCoro::Task<> QtBlePeripheral::connectToDevice() {
    if (state_ == BleConnectionState::connected)
        co_return;
    // Deferred deletion lets a signal handler of the old controller that is still running return
    // first.
    if (controller_)
        controller_->deleteLater();
    QLowEnergyController* controller = QLowEnergyController::createCentral(info_, this);
    controller_ = controller;
    QObject::connect(
        controller, &QLowEnergyController::stateChanged, this,
        [this](QLowEnergyController::ControllerState state) { onControllerState(state); });
    QObject::connect(controller, &QLowEnergyController::connected, this, [this] {
        if (connecting_)
            connecting_->complete(std::nullopt);
    });
    QObject::connect(controller, &QLowEnergyController::discoveryFinished, this, [this] {
        if (discovering_)
            discovering_->complete(std::nullopt);
    });
    // The signal does not say which step failed, so all three are completed. The optionals are not
    // cleared when a step ends, so finished steps are completed again here and complete() has to
    // tolerate that.
    QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                     [this, controller](QLowEnergyController::Error) {
                         const std::string text = controller->errorString().toStdString();
                         for (auto* step : {&connecting_, &discovering_, &disconnecting_}) {
                             if (*step)
                                 (*step)->complete(text);
                         }
                     });
    const Step step;
    // Stored before the call below, so that a signal emitted within it already finds the step.
    connecting_ = step;
    controller->connectToDevice();
    try {
        std::string timedOut = "Connecting to the peripheral timed out";
        co_await await(step, connectLimit, std::move(timedOut));
    } catch (const TimeoutError&) {
        // No half-made link stays behind a connect that gave up.
        if (controller_)
            controller_->disconnectFromDevice();
        throw;
    }
}

QCoro::Task<> QtBlePeripheral::disconnectFromDevice() {
    // An unconnected controller would report no further state change, and the step would run into
    // its 10 s limit.
    if (!controller_ || controller_->state() == QLowEnergyController::UnconnectedState)
        co_return;
    const Step step;
    disconnecting_ = step;
    controller_->disconnectFromDevice();
    std::string timedOut = "Disconnecting from the peripheral timed out";
    co_await await(step, disconnectLimit, std::move(timedOut));
}

void QtBlePeripheral::onControllerState(QLowEnergyController::ControllerState state) {
    const BleConnectionState mapped = QtBleMapping::connectionState(state);
    // This must come before the comparison below. On a normal disconnect ClosingState has already
    // set state_ to disconnected, so the following UnconnectedState maps to the same value and
    // returns early; placed later, the step would never complete here.
    if (state == QLowEnergyController::UnconnectedState && disconnecting_)
        disconnecting_->complete(std::nullopt);
    // Connecting and unconnected both map to disconnected, so a failed connect attempt emits
    // nothing and does not run endLink(). It ends through errorOccurred or the time limit instead.
    if (mapped == state_)
        return;
    state_ = mapped;
    // The link is cleaned up before the signal goes out, so listeners see the new state with no
    // old services left behind.
    if (state_ == BleConnectionState::disconnected)
        endLink();
    emit connectionStateChanged(state_);
}

void QtBlePeripheral::endLink() {
    // The remembered services belong to the link that ended; the next link has to discover its
    // own.
    discovery_.forget();
    // Callers in the middle of connecting or discovering fail now instead of waiting out their
    // limits.
    for (auto* step : {&connecting_, &discovering_})
        if (*step)
            (*step)->complete(std::string(kLinkEndedText));
    // The list is emptied first, so nothing that runs during the loop can change what it walks
    // over. Deletion is deferred, while the waiting operations fail at once.
    for (const QPointer<QtBleGattService>& service : std::exchange(services_, {})) {
        if (service) {
            service->failAll(kLinkEndedText);
            service->deleteLater();
        }
    }
}

QCoro::Task<std::vector<BleService>> QtBlePeripheral::discoverServices() {
    if (!controller_ || state_ != BleConnectionState::connected)
        throw DeviceError("Peripheral is not connected");
    // The function is only a recipe; discovery_ decides whether to run it or to answer with what
    // this link already found.
    const BleServiceDiscovery::Discover discover = [this] { return discoverOnController(); };
    co_return co_await discovery_.services(discover);
}

QCoro::Task<std::vector<BleService>> QtBlePeripheral::discoverOnController() {
    // Once discovered, the controller ignores discoverServices() and never signals again.
    if (controller_->state() != QLowEnergyController::DiscoveredState) {
        const Step step;
        discovering_ = step;
        controller_->discoverServices();
        std::string timedOut = BleServiceDiscovery::timedOutText;
        co_await await(step, BleServiceDiscovery::limit, std::move(timedOut));
    }
    std::vector<BleService> services;
    const QList<QBluetoothUuid> uuids =
        controller_ ? controller_->services() : QList<QBluetoothUuid>{};
    for (const QBluetoothUuid& uuid : uuids) {
        if (!controller_)
            break;
        QLowEnergyService* service = controller_->createServiceObject(uuid);
        // Qt returns null when it cannot create the service; the rest are still discovered.
        if (service == nullptr)
            continue;
        BleService discovered = co_await discoverDetails(service);
        services.push_back(std::move(discovered));
    }
    co_return services;
}

QCoro::Task<BleService> QtBlePeripheral::discoverDetails(QLowEnergyService* service) {
    // The wrapper takes ownership of the service, and services_ lets endLink() find the wrapper
    // when the link drops.
    auto* gatt = new QtBleGattService(clock_, service, this);
    services_.emplace_back(gatt);
    const Step step;
    // Takes the place of the previous step, so the end of the link or a controller error fails the
    // service being discovered at that moment.
    discovering_ = step;
    // The handlers hold this step by value, because discovering_ moves on to the next service
    // while they stay connected. The wrapper is their context, so they go when it goes. Until
    // then, an error in a later read or write completes the finished step again, to no effect on
    // this discovery.
    QObject::connect(service, &QLowEnergyService::stateChanged, gatt,
                     [step](QLowEnergyService::ServiceState state) {
                         if (state == QLowEnergyService::RemoteServiceDiscovered)
                             step.complete(std::nullopt);
                     });
    QObject::connect(service, &QLowEnergyService::errorOccurred, gatt,
                     [step](QLowEnergyService::ServiceError) {
                         step.complete(std::string("Service discovery failed"));
                     });
    // A service whose details the controller already holds does not discover them again.
    if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
        service->discoverDetails();
        std::string timedOut = BleServiceDiscovery::timedOutText;
        co_await await(step, BleServiceDiscovery::limit, std::move(timedOut));
    }
    BleService discovered{QtBleMapping::uuidText(service->serviceUuid()), {}};
    // Each characteristic refers to the wrapper without owning it, so one kept after the link ends
    // throws when used.
    for (const QLowEnergyCharacteristic& characteristic : service->characteristics())
        discovered.characteristics.push_back(
            std::make_shared<QtBleCharacteristic>(gatt, characteristic));
    co_return discovered;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)

bool QtBlePeripheral::readsLiveRssi() const {
    return true;
}

// Off the link it answers at once with the last advertised strength. On the link the Qt signal
// races the clock; a controller error does not end the wait, so a failed read also shows up as
// TimeoutError.
QCoro::Task<std::optional<int>> QtBlePeripheral::readRssi(std::chrono::milliseconds timeout) {
    if (!controller_ || state_ != BleConnectionState::connected)
        co_return QtBleMapping::advertisedRssi(info_);
    // None: the time ran out.
    const Completion<std::optional<int>> read;
    const QMetaObject::Connection answered =
        QObject::connect(controller_, &QLowEnergyController::rssiRead, this,
                         [read](qint16 rssi) { read.complete(int(rssi)); });
    clock_.callAfter(timeout, this, [read] { read.complete(std::nullopt); });
    controller_->readRssi();
    const std::optional<int> rssi = co_await read;
    // Without this each poll would leave another handler connected to the controller.
    QObject::disconnect(answered);
    if (!rssi)
        throw TimeoutError("Timed out reading RSSI");
    co_return rssi;
}

#else

// Qt 6.4 has no read of a connected peripheral's signal strength (QLowEnergyController::readRssi
// came with Qt 6.5): the answer is the last advertisement's, which stays the same while
// connected, so the status poll does not ask.
bool QtBlePeripheral::readsLiveRssi() const {
    return false;
}

// Nothing is awaited here, so the time limit plays no part.
QCoro::Task<std::optional<int>> QtBlePeripheral::readRssi(std::chrono::milliseconds) {
    co_return QtBleMapping::advertisedRssi(info_);
}

#endif

}  // namespace vg

#include "moc_qt_ble_peripheral.cpp"
