#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "core/metric.h"
#include "core/metric_definition_set.h"

namespace vg {

// The eleven pogo metrics, in table order. A single hop's table and the table of averages
// hold the same eleven.
enum class PogoMetricKey {
    jumpHeight,
    rsi,
    modifiedRsi,
    power,
    powerPerBodyweight,
    bodyweight,
    contactTime,
    flightTime,
    fp1Contribution,
    fp2Contribution,
    peakForce,
};

inline constexpr std::array<std::string_view, 11> kPogoMetricKeys{
    "jump_height",          "rsi",
    "modified_rsi",         "power",
    "power_per_bodyweight", "bodyweight",
    "contact_time",         "flight_time",
    "fp1_contribution",     "fp2_contribution",
    "peak_force",
};

constexpr std::string_view key(PogoMetricKey metric) {
    return kPogoMetricKeys[static_cast<std::size_t>(metric)];
}

// The eleven metrics of one pogo table: bare metrics carrying only their keys, given the
// definitions loaded for the table's kind when built (values never come from definitions).
class PogoMetrics {
  public:
    // `definitions`: the snapshot of the owning table (nullptr: bare metrics).
    explicit PogoMetrics(const MetricDefinitionSet* definitions);

    Metric& operator[](PogoMetricKey metric) { return metrics_[index(metric)]; }
    const Metric& operator[](PogoMetricKey metric) const { return metrics_[index(metric)]; }

    // The metric with this key, or nullptr for a key that is not one of the eleven.
    Metric* find(std::string_view key);

    // All eleven in table order.
    std::vector<const Metric*> list() const;

    // The raw value, 0 when it has none.
    double valueOrZero(PogoMetricKey metric) const;

    // Power per kilogram of body mass (W/kg): power / (body weight / gravity::kPogo), 0 when the
    // body weight is 0; absent values count as 0. Not the stored "power_per_bodyweight", which is
    // power per newton.
    double powerRelativeToBodyweight() const;

    // The stored form of a pogo value: null when absent or not finite, otherwise the value
    // rounded to four decimal places.
    static nlohmann::ordered_json sanitizeValue(std::optional<double> value);

  private:
    static std::size_t index(PogoMetricKey metric) { return static_cast<std::size_t>(metric); }

    std::vector<Metric> metrics_;
};

}  // namespace vg
