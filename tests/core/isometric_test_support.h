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

// Helpers shared by the isometric record tests.
namespace vg::test {

// Installs the application's English isometric definitions.
inline void loadEnglishIsometricDefinitions() {
    const std::string path = std::string(VG_ASSET_DIR) + "/" +
                             documentAssetPath(MetricDefinitionKind::isometricMetricTable, "en");
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    std::stringstream text;
    text << file.rdbuf();
    MetricDefinitions::loadText(MetricDefinitionKind::isometricMetricTable, text.str());
}

// A definition as a document would give it.
inline Metric isometricDefinition(const char* key, const char* name, const char* unit,
                                  std::optional<std::string> group = std::nullopt,
                                  std::optional<Laterality> laterality = std::nullopt,
                                  bool hasNet = false, bool hasRelative = false) {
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
