#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/jump_workbook_columns.h"
#include "core/metric_table.h"
#include "core/shared_enums.h"

namespace vg {

inline constexpr std::size_t kJumpMetricCount = 219;

// The keys of the jump metric table, in table order: the order of the table's fields, of
// getAllMetrics and of the stored form. 42 stems come with a plate-1 ("fp1_"), a plate-2
// ("fp2_") and a symmetry-index ("_symmetry_index") key; the other 93 keys are whole-jump
// values. The jump analysis writes exactly these keys.
inline constexpr std::array<std::string_view, kJumpMetricCount> kJumpMetricKeys{
    // 1–18
    "fp1_net_impulse",
    "fp2_net_impulse",
    "net_impulse_symmetry_index",
    "fp1_peak_force",
    "fp2_peak_force",
    "peak_force_symmetry_index",
    "fp1_ttpf",
    "fp2_ttpf",
    "ttpf_symmetry_index",
    "fp1_avg_rfd",
    "fp2_avg_rfd",
    "avg_rfd_symmetry_index",
    "fp1_braking_impulse",
    "fp2_braking_impulse",
    "braking_impulse_symmetry_index",
    "fp1_propulsive_impulse",
    "fp2_propulsive_impulse",
    "propulsive_impulse_symmetry_index",
    // 19–42
    "unweight_duration",
    "min_unweight_force",
    "relative_min_unweight_force",
    "braking_duration",
    "propulsive_duration",
    "peak_braking_force",
    "avg_braking_force",
    "min_braking_velocity",
    "avg_braking_velocity",
    "peak_braking_power",
    "avg_braking_power",
    "braking_work",
    "braking_impulse",
    "avg_eccentric_force",
    "peak_eccentric_force",
    "min_eccentric_velocity",
    "avg_eccentric_velocity",
    "peak_eccentric_power",
    "avg_eccentric_power",
    "eccentric_work",
    "eccentric_impulse",
    "fp1_eccentric_impulse",
    "fp2_eccentric_impulse",
    "eccentric_impulse_symmetry_index",
    // 43–51
    "propulsive_impulse",
    "jump_momentum",
    "avg_propulsive_force",
    "peak_propulsive_velocity",
    "avg_propulsive_velocity",
    "peak_propulsive_force",
    "peak_propulsive_power",
    "avg_propulsive_power",
    "propulsive_work",
    // 52–59
    "braking_rfd",
    "fp1_braking_rfd",
    "fp2_braking_rfd",
    "braking_rfd_symmetry_index",
    "decel_rfd",
    "fp1_decel_rfd",
    "fp2_decel_rfd",
    "decel_rfd_symmetry_index",
    // 60–73
    "p1_duration",
    "p1_avg_force",
    "p1_impulse",
    "p2_duration",
    "p2_avg_force",
    "p2_impulse",
    "p1_p2_force_ratio",
    "p1_p2_duration_ratio",
    "fp1_p1_impulse",
    "fp2_p1_impulse",
    "p1_impulse_symmetry_index",
    "fp1_p2_impulse",
    "fp2_p2_impulse",
    "p2_impulse_symmetry_index",
    // 74–96
    "body_mass",
    "flight_time",
    "net_impulse",
    "jump_height_ft",
    "jump_height_ni",
    "takeoff_velocity",
    "peak_force",
    "peak_velocity",
    "peak_power",
    "relative_peak_power",
    "relative_peak_force",
    "force_peak_power",
    "velocity_peak_power",
    "time_to_peak_power",
    "fp1_time_to_peak_power",
    "fp2_time_to_peak_power",
    "time_to_peak_power_symmetry_index",
    "time_to_peak_force",
    "avg_rfd",
    "contact_time",
    "rsi",
    "rsi_modified",
    "rsi_exponential",
    // 97–125
    "peak_landing_force",
    "relative_peak_landing_force",
    "fp1_peak_landing_force",
    "fp2_peak_landing_force",
    "peak_landing_force_symmetry_index",
    "time_to_peak_landing_force",
    "avg_landing_rfd",
    "fp1_time_to_peak_landing_force",
    "fp2_time_to_peak_landing_force",
    "time_to_peak_landing_force_symmetry_index",
    "fp1_avg_landing_rfd",
    "fp2_avg_landing_rfd",
    "avg_landing_rfd_symmetry_index",
    "landing_rfd_0_20ms",
    "landing_rfd_0_40ms",
    "landing_rfd_0_60ms",
    "landing_rfd_0_80ms",
    "fp1_landing_rfd_0_20ms",
    "fp2_landing_rfd_0_20ms",
    "landing_rfd_0_20ms_symmetry_index",
    "fp1_landing_rfd_0_40ms",
    "fp2_landing_rfd_0_40ms",
    "landing_rfd_0_40ms_symmetry_index",
    "fp1_landing_rfd_0_60ms",
    "fp2_landing_rfd_0_60ms",
    "landing_rfd_0_60ms_symmetry_index",
    "fp1_landing_rfd_0_80ms",
    "fp2_landing_rfd_0_80ms",
    "landing_rfd_0_80ms_symmetry_index",
    // 126–130
    "displacement_depth",
    "force_at_min_displacement",
    "relative_force_at_min_displacement",
    "time_to_takeoff",
    "propulsive_start_time",
    // 131–180
    "fp1_peak_braking_force",
    "fp2_peak_braking_force",
    "peak_braking_force_symmetry_index",
    "fp1_avg_braking_force",
    "fp2_avg_braking_force",
    "avg_braking_force_symmetry_index",
    "time_to_peak_braking_force",
    "fp1_time_to_peak_braking_force",
    "fp2_time_to_peak_braking_force",
    "time_to_peak_braking_force_symmetry_index",
    "fp1_peak_braking_power",
    "fp2_peak_braking_power",
    "peak_braking_power_symmetry_index",
    "fp1_avg_braking_power",
    "fp2_avg_braking_power",
    "avg_braking_power_symmetry_index",
    "time_to_peak_braking_power",
    "fp1_time_to_peak_braking_power",
    "fp2_time_to_peak_braking_power",
    "time_to_peak_braking_power_symmetry_index",
    "fp1_braking_work",
    "fp2_braking_work",
    "braking_work_symmetry_index",
    "fp1_peak_eccentric_force",
    "fp2_peak_eccentric_force",
    "peak_eccentric_force_symmetry_index",
    "fp1_avg_eccentric_force",
    "fp2_avg_eccentric_force",
    "avg_eccentric_force_symmetry_index",
    "time_to_peak_eccentric_force",
    "fp1_time_to_peak_eccentric_force",
    "fp2_time_to_peak_eccentric_force",
    "time_to_peak_eccentric_force_symmetry_index",
    "fp1_peak_eccentric_power",
    "fp2_peak_eccentric_power",
    "peak_eccentric_power_symmetry_index",
    "fp1_avg_eccentric_power",
    "fp2_avg_eccentric_power",
    "avg_eccentric_power_symmetry_index",
    "time_to_peak_eccentric_power",
    "fp1_time_to_peak_eccentric_power",
    "fp2_time_to_peak_eccentric_power",
    "time_to_peak_eccentric_power_symmetry_index",
    "fp1_eccentric_work",
    "fp2_eccentric_work",
    "eccentric_work_symmetry_index",
    "eccentric_rfd",
    "fp1_eccentric_rfd",
    "fp2_eccentric_rfd",
    "eccentric_rfd_symmetry_index",
    // 181–207
    "fp1_peak_propulsive_force",
    "fp2_peak_propulsive_force",
    "peak_propulsive_force_symmetry_index",
    "fp1_avg_propulsive_force",
    "fp2_avg_propulsive_force",
    "avg_propulsive_force_symmetry_index",
    "time_to_peak_propulsive_force",
    "fp1_time_to_peak_propulsive_force",
    "fp2_time_to_peak_propulsive_force",
    "time_to_peak_propulsive_force_symmetry_index",
    "propulsive_rfd",
    "fp1_propulsive_rfd",
    "fp2_propulsive_rfd",
    "propulsive_rfd_symmetry_index",
    "fp1_peak_propulsive_power",
    "fp2_peak_propulsive_power",
    "peak_propulsive_power_symmetry_index",
    "fp1_avg_propulsive_power",
    "fp2_avg_propulsive_power",
    "avg_propulsive_power_symmetry_index",
    "time_to_peak_propulsive_power",
    "fp1_time_to_peak_propulsive_power",
    "fp2_time_to_peak_propulsive_power",
    "time_to_peak_propulsive_power_symmetry_index",
    "fp1_propulsive_work",
    "fp2_propulsive_work",
    "propulsive_work_symmetry_index",
    // 208–219
    "p1_peak_force",
    "p1_peak_velocity",
    "p1_avg_velocity",
    "p1_peak_power",
    "p1_avg_power",
    "p2_peak_force",
    "p2_peak_velocity",
    "p2_avg_velocity",
    "p2_peak_power",
    "p2_avg_power",
    "p1_p2_velocity_ratio",
    "p1_p2_power_ratio",
};

// The position of `key` in kJumpMetricKeys (exact, case-sensitive), or kJumpMetricCount.
constexpr std::size_t jumpMetricIndex(std::string_view key) {
    for (std::size_t index = 0; index < kJumpMetricCount; ++index) {
        if (kJumpMetricKeys[index] == key)
            return index;
    }
    return kJumpMetricCount;
}

// A key of the jump metric table, checked when the program is compiled: a misspelt key in
// table.field("jump_hieght_ft") does not compile.
class JumpMetricKey {
  public:
    template <std::size_t N>
    consteval JumpMetricKey(const char (&key)[N])  // NOLINT: implicit by design
        : index_(checkedIndex(std::string_view(key, N - 1))) {}

