#include "core/force_unit.h"

#include "core/errors.h"
#include "core/gravity.h"
#include "core/number_format.h"

namespace vg {

std::string toString(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return "N";
        case ForceUnit::kilogram:
            return "Kg";
        case ForceUnit::lbs:
            return "lbs";
        case ForceUnit::grams:
            return "g";
    }
    return "N";
}

std::string toJson(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return "n";
        case ForceUnit::kilogram:
            return "kg";
        case ForceUnit::lbs:
            return "lbs";
        case ForceUnit::grams:
            return "g";
    }
    return "n";
}

std::string name(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return "newton";
        case ForceUnit::kilogram:
            return "kilogram";
        case ForceUnit::lbs:
            return "lbs";
        case ForceUnit::grams:
            return "grams";
    }
    return "newton";
}

ForceUnit forceUnitFromString(std::string_view text) {
    if (text == "N" || text == "newton")
        return ForceUnit::newton;
    if (text == "Kg" || text == "kilogram")
        return ForceUnit::kilogram;
    if (text == "Lbs" || text == "lbs")
        return ForceUnit::lbs;
    if (text == "g" || text == "grams")
        return ForceUnit::grams;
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
    return 1.0;
}

double sampleFactor(ForceUnit unit) {
    switch (unit) {
        case ForceUnit::newton:
            return 1.0;
        case ForceUnit::kilogram:
            return 1.0 / gravity::kKilogramSample;
        case ForceUnit::lbs:
            return 1.0 / 4.448;
        case ForceUnit::grams:
            return 1.0 / gravity::kGramSample;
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
