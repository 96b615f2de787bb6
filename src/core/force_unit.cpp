/*
 * Converts newtons to the display units and maps the units to and from text. Screen text and the
 * live plot range use displayFactor, while ForceValue uses sampleFactor, so one force can come out
 * slightly different on the two paths. The three text tables serve different outputs and are not
 * interchangeable.
 */
#include "core/force_unit.h"

#include "core/enum_texts.h"
#include "core/errors.h"
#include "core/gravity.h"
#include "core/number_format.h"

namespace vg {
namespace {

constexpr auto kForceUnitShortTexts = enumTexts<ForceUnit>({
    {ForceUnit::newton, "N"},
    {ForceUnit::kilogram, "Kg"},
    {ForceUnit::lbs, "lbs"},
    {ForceUnit::grams, "g"},
});
static_assert(kForceUnitShortTexts.coversEnumerators());

constexpr auto kForceUnitStoredTexts = enumTexts<ForceUnit>({
    {ForceUnit::newton, "n"},
    {ForceUnit::kilogram, "kg"},
    {ForceUnit::lbs, "lbs"},
    {ForceUnit::grams, "g"},
});
static_assert(kForceUnitStoredTexts.coversEnumerators());

constexpr auto kForceUnitNames = enumTexts<ForceUnit>({
    {ForceUnit::newton, "newton"},
    {ForceUnit::kilogram, "kilogram"},
    {ForceUnit::lbs, "lbs"},
    {ForceUnit::grams, "grams"},
});
static_assert(kForceUnitNames.coversEnumerators());

}  // namespace

std::string toString(ForceUnit unit) {
    return kForceUnitShortTexts.string(unit);
}

std::string toJson(ForceUnit unit) {
    return kForceUnitStoredTexts.string(unit);
}

std::string name(ForceUnit unit) {
    return kForceUnitNames.string(unit);
}

// Tries the short texts, then the member names, then the extra spelling "Lbs". The stored texts
// "n" and "kg" match none of these and throw.
ForceUnit forceUnitFromString(std::string_view text) {
    if (const auto unit = kForceUnitShortTexts.find(text))
        return *unit;
    if (const auto unit = kForceUnitNames.find(text))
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
            return gravity::kKilogramDisplayFactor;
        case ForceUnit::lbs:
            return 0.2248089431;
        case ForceUnit::grams:
            return gravity::kGramDisplayFactor;
    }
    // Reached only by a value outside the enumerators; the force then stays in newtons.
    return 1.0;
}

double sampleFactor(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return 1.0;
        case ForceUnit::kilogram:
            return 1.0 / gravity::kKilogramSample;
        case ForceUnit::lbs:
            // Differs from the display factor: 4448 N gives 1000 lbs here but about 999.95 with
            // displayFactor.
            return 1.0 / 4.448;
        case ForceUnit::grams:
            return 1.0 / gravity::kGramSample;
    }
    return 1.0;
}

double minLivePlotRange(ForceUnit unit) {
    // Dividing by the kilogram factor gives about 98.1 N; times the lbs factor that is about 22.05
    // lbs.
    const double tenKilogramsInNewtons = 10.0 / displayFactor(ForceUnit::kilogram);
    if (unit == ForceUnit::newton)
        return tenKilogramsInNewtons;
    return tenKilogramsInNewtons * displayFactor(unit);
}

int displayDecimals(ForceUnit unit) {
    return unit == ForceUnit::kilogram || unit == ForceUnit::lbs ? 1 : 0;
}

// 100 N in lbs is about 22.48, shown with one decimal as "22.5".
std::string format(ForceUnit unit, double newtons) {
    return formatForDisplay(newtons * displayFactor(unit), displayDecimals(unit));
}

double ForceValue::fromUnit(ForceUnit unit) const {
    if (unit == ForceUnit::newton)
        return newtons_;
    return newtons_ * sampleFactor(unit);
}

}  // namespace vg
