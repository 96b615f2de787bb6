#include "core/force_unit.h"

#include "core/enum_texts.h"
#include "core/errors.h"
#include "core/number_format.h"

namespace vg {
namespace {

constexpr auto kShortTexts = enumTexts<ForceUnit>({
    {ForceUnit::newton, "N"},
    {ForceUnit::kilogram, "Kg"},
    {ForceUnit::lbs, "lbs"},
    {ForceUnit::grams, "g"},
});
static_assert(kShortTexts.coversEnumerators());

constexpr auto kStoredTexts = enumTexts<ForceUnit>({
    {ForceUnit::newton, "n"},
    {ForceUnit::kilogram, "kg"},
    {ForceUnit::lbs, "lbs"},
    {ForceUnit::grams, "g"},
});
static_assert(kStoredTexts.coversEnumerators());

constexpr auto kNames = enumTexts<ForceUnit>({
    {ForceUnit::newton, "newton"},
    {ForceUnit::kilogram, "kilogram"},
    {ForceUnit::lbs, "lbs"},
    {ForceUnit::grams, "grams"},
});
static_assert(kNames.coversEnumerators());

}  // namespace

std::string toString(ForceUnit unit) {
    return kShortTexts.string(unit);
}

std::string toJson(ForceUnit unit) {
    return kStoredTexts.string(unit);
}

std::string name(ForceUnit unit) {
    return kNames.string(unit);
}

ForceUnit forceUnitFromString(std::string_view text) {
    if (const auto unit = kShortTexts.find(text))
        return *unit;
    if (const auto unit = kNames.find(text))
        return *unit;
    if (text == "Lbs")
        return ForceUnit::lbs;
    throw ArgumentError("Invalid shortString: " + std::string(text));
}

double displayFactor(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return 1.0;
        case ForceUnit::kilogram:
            return 0.1019716213;
        case ForceUnit::lbs:
            return 0.2248089431;
        case ForceUnit::grams:
            return 101.97162;
    }
    return 1.0;
}

double sampleFactor(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return 1.0;
        case ForceUnit::kilogram:
            return 1.0 / 9.81;
        case ForceUnit::lbs:
            return 1.0 / 4.448;
        case ForceUnit::grams:
            return 1.0 / 0.00981;
    }
    return 1.0;
}

double minLivePlotRange(ForceUnit unit) {
    const double tenKilogramsInNewtons = 10.0 / displayFactor(ForceUnit::kilogram);
    if (unit == ForceUnit::newton)
        return tenKilogramsInNewtons;
    return tenKilogramsInNewtons * displayFactor(unit);
}

std::string format(ForceUnit unit, double newtons) {
    const bool wholeUnits = unit == ForceUnit::newton || unit == ForceUnit::grams;
    return formatFixed(newtons * displayFactor(unit), wholeUnits ? 0 : 1);
}

double ForceValue::fromUnit(ForceUnit unit) const {
    if (unit == ForceUnit::newton)
        return newtons_;
    return newtons_ * sampleFactor(unit);
}

}  // namespace vg
