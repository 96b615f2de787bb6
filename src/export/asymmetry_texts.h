#pragma once

#include <string>
#include <string_view>

#include "core/shared_enums.h"

// The symmetry formula as the workbooks name it.
namespace vg {

// "SI" (signedSymmetryIndex), "LSI" (limbSymmetryIndex), "AI" (asymmetryIndex).
std::string shortName(AsymmetryFormula formula);

// A row label in the words of the formula: "sym. index", then every "SI" that stands as a
// whole word (upper case only), becomes the formula's short name. The signed formula keeps
// the label as it is.
std::string labelForFormula(std::string_view label, AsymmetryFormula formula);

// Whether the metric key names a symmetry index ("…_symmetry_index").
bool isSymmetryIndexMetricKey(std::string_view key);

}  // namespace vg
