/*
 * Gives each link kind its text; the qualified form is built from the short one, and a value
 * outside the enumerators reads as "simulated".
 */
#include "device/connection_type.h"

namespace vg {

std::string name(ConnectionType type) {
    switch (type) {
        case ConnectionType::ble:
            return "ble";
        case ConnectionType::usb:
            return "usb";
        case ConnectionType::simulated:
            return "simulated";
    }
    return "simulated";
}

std::string toString(ConnectionType type) {
    return "ConnectionType." + name(type);
}

}  // namespace vg
