/*
 * Picks the central the application talks to: the Qt-backed one for the system kind, otherwise a
 * simulated one that already holds a cable peripheral and a hub peripheral when the caller
 * receives it.
 */
#include "device/ble/ble_central_factory.h"

#include "core/device_type.h"
#include "device/ble/qt_ble_central.h"
#include "device/ble/simulated_ble_central.h"
#include "device/ble/simulated_jump_scene.h"

namespace vg {

std::unique_ptr<BleCentral> makeBleCentral(BleCentralKind kind, Clock& clock, QObject* parent) {
    if (kind == BleCentralKind::system)
        return std::make_unique<QtBleCentral>(clock, parent);
    auto central = std::make_unique<SimulatedBleCentral>(clock, parent);
    central->addPeripheral(
        std::make_shared<SimulatedBlePeripheral>(clock, SimulatedBlePeripheral::cable()));
    const SimulatedBlePeripheral::Profile hub = SimulatedBlePeripheral::hub();
    auto hubPeripheral = std::make_shared<SimulatedBlePeripheral>(clock, hub);
    // A person standing and jumping on the hub's plate, so that a recording fills live.
    hubPeripheral->setLoadSource([scene = std::make_shared<const SimulatedJumpScene>()](
                                     double seconds) { return scene->loadAt(seconds); });
    // The hub goes in together with manufacturer data built from the plate type and its profile's
    // behindSerial, so the same profile feeds both the peripheral and what it advertises.
    central->addPeripheral(std::move(hubPeripheral),
                           SimulatedBleCentral::hubManufacturerData(
                               static_cast<std::uint8_t>(DeviceType::plate), hub.behindSerial));
    return central;
}

}  // namespace vg
