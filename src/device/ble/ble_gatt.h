#pragma once

// The GATT layout of the maker's Bluetooth devices, in the text form BleUuid compares: the
// cable device (data and command services, each used through its first characteristic) and
// the wireless hub (one service for data, device commands, the hub command and the serial of
// the device behind it), and the standard device-information and battery services both offer.
namespace vg::ble_gatt {

inline constexpr const char* cableDataService = "9eadb0d7-2edb-4679-88b5-82bdbf09e9e2";
inline constexpr const char* cableCommandService = "3fa85f64-5717-4562-b3fc-2c963f66afa6";

inline constexpr const char* hubService = "70684184-2b59-9db3-314c-8d1a31287b92";
inline constexpr const char* hubData = "9e508bce-63d9-4cdf-885a-7fcb2045e577";
inline constexpr const char* hubCommand = "fc164a04-36f1-4419-b850-22f9824971da";
inline constexpr const char* hubChannelCommand = "80684184-2b59-9db3-314c-8d1a31287b92";
inline constexpr const char* hubDeviceSerial = "7e684184-2b59-9db3-314c-8d1a31287b92";

// The firmware update: the cable device takes it through this characteristic in whichever
// service holds it, the hub through its own update service.
inline constexpr const char* cableOtaCharacteristic = "9e508bce-63d9-4cdf-885a-7fcb2045e577";
inline constexpr const char* hubOtaService = "f0badb01-6c53-4454-8692-0e5333520058";
inline constexpr const char* hubOtaCharacteristic = "13123258-3455-799c-5c4b-2a4959a2712d";

inline constexpr const char* deviceInformationService = "180a";
inline constexpr const char* serialNumberString = "2a24";
inline constexpr const char* firmwareRevisionString = "2a26";

inline constexpr const char* batteryService = "180f";
inline constexpr const char* batteryLevel = "2a19";
inline constexpr const char* batteryPowerState = "2a1a";

// The 0x2902 descriptor that switches a characteristic's notifications.
inline constexpr const char* clientCharacteristicConfiguration = "2902";

// The advertised names of the hub and the cable device, and the hub's company identifier of
// its manufacturer data (kind and serial of the device behind it).
inline constexpr const char* hubAdvertisedName = "VG BLE";
inline constexpr const char* cableAdvertisedName = "Tenvo";
inline constexpr unsigned hubManufacturerId = 0xFFFF;

}  // namespace vg::ble_gatt
