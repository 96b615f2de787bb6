#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "core/metric.h"
#include "core/metric_definition_kind.h"
#include "core/metric_group.h"

namespace vg {

struct MetricDefinitionSet;

// Base of every per-analysis metric table. A table owns one Metric per key and lists the
// ones that apply to its situation (jump type, stance, channels) in its fixed order.
//
// A table keeps the definitions of its kind that were loaded when it was constructed (an
// immutable snapshot) and takes every text from them, also the groups and phrases it gives
// later: tables may be built on any thread, and a language loaded meanwhile changes only
// the tables built after it, and those a view on the UI thread asks to adopt it.
class MetricTable {
  public:
    virtual ~MetricTable() = default;

    // The table's own metric objects, filtered and in table order.
    std::vector<Metric*> getAllMetrics();
    std::vector<const Metric*> getAllMetrics() const { return allMetrics(); }

    // The groups of the table's definitions, in document order (metrics empty); none when no
    // definitions were loaded when the table was built.
    virtual std::vector<MetricGroup> metricGroups() const;

    // The definitions this table was built with; nullptr when none were loaded then.
    const std::shared_ptr<const MetricDefinitionSet>& definitions() const { return definitions_; }

    // Takes the definitions of its kind loaded now, as a view does after a language switch:
    // the groups, and the name and explanation of each listed metric they define, follow
    // them; values, units and flags stay. A table without a kind, built without definitions or
    // with the definitions loaded now, stays as it is. Not for a table another thread reads.
    void adoptLoadedDefinitions();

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
    // A table without definitions (tables of tests).
    MetricTable() = default;
    // A table with the kind's definitions current now.
    explicit MetricTable(MetricDefinitionKind kind);
    MetricTable(const MetricTable&) = default;
    MetricTable& operator=(const MetricTable&) = default;

    virtual std::vector<const Metric*> allMetrics() const = 0;

  private:
    std::optional<MetricDefinitionKind> kind_;
    std::shared_ptr<const MetricDefinitionSet> definitions_;
};

}  // namespace vg
