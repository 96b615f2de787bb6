#include "device/ble/qt_ble_peripheral.h"

#include "device/ble/qt_ble_characteristic.h"
#include "device/ble/qt_ble_mapping.h"
#include "device/device_errors.h"

namespace vg {
namespace {

constexpr const char* kLinkEndedText = "Peripheral disconnected";

}  // namespace

QtBlePeripheral::QtBlePeripheral(QBluetoothDeviceInfo info, QObject* parent)
    : BlePeripheral(parent), info_(std::move(info)) {}

QtBlePeripheral::~QtBlePeripheral() {
    if (controller_)
        controller_->disconnect(this);
}

QString QtBlePeripheral::remoteId() const {
    if (!info_.address().isNull())
        return info_.address().toString();
    return info_.deviceUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<> QtBlePeripheral::await(Step step) {
    const std::optional<std::string> failure = co_await step;
    if (failure)
        throw DeviceError(*failure);
}

QCoro::Task<> QtBlePeripheral::connectToDevice() {
    if (state_ == BleConnectionState::connected)
        co_return;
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
    QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                     [this, controller](QLowEnergyController::Error) {
                         const std::string text = controller->errorString().toStdString();
                         for (auto* step : {&connecting_, &discovering_, &disconnecting_}) {
                             if (*step)
                                 (*step)->complete(text);
                         }
                     });
    const Step step;
    connecting_ = step;
    controller->connectToDevice();
    co_await await(step);
}

QCoro::Task<> QtBlePeripheral::disconnectFromDevice() {
    if (!controller_ || controller_->state() == QLowEnergyController::UnconnectedState)
        co_return;
    const Step step;
    disconnecting_ = step;
    controller_->disconnectFromDevice();
    co_await await(step);
}

void QtBlePeripheral::onControllerState(QLowEnergyController::ControllerState state) {
    const BleConnectionState mapped = QtBleMapping::connectionState(state);
    if (state == QLowEnergyController::UnconnectedState && disconnecting_)
        disconnecting_->complete(std::nullopt);
    if (mapped == state_)
        return;
    state_ = mapped;
    if (state_ == BleConnectionState::disconnected)
        endLink();
    emit connectionStateChanged(state_);
}

void QtBlePeripheral::endLink() {
    for (auto* step : {&connecting_, &discovering_})
        if (*step)
            (*step)->complete(std::string(kLinkEndedText));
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
    const Step step;
    discovering_ = step;
    controller_->discoverServices();
    co_await await(step);
    std::vector<BleService> services;
    const QList<QBluetoothUuid> uuids =
        controller_ ? controller_->services() : QList<QBluetoothUuid>{};
    for (const QBluetoothUuid& uuid : uuids) {
        if (!controller_)
            break;
        QLowEnergyService* service = controller_->createServiceObject(uuid);
        if (service == nullptr)
            continue;
        BleService discovered = co_await discoverDetails(service);
        services.push_back(std::move(discovered));
    }
    co_return services;
}

QCoro::Task<BleService> QtBlePeripheral::discoverDetails(QLowEnergyService* service) {
    auto* gatt = new QtBleGattService(service, this);
    services_.emplace_back(gatt);
    const Step step;
    discovering_ = step;
    QObject::connect(service, &QLowEnergyService::stateChanged, gatt,
                     [step](QLowEnergyService::ServiceState state) {
                         if (state == QLowEnergyService::RemoteServiceDiscovered)
                             step.complete(std::nullopt);
                     });
    QObject::connect(service, &QLowEnergyService::errorOccurred, gatt,
                     [step](QLowEnergyService::ServiceError) {
                         step.complete(std::string("Service discovery failed"));
                     });
    service->discoverDetails();
    co_await await(step);
    BleService discovered{QtBleMapping::uuidText(service->serviceUuid()), {}};
    for (const QLowEnergyCharacteristic& characteristic : service->characteristics())
        discovered.characteristics.push_back(
            std::make_shared<QtBleCharacteristic>(gatt, characteristic));
    co_return discovered;
}

QCoro::Task<std::optional<int>> QtBlePeripheral::readRssi(std::chrono::milliseconds) {
    co_return QtBleMapping::advertisedRssi(info_);
}

}  // namespace vg