    constexpr std::size_t index() const { return index_; }
    constexpr std::string_view text() const { return kJumpMetricKeys[index_]; }

  private:
    static consteval std::size_t checkedIndex(std::string_view key) {
        const std::size_t index = jumpMetricIndex(key);
        if (index == kJumpMetricCount)
            throw "not a key of the jump metric table";
        return index;
    }

    std::size_t index_;
};

// Every metric of one analysed vertical jump, with the jump type and stance it was analysed
// with. Names, units, decimals, groups, sides and the jump types a metric applies to are
// copied from the jump definitions loaded when the table is constructed, which it keeps (see
// MetricTable); a table built before the first load keeps bare metrics (and then lists none
// of them).
//
// Values are held as the analysis and the stored form give them, except the two jump heights
// "jump_height_ft" and "jump_height_ni": centimetres here, metres in maps and stored forms.
class JumpMetricTable : public MetricTable {
  public:
    // A table without values, carrying the current definitions.
    JumpMetricTable(JumpType jumpType, Stance stance);

    // The definitions' reader, run by the definition loader with the merged document.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    // A table read from a metric map (a stored "metric_table" or the analysis' map). Each
    // table key present with a number (integer or real) gives the metric its value; null or a
    // missing key leaves it without one; other keys are ignored. Throws TypeError when a table
    // key holds anything else. The caller's map is left as it is.
    static JumpMetricTable fromJson(const nlohmann::ordered_json& map, Stance stance,
                                    JumpType jumpType);

