/*
 * Holds the texts of the Bluetooth enums in compile-time tables, one per enum, which the name()
 * overloads read.
 */
#include "device/ble/ble_types.h"

#include "core/enum_texts.h"

namespace vg {
namespace {

constexpr auto kAdapterStates = enumTexts<BleAdapterState>({
    {BleAdapterState::unknown, "unknown"},
    {BleAdapterState::on, "on"},
    {BleAdapterState::off, "off"},
    {BleAdapterState::unauthorized, "unauthorized"},
    {BleAdapterState::unavailable, "unavailable"},
});
// Evaluated at compile time, so a table that fails the check stops the build instead of surfacing
// in a name() call. A new enumerator needs its row here as well.
static_assert(kAdapterStates.coversEnumerators());

constexpr auto kConnectionStates = enumTexts<BleConnectionState>({
    {BleConnectionState::disconnected, "disconnected"},
    {BleConnectionState::connected, "connected"},
});
static_assert(kConnectionStates.coversEnumerators());

constexpr auto kWriteModes = enumTexts<BleWriteMode>({
    {BleWriteMode::withResponse, "withResponse"},
    {BleWriteMode::withoutResponse, "withoutResponse"},
});
static_assert(kWriteModes.coversEnumerators());

}  // namespace

std::string name(BleAdapterState state) {
    return kAdapterStates.string(state);
}

std::string name(BleConnectionState state) {
    return kConnectionStates.string(state);
}

std::string name(BleWriteMode mode) {
    return kWriteModes.string(mode);
}

}  // namespace vg
