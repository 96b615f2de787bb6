#include "core/pogo_metrics.h"

#include <cmath>

#include "core/gravity.h"
#include "core/metric_definitions.h"
#include "core/number_format.h"

namespace vg {

PogoMetrics::PogoMetrics(const MetricDefinitionSet* definitions) {
    metrics_.reserve(kPogoMetricKeys.size());
    for (std::string_view metricKey : kPogoMetricKeys)
        metrics_.emplace_back(std::string(metricKey));
    // Both pogo tables read the one pogo document, which may describe more than these
    // eleven; the extra entries are not an error, so nothing is logged for them.
    MetricDefinitions::applyMetrics(definitions, [this](std::string_view k) { return find(k); });
}

Metric* PogoMetrics::find(std::string_view metricKey) {
    for (Metric& metric : metrics_) {
        if (metric.key == metricKey)
            return &metric;
    }
    return nullptr;
}

std::vector<const Metric*> PogoMetrics::list() const {
    std::vector<const Metric*> listed;
    listed.reserve(metrics_.size());
    for (const Metric& metric : metrics_)
        listed.push_back(&metric);
    return listed;
}

double PogoMetrics::valueOrZero(PogoMetricKey metric) const {
    return (*this)[metric].rawValue.value_or(0.0);
}

double PogoMetrics::powerRelativeToBodyweight() const {
    // Body weight is in newtons; the pogo analysis's g turns it into kilograms of body mass.
    const double bodyweight = valueOrZero(PogoMetricKey::bodyweight);
    if (bodyweight == 0.0)
        return 0.0;
    return valueOrZero(PogoMetricKey::power) / (bodyweight / gravity::kPogo);
}

nlohmann::ordered_json PogoMetrics::sanitizeValue(std::optional<double> value) {
    if (!value || !std::isfinite(*value))
        return nullptr;
    return roundToDecimals(*value, 4);
}

}  // namespace vg
