#pragma once

#include <string>

namespace vg {

// One metric of two results side by side, in display units.
struct MetricComparison {
    std::string metricName;
    std::string firstText;
    std::string secondText;
    double firstValue = 0;  // 0 when the metric has no value
    double secondValue = 0;

    // Change from the first to the second value in percent; 0 when the first is 0.
    double percentageDiff() const {
        if (firstValue == 0)
            return 0;
        return (secondValue - firstValue) / firstValue * 100;
    }
};

}  // namespace vg
