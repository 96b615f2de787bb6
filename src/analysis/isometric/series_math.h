#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

// Small operations on series that the isometric channel analyses share.
namespace vg::isometric_detail {

inline std::int64_t ssize(std::span<const double> values) {
    return static_cast<std::int64_t>(values.size());
}

inline double at(std::span<const double> values, std::int64_t index) {
    return values[static_cast<std::size_t>(index)];
}

// First index of the largest value; a value that is not a number never counts as larger.
inline std::int64_t indexOfMax(std::span<const double> values) {
    std::int64_t best = 0;
    for (std::int64_t i = 1; i < ssize(values); ++i) {
        if (at(values, i) > at(values, best))
            best = i;
    }
    return best;
}

// First index of the smallest value, likewise.
inline std::int64_t indexOfMin(std::span<const double> values) {
    std::int64_t best = 0;
    for (std::int64_t i = 1; i < ssize(values); ++i) {
        if (at(values, i) < at(values, best))
            best = i;
    }
    return best;
}

inline std::vector<double> absolute(std::span<const double> values) {
    std::vector<double> result;
    result.reserve(values.size());
    for (double v : values)
        result.push_back(std::abs(v));
    return result;
}

// A push (or squeeze) records negative forces: its smallest sample outweighs its largest.
// The series must not be empty.
inline bool isForceNegative(std::span<const double> slice) {
    return std::abs(at(slice, indexOfMin(slice))) > std::abs(at(slice, indexOfMax(slice)));
}

}  // namespace vg::isometric_detail
