#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_enums.h"

namespace vg {

// The kind of force device a recording or setting belongs to. The index order is the one
// Bluetooth advertisements carry.
enum class DeviceType { groin, nordic, cable, plate, bleHub, notOurDevice };

// The text every stored record uses: "GROIN_DEVICE", …, "NOT_OUT_DEVICE" (sic: stored files
// hold exactly this spelling).
std::string toJson(DeviceType type);
std::string name(DeviceType type);      // member name: "groin", …, "notOurDevice"
std::string toString(DeviceType type);  // "DeviceType.plate"
// The product family: "Adlox", "Harnex", "Tenvo", "Stadex", "Wireless Module",
// "Not our device".
std::string displayName(DeviceType type);

// Exact, case-sensitive: member names, product names, stored texts and short codes
// ("PL", "plate", "stadex", "PLATE_DEVICE", "PLATE"); anything else is notOurDevice.
DeviceType deviceTypeFromString(std::string_view text);
// From a serial number or device name, case-insensitive: a contained kind word ("groin",
// "nordic", "cable", "plate", "bridge", "hub") or a prefix ("gr-", "no-", "cb-", "pl-", "br-").
DeviceType deviceTypeFromSerialNumber(std::string_view serialNumber);
// The member with this index; notOurDevice for any other number.
DeviceType deviceTypeFromInt(std::int64_t index);

// The analysis kinds offered for the device kind, in menu order.
std::vector<AnalysisType> getAllowedAnalysisTypes(DeviceType type);

}  // namespace vg
