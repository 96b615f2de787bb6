#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/metric.h"

namespace vg {

// One row of a swing's block on the "Golf results" workbook sheet: the English label and a
// getter that returns the table's own metric for the row at the moment of the call (the same
// object, never a copy). Immutable.
//
// The getter refers to the table that built the row and must not be called after that table
// is gone or has moved; the export builds the rows of one swing, walks them and drops them
// while it holds the swing.
class GolfExcelMetricMapping {
  public:
    using MetricGetter = std::function<const Metric&()>;

    GolfExcelMetricMapping(std::string label, MetricGetter metricGetter)
        : label_(std::move(label)), metricGetter_(std::move(metricGetter)) {}

    const std::string& label() const { return label_; }
    const MetricGetter& metricGetter() const { return metricGetter_; }

    // The row's metric as its table holds it now; never absent, its value may be.
    const Metric& metric() const { return metricGetter_(); }

  private:
    std::string label_;
    MetricGetter metricGetter_;
};

}  // namespace vg
