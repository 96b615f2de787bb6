/*
 * Turns a device type into its cloud product key; the switch has no default, so compilers can warn
 * when a new type is left out.
 */
#include "mfg_services/cloud_product_key.h"

namespace vg {

std::optional<std::string> cloudProductKey(DeviceType type) {
    switch (type) {
        case DeviceType::groin:
            return "adlox";
        case DeviceType::nordic:
            return "harnex";
        case DeviceType::cable:
            return "tenvo";
        case DeviceType::plate:
            return "stadex";
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
    return std::nullopt;
}

}  // namespace vg
