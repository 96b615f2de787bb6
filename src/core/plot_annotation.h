#pragma once

#include <nlohmann/json_fwd.hpp>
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

    // The definition of `key` from one annotation entry of a definition document: "name",
    // "explanation" and "group" (strings, empty when missing), "phase" and "linked_metric"
    // (string or null) and "redundant_with_phase_bands" (boolean, false when missing). The
    // time stays absent. A member of the wrong JSON type throws TypeError.
    static PlotAnnotation fromJson(std::string key, const nlohmann::ordered_json& entry);
};

}  // namespace vg
