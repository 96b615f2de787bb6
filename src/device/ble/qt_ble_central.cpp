/*
 * Implements the central on Qt Bluetooth: a local device object reports the adapter, and a
 * discovery agent, created on first use, reports the peripherals seen. Sightings pass through
 * onDeviceSeen() and peripheralFor(), which keeps one peripheral object per id across scans, and
 * go out as the whole result list. The scanning flag changes through setScanning(), which signals
 * real changes only, and it also decides whether an agent error belongs to a running scan.
 */
#include "device/ble/qt_ble_central.h"

#include "device/ble/qt_ble_mapping.h"
#include "device/device_errors.h"

namespace vg {

QtBleCentral::QtBleCentral(Clock& clock, QObject* parent)
    : BleCentral(parent), clock_(clock), local_(new QBluetoothLocalDevice(this)) {
    QObject::connect(local_, &QBluetoothLocalDevice::hostModeStateChanged, this,
                     [this] { onAdapterChanged(); });
    // Read directly, because the signal connected above reports later changes but not the present
    // state.
    adapterState_ = QtBleMapping::adapterState(local_->isValid(), local_->hostMode());
}

QtBleCentral::~QtBleCentral() {
    // The agent is a child object, deleted by the QObject base after this class's members are
    // gone. Without the disconnect, a late signal could call into them.
    if (agent_)
        agent_->disconnect(this);
}

QCoro::Task<bool> QtBleCentral::isSupported() {
    co_return !QBluetoothLocalDevice::allDevices().isEmpty() &&
        (QBluetoothDeviceDiscoveryAgent::supportedDiscoveryMethods() &
         QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleCentral::onAdapterChanged() {
    const BleAdapterState state = QtBleMapping::adapterState(local_->isValid(), local_->hostMode());
    // Different host modes may map to the same state, which is then not announced again.
    if (state == adapterState_)
        return;
    adapterState_ = state;
    emit adapterStateChanged(state);
}

void QtBleCentral::setScanning(bool scanning) {
    if (scanning_ == scanning)
        return;
    scanning_ = scanning;
    emit scanningChanged(scanning);
}

QBluetoothDeviceDiscoveryAgent& QtBleCentral::agent() {
    if (!agent_) {
        agent_ = new QBluetoothDeviceDiscoveryAgent(this);
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                         [this](const QBluetoothDeviceInfo& info) { onDeviceSeen(info); });
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                         [this](const QBluetoothDeviceInfo& info) { onDeviceSeen(info); });
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this,
                         [this] { setScanning(false); });
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::canceled, this,
                         [this] { setScanning(false); });
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, [this] {
            // An error while starting is the start's failure; one of a running scan is the
            // result stream's.
            if (scanning_)
                emit scanResultsFailed(agent_->errorString());
            // Must follow the test above, which needs the flag's old value.
            setScanning(false);
        });
    }
    return *agent_;
}

QCoro::Task<> QtBleCentral::startScan() {
    QBluetoothDeviceDiscoveryAgent& scan = agent();
    if (scan.isActive())
        scan.stop();
    // Cleared before start(), so that an error raised while starting is thrown below and not also
    // emitted as a failure of the results.
    setScanning(false);
    results_.clear();
    emit scanResultsChanged(results_);
    scan.setLowEnergyDiscoveryTimeout(static_cast<int>(scanDuration.count()));
    scan.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // start() returns nothing, so its outcome is read from the agent's error and activity.
    if (scan.error() != QBluetoothDeviceDiscoveryAgent::NoError || !scan.isActive()) {
        const QString text = scan.errorString();
        throw DeviceError(text.isEmpty() ? "The Bluetooth scan could not start"
                                         : text.toStdString());
    }
    setScanning(true);
    co_return;
}

QCoro::Task<> QtBleCentral::stopScan() {
    if (agent_ && agent_->isActive())
        agent_->stop();
    setScanning(false);
    co_return;
}

// A temporary peripheral supplies the id. If that id is known, the temporary is dropped and the
// existing object updated, so pointers held elsewhere stay current.
std::shared_ptr<QtBlePeripheral> QtBleCentral::peripheralFor(const QBluetoothDeviceInfo& info) {
    auto peripheral = std::make_shared<QtBlePeripheral>(clock_, info);
    const QString id = peripheral->remoteId();
    const auto known = peripherals_.find(id);
    if (known != peripherals_.end()) {
        known->second->update(info);
        return known->second;
    }
    peripherals_.emplace(id, peripheral);
    return peripheral;
}

void QtBleCentral::onDeviceSeen(const QBluetoothDeviceInfo& info) {
    // Leaves out devices that do not report Low Energy.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    const std::shared_ptr<QtBlePeripheral> peripheral = peripheralFor(info);
    BleScanResult result{peripheral, info.name(), QtBleMapping::manufacturerData(info),
                         QtBleMapping::advertisedRssi(info)};
    // Comparing pointers is enough, since peripheralFor() returns the same object for the same id.
    // A repeated sighting replaces its entry in place and the list order stays stable.
    const auto same = std::find_if(results_.begin(), results_.end(), [&](const BleScanResult& r) {
        return r.peripheral == peripheral;
    });
    if (same != results_.end())
        *same = std::move(result);
    else
        results_.push_back(std::move(result));
    emit scanResultsChanged(results_);
}

QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> QtBleCentral::systemDevices() {
    std::vector<std::shared_ptr<BlePeripheral>> known;
    if (!local_->isValid())
        co_return known;
    for (const QBluetoothAddress& address : local_->connectedDevices()) {
        // Looked up before peripheralFor(), because the info built below has an empty name and
        // would otherwise be passed to update() on a known peripheral.
        const auto cached = peripherals_.find(address.toString());
        if (cached != peripherals_.end()) {
            known.push_back(cached->second);
            continue;
        }
        QBluetoothDeviceInfo info(address, QString(), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        known.push_back(peripheralFor(info));
    }
    co_return known;
}

}  // namespace vg

#include "moc_qt_ble_central.cpp"
