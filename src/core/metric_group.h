#pragma once

#include <string>
#include <vector>

#include "core/metric.h"

namespace vg {

// A group of metrics for display. Loaded group records have no metrics;
// MetricTable::getMetricGroups fills them with a table's metrics.
struct MetricGroup {
    std::string key;
    std::string name;
    std::string description;
    std::vector<Metric> metrics;

    // "MetricGroup{name: …, description: …, metrics: [key, key]}"
    std::string toString() const;
};

}  // namespace vg
