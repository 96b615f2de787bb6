#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/metric.h"

namespace vg {

// One labelled row of the isometric workbook export: the English label the sheet shows, the
// getter that reads the row's metric from its table at the moment of the call, and whether
// the writer leaves one empty sheet row before it (the start of a group). Immutable.
//
// The getter refers to the table that built the row and must not be called after that table
// is gone; the export builds the rows, walks them and drops them while it holds the trial.
class ExcelMetricMapping {
  public:
    using MetricGetter = std::function<Metric()>;

    ExcelMetricMapping(std::string label, MetricGetter metricGetter, bool blankRowBefore)
        : label_(std::move(label)),
          metricGetter_(std::move(metricGetter)),
          blankRowBefore_(blankRowBefore) {}

    const std::string& label() const { return label_; }
    const MetricGetter& metricGetter() const { return metricGetter_; }
    bool blankRowBefore() const { return blankRowBefore_; }

    // The row's metric as its table holds (or derives) it now; never absent, its value may be.
    Metric metric() const { return metricGetter_(); }

  private:
    std::string label_;
    MetricGetter metricGetter_;
    bool blankRowBefore_;
};

}  // namespace vg
