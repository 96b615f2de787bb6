#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/distance_unit.h"
#include "core/force_unit.h"
#include "core/laterality.h"

namespace vg {

struct MetricOverrides;

// One named quantity of an analysis result. Values are held in `rawUnit` (forces in
// newtons, times in seconds); the display operations convert them to the process-wide
// display units, or to units the caller gives (exports).
class Metric {
  public:
    explicit Metric(std::string key) : key(std::move(key)) {}

    // The definition of `key` from one entry of a metric-definition document: "name",
    // "explanation", "unit" and "decimals" (an integer) are required; "group", "laterality",
    // "valid_jump_types", "has_net_metric" and "has_relative_metric" are optional (null counts
    // as missing); other members are ignored. A missing required member or a member of the
    // wrong JSON type (decimals written as 1.0 included) throws TypeError.
    static Metric fromJson(std::string key, const nlohmann::ordered_json& entry);

    std::string key;
    std::optional<double> rawValue;
    std::optional<std::string> valueString;  // for metrics that are texts (jump type, stance)
    std::string name;
    std::string explanation;
    std::string rawUnit;  // "N", "N/s", "N·s", "m", "cm", "s", "%", …
    std::optional<std::string> groupKey;
    std::optional<Laterality> laterality;
    std::vector<std::string> validJumpTypes;
    std::int64_t decimals = 1;
    bool highlightable = true;
    bool hasNetMetric = false;
    bool hasRelativeMetric = false;
    bool isCalculatedMetric = false;

    // A new metric with the source's fields, replaced by the overrides that are given.
    // valueString, decimals and the net/relative flags always come from the source, and
    // every metric, copies included, is highlightable. An absent override keeps the source's
    // value, so a copy cannot clear an optional field.
    static Metric copy(const Metric& source, const MetricOverrides& overrides);
    static Metric copy(const Metric& source);

    // Process-wide display units, set from the user settings on the UI thread and read at
    // every display call below. Both are one value replaced atomically, so any thread may read
    // them and each display call sees one consistent pair. They are for showing values only:
    // analyses, stored forms and exports work in SI units (or in units their caller gives)
    // and must never read them, so an analysis on a worker gives the same result whatever
    // the user shows.
    static ForceUnit forceUnit();
    static void setForceUnit(ForceUnit unit);
    static DistanceUnit distanceUnit();
    static void setDistanceUnit(DistanceUnit unit);
    static void resetDisplayUnits();  // newton and meters, as at start-up

    // Display in the process-wide units (one atomic read of both per call).
    std::optional<double> convertedValue() const;
    std::string unit() const;
    std::int64_t decimalRepresentation() const;
    std::string valueToString() const;
    // The value's number without its unit, as valueToString shows it; none without a value.
    std::optional<std::string> numberToString() const;

    // Display in units given by the caller (workbook export).
    std::optional<double> convertedValueForForceUnit(ForceUnit forceUnit) const;
    std::optional<double> convertedValueForUnits(ForceUnit forceUnit,
                                                 DistanceUnit distanceUnit) const;
    std::string unitForUnits(ForceUnit forceUnit, DistanceUnit distanceUnit) const;
    std::int64_t decimalRepresentationForUnits(ForceUnit forceUnit,
                                               DistanceUnit distanceUnit) const;
    std::string valueToStringForUnits(ForceUnit forceUnit, DistanceUnit distanceUnit) const;
    std::optional<std::string> numberToStringForUnits(ForceUnit forceUnit,
                                                      DistanceUnit distanceUnit) const;

    // Metrics are the same quantity when key, name and laterality agree; values, units and
    // flags are not compared.
    friend bool operator==(const Metric& a, const Metric& b) {
        return a.key == b.key && a.name == b.name && a.laterality == b.laterality;
    }
    std::size_t hash() const;
};

// The fields Metric::copy may replace; absent members keep the source's value.
struct MetricOverrides {
    std::optional<std::string> key{};
    std::optional<std::string> name{};
    std::optional<std::string> explanation{};
    std::optional<std::string> rawUnit{};
    std::optional<double> rawValue{};
    std::optional<std::string> groupKey{};
    std::optional<Laterality> laterality{};
    std::optional<std::vector<std::string>> validJumpTypes{};
    std::optional<bool> isCalculatedMetric{};
};

}  // namespace vg

template <>
struct std::hash<vg::Metric> {
    std::size_t operator()(const vg::Metric& metric) const { return metric.hash(); }
};
