/*
 * Derives the combined centre-of-pressure path of one swing and the metrics that describe it.
 * extractCopDataForSwing cuts the recording's series to the window and blends the two plates by
 * load; calculateCopMetrics then reads that blended path at the swing's events and along its whole
 * length. The two steps share no state beyond the sample rate, so the caller must pass events that
 * belong to the same window as the extracted data.
 */
#include "analysis/golf/cop_calculator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"

namespace vg {
namespace {

// π × 5.991: the chi-square value of 95 % with two degrees of freedom.
constexpr double kEllipseFactor = 18.82128158765645;

// Copies the window's samples, both ends included, and throws when the series is too short for it.
GolfOptionalSeries cut(const GolfOptionalSeries& series, const golf::SwingWindow& window) {
    // Once first is not negative and last does not precede it, last cannot be negative either, so
    // only its upper bound is left to test.
    if (window.first.value() < 0 || window.last < window.first ||
        window.last.position() >= series.size()) {
        throw ArgumentError("Golf swing analysis: the centre-of-pressure series holds " +
                            std::to_string(series.size()) + " samples, the swing window ends at " +
                            std::to_string(window.last.value()));
    }
    // The window's last sample belongs to the swing, while an end iterator points past the data,
    // hence the + 1.
    return {series.begin() + window.first.value(), series.begin() + window.last.value() + 1};
}

// Between neighbouring samples this distance times the sample rate is a speed: 0.5 mm at 1000 Hz
// is 500 mm/s.
double distance(std::span<const double> x, std::span<const double> y, std::size_t a,
                std::size_t b) {
    return std::hypot(x[b] - x[a], y[b] - y[a]);
}

// An empty span has no element to dereference, so it is answered with 0 before the search.
double range(std::span<const double> values) {
    if (values.empty())
        return 0;
    const auto [low, high] = std::ranges::minmax_element(values);
    return *high - *low;
}

// Divides by the count unchecked; the ellipse calculation calls it only with three or more values.
double mean(std::span<const double> values) {
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

}  // namespace

CopSwingData CopCalculator::extractCopDataForSwing(
    const golf::SwingWindow& window, const std::optional<GolfCopSeries>& recordingCop,
    std::span<const double> windowPlate1Force, std::span<const double> windowPlate2Force) const {
    if (!recordingCop)
        return {};
    CopSwingData data;
    data.hasCopData = true;
    data.leftCopX = cut(recordingCop->plate1X, window);
    data.leftCopY = cut(recordingCop->plate1Y, window);
    data.rightCopX = cut(recordingCop->plate2X, window);
    data.rightCopY = cut(recordingCop->plate2Y, window);

    // The four cuts use the same window and so have equal lengths; testing leftCopX alone covers
    // them all. Shorter force series shorten the combined path instead of being read past their
    // end.
    const std::size_t n =
        std::min({windowPlate1Force.size(), windowPlate2Force.size(), data.leftCopX.size()});
    data.combinedCopX.assign(n, 0.0);
    data.combinedCopY.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double f1 = windowPlate1Force[i];
        const double f2 = windowPlate2Force[i];
        const double load = f1 + f2;
        const auto &x1 = data.leftCopX[i], &y1 = data.leftCopY[i];
        const auto &x2 = data.rightCopX[i], &y2 = data.rightCopY[i];
        // Written as !(load > 0) so that a NaN load is skipped as well as a zero or negative one;
        // the sample then keeps the 0 from assign.
        if (!(load > 0) || !x1 || !y1 || !x2 || !y2)
            continue;
        // Load-weighted mean: with 300 N at x = 10 and 100 N at x = −10 the result is 7.5 − 2.5 =
        // 5.
        data.combinedCopX[i] = *x1 * f1 / load + *x2 * f2 / load;
        data.combinedCopY[i] = *y1 * f1 / load + *y2 * f2 / load;
    }
    return data;
}

std::optional<CopSwingMetrics> CopCalculator::calculateCopMetrics(
    const SwingEvents& events, const CopSwingData& copData) const {
    if (!copData.hasCopData || copData.combinedCopX.empty())
        return std::nullopt;
    const std::span<const double> x = copData.combinedCopX;
    const std::span<const double> y = copData.combinedCopY;
    // Window positions, used below as unchecked indexes into x and y; each must be smaller than
    // the length of the combined path.
    const std::size_t top = events.backswingPeak.position();
    const std::size_t transition = events.transition.position();
    const std::size_t impact = events.impact.position();

    CopSwingMetrics metrics;
    metrics.copBackswingX = x[top];
    metrics.copBackswingY = y[top];
    metrics.copTransitionX = x[transition];
    metrics.copTransitionY = y[transition];
    metrics.copImpactX = x[impact];
    metrics.copImpactY = y[impact];
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        metrics.copPathLength += distance(x, y, i, i + 1);
    metrics.copSwayArea = calculate95PercentEllipseArea(x, y);
    // The fastest movement of the downswing: the steps from the top up to the one that ends
    // just before impact.
    for (std::size_t i = top; i + 2 <= impact; ++i)
        metrics.copPeakVelocity =
            std::max(metrics.copPeakVelocity, distance(x, y, i, i + 1) * sampleRate_);
    metrics.copLateralSwayRange = range(x);
    metrics.copAnteroposteriorSwayRange = range(y);
    // The direct distance from top to impact, however winding the path between them is;
    // copPathLength by contrast adds up every step of the window.
    metrics.copShiftMagnitude = distance(x, y, top, impact);
    return metrics;
}

double CopCalculator::calculate95PercentEllipseArea(std::span<const double> x,
                                                    std::span<const double> y) {
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 3)
        return 0;
    // Both series are trimmed to the shorter one, so the means cover exactly the points that enter
    // the sums below.
    x = x.first(n);
    y = y.first(n);
    const double meanX = mean(x);
    const double meanY = mean(y);
    double varX = 0, varY = 0, cov = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        varX += dx * dx;
        varY += dy * dy;
        cov += dx * dy;
    }
    const auto divisor = static_cast<double>(n - 1);
    varX /= divisor;
    varY /= divisor;
    cov /= divisor;
    const double trace = varX + varY;
    const double discriminant = trace * trace - 4.0 * (varX * varY - cov * cov);
    const double spread = std::sqrt(std::max(discriminant, 0.0));
    const double larger = (trace + spread) / 2.0;
    const double smaller = (trace - spread) / 2.0;
    // The area is π times both semi-axes, sqrt(5.991 λ1) and sqrt(5.991 λ2), which simplifies to π
    // · 5.991 · sqrt(λ1 λ2). Eigenvalues 4 and 1 give 2 · 18.82, about 37.6 mm².
    return std::sqrt(std::max(larger * smaller, 0.0)) * kEllipseFactor;
}

}  // namespace vg
