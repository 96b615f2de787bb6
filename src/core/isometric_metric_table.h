#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "core/excel_metric_mapping.h"
#include "core/metric.h"
#include "core/metric_table.h"
#include "core/shared_enums.h"

namespace vg {

// The 73 stored metrics of an isometric channel table, in field order. Keys ending in
// "_torque" are torque twins (never computed by the analysis, never listed or stored); keys
// ending in "_symmetry_index" compare the left and right values of a two-channel total.
inline constexpr std::array<std::string_view, 73> kIsometricMetricKeys{
    "system_weight",
    "dt_onset",
    "dt_onset_to_peak_force",
    "dt_onset_to_force_end_of_rise",
    "dt_onset_to_peak_rfd",
    "force_onset",
    "force_onset_torque",
    "force_end_of_rise",
    "force_end_of_rise_torque",
    "force_peak",
    "force_peak_torque",
    "force_peak_left",
    "force_peak_left_torque",
    "force_peak_right",
    "force_peak_right_torque",
    "force_peak_symmetry_index",
    "force_at_max_rfd",
    "force_at_max_rfd_torque",
    "force_at_max_rfd_left",
    "force_at_max_rfd_left_torque",
    "force_at_max_rfd_right",
    "force_at_max_rfd_right_torque",
    "force_at_max_rfd_symmetry_index",
    "force_50ms",
    "force_50ms_torque",
    "force_100ms",
    "force_100ms_torque",
    "force_150ms",
    "force_150ms_torque",
    "force_200ms",
    "force_200ms_torque",
    "force_250ms",
    "force_250ms_torque",
    "force_50ms_left",
    "force_50ms_left_torque",
    "force_50ms_right",
    "force_50ms_right_torque",
    "force_50ms_symmetry_index",
    "force_100ms_left",
    "force_100ms_left_torque",
    "force_100ms_right",
    "force_100ms_right_torque",
    "force_100ms_symmetry_index",
    "force_150ms_left",
    "force_150ms_left_torque",
    "force_150ms_right",
    "force_150ms_right_torque",
    "force_150ms_symmetry_index",
    "force_200ms_left",
    "force_200ms_left_torque",
    "force_200ms_right",
    "force_200ms_right_torque",
    "force_200ms_symmetry_index",
    "force_250ms_left",
    "force_250ms_left_torque",
    "force_250ms_right",
    "force_250ms_right_torque",
    "force_250ms_symmetry_index",
    "rfd_max",
    "rfd_50ms",
    "rfd_100ms",
    "rfd_150ms",
    "rfd_200ms",
    "rfd_250ms",
    "impulse_rfd_max",
    "impulse_rfd",
    "impulse_50ms",
    "impulse_100ms",
    "impulse_150ms",
    "impulse_200ms",
    "impulse_250ms",
    "steadiness_rsme_force",
    "steadiness_rsme_rfd",
};

// The forces that have body-weight variants: X(getter stem, base key). Each line gives the
// table three getters, <stem>Net, <stem>Relative and <stem>RelativeNet, and the listing and
// the workbook rows place the three variants right after their base, in table order.
#define VG_ISOMETRIC_DERIVED_BASES(X)               \
    X(fOnset, "force_onset")                        \
    X(fEndOfRise, "force_end_of_rise")              \
    X(fPeak, "force_peak")                          \
    X(fPeakLeft, "force_peak_left")                 \
    X(fPeakRight, "force_peak_right")               \
    X(forceAtMaxRfd, "force_at_max_rfd")            \
    X(forceAtMaxRfdLeft, "force_at_max_rfd_left")   \
    X(forceAtMaxRfdRight, "force_at_max_rfd_right") \
    X(force50ms, "force_50ms")                      \
    X(force100ms, "force_100ms")                    \
    X(force150ms, "force_150ms")                    \
    X(force200ms, "force_200ms")                    \
    X(force250ms, "force_250ms")                    \
    X(force50msLeft, "force_50ms_left")             \
    X(force50msRight, "force_50ms_right")           \
    X(force100msLeft, "force_100ms_left")           \
    X(force100msRight, "force_100ms_right")         \
    X(force150msLeft, "force_150ms_left")           \
    X(force150msRight, "force_150ms_right")         \
    X(force200msLeft, "force_200ms_left")           \
    X(force200msRight, "force_200ms_right")         \
    X(force250msLeft, "force_250ms_left")           \
    X(force250msRight, "force_250ms_right")

#define VG_ISOMETRIC_BASE_KEY(stem, baseKey) baseKey,
inline constexpr std::array<std::string_view, 23> kIsometricDerivedBaseKeys{
    VG_ISOMETRIC_DERIVED_BASES(VG_ISOMETRIC_BASE_KEY)};
#undef VG_ISOMETRIC_BASE_KEY

// The three body-weight variants of a force, in listing order.
enum class IsometricDerivedKind { net, relative, relativeNet };
inline constexpr std::array<IsometricDerivedKind, 3> kIsometricDerivedKinds{
    IsometricDerivedKind::net, IsometricDerivedKind::relative, IsometricDerivedKind::relativeNet};

// The key suffix of a variant: "_net", "_relative", "_relative_net".
std::string_view keySuffix(IsometricDerivedKind kind);

// The metrics of one isometric trial on one channel: channel 1 (stance LEFT), channel 2
// (RIGHT) or the total of both (DUAL). Holds the 73 stored metrics, whose texts, units and
// sides are copied from the isometric definitions loaded when the table is built, and
// derives net and relative forces from the body weight in "system_weight" on demand, named
// with the phrases of the same definitions. May be built on any thread (see MetricTable).
class IsometricMetricTable : public MetricTable {
  public:
    // One place of the full listing: a stored metric, or a variant of the stored base `key`.
    struct ListedEntry {
        std::string_view key;
        std::optional<IsometricDerivedKind> derived;
    };

