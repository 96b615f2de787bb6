#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis/signal/data_frame.h"

// Helpers for the left/right entries of the jump metric stages.
namespace vg::jump_detail {

// (a − b) / (a + b) × 100, exactly 0 when a + b is exactly 0.
inline double symmetryIndex(double a, double b) {
    const double sum = a + b;
    if (sum == 0)
        return 0;
    return (a - b) / sum * 100;
}

// Writes "fp1_<name>" = left, "fp2_<name>" = right and "<name>_symmetry_index".
inline void writeSided(nlohmann::ordered_json& map, std::string_view name, double left,
                       double right) {
    const std::string key(name);
    map["fp1_" + key] = left;
    map["fp2_" + key] = right;
    map[key + "_symmetry_index"] = symmetryIndex(left, right);
}

// True when the frame carries plate-2 forces.
inline bool hasPlate2(const DataFrame& frame) {
    return frame.channelAmount() == 2;
}

// The plate-2 force of a row; 0 where the frame has none for it.
inline double plate2At(const DataFrame& frame, std::size_t row) {
    return frame.fp2At(row).value_or(0.0);
}

}  // namespace vg::jump_detail
