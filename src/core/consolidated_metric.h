#pragma once

#include <string>

#include "core/metric.h"

namespace vg {

// One row of a grouped metric list: a quantity's whole-body value with its left and right
// values and its symmetry index. The members point at metrics owned by a table; at least one
// is set.
struct ConsolidatedMetric {
    const Metric* base = nullptr;
    const Metric* left = nullptr;
    const Metric* right = nullptr;
    const Metric* symmetryIndex = nullptr;

    // The whole-body name, or a side's name without " - Left"/" - Right", or the symmetry
    // index's name without " SI"; "Unknown Metric" for an empty row.
    std::string displayName() const;
    // The whole-body key, or a side's key without its side, or the symmetry index's key
    // without "_symmetry_index".
    std::string baseKey() const;
    // A present whole-body or side metric lacks a value, or no member has any value.
    bool hasNullValues() const;

    std::string toString() const;
};

}  // namespace vg
