#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <utility>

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

// What a comparison shows for a missing value and for a change that has no percentage, as the
// metric texts show a missing value.
inline constexpr const char* kNoValueText = "\u2014";

// What a comparison can truthfully say about the change between two values as they read.
struct ShownChange {
    enum class Kind {
        same,          // both values present and read the same
        noPercentage,  // they read differently, but no percentage exists: a value is missing,
                       // or the change starts from a value that reads 0
        rise,
        fall,
    };
    Kind kind = Kind::same;
    // The size of a rise or fall in percent, rounded to the one decimal a comparison shows;
    // 0 for a change too small for that decimal, which still has its direction. 0 for the
    // other kinds.
    double percent = 0;

    bool hasDirection() const { return kind == Kind::rise || kind == Kind::fall; }
    // A rise or fall that rounds to 0.0 % and so is shown as below 0.1 %.
    bool belowOneDecimal() const { return hasDirection() && percent == 0; }

    bool operator==(const ShownChange&) const = default;
};

// One metric of two results side by side, in display units.
struct MetricComparison {
    std::string metricName;
    std::string firstText;
    std::string secondText;
    double firstValue = 0;  // 0 when the metric has no value
    double secondValue = 0;
    // Whether each value exists: a missing value is held as 0 above, yet is no 0 to compare.
    bool hasFirstValue = true;
    bool hasSecondValue = true;
    // The decimal places each text shows its value with. A reader has only the values as the
    // texts show them, so every change shown is worked out from the values rounded to these.
    int firstDecimals = 0;
    int secondDecimals = 0;

    // A comparison of two values that may be missing, each held as 0 when it is, and each
    // shown by its text with the decimals given.
    static MetricComparison of(std::string metricName, std::string firstText,
                               std::string secondText, std::optional<double> first,
                               std::optional<double> second, int firstDecimals,
                               int secondDecimals) {
        return {std::move(metricName), std::move(firstText), std::move(secondText),
                first.value_or(0),     second.value_or(0),   first.has_value(),
                second.has_value(),    firstDecimals,        secondDecimals};
    }

    // Change from the first to the second value in percent (percentageChange), from every
    // digit held.
    double percentageDiff() const { return percentageChange(firstValue, secondValue); }

    // The change as the two shown texts allow it. Two present values that read the same are the
    // same, since the digits rounded away behind two equal texts are no difference anyone can
    // see. Values that read differently keep the direction of their change, however small, and
    // its size is the change between the two values as they read, so that anyone can get it
    // from the two texts. A missing value, or a first value that reads 0, gives no percentage.
    ShownChange shownChange() const;
};

}  // namespace vg
