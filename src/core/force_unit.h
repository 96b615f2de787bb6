#pragma once

#include <string>
#include <string_view>

namespace vg {

// Force display units. Forces are held in newtons everywhere; these are only for showing
// and exporting. Two factor sets exist: the display factors (metrics, format, live plot
// range) and the sample factors (ForceValue, hence live sample forces).
enum class ForceUnit { newton, kilogram, lbs, grams };

std::string toString(ForceUnit unit);  // "N", "Kg", "lbs", "g"
std::string toJson(ForceUnit unit);    // "n", "kg", "lbs", "g"
std::string name(ForceUnit unit);      // member name: "newton", "kilogram", …

// Reads the text form or the member name ("N"/"newton", "Kg"/"kilogram", "Lbs"/"lbs",
// "g"/"grams"), case-sensitively. Throws ArgumentError "Invalid shortString: <text>".
ForceUnit forceUnitFromString(std::string_view text);

double displayFactor(ForceUnit unit);  // per newton, the literal factors of the displays
double sampleFactor(
    ForceUnit unit);  // per newton: 1/g, 1/4.448, 1/(g/1000), g = 9.81 (core/gravity.h)

// The smallest force range of a live plot axis: the weight of 10 kg in the unit.
double minLivePlotRange(ForceUnit unit);

// The decimals a force shows with in the unit: 0 for newton and grams, 1 for kilogram and lbs.
int displayDecimals(ForceUnit unit);

// A force in newtons written in the unit without unit text, at its display decimals ("100.0" for
// 981 N in kilograms). A text for a screen: no sign on a force that rounds to zero.
std::string format(ForceUnit unit, double newtons);

// A force in newtons, expressed in other units with the sample factors.
class ForceValue {
  public:
    constexpr explicit ForceValue(double newtons = 0.0) : newtons_(newtons) {}

    constexpr double newtons() const { return newtons_; }
    double fromUnit(ForceUnit unit) const;

    friend constexpr bool operator==(ForceValue, ForceValue) = default;

  private:
    double newtons_;
};

}  // namespace vg
