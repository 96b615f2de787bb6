/*
 * Turns the events of one swing into clock times, phase durations and force figures. The steps
 * build on each other: calculateAbsoluteTimes feeds calculateRelativeTimes, whose downswing
 * duration is the divisor calculateForceMetrics needs. Nothing is kept between calls, and indices
 * are used unchecked, so each event must lie inside its series.
 */
#include "analysis/golf/swing_metrics_calculator.h"

#include <numeric>

namespace vg {

SwingAbsoluteTimes SwingMetricsCalculator::calculateAbsoluteTimes(
    const golf::SwingWindow& window, const SwingEvents& events,
    std::span<const double> recordingTime) {
    // Events count from the window's start but the time stamps cover the whole recording, so
    // events pass through toRecording first; window.last is already a recording index.
    const auto at = [&](golf::RecordingIndex index) { return recordingTime[index.position()]; };
    return {
        at(window.toRecording(events.swingStart)),
        at(window.toRecording(events.backswingPeak)),
        at(window.toRecording(events.transition)),
        at(window.toRecording(events.impact)),
        at(window.last),
    };
}

SwingRelativeTimes SwingMetricsCalculator::calculateRelativeTimes(const SwingAbsoluteTimes& times) {
    SwingRelativeTimes relative;
    relative.backswingPeakTimeRelative = times.backswingPeak - times.swingStart;
    relative.transitionTimeRelative = times.transition - times.swingStart;
    relative.impactTimeRelative = times.impact - times.swingStart;
    relative.swingEndTimeRelative = times.swingEnd - times.swingStart;
    relative.backswingDuration = relative.backswingPeakTimeRelative;
    // With the top of the backswing at 0.8 s and impact at 1.1 s after the start, this gives 0.3
    // s.
    relative.downswingDuration = relative.impactTimeRelative - relative.backswingPeakTimeRelative;
    relative.totalSwingTime = relative.impactTimeRelative;
    relative.transitionDuration =
        relative.transitionTimeRelative - relative.backswingPeakTimeRelative;
    return relative;
}

SwingForceMetrics SwingMetricsCalculator::calculateForceMetrics(
    golf::WindowIndex backswingPeak, std::span<const double> windowTotalForce,
    golf::WindowIndex impact, double downswingDuration) {
    SwingForceMetrics metrics;
    metrics.peakImpactForce = windowTotalForce[impact.position()];
    metrics.averageSwingForce =
        std::accumulate(windowTotalForce.begin(), windowTotalForce.end(), 0.0) /
        static_cast<double>(windowTotalForce.size());
    // 900 N at the top and 1500 N at impact over 0.3 s give 2000 N/s; the rate is negative when
    // the force falls.
    if (downswingDuration > 0) {
        metrics.forceRateOfDevelopment =
            (metrics.peakImpactForce - windowTotalForce[backswingPeak.position()]) /
            downswingDuration;
    }
    return metrics;
}

}  // namespace vg
