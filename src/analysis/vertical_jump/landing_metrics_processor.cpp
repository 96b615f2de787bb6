/*
 * Computes landing metrics from the samples at and after the landing. process cuts the frame
 * there, writes the total-force figures, then repeats the work per plate when two plates were
 * used. Both windowed-rate methods go through windowedRate, which lets rowClosestTo pick the end
 * row. All of them index the cut frame, so a row number counts from the landing and a force column
 * must come from that same frame. A rate that cannot be formed is left out, so readers of the
 * metrics must expect missing keys.
 */
#include "analysis/vertical_jump/landing_metrics_processor.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/sided_metrics.h"
#include "core/debug_log.h"
#include "core/number_format.h"

namespace vg {

using jump_detail::firstIndexOfMax;
using jump_detail::hasPlate2;
using jump_detail::writeSided;
using nlohmann::ordered_json;

namespace {

struct LandingWindow {
    double seconds;
    std::string_view suffix;
};

// The suffix becomes part of the output key, as in "landing_rfd_0_20ms", so changing it renames a
// metric.
constexpr std::array<LandingWindow, 4> kLandingWindows{{
    {0.02, "0_20ms"},
    {0.04, "0_40ms"},
    {0.06, "0_60ms"},
    {0.08, "0_80ms"},
}};

constexpr double kShortestWindow = 0.01;  // s after landing, below which a rate means nothing

// The landing-frame row closest to `target`, scanning from the first row and stopping after
// the first row past it; an equally close later row does not take over. Absent for no rows.
std::optional<std::size_t> rowClosestTo(const DataFrame& landingFrame, double target) {
    const double* time = landingFrame.time().data();
    std::optional<std::size_t> closest;
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < landingFrame.length(); ++i) {
        const double distance = std::abs(time[i] - target);
        if (distance < smallest) {
            smallest = distance;
            closest = i;
        }
        // Stopping after the comparison lets the first row past the target compete too. With rows
        // at 1.000, 1.016 and 1.032 s and a target of 1.020 s, row 1 wins by 4 ms against 12 ms.
        // The early stop relies on ascending times.
        if (time[i] > target)
            break;
    }
    return closest;
}

// Rate from the landing to the row closest to landingTime + window, of the given forces.
std::optional<double> windowedRate(std::span<const double> force, const DataFrame& landingFrame,
                                   double startForce, double landingTime, double window) {
    const std::optional<std::size_t> row = rowClosestTo(landingFrame, landingTime + window);
    // Row 0 is where the rate starts, so it cannot also be its end. The size check covers a force
    // column shorter than the frame.
    if (!row || *row == 0 || *row >= force.size())
        return std::nullopt;
    const double dt = landingFrame.time().data()[*row] - landingTime;
    // If the samples end 8 ms after landing, that last row is the closest for every window and no
    // rate results. A NaN interval is refused as well.
    if (!(dt >= kShortestWindow))
        return std::nullopt;
    // The divisor is the time actually elapsed, not the nominal window: a rise of 400 N up to a
    // row at 16 ms gives 25000 N/s, even for the 20 ms window.
    return (force[*row] - startForce) / dt;
}

}  // namespace

void LandingMetricsProcessor::process(std::optional<double> bodyWeight, const DataFrame& frame,
                                      ordered_json& metrics, int plateCount, double landingTime) {
    const DataFrame landing = frame.where(
        [landingTime](std::size_t, double t, double, double, double) { return t >= landingTime; });
    if (landing.length() == 0) {
        DebugLog::write("Warning: No data found after landing time " + formatShortest(landingTime));
        return;
    }
    const double* time = landing.time().data();
    const std::span<const double> total = landing.totalForce().values();

    // The search needs at least one row, which the early return above ensures.
    const std::size_t peak = firstIndexOfMax(total);
    metrics["peak_landing_force"] = total[peak];
    if (bodyWeight)
        metrics["relative_peak_landing_force"] = total[peak] / *bodyWeight;
    metrics["time_to_peak_landing_force"] = time[peak] - landingTime;
    // A peak on row 0 can lie at the landing time itself and would divide by zero. This average
    // starts from body weight, whereas the windowed rates start from the force on row 0.
    if (bodyWeight && peak > 0)
        metrics["avg_landing_rfd"] = (total[peak] - *bodyWeight) / (time[peak] - landingTime);

    for (const LandingWindow& window : kLandingWindows) {
        calculateTimeWindowedRfd(metrics, "landing_rfd_" + std::string(window.suffix), landing,
                                 total[0], landingTime, window.seconds);
    }

    if (plateCount != 2 || !hasPlate2(landing))
        return;
    const std::span<const double> plate1 = landing.fp1().values();
    const std::span<const double> plate2 = landing.fp2()->values();
    // Each plate has its own peak row, so the two sides may peak at different times.
    const std::size_t peak1 = firstIndexOfMax(plate1);
    const std::size_t peak2 = firstIndexOfMax(plate2);
    writeSided(metrics, "peak_landing_force", plate1[peak1], plate2[peak2]);
    writeSided(metrics, "time_to_peak_landing_force", time[peak1] - landingTime,
               time[peak2] - landingTime);
    if (bodyWeight && peak1 > 0 && peak2 > 0) {
        // Each leg is taken to carry half the body weight: at 800 N, a plate peak of 1600 N after
        // 0.06 s gives (1600 - 400) / 0.06 = 20000 N/s.
        writeSided(metrics, "avg_landing_rfd",
                   (plate1[peak1] - *bodyWeight / 2) / (time[peak1] - landingTime),
                   (plate2[peak2] - *bodyWeight / 2) / (time[peak2] - landingTime));
    }

    for (const LandingWindow& window : kLandingWindows) {
        const std::optional<double> left = calculateTimeWindowedRfdBilateral(
            plate1, landing, plate1[0], landingTime, window.seconds);
        const std::optional<double> right = calculateTimeWindowedRfdBilateral(
            plate2, landing, plate2[0], landingTime, window.seconds);
        // A sided entry needs both plates, so a rate missing on one side drops the pair.
        if (left && right)
            writeSided(metrics, "landing_rfd_" + std::string(window.suffix), *left, *right);
    }
}

void LandingMetricsProcessor::calculateTimeWindowedRfd(ordered_json& metrics,
                                                       const std::string& key,
                                                       const DataFrame& landingFrame,
                                                       double startForce, double landingTime,
                                                       double window) {
    if (const std::optional<double> rate = windowedRate(
            landingFrame.totalForce().values(), landingFrame, startForce, landingTime, window)) {
        metrics[key] = *rate;
    }
}

// Returns the rate because process must have both sides before it can write either.
std::optional<double> LandingMetricsProcessor::calculateTimeWindowedRfdBilateral(
    std::span<const double> plateColumn, const DataFrame& landingFrame, double startForce,
    double landingTime, double window) {
    return windowedRate(plateColumn, landingFrame, startForce, landingTime, window);
}

}  // namespace vg
