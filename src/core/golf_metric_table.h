#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/golf_excel_metric_mapping.h"
#include "core/metric.h"
#include "core/metric_table.h"

namespace vg {

// The 30 swing metrics, in table order (also the order of the metric list and of the workbook
// rows): weight shares and shift (%), tempo (s), forces (N), torque (N·m) and the combined
// centre of pressure (mm). The four weight keys say "left" for the lead foot and "right" for
// the trail foot, whatever the golfer's handedness.
inline constexpr std::array<std::string_view, 30> kGolfMetricKeys{
    "backswing_weight_left",
    "backswing_weight_right",
    "impact_weight_left",
    "impact_weight_right",
    "peak_weight_shift",
    "transition_time",
    "backswing_duration",
    "downswing_duration",
    "total_swing_time",
    "tempo_ratio",
    "peak_impact_force",
    "average_swing_force",
    "force_rate_of_development",
    "peak_torque",
    "peak_torque_timing",
    "peak_torque_rate_of_development",
    "torque_rtd_100ms",
    "torque_rtd_200ms",
    "cop_backswing_x",
    "cop_backswing_y",
    "cop_transition_x",
    "cop_transition_y",
    "cop_impact_x",
    "cop_impact_y",
    "cop_path_length",
    "cop_sway_area",
    "cop_peak_velocity",
    "cop_lateral_sway_range",
    "cop_anteroposterior_sway_range",
    "cop_shift_magnitude",
};

// The metrics of one golf swing. Texts, units, groups and decimals are copied from the golf
// definitions loaded when the table is built; without loaded definitions each metric carries
// only its key. May be built on any thread (see MetricTable).
class GolfMetricTable : public MetricTable {
  public:
    GolfMetricTable();

    // The kind's reader, run by the definition loader with the merged golf document.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    // The stored form: key → value of every metric with a finite value, in table order,
    // unrounded (golf values are stored as computed).
    nlohmann::ordered_json toJsonForFirebase() const;
    nlohmann::ordered_json toJson() const override { return toJsonForFirebase(); }

    // The 30 workbook rows, in table order; each label is its key with spaces for
    // underscores. The rows read this table: see GolfExcelMetricMapping.
    std::vector<GolfExcelMetricMapping> getExcelMappings() const;

    // One of the 30 metrics by key, or nullptr.
    Metric* metricByKey(std::string_view key);
    const Metric* metricByKey(std::string_view key) const;

  protected:
    std::vector<const Metric*> allMetrics() const override;

  private:
    std::vector<Metric> metrics_;  // one per key of kGolfMetricKeys, in that order
};

}  // namespace vg
