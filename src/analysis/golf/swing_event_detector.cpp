#include "analysis/golf/swing_event_detector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vg {
namespace {

using golf::WindowIndex;

constexpr std::ptrdiff_t kImpactSearch = 25;        // samples to either side of the peak
constexpr double kImpactTorqueLimit = 10.0;         // N·m
constexpr std::ptrdiff_t kImpactLargestShift = 20;  // samples, exclusive
constexpr double kCrossingShare = 0.02;             // of the peak torque magnitude
constexpr double kLeastCrossingTorque = 1.0;        // N·m
constexpr double kRiseFactor = 5.0;                 // rise point beyond 5 × the crossing limit
constexpr double kOnsetRise = 0.5;                  // N·m over three samples
constexpr std::ptrdiff_t kLatestStartBeforeImpact = 5;
constexpr std::ptrdiff_t kBackswingEndBeforeImpact = 10;
constexpr double kLeastBackswingDeviation = 20.0;  // percentage points from 50 %
constexpr double kReversalTorque = 1.0;            // N·m
constexpr double kTransitionShift = 3.0;           // percentage points

int sign(double value) {
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

std::ptrdiff_t length(std::span<const double> series) {
    return static_cast<std::ptrdiff_t>(series.size());
}

// A torque series read with signed window indexes.
class Torque {
  public:
    explicit Torque(std::span<const double> values) : values_(values) {}

    double at(std::ptrdiff_t i) const { return values_[static_cast<std::size_t>(i)]; }
    double magnitude(std::ptrdiff_t i) const { return std::abs(at(i)); }
    std::ptrdiff_t size() const { return length(values_); }

    // Both samples beyond the limit and of different signs.
    bool crossesAt(std::ptrdiff_t i, double limit) const {
        return magnitude(i) > limit && magnitude(i - 1) > limit && sign(at(i)) != sign(at(i - 1));
    }

    // The first significant crossing scanning down from `from` to 1.
    std::optional<std::ptrdiff_t> crossingBelow(std::ptrdiff_t from, double limit) const {
        for (std::ptrdiff_t i = std::min(from, size() - 1); i >= 1; --i) {
            if (crossesAt(i, limit))
                return i;
        }
        return std::nullopt;
    }

    // The rise of |torque| over three steps ending at `end`, counting only steps whose later
    // sample lies after the window's first one.
    double riseOverThreeSteps(std::ptrdiff_t end) const {
        double rise = 0;
        for (std::ptrdiff_t m = 0; m < 3; ++m) {
            const std::ptrdiff_t later = end - m;
            if (later > 0)
                rise += magnitude(later) - magnitude(later - 1);
        }
        return rise;
    }

  private:
    std::span<const double> values_;
};

// Scanning down from below the last crossing: a sample on the golfer's side whose |torque|
// is still rising and already well beyond the crossing limit.
std::optional<std::ptrdiff_t> risePoint(const Torque& torque, std::ptrdiff_t lastCrossing,
                                        int expectedSign, double limit) {
    for (std::ptrdiff_t j = std::min(lastCrossing - 1, torque.size() - 2); j >= 2; --j) {
        if (sign(torque.at(j)) == expectedSign && torque.magnitude(j - 1) < torque.magnitude(j) &&
            torque.magnitude(j) <= torque.magnitude(j + 1) &&
            torque.magnitude(j) > kRiseFactor * limit) {
            return j;
        }
    }
    return std::nullopt;
}

// Where the rise that leads to `rise` began: the latest stretch whose three steps rose while
// the three before them did not.
std::optional<std::ptrdiff_t> riseOnset(const Torque& torque, std::ptrdiff_t rise) {
    for (std::ptrdiff_t l = rise - 3; l >= 4; --l) {
        if (torque.riseOverThreeSteps(l) > kOnsetRise &&
            torque.riseOverThreeSteps(l - 3) <= kOnsetRise) {
            return l - 3;
        }
    }
    return std::nullopt;
}

}  // namespace

WindowIndex SwingEventDetector::refineImpactTiming(WindowIndex peak,
                                                   std::span<const double> torque) {
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(peak.value() - kImpactSearch, 0);
    const std::ptrdiff_t last = std::min(length(torque) - 1, peak.value() + kImpactSearch);
    std::optional<std::ptrdiff_t> least;
    for (std::ptrdiff_t i = first; i <= last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!least || std::abs(torque[at]) < std::abs(torque[static_cast<std::size_t>(*least)]))
            least = i;
    }
    if (least && std::abs(torque[static_cast<std::size_t>(*least)]) < kImpactTorqueLimit &&
        std::abs(*least - peak.value()) < kImpactLargestShift) {
        return WindowIndex(*least);
    }
    return peak;
}