    // The stored form: the listed metrics as MetricTable writes them, and the two jump heights
    // in metres (5 places) whenever their value is finite, also where the list leaves them out.
    nlohmann::ordered_json toJson() const override;

    // The metric with exactly this key among all 219, whatever the jump type and stance, or
    // nullptr.
    Metric* metricByKey(std::string_view key);
    const Metric* metricByKey(std::string_view key) const;

    // The field of a key known when compiling: table.field("body_mass").
    Metric& field(JumpMetricKey key) { return metrics_[key.index()]; }
    const Metric& field(JumpMetricKey key) const { return metrics_[key.index()]; }

    // All 219 metrics in table order, unfiltered.
    std::vector<Metric*> allMetricsAsList();
    std::vector<const Metric*> allMetricsAsList() const;

    // The 219 labelled rows of the jump workbook sheet, in sheet order. Each getter returns
    // this table's own metric of its row at the time of the call, so the rows must not
    // outlive the table (nor follow it when it is moved).
    std::vector<JumpExcelMetricMapping> getExcelMappings() const;

    Stance stance;
    JumpType jumpType;

  protected:
    // The metrics valid for the jump type; on one leg without the sided and symmetry ones.
    std::vector<const Metric*> allMetrics() const override;

  private:
    void applyJsonData();

    std::vector<Metric> metrics_;  // one per key of kJumpMetricKeys, in that order
};

}  // namespace vg
