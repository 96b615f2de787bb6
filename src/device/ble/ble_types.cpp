#include "device/ble/ble_types.h"

namespace vg {

std::string name(BleAdapterState state) {
    switch (state) {
        case BleAdapterState::unknown:
            return "unknown";
        case BleAdapterState::on:
            return "on";
        case BleAdapterState::off:
            return "off";
        case BleAdapterState::unauthorized:
            return "unauthorized";
        case BleAdapterState::unavailable:
            return "unavailable";
    }
    return "unknown";
}

std::string name(BleConnectionState state) {
    return state == BleConnectionState::connected ? "connected" : "disconnected";
}

std::string name(BleWriteMode mode) {
    return mode == BleWriteMode::withResponse ? "withResponse" : "withoutResponse";
}

}  // namespace vg