TorqueHandedness SwingEventDetector::detectHandednessFromTorque(WindowIndex impact,
                                                                std::span<const double> torque) {
    const std::ptrdiff_t end = std::min(impact.value(), length(torque));
    double largest = 0;
    double signedLargest = 0;
    for (std::ptrdiff_t i = 0; i < end; ++i) {
        const double value = torque[static_cast<std::size_t>(i)];
        if (std::abs(value) > largest) {
            largest = std::abs(value);
            signedLargest = value;
        }
    }
    if (largest == 0)
        return {};
    return {signedLargest < 0, largest};
}

WindowIndex SwingEventDetector::findSwingStartFromTorque(WindowIndex impact,
                                                         bool rightHandedByTorque,
                                                         std::span<const double> torque,
                                                         double peakTorqueMagnitude) {
    const Torque series(torque);
    const double limit = std::max(kCrossingShare * peakTorqueMagnitude, kLeastCrossingTorque);

    // The last significant crossing before impact is normally the transition, the one before
    // it the start of the backswing.
    const std::ptrdiff_t lastCrossing =
        series.crossingBelow(impact.value() - 1, limit).value_or(impact.value());
    std::optional<std::ptrdiff_t> start = series.crossingBelow(lastCrossing - 1, limit);
    if (!start) {
        const int expectedSign = rightHandedByTorque ? -1 : 1;
        if (const auto rise = risePoint(series, lastCrossing, expectedSign, limit))
            start = riseOnset(series, *rise).value_or(*rise);
    }
    const std::ptrdiff_t found = start.value_or(lastCrossing);
    // A force peak among the window's first samples leaves no room for a backswing; the start
    // then stays on the window's first sample rather than before it.
    return WindowIndex(
        std::max<std::ptrdiff_t>(std::min(found, impact.value() - kLatestStartBeforeImpact), 0));
}

std::optional<WindowIndex> SwingEventDetector::findBackswingPeak(
    WindowIndex impact, WindowIndex swingStart, std::span<const double> weightDistribution) {
    const std::ptrdiff_t end =
        std::min(impact.value() - kBackswingEndBeforeImpact, length(weightDistribution));
    std::optional<std::ptrdiff_t> peak;
    double largestDeviation = 0;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(swingStart.value(), 0); i < end; ++i) {
        const double deviation = std::abs(weightDistribution[static_cast<std::size_t>(i)] - 50.0);
        if (!peak || deviation > largestDeviation) {
            peak = i;
            largestDeviation = deviation;
        }
    }
    if (!peak || !(largestDeviation >= kLeastBackswingDeviation))
        return std::nullopt;
    return WindowIndex(*peak);
}

WindowIndex SwingEventDetector::findTransition(WindowIndex backswingPeak, WindowIndex impact,
                                               std::span<const double> torque,
                                               std::span<const double> weightDistribution) {
    const auto peak = backswingPeak.position();
    const std::ptrdiff_t end =
        std::min({impact.value(), length(torque), length(weightDistribution)});
    const int peakSign = sign(torque[peak]);
    for (std::ptrdiff_t j = backswingPeak.value() + 1; j < end; ++j) {
        const double value = torque[static_cast<std::size_t>(j)];
        if (sign(value) != peakSign && std::abs(value) > kReversalTorque)
            return WindowIndex(j);
    }
    // No clear reversal: the weight starting to move back marks the transition.
    for (std::ptrdiff_t i = backswingPeak.value() + 1; i < end; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (std::abs(weightDistribution[at] - weightDistribution[peak]) >= kTransitionShift)
            return WindowIndex(i);
    }
    return backswingPeak;
}

PeakTorque SwingEventDetector::calculatePeakTorque(WindowIndex swingStart,
                                                   std::span<const double> time,
                                                   std::span<const double> torque) {
    const std::size_t end = std::min(time.size(), torque.size());
    const std::size_t start = swingStart.position();
    if (start >= end)
        return {};
    std::optional<std::size_t> peak;
    double largest = 0;
    for (std::size_t i = start; i < end; ++i) {
        if (std::abs(torque[i]) > largest) {
            largest = std::abs(torque[i]);
            peak = i;
        }
    }
    if (!peak)
        return {};
    return {torque[*peak], time[*peak] - time[start]};
}

}  // namespace vg
