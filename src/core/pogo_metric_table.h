#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/metric_table.h"
#include "core/pogo_metrics.h"

namespace vg {

// The averages of a pogo test: per metric the mean over the best hops, with the numbers
// (numberInSequence) of the hops that went into the ranked averages. Texts, units and
// decimals are copied from the pogo definitions loaded when the table is built. May be built
// on any thread (see MetricTable).
class PogoMetricTable : public MetricTable {
  public:
    // All eleven metrics without values and empty used-hop lists.
    PogoMetricTable();

    // The kind's reader, run by the definition loader with the merged pogo document.
    static void initializeFromJson(const nlohmann::ordered_json& document);

    // The averages (an average without a value is written as 0; null only for values that
    // are not finite), rounded to four places, under "avg_…" keys ("power" and "bodyweight"
    // without the prefix), then the five used-hop lists. "power_per_bodyweight" is not
    // written.
    nlohmann::ordered_json toJson() const override;

    void setAvgJumpHeightValue(double value) { set(PogoMetricKey::jumpHeight, value); }
    void setAvgRsiValue(double value) { set(PogoMetricKey::rsi, value); }
    void setAvgModifiedRsiValue(double value) { set(PogoMetricKey::modifiedRsi, value); }
    void setPowerValue(double value) { set(PogoMetricKey::power, value); }
    void setBodyweightValue(double value) { set(PogoMetricKey::bodyweight, value); }
    void setAvgContactTimeValue(double value) { set(PogoMetricKey::contactTime, value); }
    void setAvgFlightTimeValue(double value) { set(PogoMetricKey::flightTime, value); }
    void setAvgFp1ForceValue(double value) { set(PogoMetricKey::fp1Contribution, value); }
    void setAvgFp2ForceValue(double value) { set(PogoMetricKey::fp2Contribution, value); }
    void setAvgPeakForceValue(double value) { set(PogoMetricKey::peakForce, value); }

    Metric& metric(PogoMetricKey key) { return metrics_[key]; }
    const Metric& metric(PogoMetricKey key) const { return metrics_[key]; }
    double valueOrZero(PogoMetricKey key) const { return metrics_.valueOrZero(key); }

    // W/kg of body mass; see PogoMetrics::powerRelativeToBodyweight.
    double powerRelativeToBodyweight() const { return metrics_.powerRelativeToBodyweight(); }

    // The hops each ranked average was taken over, in selection order. Flight time and peak
    // force keep no list.
    std::vector<std::int64_t> usedJumpIndicesForJumpHeight;
    std::vector<std::int64_t> usedJumpIndicesForRsi;
    std::vector<std::int64_t> usedJumpIndicesForModifiedRsi;
    std::vector<std::int64_t> usedJumpIndicesForPower;
    std::vector<std::int64_t> usedJumpIndicesForContactTime;

  protected:
    std::vector<const Metric*> allMetrics() const override { return metrics_.list(); }

  private:
    void set(PogoMetricKey key, double value) { metrics_[key].rawValue = value; }

    PogoMetrics metrics_;
};

}  // namespace vg
