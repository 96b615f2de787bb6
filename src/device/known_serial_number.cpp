/*
 * Reduces a serial to a value or none in one overload, on which the other functions build, so that
 * an empty text and the missing-serial text count alike.
 */
#include "device/known_serial_number.h"

#include "device/device.h"

namespace vg {

std::optional<std::string> knownSerialNumber(std::string_view serial) {
    if (serial.empty() || serial == missingUsbSerialText) {
        return std::nullopt;
    }
    return std::string(serial);
}

std::optional<std::string> knownSerialNumber(const Device& device) {
    return knownSerialNumber(device.serialNumber);
}

bool isSameSerialNumber(std::string_view a, std::string_view b) {
    return knownSerialNumber(a) && knownSerialNumber(b) && a == b;
}

bool listingStillHolds(std::string_view listedSerial, std::string_view serialNow) {
    // Two missing serials agree even when their texts differ: "?" before and an empty text now
    // still holds, while "?" before and a real serial now does not.
    if (!knownSerialNumber(listedSerial))
        return !knownSerialNumber(serialNow);
    return isSameSerialNumber(listedSerial, serialNow);
}

std::string recordedSerialNumber(const Device& device) {
    return knownSerialNumber(device).value_or(std::string());
}

}  // namespace vg
