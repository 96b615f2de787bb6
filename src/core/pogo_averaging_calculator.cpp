/*
 * Averages a pogo test metric by metric, ranking the hops anew for each ranked metric, so
 * different hops may stand behind different averages. Each selection is a list of pointers into
 * the caller's hops; it feeds first a mean and then, for five of the metrics, the list of hop
 * numbers used. The number of hops taken is fixed once, before the first ranking, and is the same
 * for all metrics.
 */
#include "core/pogo_averaging_calculator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vg {
namespace {

using Selection = std::vector<const PogoSingleJumpResult*>;

enum class Order { highestFirst, shortestFirst };

// A total order on doubles: −0 below +0, NaN above every number (NaNs equal to each other).
bool totalLess(double a, double b) {
    // Comparisons with NaN are false, so NaN is handled before them; otherwise it would seem equal
    // to every number and break the strict weak ordering that stable_sort requires.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    // The == operator holds for −0 and +0, so only the sign bit can tell them apart.
    if (a == b)
        return std::signbit(a) && !std::signbit(b);
    return a < b;
}

// The first k hops of a stable ordering by the metric; `hops` keeps its order.
Selection select(std::span<const PogoSingleJumpResult> hops, PogoMetricKey metric, Order order,
                 std::size_t k) {
    // Sorting moves pointers rather than hops, which leaves the caller's sequence untouched; the
    // pointers are valid only as long as that sequence.
    Selection ordered;
    ordered.reserve(hops.size());
    for (const PogoSingleJumpResult& hop : hops)
        ordered.push_back(&hop);
    std::ranges::stable_sort(ordered, [&](const auto* a, const auto* b) {
        const double x = a->metricTable.valueOrZero(metric);
        const double y = b->metricTable.valueOrZero(metric);
        // Swapping the arguments reverses the order yet leaves ties equal, so tied hops keep their
        // sequence in both directions. NaN therefore comes first under highestFirst and last under
        // shortestFirst.
        return order == Order::highestFirst ? totalLess(y, x) : totalLess(x, y);
    });
    // Only ever shortens the list, since k is at most the number of hops; growing it would add
    // null pointers.
    ordered.resize(k);
    return ordered;
}

double mean(const Selection& selection, PogoMetricKey metric) {
    double sum = 0;
    for (const PogoSingleJumpResult* hop : selection)
        sum += hop->metricTable.valueOrZero(metric);
    return sum / static_cast<double>(selection.size());
}

std::vector<std::int64_t> hopNumbers(const Selection& selection) {
    std::vector<std::int64_t> numbers;
    numbers.reserve(selection.size());
    for (const PogoSingleJumpResult* hop : selection)
        numbers.push_back(hop->numberInSequence);
    return numbers;
}

}  // namespace

std::optional<PogoMetricTable> PogoAveragingCalculator::calculateAverages(
    std::int64_t count, std::span<const PogoSingleJumpResult> hops) {
    if (hops.empty())
        return std::nullopt;
    // With three hops, a count of 5 gives 3, and 0 or a negative count gives 1. The empty case has
    // to return earlier, because clamp needs an upper bound no lower than 1.
    const auto k = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 1, static_cast<std::int64_t>(hops.size())));
    auto best = [&](PogoMetricKey metric) { return select(hops, metric, Order::highestFirst, k); };

    const Selection jumpHeight = best(PogoMetricKey::jumpHeight);
    const Selection rsi = best(PogoMetricKey::rsi);
    const Selection modifiedRsi = best(PogoMetricKey::modifiedRsi);
    const Selection power = best(PogoMetricKey::power);
    const Selection contactTime = select(hops, PogoMetricKey::contactTime, Order::shortestFirst, k);
    const Selection flightTime = best(PogoMetricKey::flightTime);
    const Selection peakForce = best(PogoMetricKey::peakForce);

    PogoMetricTable table;
    table.setAvgJumpHeightValue(mean(jumpHeight, PogoMetricKey::jumpHeight));
    table.setAvgRsiValue(mean(rsi, PogoMetricKey::rsi));
    table.setAvgModifiedRsiValue(mean(modifiedRsi, PogoMetricKey::modifiedRsi));
    table.setPowerValue(mean(power, PogoMetricKey::power));
    table.setBodyweightValue(hops.front().metricTable.valueOrZero(PogoMetricKey::bodyweight));
    table.setAvgContactTimeValue(mean(contactTime, PogoMetricKey::contactTime));
    table.setAvgFlightTimeValue(mean(flightTime, PogoMetricKey::flightTime));
    // The plate shares describe the hops the height average shows, so they follow its choice.
    table.setAvgFp1ForceValue(mean(jumpHeight, PogoMetricKey::fp1Contribution));
    table.setAvgFp2ForceValue(mean(jumpHeight, PogoMetricKey::fp2Contribution));
    table.setAvgPeakForceValue(mean(peakForce, PogoMetricKey::peakForce));

    table.usedJumpIndicesForJumpHeight = hopNumbers(jumpHeight);
    table.usedJumpIndicesForRsi = hopNumbers(rsi);
    table.usedJumpIndicesForModifiedRsi = hopNumbers(modifiedRsi);
    table.usedJumpIndicesForPower = hopNumbers(power);
    table.usedJumpIndicesForContactTime = hopNumbers(contactTime);
    return table;
}

}  // namespace vg
