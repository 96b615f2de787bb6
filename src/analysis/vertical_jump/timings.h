#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vg {

// How long the steps of one jump analysis took, in whole milliseconds.
struct Timings {
    std::chrono::system_clock::time_point startedAt = std::chrono::system_clock::now();
    std::int64_t weightDetectionMs = 0;
    std::int64_t filteringMs = 0;
    std::int64_t trialCreationMs = 0;
    std::int64_t eventDetectionMs = 0;
    std::int64_t processJumpsMs = 0;
    std::int64_t totalAnalysisMs = 0;

    // "Timing - Weight detection took: 0 ms\nTiming - Filtering took: 0 ms\n…
    // Timing - Total analysis took: 12 ms", one line per step.
    std::string toString() const;
};

}  // namespace vg