    // Bare metrics with the loaded definitions applied; a definition whose key the table
    // lacks is reported on the debug log and skipped.
    IsometricMetricTable(Stance stance, bool isSingleChannel);
    // The default table of a trial: single channel.
    static IsometricMetricTable empty(Stance stance);

    // Reads one channel map of the analysis (or the stored form): every metric key as a
    // number or null, "force_is_negative" (boolean), "baseline_offset_force" (number) and
    // "data" with the "force_filtered" series. Missing or null members leave their defaults.
    // Throws TypeError when a member has the wrong JSON type.
    static IsometricMetricTable fromJson(const nlohmann::ordered_json& json, Stance stance,
                                         bool isSingleChannel);

    // The reader of the merged isometric definition document; replaces the class-wide
    // isometric definitions (groups, metrics, phrases). Throws TypeError and keeps the old
    // definitions when the document is malformed.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    Stance stance() const { return stance_; }
    // The trial has one channel only; matters for the total table (stance DUAL).
    bool isSingleChannel() const { return isSingleChannel_; }

    std::vector<double> forceFiltered;  // N, one value per sample of the trial
    double baselineOffsetForce = 0.0;   // N
    bool forceIsNegative = false;       // the channel's force was largest below zero

    // The stored metric of `key`, listed or not. Throws ArgumentError for a key the table
    // does not have.
    Metric& metric(std::string_view key);
    const Metric& metric(std::string_view key) const;
    static bool hasKey(std::string_view key);

    // The body weight (N) the net and relative metrics use; absent, zero or negative turns
    // them off. The live analysis writes it into the chosen table of each trial.
    void setSystemWeight(std::optional<double> newtons) {
        metric("system_weight").rawValue = newtons;
    }

    // The stored metrics that are listed and have a finite value (derived ones never), then
    // "baseline_offset_force" (4 places) and "force_is_negative".
    nlohmann::ordered_json toJson() const override;

    // A new metric: the net, relative or relative-net variant of the stored base `baseKey`,
    // computed from the current values. Throws ArgumentError when the key has no variants.
    Metric derivedMetric(std::string_view baseKey, IsometricDerivedKind kind) const;

#define VG_ISOMETRIC_DERIVED_GETTERS(stem, baseKey)                       \
    Metric stem##Net() const {                                            \
        return derivedMetric(baseKey, IsometricDerivedKind::net);         \
    }                                                                     \
    Metric stem##Relative() const {                                       \
        return derivedMetric(baseKey, IsometricDerivedKind::relative);    \
    }                                                                     \
    Metric stem##RelativeNet() const {                                    \
        return derivedMetric(baseKey, IsometricDerivedKind::relativeNet); \
    }
    VG_ISOMETRIC_DERIVED_BASES(VG_ISOMETRIC_DERIVED_GETTERS)
#undef VG_ISOMETRIC_DERIVED_GETTERS

    // The 142 labelled rows of the workbook export, a new list on every call. The rows read
    // this table whenever their getters are called, so they must not outlive it.
    std::vector<ExcelMetricMapping> getExcelMappings() const;

    // All 142 places before filtering: the stored metrics in field order with "system_weight"
    // moved to the end, each base followed by its three variants (and then its torque twin).
    static const std::vector<ListedEntry>& fullListing();

  protected:
    // The full listing without what does not apply: torque twins always; lateral and
    // symmetry metrics unless this is the total of two channels; variants unless a positive
    // body weight is known. Variants are rebuilt on every call into slots the table keeps,
    // so the returned pointers stay valid while the table lives (their values follow the
    // latest listing).
    std::vector<const Metric*> allMetrics() const override;

  private:
    struct Phrases;

    void applyMetricsJsonData();
    std::optional<double> positiveBodyWeight() const;
    double bodyWeightShare(const Metric& base, double weight) const;

    Metric getNetMetric(const Metric& base, const Phrases& phrases) const;
    Metric getRelativeMetric(const Metric& base, const Phrases& phrases) const;
    Metric getRelativeNetMetric(const Metric& base, const Phrases& phrases) const;
    Metric buildDerived(const Metric& base, IsometricDerivedKind kind,
                        const Phrases& phrases) const;

    Stance stance_;
    bool isSingleChannel_;
    std::vector<Metric> metrics_;                // one per key, in kIsometricMetricKeys order
    mutable std::vector<Metric> listedDerived_;  // one slot per variant, filled by allMetrics
};

}  // namespace vg
