#pragma once

#include <QObject>
#include <memory>

#include "device/ble/ble_central.h"
#include "platform/clock.h"

namespace vg {

enum class BleCentralKind {
    // The computer's adapter, through QtBluetooth.
    system,
    // No radio: a cable device ("Tenvo") and a hub ("VG BLE") relaying a dual plate in range,
    // so that runs and the tour without an adapter show the Bluetooth tab working. A person
    // stands and jumps on the hub's plate (SimulatedJumpScene) in real time.
    simulated,
};

// The central the application uses, chosen by a setting.
std::unique_ptr<BleCentral> makeBleCentral(BleCentralKind kind, Clock& clock = Clock::system(),
                                           QObject* parent = nullptr);

}  // namespace vg
