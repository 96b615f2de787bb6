#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/metric_table.h"
#include "core/pogo_metrics.h"

namespace vg {

// The metrics of one pogo hop: height, reactive strength indices, power, body weight,
// contact and flight time, the plates' shares of the contact force and the peak force.
// Texts, units and decimals are copied from the pogo definitions loaded when the table is
// built. May be built on any thread (see MetricTable).
class PogoSingleJumpMetricTable : public MetricTable {
  public:
    // All eleven metrics without values.
    PogoSingleJumpMetricTable();

    // The kind's reader, run by the definition loader with the merged pogo document.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    // A table filled from one hop map of the pogo analysis or a stored hop. Null counts as
    // absent; a present value that is not a number throws TypeError. Hop maps without
    // "modified_rsi" are the older form whose "rsi" was height over contact time: that value
    // becomes the modified RSI and the RSI is recomputed as flight / contact time (0 for a
    // contact time that is not positive). A missing "power_per_bodyweight" is power / body
    // weight when the body weight is positive.
    static PogoSingleJumpMetricTable fromJson(const nlohmann::ordered_json& hop);

    // Ten values (all but "power_per_bodyweight"), each rounded to four places, null when
    // absent or not finite.
    nlohmann::ordered_json toJson() const override;

    Metric& metric(PogoMetricKey key) { return metrics_[key]; }
    const Metric& metric(PogoMetricKey key) const { return metrics_[key]; }
    double valueOrZero(PogoMetricKey key) const { return metrics_.valueOrZero(key); }

    // W/kg of body mass; see PogoMetrics::powerRelativeToBodyweight.
    double powerRelativeToBodyweight() const { return metrics_.powerRelativeToBodyweight(); }

  protected:
    std::vector<const Metric*> allMetrics() const override { return metrics_.list(); }

  private:
    PogoMetrics metrics_;
};

}  // namespace vg
