#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/signal/sample_count.h"
#include "core/errors.h"

// Small numeric helpers shared by the jump detectors and metric stages.
namespace vg::jump_detail {

// Index of the largest value, the earliest on ties: a later value takes over only when it is
// strictly greater. Throws StateError "No element" for an empty series.
inline std::size_t firstIndexOfMax(std::span<const double> values) {
    if (values.empty())
        throw StateError("No element");
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] > values[best])
            best = i;
    }
    return best;
}

// Index of the smallest value, the earliest on ties. Throws StateError "No element" when empty.
inline std::size_t firstIndexOfMin(std::span<const double> values) {
    if (values.empty())
        throw StateError("No element");
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] < values[best])
            best = i;
    }
    return best;
}

// Arithmetic mean, summed in order; 0 for an empty series.
inline double meanOf(std::span<const double> values) {
    if (values.empty())
        return 0;
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

}  // namespace vg::jump_detail
