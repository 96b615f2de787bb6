/*
 * Finds the golf swings in a two-plate recording and measures each one. analyzeSwings estimates
 * the body weight, derives a force threshold from it and hands every peak above that to
 * analyzeSwing, which cuts a window around the peak, locates the events, and either rejects the
 * candidate or fills a DetectedSwing. The events depend on each other and must be found in order:
 * impact, handedness, swing start, backswing peak, transition. The rejecting checks are spread
 * along the way, so a swing is complete only when the last line is reached.
 */
#include "analysis/golf/golf_swing_algorithm.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "analysis/golf/bodyweight_detector.h"
#include "analysis/golf/golf_peak_detector.h"
#include "analysis/golf/swing_event_detector.h"
#include "analysis/golf/swing_metrics_calculator.h"
#include "analysis/golf/swing_validator.h"
#include "analysis/golf/torque_calculator.h"
#include "core/errors.h"
#include "core/number_format.h"

namespace vg {
namespace {

using golf::RecordingIndex;
using golf::SwingWindow;
using golf::WindowIndex;

constexpr double kBodyWeightPercentile = 0.6;

// Copies the window's samples including the last one. It does no bounds check: it relies on
// analyzeSwing clipping the window to the recording and on checkLengths having shown that the
// series are equally long.
template <typename Value>
std::vector<Value> cut(const std::vector<Value>& series, const SwingWindow& window) {
    return {series.begin() + window.first.value(), series.begin() + window.last.value() + 1};
}

// The returned span only views the caller's vector, so the argument must outlive every use of the
// result. That is why analyzeSwing holds the cut coordinates in local variables.
MaybeCoordinates coordinates(const std::optional<GolfOptionalSeries>& series) {
    if (!series)
        return std::nullopt;
    return std::span<const std::optional<double>>(*series);
}

// The order of these calls is the order in which the metrics appear in the swing's JSON.
void addMetrics(SwingMetricValues& metrics, const TrailLeadWeights& weights, double weightShift,
                const SwingRelativeTimes& times, double tempoRatio, const SwingForceMetrics& forces,
                const PeakTorque& peakTorque, const TorqueRates& rates,
                const std::optional<CopSwingMetrics>& cop) {
    metrics.add("backswing_weight_trail", weights.backswingWeightTrail);
    metrics.add("backswing_weight_lead", weights.backswingWeightLead);
    metrics.add("impact_weight_trail", weights.impactWeightTrail);
    metrics.add("impact_weight_lead", weights.impactWeightLead);
    metrics.add("peak_weight_shift", weightShift);
    metrics.add("backswing_duration", times.backswingDuration);
    metrics.add("downswing_duration", times.downswingDuration);
    metrics.add("total_swing_time", times.totalSwingTime);
    metrics.add("transition_duration", times.transitionDuration);
    metrics.add("tempo_ratio", tempoRatio);
    metrics.add("peak_impact_force", forces.peakImpactForce);
    metrics.add("average_swing_force", forces.averageSwingForce);
    metrics.add("force_rate_of_development", forces.forceRateOfDevelopment);
    metrics.add("peak_torque", peakTorque.peakTorque);
    metrics.add("peak_torque_timing", peakTorque.peakTorqueTiming);
    metrics.add("peak_torque_rate_of_development", rates.peakTorqueRateOfDevelopment);
    metrics.add("torque_rtd_100ms", rates.torqueRtd100ms);
    metrics.add("torque_rtd_200ms", rates.torqueRtd200ms);
    // Without positions the cop_ keys are left out altogether, so readers must expect them to be
    // absent and not 0.
    if (!cop)
        return;
    metrics.add("cop_backswing_x", cop->copBackswingX);
    metrics.add("cop_backswing_y", cop->copBackswingY);
    metrics.add("cop_transition_x", cop->copTransitionX);
    metrics.add("cop_transition_y", cop->copTransitionY);
    metrics.add("cop_impact_x", cop->copImpactX);
    metrics.add("cop_impact_y", cop->copImpactY);
    metrics.add("cop_path_length", cop->copPathLength);
    metrics.add("cop_sway_area", cop->copSwayArea);
    metrics.add("cop_peak_velocity", cop->copPeakVelocity);
    metrics.add("cop_lateral_sway_range", cop->copLateralSwayRange);
    metrics.add("cop_anteroposterior_sway_range", cop->copAnteroposteriorSwayRange);
    metrics.add("cop_shift_magnitude", cop->copShiftMagnitude);
}

}  // namespace

GolfSwingAlgorithm::GolfSwingAlgorithm(double sampleRate)
    : sampleRate_(sampleRate), copCalculator_(sampleRate), horizontalForceCalculator_(sampleRate) {
    // isfinite is needed besides the sign test, because NaN compares false with 0 and infinity is
    // positive.
    if (!std::isfinite(sampleRate) || sampleRate <= 0) {
        throw ArgumentError("Golf swing analysis: invalid sample rate " +
                            formatShortest(sampleRate));
    }
}

std::vector<DetectedSwing> GolfSwingAlgorithm::analyzeSwings(
    const GolfRecordingSeries& series) const {
    // Runs before the size test, so series of unequal length are reported even for a recording too
    // short to analyse.
    series.checkLengths();
    if (series.size() < minimumSamples)
        return {};
    // The threshold scales with the person's weight, so one share serves light and heavy players
    // alike.
    const double threshold = bodyWeight(series.totalForce) * (1.0 + peakThresholdShare);
    std::vector<DetectedSwing> swings;
    // Each peak is judged by itself; a rejected one is dropped without affecting the others, and
    // the swings stay in recording order.
    for (RecordingIndex peak : GolfPeakDetector::findPeaks(series.totalForce, threshold)) {
        if (auto swing = analyzeSwing(series, peak))
            swings.push_back(std::move(*swing));
    }
    return swings;
}

// Prefers the mean force of the first quiet stretch and falls back to a percentile of the whole
// recording.
double GolfSwingAlgorithm::bodyWeight(const std::vector<double>& totalForce) const {
    const auto window =
        static_cast<std::size_t>(std::llround(bodyWeightWindowSeconds * sampleRate_));
    // The minimum mean keeps a stretch with an empty plate, which is just as steady, from being
    // taken for quiet standing.
    if (const auto stable = BodyweightDetector::detectStableBodyWeight(
            totalForce, window, SwingValidator::minimumWeight)) {
        return stable->bodyWeight;
    }
    // Without this return, sorted.size() - 1 would wrap round for an empty series.
    if (totalForce.empty())
        return 0;
    // No quiet stretch (a recording that starts mid-swing): the 60th percentile.
    std::vector<double> sorted = totalForce;
    // Sorts a copy, since the peak search still needs the samples in time order.
    std::ranges::sort(sorted);
    const auto index = static_cast<std::size_t>(
        std::llround(kBodyWeightPercentile * static_cast<double>(sorted.size())));
    // With 1000 samples the index is 600. With a single sample 0.6 rounds to 1, which is past the
    // end, so the index is limited to the last one.
    return sorted[std::min(index, sorted.size() - 1)];
}

std::optional<DetectedSwing> GolfSwingAlgorithm::analyzeSwing(const GolfRecordingSeries& series,
                                                              RecordingIndex peak) const {
    const auto lastSample = static_cast<std::ptrdiff_t>(series.size()) - 1;
    // The window is clipped at both ends of the recording. A peak near the start therefore sits
    // closer to the window's beginning than samplesBeforePeak, so its place in the window is taken
    // from toWindow and not from that constant.
    const SwingWindow window{
        RecordingIndex(std::max<std::ptrdiff_t>(peak.value() - samplesBeforePeak, 0)),
        RecordingIndex(std::min(lastSample, peak.value() + samplesAfterPeak))};

    DetectedSwing swing;
    swing.window = window;
    swing.timeData = cut(series.time, window);
    swing.totalForceData = cut(series.totalForce, window);
    swing.leftPlateData = cut(series.plate1Force, window);
    swing.rightPlateData = cut(series.plate2Force, window);
    // Tested before any event search, so that a window with too little load costs no further work.
    if (!SwingValidator::hasMinimumWeight(swing.totalForceData))
        return std::nullopt;

    swing.weightDistributionPercent =
        SwingValidator::calculateWeightDistribution(swing.leftPlateData, swing.rightPlateData);
    // Refers to the member of swing, as torque does below; neither vector may be reassigned while
    // these references are in use.
    const std::vector<double>& distribution = swing.weightDistributionPercent;
    // These stay empty when the recording has no positions, and coordinates() passes that on to
    // the calculators as an absent series.
    std::optional<GolfOptionalSeries> plate1X, plate2X, plate1Y, plate2Y;
    if (series.cop) {
        plate1X = cut(series.cop->plate1X, window);
        plate2X = cut(series.cop->plate2X, window);
        plate1Y = cut(series.cop->plate1Y, window);
        plate2Y = cut(series.cop->plate2Y, window);
    }
    swing.torqueData = TorqueCalculator::calculateTorque(
        coordinates(plate1X), swing.leftPlateData, coordinates(plate2X), swing.rightPlateData);
    const std::vector<double>& torque = swing.torqueData;

    // Events, from impact back to the start of the backswing and forward to the transition.
    const WindowIndex impact =
        SwingEventDetector::refineImpactTiming(window.toWindow(peak), torque);
    // This handedness and its peak magnitude only steer the search for the swing start. The value
    // stored in the swing is decided further down from the weight distribution.
    const TorqueHandedness handedness =
        SwingEventDetector::detectHandednessFromTorque(impact, torque);
    const WindowIndex swingStart = SwingEventDetector::findSwingStartFromTorque(
        impact, handedness.isRightHanded, torque, handedness.peakTorqueMagnitude);
    // The search is given both the impact and the swing start, so it has to follow them; without a
    // result there is no top to measure from and the candidate is dropped.
    const auto backswingPeak =
        SwingEventDetector::findBackswingPeak(impact, swingStart, distribution);
    if (!backswingPeak)
        return std::nullopt;
    const WindowIndex transition =
        SwingEventDetector::findTransition(*backswingPeak, impact, torque, distribution);
    swing.events = SwingEvents{swingStart, *backswingPeak, transition, impact};

    // Takes the time stamps of the whole recording together with the window, while the later calls
    // get the series already cut to the window.
    const SwingAbsoluteTimes absolute =
        SwingMetricsCalculator::calculateAbsoluteTimes(window, swing.events, series.time);
    const SwingRelativeTimes times = SwingMetricsCalculator::calculateRelativeTimes(absolute);
    // Both limits are accepted. Phrased as a negated range so that a NaN duration is rejected too,
    // which two separate "outside" comparisons would let through.
    if (!(times.totalSwingTime >= shortestSwing && times.totalSwingTime <= longestSwing))
        return std::nullopt;

    // The foot that carries more at the top of the backswing is the trail foot; the weight must
    // then move to the lead foot by impact.
    const double atTop = distribution[backswingPeak->position()];
    // Strict, so exactly 50 % counts as left-handed.
    swing.isRightHanded = atTop > 50.0;
    const TrailLeadWeights weights = SwingValidator::convertToTrailLeadWeights(
        swing.isRightHanded, atTop, distribution[impact.position()]);
    // The lead foot must gain weight: 30 % at the top and 75 % at impact passes with a shift of
    // 45, while 40 % at both is rejected. NaN weights fail as well.
    if (!(weights.impactWeightLead > weights.backswingWeightLead))
        return std::nullopt;
    const double weightShift = std::abs(weights.impactWeightLead - weights.backswingWeightLead);

    const SwingForceMetrics forces = SwingMetricsCalculator::calculateForceMetrics(
        *backswingPeak, swing.totalForceData, impact, times.downswingDuration);
    const PeakTorque peakTorque =
        SwingEventDetector::calculatePeakTorque(swingStart, swing.timeData, torque);
    // A backswing of 0.9 s and a downswing of 0.3 s give 3. A downswing without duration gives 0
    // instead of a division by zero.
    const double tempoRatio =
        times.downswingDuration > 0 ? times.backswingDuration / times.downswingDuration : 0.0;
    const TorqueRates rates =
        TorqueCalculator::calculateTorqueRTD(transition, impact, swing.timeData, torque);
    // Works on the y coordinates, whereas the torque above was computed from the x coordinates.
    swing.horizontalForceX = horizontalForceCalculator_.calculateHorizontalForceX(
        coordinates(plate1Y), swing.leftPlateData, coordinates(plate2Y), swing.rightPlateData,
        swing.totalForceData);
    // Gets the uncut positions of the recording, because it cuts them to the window itself; the
    // forces are passed already cut. If the recording has no positions the metrics below are
    // absent too.
    swing.copData = copCalculator_.extractCopDataForSwing(window, series.cop, swing.leftPlateData,
                                                          swing.rightPlateData);
    const auto copMetrics = copCalculator_.calculateCopMetrics(swing.events, swing.copData);
    addMetrics(swing.metrics, weights, weightShift, times, tempoRatio, forces, peakTorque, rates,
               copMetrics);

    // Event times count from the window's first sample: with a window starting at 10.0 s, an
    // impact stamped 12.5 s is stored as 2.5. startTime is not shifted and stays on the
    // recording's clock.
    const double windowStart = swing.timeData.front();
    const auto since = [&](WindowIndex index) {
        return swing.timeData[index.position()] - windowStart;
    };
    swing.startTime = absolute.swingStart;
    swing.eventTimes = {since(swingStart), since(*backswingPeak), since(transition), since(impact),
                        swing.timeData.back() - windowStart};
    return swing;
}

}  // namespace vg
