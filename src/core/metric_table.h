#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/metric.h"
#include "core/metric_group.h"

namespace vg {

// Base of every per-analysis metric table. A table owns one Metric per key and lists the
// ones that apply to its situation (jump type, stance, channels) in its fixed order.
class MetricTable {
  public:
    virtual ~MetricTable() = default;

    // The table's own metric objects, filtered and in table order.
    std::vector<Metric*> getAllMetrics();
    std::vector<const Metric*> getAllMetrics() const { return allMetrics(); }

    // The group records loaded for the table's kind, in document order (metrics empty).
    virtual std::vector<MetricGroup> metricGroups() const { return {}; }

    // Stored form: each listed, non-calculated metric with a finite value, rounded to its
    // decimals + 2 places (kept within 2 to 6), in list order; a later duplicate key replaces
    // the earlier value in place.
    virtual nlohmann::ordered_json toJson() const;

    // The first listed metric with exactly this key, or nullptr.
    Metric* getMetric(std::string_view key);
    const Metric* getMetric(std::string_view key) const;

    // The loaded groups with their listed metrics (sorted by name in code-unit order);
    // groups without metrics are left out.
    std::vector<MetricGroup> getMetricGroups() const;

    // Places a stored value gets for a metric with this many decimals.
    static int storedDecimals(std::int64_t decimals);

  protected:
    MetricTable() = default;
    MetricTable(const MetricTable&) = default;
    MetricTable& operator=(const MetricTable&) = default;

    virtual std::vector<const Metric*> allMetrics() const = 0;
};

}  // namespace vg
