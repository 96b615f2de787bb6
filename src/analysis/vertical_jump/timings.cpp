/*
 * Joins the six step times into one text, a line per step in the order of the fields, with no line
 * break after the last one.
 */
#include "analysis/vertical_jump/timings.h"

namespace vg {

std::string Timings::toString() const {
    const auto line = [](const char* step, std::int64_t ms) {
        return std::string("Timing - ") + step + " took: " + std::to_string(ms) + " ms";
    };
    return line("Weight detection", weightDetectionMs) + "\n" + line("Filtering", filteringMs) +
           "\n" + line("Trial creation", trialCreationMs) + "\n" +
           line("Event detection", eventDetectionMs) + "\n" +
           line("Process jumps", processJumpsMs) + "\n" + line("Total analysis", totalAnalysisMs);
}

}  // namespace vg
