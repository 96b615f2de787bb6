#pragma once

#include <optional>
#include <string>

namespace vg {

// A named time marker on a result plot (jump and golf graphs).
struct PlotAnnotation {
    std::string key;
    std::string name;
    std::string explanation;
    std::string group;
    std::optional<std::string> phase;
    std::optional<std::string> linkedMetric;
    // The plot's phase bands already show this instant; such markers are not drawn.
    bool redundantWithPhaseBands = false;
    // Seconds on the recording's time axis; absent when the event was not found.
    std::optional<double> time;

    PlotAnnotation copy() const { return *this; }
};

}  // namespace vg
