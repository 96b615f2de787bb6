#pragma once

#include <span>

#include "analysis/golf/sample_index.h"

namespace vg {

// The events of one swing, counted from its window's first sample.
struct SwingEvents {
    golf::WindowIndex swingStart;
    golf::WindowIndex backswingPeak;
    golf::WindowIndex transition;
    golf::WindowIndex impact;
};

// The event times on the recording's clock, s; the swing ends with its window.
struct SwingAbsoluteTimes {
    double swingStart = 0;
    double backswingPeak = 0;
    double transition = 0;
    double impact = 0;
    double swingEnd = 0;
};

// The event times from the swing start, and the phase durations, s.
struct SwingRelativeTimes {
    double backswingPeakTimeRelative = 0;
    double transitionTimeRelative = 0;
    double impactTimeRelative = 0;
    double swingEndTimeRelative = 0;
    double backswingDuration = 0;   // top of the backswing − swing start
    double downswingDuration = 0;   // impact − top of the backswing
    double totalSwingTime = 0;      // impact − swing start
    double transitionDuration = 0;  // transition − top of the backswing
};

// The total force of a swing, N and N/s.
struct SwingForceMetrics {
    double peakImpactForce = 0;         // at impact (the refined one, not the window's maximum)
    double averageSwingForce = 0;       // mean over the window
    double forceRateOfDevelopment = 0;  // from the top of the backswing to impact, per second
};

class SwingMetricsCalculator {
  public:
    // The recording's time stamps at the events and at the window's last sample.
    static SwingAbsoluteTimes calculateAbsoluteTimes(const golf::SwingWindow& window,
                                                     const SwingEvents& events,
                                                     std::span<const double> recordingTime);

    static SwingRelativeTimes calculateRelativeTimes(const SwingAbsoluteTimes& times);

    // The force rate is 0 when the downswing does not last.
    static SwingForceMetrics calculateForceMetrics(golf::WindowIndex backswingPeak,
                                                   std::span<const double> windowTotalForce,
                                                   golf::WindowIndex impact,
                                                   double downswingDuration);
};

}  // namespace vg
