#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/metric_table.h"
#include "core/shared_enums.h"

namespace vg {

// The twelve balance metrics, in table order: per plate and overall the mean velocity of the
// centre of pressure (mm/s), its path length (mm) and the area of its 95 % ellipse (mm²),
// with the left/right symmetry indices (%).
inline constexpr std::array<std::string_view, 12> kCopMetricKeys{
    "left_mean_velocity",
    "right_mean_velocity",
    "mean_velocity_symmetry_index",
    "left_total_excursion",
    "right_total_excursion",
    "total_excursion_symmetry_index",
    "left_area_of_cop_ellipse",
    "right_area_of_cop_ellipse",
    "area_of_cop_ellipse_symmetry_index",
    "mean_velocity",
    "total_excursion",
    "area_of_cop_ellipse",
};

// The metrics of one balance trial. A DUAL table lists all twelve; a one-plate table (LEFT
// or RIGHT) lists only the three overall metrics. Texts, units and decimals are copied from
// the balance definitions loaded when the table is built. May be built on any thread (see
// MetricTable).
class CopMetricTable : public MetricTable {
  public:
    // All twelve metrics without values; a loaded definition whose key is not one of them is
    // skipped with a debug line.
    explicit CopMetricTable(Stance stance);

    // The kind's reader, run by the definition loader with the merged balance document.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    Stance stance() const { return stance_; }

    // The metric-table form of the listed metrics plus "leg_stance".
    nlohmann::ordered_json toJson() const override;

    // All twelve in table order, whatever the stance.
    std::vector<Metric*> allMetricsAsList();
    std::vector<const Metric*> allMetricsAsList() const;

    // Any of the twelve by key (listed or not), or nullptr.
    Metric* metricByKey(std::string_view key);
    const Metric* metricByKey(std::string_view key) const;

  protected:
    std::vector<const Metric*> allMetrics() const override;

  private:
    Stance stance_;
    std::vector<Metric> metrics_;
};

}  // namespace vg
