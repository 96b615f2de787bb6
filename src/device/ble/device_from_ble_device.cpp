/*
 * Derives a device model from two Bluetooth names, trying the product names first and the hub
 * names only when no product matched.
 */
#include "device/ble/device_from_ble_device.h"

#include <array>
#include <utility>

namespace vg {

Device deviceFromBleDevice(std::string_view platformName, std::string_view advertisedName) {
    Device device;
    device.serialNumber = std::string(platformName);
    static constexpr std::array<std::pair<std::string_view, DeviceType>, 4> kProducts{{
        {"Stadex", DeviceType::plate},
        {"Adlox", DeviceType::groin},
        {"Harnex", DeviceType::nordic},
        {"Tenvo", DeviceType::cable},
    }};
    // The first match returns at once, so the table order decides between names, and the hub check
    // is not reached: "Tenvo Hub" becomes a cable device without isBridge being set here.
    for (const auto& [product, type] : kProducts) {
        if (advertisedName.find(product) != std::string_view::npos) {
            device.deviceType = type;
            device.productName = std::string(product);
            return device;
        }
    }
    static constexpr std::array<std::string_view, 4> kHubNames{"Wireless", "VG BLE", "Hub",
                                                               "Bridge"};
    for (std::string_view hubName : kHubNames) {
        if (advertisedName.find(hubName) != std::string_view::npos) {
            device.isBridge = true;
            break;
        }
    }
    return device;
}

}  // namespace vg
