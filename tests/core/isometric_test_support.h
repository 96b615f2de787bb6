/*
 * Loads the document for the isometric metric table into MetricDefinitions, or builds a single
 * Metric by hand for tests that need one definition. The trial tests call the loader before
 * reading a trial whose units should follow the definitions.
 */
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/metric.h"
#include "core/metric_definition_kind.h"
#include "core/metric_definitions.h"
#include "support/asset_files.h"

// Helpers shared by the isometric record tests.
namespace vg::test {

// Installs the application's English isometric definitions.
inline void loadEnglishIsometricDefinitions() {
    MetricDefinitions::load(MetricDefinitionKind::isometricMetricTable,
                            definitionDocument(MetricDefinitionKind::isometricMetricTable));
}

// A definition as a document would give it.
inline Metric isometricDefinition(const char* key, const char* name, const char* unit,
                                  std::optional<std::string> group = std::nullopt,
                                  std::optional<Laterality> laterality = std::nullopt,
                                  bool hasNet = false, bool hasRelative = false) {
    // The explanation is derived from the name, so "Peak" gives "Peak explained.". Decimals stay
    // at 0, and an omitted group or laterality leaves the field empty.
    Metric metric(key);
    metric.name = name;
    metric.explanation = std::string(name) + " explained.";
    metric.rawUnit = unit;
    metric.decimals = 0;
    metric.groupKey = std::move(group);
    metric.laterality = laterality;
    metric.hasNetMetric = hasNet;
    metric.hasRelativeMetric = hasRelative;
    return metric;
}

}  // namespace vg::test
