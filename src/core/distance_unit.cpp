#include "core/distance_unit.h"

#include "core/errors.h"
#include "core/text.h"

namespace vg {

std::string toString(DistanceUnit unit) {
    switch (unit) {
        case DistanceUnit::meters:
            return "m";
        case DistanceUnit::cm:
            return "cm";
        case DistanceUnit::inches:
            return "in";
    }
    return "m";
}

std::string toJson(DistanceUnit unit) {
    return toString(unit);
}

std::string name(DistanceUnit unit) {
    switch (unit) {
        case DistanceUnit::meters:
            return "meters";
        case DistanceUnit::cm:
            return "cm";
        case DistanceUnit::inches:
            return "inches";
    }
    return "meters";
}

DistanceUnit distanceUnitFromString(std::string_view text) {
    const std::string lower = toLowerAscii(text);
    if (lower == "m" || lower == "meters")
        return DistanceUnit::meters;
    if (lower == "cm" || lower == "centimeters")
        return DistanceUnit::cm;
    if (lower == "in" || lower == "inches")
        return DistanceUnit::inches;
    throw ArgumentError("Invalid shortString: " + std::string(text));
}

double factorFromMeters(DistanceUnit unit) {
    switch (unit) {
        case DistanceUnit::meters:
            return 1.0;
        case DistanceUnit::cm:
            return 100.0;
        case DistanceUnit::inches:
            return 39.3701;
    }
    return 1.0;
}

double factorFromCentimeters(DistanceUnit unit) {
    switch (unit) {
        case DistanceUnit::meters:
            return 0.01;
        case DistanceUnit::cm:
            return 1.0;
        case DistanceUnit::inches:
            return 0.393701;
    }
    return 1.0;
}

}  // namespace vg
