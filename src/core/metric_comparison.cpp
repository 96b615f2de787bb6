#include "core/metric_comparison.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/number_format.h"

namespace vg {

namespace {

// The places a fixed-point text can show.
int shownPlaces(int decimals) {
    return std::clamp(decimals, 0, 20);
}

// Below this many units of their last place, two values and their difference times 2000 stay
// exact in 64-bit integers (and the values exact in a double).
constexpr double kExactUnits = 1e15;

// A value as its text reads it, counted in units of the `places`-th decimal (at least the
// text's own): "12.4" is 124 tenths or 1240 hundredths. None when that count is too large to be
// exact.
std::optional<std::int64_t> unitsAsRead(double read, int places) {
    double scale = 1;  // exact: every power of ten up to 10^22 is a double
    for (int place = 0; place < places; ++place)
        scale *= 10;
    // The read value is the double nearest its decimal text, so one product lies within a
    // fraction of a unit of the whole count.
    const double units = read * scale;
    if (!(std::fabs(units) < kExactUnits))
        return std::nullopt;
    return std::llround(units);
}

// The size of the change from `from` to `to` in tenths of a percent of |from|, rounded half
// away from zero as the one decimal of its text: worked out on whole numbers, so that a size
// on a half (0.05 %, 0.25 %) rounds as a reader rounds it, never by the binary digits of a
// quotient. `from` is not 0.
std::int64_t tenthsOfPercent(std::int64_t from, std::int64_t to) {
    const std::int64_t base = std::llabs(from);
    const std::int64_t change = std::llabs(to - from);
    return (2 * change * 1000 + base) / (2 * base);
}

// The size of the change between two values as they read, in percent with one decimal.
double sizeAsRead(double from, double to, int places) {
    const auto fromUnits = unitsAsRead(from, places);
    const auto toUnits = unitsAsRead(to, places);
    if (fromUnits && toUnits)
        return static_cast<double>(tenthsOfPercent(*fromUnits, *toUnits)) / 10;
    // Values too large for whole numbers: the quotient, rounded as its text.
    return roundToDecimals(std::fabs(percentageChange(from, to)), 1);
}

}  // namespace

ShownChange MetricComparison::shownChange() const {
    using Kind = ShownChange::Kind;
    if (!hasFirstValue || !hasSecondValue)
        return {Kind::noPercentage};
    if (firstText == secondText)
        return {Kind::same};
    const int firstPlaces = shownPlaces(firstDecimals);
    const int secondPlaces = shownPlaces(secondDecimals);
    const double from = roundToDecimals(firstValue, firstPlaces);
    const double to = roundToDecimals(secondValue, secondPlaces);
    // From a value that reads 0 no percentage exists, nor between values that read alike in
    // texts that differ otherwise.
    if (from == 0 || from == to || !std::isfinite(from) || !std::isfinite(to))
        return {Kind::noPercentage};
    const double size = sizeAsRead(from, to, std::max(firstPlaces, secondPlaces));
    if (!std::isfinite(size))
        return {Kind::noPercentage};
    return {to > from ? Kind::rise : Kind::fall, size};
}

}  // namespace vg
