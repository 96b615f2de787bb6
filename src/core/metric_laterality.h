#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/consolidated_metric.h"
#include "core/shared_enums.h"

// The side vocabulary of metric keys. A key is a left key when it starts with "fp1_" or
// "left_" or holds the token "_left" followed by "_" or the end ("force_peak_left",
// "force_peak_left_torque"); right keys likewise with "fp2_", "right_" and "_right"; a key
// ending in "_symmetry_index" that is neither is a symmetry index. Plate 1 is the left side.
namespace vg {

bool isLeftKey(std::string_view key);
bool isRightKey(std::string_view key);
bool isSymmetryIndexKey(std::string_view key);

// The key without its side marker: a leading "fp1_"/"fp2_"/"left_"/"right_", or else the
// first left token and then the first right token.
std::string stripLaterality(std::string_view key);

// The key that a side or symmetry variant shares with its whole-body metric ("ttpf" is an
// alias of "time_to_peak_force").
std::string deriveBaseKey(std::string_view key);

// Folds a flat metric list into rows of whole-body, left, right and symmetry-index metrics,
// in the order the rows' keys are first seen. A later metric for a filled slot replaces it.
// The rows point into the given metrics, which must outlive them.
std::vector<ConsolidatedMetric> consolidateMetrics(const std::vector<const Metric*>& metrics);
std::vector<ConsolidatedMetric> consolidateMetrics(const std::vector<Metric*>& metrics);

// A stored signed symmetry index s = (L − R) / (L + R) × 100 in the user's chosen formula.
std::optional<double> convertSymmetryIndex(std::optional<double> signedIndex,
                                           AsymmetryFormula formula);

}  // namespace vg
