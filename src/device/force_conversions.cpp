#include "device/force_conversions.h"

#include "core/errors.h"
#include "core/gravity.h"

namespace vg {
namespace {

constexpr double kAdcResolution = 8388608.0;  // 2^23, the positive range of 24 bits
constexpr double kGain = 128.0;
constexpr double kGramsPerKilogram = 1000.0;

struct LoadCellConstants {
    double sensitivity;       // volts of load-cell output per gram of load
    double referenceVoltage;  // volts
};

LoadCellConstants constantsFor(DeviceType type) {
    switch (type) {
        case DeviceType::plate:
            return {1e-8, 5.0};
        case DeviceType::groin:
            return {5e-8, 5.0};
        case DeviceType::nordic:
            return {8.333333333333334e-8, 5.0};
        case DeviceType::cable:
            return {3.3e-8, 3.3};
        case DeviceType::bleHub:
        case DeviceType::notOurDevice:
            break;
    }
    throw ArgumentError("Unknown device type: " + toString(type));
}

// Counts per gram of load: the sensitivity in units of one count's input voltage.
double countsPerGram(DeviceType type) {
    const LoadCellConstants c = constantsFor(type);
    const double lsb = c.referenceVoltage / (kAdcResolution * kGain);
    return c.sensitivity / lsb;
}

}  // namespace

double ForceConversions::rawAdcToNewton(DeviceType type, double raw) {
    return ((raw / countsPerGram(type)) / kGramsPerKilogram) * gravity::kDeviceConversion;
}

double ForceConversions::newtonToRawAdc(DeviceType type, double newtons) {
    return ((newtons / gravity::kDeviceConversion) * kGramsPerKilogram) * countsPerGram(type);
}

}  // namespace vg
