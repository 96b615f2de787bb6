/*
 * Names the converter chips and picks one from a device's serial.
 */
#include "device/adc_type.h"

namespace vg {

std::string name(ADCType type) {
    return type == ADCType::CS5530 ? "CS5530" : "ADS1220";
}

std::string toString(ADCType type) {
    return "ADCType." + name(type);
}

ADCType adcTypeFromSerialNumber(std::string_view serialNumber) {
    // The order matters: "CABLE-1" also has a dash and would come out as CS5530 if that test ran
    // before "CABLE".
    if (serialNumber.find("PLATE") != std::string_view::npos)
        return ADCType::CS5530;
    if (serialNumber.find("CABLE") != std::string_view::npos)
        return ADCType::ADS1220;
    if (serialNumber.find('-') != std::string_view::npos)
        return ADCType::CS5530;
    return ADCType::ADS1220;
}

}  // namespace vg
