#pragma once

#include "core/device_type.h"

namespace vg {

// Raw counts of the devices' 24-bit load-cell converters (gain 128) to newtons and back, with
// one sensitivity and reference voltage per device type. The wireless hub sends newtons
// already and has no conversion.
class ForceConversions {
  public:
    // Throws ArgumentError "Unknown device type: DeviceType.bleHub" for a type without
    // conversion (bleHub, notOurDevice).
    static double rawAdcToNewton(DeviceType type, double raw);
    static double newtonToRawAdc(DeviceType type, double newtons);
};

}  // namespace vg
