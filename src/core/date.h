#pragma once

#include <chrono>
#include <cstdint>

namespace vg {

// A moment in time. Stored records write dates as 64-bit counts of milliseconds since the
// epoch, rounded down, and read them back as local time (the moment is the same; only display
// uses the local zone).
using Date = std::chrono::system_clock::time_point;

// Milliseconds since the epoch, rounded down (−0.5 ms gives −1).
inline std::int64_t millisecondsSinceEpoch(Date date) {
    using std::chrono::milliseconds;
    return std::chrono::floor<milliseconds>(date.time_since_epoch()).count();
}

inline Date dateFromMillisecondsSinceEpoch(std::int64_t milliseconds) {
    return Date(
        std::chrono::duration_cast<Date::duration>(std::chrono::milliseconds(milliseconds)));
}

}  // namespace vg
