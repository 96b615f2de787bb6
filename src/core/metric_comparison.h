#pragma once

#include <cmath>
#include <string>

namespace vg {

// Change from `first` to `second` in percent of the first value's size; 0 when the first is 0.
// For a positive first value this is the plain relative change (200 → 150 is −25 %). Dividing
// by the size rather than the signed value keeps the direction true for a first value below 0:
// −10 → −5 is a rise, +50 %, and −10 → −15 a fall, −50 %.
inline double percentageChange(double first, double second) {
    if (first == 0)
        return 0;
    return (second - first) / std::fabs(first) * 100;
}

// One metric of two results side by side, in display units.
struct MetricComparison {
    std::string metricName;
    std::string firstText;
    std::string secondText;
    double firstValue = 0;  // 0 when the metric has no value
    double secondValue = 0;

    // Change from the first to the second value in percent (percentageChange).
    double percentageDiff() const { return percentageChange(firstValue, secondValue); }

    // The change as the two shown texts allow it: none when they read the same, since the
    // digits rounded away behind two equal texts are no difference anyone can see.
    double shownPercentageDiff() const { return firstText == secondText ? 0 : percentageDiff(); }
};

}  // namespace vg
