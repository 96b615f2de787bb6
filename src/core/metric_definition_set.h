#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/definition_map.h"
#include "core/metric.h"
#include "core/metric_definition_kind.h"
#include "core/metric_group.h"
#include "core/plot_annotation.h"

namespace vg {

// The 27 event keys of the jump plot annotations document; every other key of that
// document defines a metadata metric.
inline constexpr std::array<std::string_view, 27> kJumpPlotAnnotationKeys{
    "jump_start_time",
    "jump_threshold_time",
    "landing_peak_force_time",
    "landing_time",
    "peak_force_time",
    "takeoff_time",
    "drop_landing_time",
    "braking_end_time",
    "unweight_end_time",
    "time_at_min_displacement",
    "min_unweight_force_time",
    "eccentric_peak_velocity_time",
    "peak_velocity_time",
    "peak_power_time",
    "peak_eccentric_force_time",
    "peak_propulsive_force_time",
    "peak_braking_force_time",
    "peak_braking_power_time",
    "peak_propulsive_power_time",
    "peak_eccentric_power_time",
    "propulsive_mid_time",
    "p1_peak_force_time",
    "p1_peak_velocity_time",
    "p1_peak_power_time",
    "p2_peak_force_time",
    "p2_peak_velocity_time",
    "p2_peak_power_time",
};

// Everything one (merged) definition document gives a table kind. Which parts are filled
// depends on the document's shape:
//   structured (jump, golf, cop, pogo tables)  groups + metrics
//   isometric table                            groups (with derived net/relative groups)
//                                              + metrics + translations
//   golf swing annotations (flat)              metrics
//   jump plot annotations (flat)               annotations + metrics (the metadata metrics)
// The readers are pure: they build a new set from the document or throw TypeError naming
// the member at fault (a missing "groups"/"metrics" or required metric member, "decimals"
// written as 1.0, a member of another JSON type). They never repair a value.
struct MetricDefinitionSet {
    std::vector<MetricGroup> groups;            // document order; metrics lists empty
    DefinitionMap<Metric> metrics;              // document order
    DefinitionMap<PlotAnnotation> annotations;  // jump plot annotations only
    DefinitionMap<std::string> translations;    // isometric only: phrase key → phrase

    static MetricDefinitionSet readStructured(const nlohmann::ordered_json& document);
    static MetricDefinitionSet readIsometric(const nlohmann::ordered_json& document);
    static MetricDefinitionSet readFlatMetrics(const nlohmann::ordered_json& document);
    static MetricDefinitionSet readJumpPlotAnnotations(const nlohmann::ordered_json& document);

    // The reader of the kind's document shape. Errors carry the document folder in front
    // ("isometric_metric_table: metric \"force_peak\": \"decimals\" must be …").
    static MetricDefinitionSet read(MetricDefinitionKind kind,
                                    const nlohmann::ordered_json& document);

    // The isometric phrase of `key` ("net_prefix", "relative_prefix", …): the translation
    // when present, else the built-in English phrase; an unknown key without translation
    // gives the empty text.
    std::string phrase(std::string_view key) const;
    static std::string defaultPhrase(std::string_view key);
    // The phrase table used when an isometric document has no "translations".
    static DefinitionMap<std::string> defaultTranslations();
};

}  // namespace vg
