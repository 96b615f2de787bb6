#pragma once

#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/ble/ble_peripheral.h"
#include "device/ble/ble_service_discovery.h"
#include "device/ble/qt_ble_gatt_service.h"
#include "platform/clock.h"
#include "platform/completion.h"

namespace vg {

// A peripheral reached through QtBluetooth's QLowEnergyController, created for each connect.
// The controller discovers the services once per link (a second request does nothing), so a
// later discovery is answered with the link's first one (BleServiceDiscovery), bounded on the
// clock. Qt 6.4 cannot read the signal strength of a connected peripheral (Qt 6.5 added
// QLowEnergyController::readRssi): readRssi() answers with the strength of its last
// advertisement, or none, so a poll of a connected peripheral sees that value unchanged.
class QtBlePeripheral final : public BlePeripheral {
    Q_OBJECT

  public:
    // How long the controller has to report a connect or a disconnect.
    static constexpr std::chrono::milliseconds connectLimit{30'000};
    static constexpr std::chrono::milliseconds disconnectLimit{10'000};

    QtBlePeripheral(Clock& clock, QBluetoothDeviceInfo info, QObject* parent = nullptr);
    ~QtBlePeripheral() override;

    // A newer advertisement of the peripheral (name, strength, manufacturer data).
    void update(const QBluetoothDeviceInfo& info) { info_ = info; }
    const QBluetoothDeviceInfo& info() const { return info_; }

    QString remoteId() const override;
    QString platformName() const override { return info_.name(); }
    // Qt does not tell the advertised name from the system's one.
    QString advertisedName() const override { return info_.name(); }
    BleConnectionState connectionState() const override { return state_; }
    QCoro::Task<> connectToDevice() override;
    QCoro::Task<> disconnectFromDevice() override;
    QCoro::Task<std::vector<BleService>> discoverServices() override;
    QCoro::Task<std::optional<int>> readRssi(std::chrono::milliseconds timeout) override;
    bool readsLiveRssi() const override;

  private:
    // Completes with none on success, else with the failure's text.
    using Step = Completion<std::optional<std::string>>;

    void onControllerState(QLowEnergyController::ControllerState state);
    void endLink();
    // The step's outcome; TimeoutError with `timedOut` when it has none after `limit`.
    QCoro::Task<> await(Step step, std::chrono::milliseconds limit, std::string timedOut);
    QCoro::Task<std::vector<BleService>> discoverOnController();
    QCoro::Task<BleService> discoverDetails(QLowEnergyService* service);

    Clock& clock_;
    QBluetoothDeviceInfo info_;
    BleServiceDiscovery discovery_;
    QPointer<QLowEnergyController> controller_;
    BleConnectionState state_ = BleConnectionState::disconnected;
    std::vector<QPointer<QtBleGattService>> services_;
    std::optional<Step> connecting_;
    std::optional<Step> disconnecting_;
    std::optional<Step> discovering_;
};

}  // namespace vg
