/*
 * Converts distance units to and from text and supplies the factors that lengths are multiplied
 * by. The short text is also the JSON text, so editing that table changes what toJson writes.
 * Reading accepts the texts of both tables and one extra word, and throws on everything else.
 */
#include "core/distance_unit.h"

#include "core/enum_texts.h"
#include "core/errors.h"
#include "core/text.h"

namespace vg {
namespace {

constexpr auto kDistanceUnitShortTexts = enumTexts<DistanceUnit>({
    {DistanceUnit::meters, "m"},
    {DistanceUnit::cm, "cm"},
    {DistanceUnit::inches, "in"},
});
static_assert(kDistanceUnitShortTexts.coversEnumerators());

constexpr auto kDistanceUnitNames = enumTexts<DistanceUnit>({
    {DistanceUnit::meters, "meters"},
    {DistanceUnit::cm, "cm"},
    {DistanceUnit::inches, "inches"},
});
static_assert(kDistanceUnitNames.coversEnumerators());

}  // namespace

std::string toString(DistanceUnit unit) {
    return kDistanceUnitShortTexts.string(unit);
}

std::string toJson(DistanceUnit unit) {
    return toString(unit);
}

std::string name(DistanceUnit unit) {
    return kDistanceUnitNames.string(unit);
}

DistanceUnit distanceUnitFromString(std::string_view text) {
    if (const auto unit = kDistanceUnitShortTexts.findIgnoringCase(text))
        return *unit;
    if (const auto unit = kDistanceUnitNames.findIgnoringCase(text))
        return *unit;
    // Neither table holds this long form, since the member name of the unit is just "cm".
    if (equalsIgnoringAsciiCase(text, "centimeters"))
        return DistanceUnit::cm;
    throw ArgumentError("Invalid shortString: " + std::string(text));
}

// Multiply a length in meters by this: 0.5 m gives 0.5 * 39.3701 = 19.68505 inches.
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

// Each factor is a hundredth of its counterpart in factorFromMeters; change the two together.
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
