/*
 * Reads metric definitions, copies them with overrides, and turns raw values into shown numbers
 * and texts. The display methods without unit parameters load the process-wide unit pair once and
 * hand it to their ForUnits counterparts, which do the work. There the raw unit's text selects the
 * conversion factor, the shown unit and the change in decimals, and valueToStringForUnits joins
 * the results. Setters change one half of the shared pair without losing a simultaneous change to
 * the other.
 */
#include "core/metric.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/json_fields.h"
#include "core/number_format.h"
#include "core/shared_enums.h"

namespace vg {
namespace {

// Aligned to its size so that the atomic pair below is lock-free on every compiler.
struct alignas(8) DisplayUnits {
    ForceUnit force = ForceUnit::newton;
    DistanceUnit distance = DistanceUnit::meters;
};

// The one owner of the process-wide display units. The pair is replaced as a whole, so a
// reader never sees the force unit of one choice with the distance unit of another.
std::atomic<DisplayUnits>& displayUnits() {
    static std::atomic<DisplayUnits> units{DisplayUnits{}};
    return units;
}

// Applies the change to a copy and publishes it only if the shared pair is still the one that was
// read. On failure compare_exchange_weak puts the current pair into units, so the next round
// starts from it: a force change racing with a distance change loses neither. The change may run
// several times and must do nothing but edit its argument.
template <typename Change>
void changeDisplayUnits(Change change) {
    DisplayUnits units = displayUnits().load();
    DisplayUnits changed;
    do {
        changed = units;
        change(changed);
    } while (!displayUnits().compare_exchange_weak(units, changed));
}

enum class UnitClass { forceLike, metres, centimetres, other };

constexpr const char* kPerSecond = "/s";
constexpr const char* kTimesSecond = "\u00B7s";  // "·s"

// Matches the exact text; units such as "s" or "%" fall into other and are shown unconverted.
UnitClass unitClassOf(const std::string& rawUnit) {
    if (rawUnit == "N" || rawUnit == "N/s" || rawUnit == "N\u00B7s")
        return UnitClass::forceLike;
    if (rawUnit == "m")
        return UnitClass::metres;
    if (rawUnit == "cm")
        return UnitClass::centimetres;
    return UnitClass::other;
}

// Shown decimals relative to the stored ones, per unit class and chosen unit.
std::int64_t decimalAdjustment(UnitClass unitClass, ForceUnit forceUnit,
                               DistanceUnit distanceUnit) {
    // Keeps the shown precision close to the stored one when the number changes size. A value of
    // 12.3 cm with one decimal becomes 0.123 in meters and needs two more places, while a value in
    // m shown in cm grows a hundredfold and needs two fewer.
    switch (unitClass) {
        case UnitClass::forceLike:
            switch (forceUnit) {
                case ForceUnit::newton:
                    return 0;
                case ForceUnit::kilogram:
                    return 1;
                case ForceUnit::lbs:
                    return 1;
                case ForceUnit::grams:
                    return -2;
            }
            return 0;
        case UnitClass::metres:
            return distanceUnit == DistanceUnit::meters ? 0 : -2;
        case UnitClass::centimetres:
            switch (distanceUnit) {
                case DistanceUnit::meters:
                    return 2;
                case DistanceUnit::cm:
                    return 0;
                case DistanceUnit::inches:
                    return 1;
            }
            return 0;
        case UnitClass::other:
            return 0;
    }
    return 0;
}

template <typename T>
void overrideIfGiven(T& field, const std::optional<T>& value) {
    if (value)
        field = *value;
}

}  // namespace

Metric Metric::fromJson(std::string key, const nlohmann::ordered_json& entry) {
    // Built before the key is moved into the metric below; it names the metric in the errors of
    // the field readers.
    const std::string where = "metric \"" + key + "\"";
    requireObject(entry, where);
    Metric metric(std::move(key));
    metric.name = requireString(entry, "name", where);
    metric.explanation = requireString(entry, "explanation", where);
    metric.rawUnit = requireString(entry, "unit", where);
    metric.decimals = requireInteger(entry, "decimals", where);
    metric.groupKey = optionalString(entry, "group", where);
    metric.laterality = lateralityFromJsonString(optionalString(entry, "laterality", where));
    metric.validJumpTypes = optionalStringList(entry, "valid_jump_types", where);
    metric.hasNetMetric = optionalBool(entry, "has_net_metric", where, false);
    metric.hasRelativeMetric = optionalBool(entry, "has_relative_metric", where, false);
    return metric;
}

// Goes through the overload with empty overrides, so this copy too becomes highlightable even if
// its source is not.
Metric Metric::copy(const Metric& source) {
    return copy(source, MetricOverrides{});
}

Metric Metric::copy(const Metric& source, const MetricOverrides& overrides) {
    Metric copy = source;
    overrideIfGiven(copy.key, overrides.key);
    overrideIfGiven(copy.name, overrides.name);
    overrideIfGiven(copy.explanation, overrides.explanation);
    overrideIfGiven(copy.rawUnit, overrides.rawUnit);
    overrideIfGiven(copy.validJumpTypes, overrides.validJumpTypes);
    overrideIfGiven(copy.isCalculatedMetric, overrides.isCalculatedMetric);
    // These three fields are optional themselves, so the whole optional is assigned.
    // overrideIfGiven cannot take them, as its field and the override's content must have the same
    // type.
    if (overrides.rawValue)
        copy.rawValue = overrides.rawValue;
    if (overrides.groupKey)
        copy.groupKey = overrides.groupKey;
    if (overrides.laterality)
        copy.laterality = overrides.laterality;
    copy.highlightable = true;
    return copy;
}

ForceUnit Metric::forceUnit() {
    return displayUnits().load().force;
}
void Metric::setForceUnit(ForceUnit unit) {
    changeDisplayUnits([unit](DisplayUnits& units) { units.force = unit; });
}
DistanceUnit Metric::distanceUnit() {
    return displayUnits().load().distance;
}
void Metric::setDistanceUnit(DistanceUnit unit) {
    changeDisplayUnits([unit](DisplayUnits& units) { units.distance = unit; });
}
void Metric::resetDisplayUnits() {
    // Both units are replaced whatever they were, so a plain store is enough and no retry is
    // needed.
    displayUnits().store(DisplayUnits{});
}

std::optional<double> Metric::convertedValue() const {
    // One load supplies both units. Calling forceUnit() and distanceUnit() separately could mix
    // the units from before and after a change; the display methods below load the pair in the
    // same way.
    const DisplayUnits units = displayUnits().load();
    return convertedValueForUnits(units.force, units.distance);
}

std::string Metric::unit() const {
    const DisplayUnits units = displayUnits().load();
    return unitForUnits(units.force, units.distance);
}

std::int64_t Metric::decimalRepresentation() const {
    const DisplayUnits units = displayUnits().load();
    return decimalRepresentationForUnits(units.force, units.distance);
}

std::string Metric::valueToString() const {
    const DisplayUnits units = displayUnits().load();
    return valueToStringForUnits(units.force, units.distance);
}

std::optional<std::string> Metric::numberToString() const {
    const DisplayUnits units = displayUnits().load();
    return numberToStringForUnits(units.force, units.distance);
}

// Only the force unit comes from the caller; metrics in m or cm follow the process-wide distance
// unit.
std::optional<double> Metric::convertedValueForForceUnit(ForceUnit unit) const {
    return convertedValueForUnits(unit, distanceUnit());
}

std::optional<double> Metric::convertedValueForUnits(ForceUnit forceUnit,
                                                     DistanceUnit distanceUnit) const {
    if (!rawValue)
        return std::nullopt;
    switch (unitClassOf(rawUnit)) {
        case UnitClass::forceLike:
            // One factor serves N, N/s and N·s, because only the force part of the unit changes.
            return *rawValue * displayFactor(forceUnit);
        case UnitClass::metres:
            return *rawValue * factorFromMeters(distanceUnit);
        case UnitClass::centimetres:
            return *rawValue * factorFromCentimeters(distanceUnit);
        case UnitClass::other:
            return rawValue;
    }
    return rawValue;
}

std::string Metric::unitForUnits(ForceUnit forceUnit, DistanceUnit distanceUnit) const {
    if (rawUnit == "N")
        return toString(forceUnit);
    if (rawUnit == "N/s")
        return toString(forceUnit) + kPerSecond;
    if (rawUnit == "N\u00B7s")
        return toString(forceUnit) + kTimesSecond;
    if (rawUnit == "m" || rawUnit == "cm")
        return toString(distanceUnit);
    return rawUnit;
}

std::int64_t Metric::decimalRepresentationForUnits(ForceUnit forceUnit,
                                                   DistanceUnit distanceUnit) const {
    // Decimals come from definition documents; bounding them first keeps the sum from
    // overflowing without changing any result of the final clamp.
    const std::int64_t shown = std::clamp<std::int64_t>(decimals, -10, 10) +
                               decimalAdjustment(unitClassOf(rawUnit), forceUnit, distanceUnit);
    // Examples: one stored decimal on a force in grams gives 1 - 2 = -1, shown as 0; two on a cm
    // value in meters give 2 + 2 = 4, shown as 3.
    return std::clamp<std::int64_t>(shown, 0, 3);
}

std::string Metric::valueToStringForUnits(ForceUnit forceUnit, DistanceUnit distanceUnit) const {
    // The stance metric is decided by its text alone: rawValue and units are ignored, and whatever
    // is read as neither right nor left shows as "Dual".
    if (key == "leg_stance") {
        const Stance stance = stanceFromText(valueString.value_or(""));
        if (stance == Stance::RIGHT)
            return "Right";
        if (stance == Stance::LEFT)
            return "Left";
        return "Dual";
    }
    // A text takes precedence over a number and is shown without a unit; an empty one counts as
    // absent.
    if (valueString && !valueString->empty())
        return *valueString;
    const auto number = numberToStringForUnits(forceUnit, distanceUnit);
    // Without a value the dash stands alone, with no unit after it.
    if (!number)
        return "\u2014";
    return *number + " " + unitForUnits(forceUnit, distanceUnit);
}

std::optional<std::string> Metric::numberToStringForUnits(ForceUnit forceUnit,
                                                          DistanceUnit distanceUnit) const {
    const auto value = convertedValueForUnits(forceUnit, distanceUnit);
    if (!value)
        return std::nullopt;
    // The places must come from the same units as the value: 0.312 m with two stored decimals
    // becomes 31.2 in cm and is formatted with 2 - 2 = 0 places.
    const auto places = static_cast<int>(decimalRepresentationForUnits(forceUnit, distanceUnit));
    return formatForDisplay(*value, places);
}

// Uses the same three fields as operator==, so equal metrics hash alike; adding a field that the
// comparison ignores would break hashed containers. The enumerator left is 0, and the added 1
// keeps its input apart from the 0 used for no side.
std::size_t Metric::hash() const {
    const std::size_t side = laterality ? std::hash<int>{}(static_cast<int>(*laterality) + 1) : 0;
    return std::hash<std::string>{}(key) ^ std::hash<std::string>{}(name) ^ side;
}

}  // namespace vg
