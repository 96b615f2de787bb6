/*
 * Builds the definition of one plot marker from its JSON entry, checking that the entry is an
 * object before reading its members. Missing texts become empty, while phase and linked metric
 * stay absent.
 */
#include "core/plot_annotation.h"

#include <nlohmann/json.hpp>

#include "core/json_fields.h"

namespace vg {

PlotAnnotation PlotAnnotation::fromJson(std::string key, const nlohmann::ordered_json& entry) {
    // Built before key is moved from, because every error text needs it.
    const std::string where = "annotation \"" + key + "\"";
    requireObject(entry, where);
    PlotAnnotation annotation;
    annotation.key = std::move(key);
    annotation.name = optionalString(entry, "name", where).value_or("");
    annotation.explanation = optionalString(entry, "explanation", where).value_or("");
    annotation.group = optionalString(entry, "group", where).value_or("");
    annotation.phase = optionalString(entry, "phase", where);
    annotation.linkedMetric = optionalString(entry, "linked_metric", where);
    annotation.redundantWithPhaseBands =
        optionalBool(entry, "redundant_with_phase_bands", where, false);
    return annotation;
}

}  // namespace vg
