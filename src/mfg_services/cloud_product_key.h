#pragma once

#include <optional>
#include <string>

#include "core/device_type.h"

namespace vg {

// The lower-case product key the cloud registries file a device under: "adlox", "harnex",
// "tenvo", "stadex"; absent for the wireless module and unknown devices, which each registry
// names in its own way.
std::optional<std::string> cloudProductKey(DeviceType type);

}  // namespace vg
