#pragma once

#include <string>
#include <string_view>

namespace vg {

// The analogue-to-digital converter chip of a device. The chip decides which concrete rate a
// sample-rate request resolves to and what its rate codes mean.
enum class ADCType { ADS1220, CS5530 };

std::string name(ADCType type);      // "ADS1220", "CS5530"
std::string toString(ADCType type);  // "ADCType.CS5530"

// The chip a device most likely has, judged from its serial (case-sensitive): one containing
// "PLATE" has a CS5530, one containing "CABLE" an ADS1220, any other serial with a "-" (the
// dashed serial formats of plates, groin and nordic devices) a CS5530, everything else an
// ADS1220.
ADCType adcTypeFromSerialNumber(std::string_view serialNumber);

}  // namespace vg
