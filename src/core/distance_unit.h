#pragma once

#include <string>
#include <string_view>

namespace vg {

// Distance display units for jump heights and other lengths.
enum class DistanceUnit { meters, cm, inches };

std::string toString(DistanceUnit unit);  // "m", "cm", "in" (also the JSON text)
std::string toJson(DistanceUnit unit);
std::string name(DistanceUnit unit);  // member name: "meters", "cm", "inches"

// Reads "m"/"meters", "cm"/"centimeters", "in"/"inches" in any case. Throws ArgumentError
// "Invalid shortString: <text>" with the text as passed in.
DistanceUnit distanceUnitFromString(std::string_view text);

double factorFromMeters(DistanceUnit unit);       // 1, 100, 39.3701
double factorFromCentimeters(DistanceUnit unit);  // 0.01, 1, 0.393701

}  // namespace vg
