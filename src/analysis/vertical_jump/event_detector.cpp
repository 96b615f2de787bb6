/*
 * Turns each trial into at most one jump result by searching the same rows twice. A fixed
 * threshold first finds a rough flight, whose middle half gives the mean and spread of the
 * unloaded signal; the threshold built from these then gives the final take-off and landing. After
 * that the stance is read from the push-off, the rows before quiet standing are cut off, and the
 * first half second of what remains supplies the standing weights. Zero correction comes last,
 * once everything measured on the raw forces is known. The functions share no state and pass all
 * data through arguments and return values.
 */
#include "analysis/vertical_jump/event_detector.h"

#include <cmath>
#include <cstddef>

#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/quiet_standing.h"
#include "core/errors.h"

namespace vg {

namespace {

// Serves only to find a rough flight; the reported times come from the measured threshold.
constexpr double kFirstPassThreshold = 10;  // N
constexpr double kFlightMargin = 0.25;      // of the flight, cut off at each end
constexpr double kThresholdDeviations = 5;
constexpr double kStanceForce = 100;  // N a plate must exceed to count as loaded
constexpr double kEventDetectorWeighingSeconds = 0.5;

}  // namespace

std::vector<JumpResult> EventDetector::detectEvents(bool zeroCorrection, bool singlePlate,
                                                    const std::vector<Trial>& trials, double fs) {
    std::vector<JumpResult> results;
    for (const Trial& trial : trials) {
        // A dropped trial leaves no placeholder, so a result's position can differ from its
        // trial's.
        if (std::optional<JumpResult> result =
                processTrialForJumpResult(zeroCorrection, singlePlate, trial, fs)) {
            results.push_back(std::move(*result));
        }
    }
    return results;
}

std::optional<JumpResult> EventDetector::processTrialForJumpResult(bool zeroCorrection,
                                                                   bool singlePlate,
                                                                   const Trial& trial, double fs) {
    const DataFrame& frame = trial.trialData;
    const double peakTime = trial.peakForceTime;
    const double landingPeakTime = trial.peakLandingForceTime;

    const TakeoffLanding first =
        identifyTakeoffLanding(frame, kFirstPassThreshold, landingPeakTime, peakTime);
    if (!first.takeoffTime || !first.landingTime)
        return std::nullopt;

    // A flight of a few samples has no middle half to measure. That is this trial's problem
    // only: it is dropped and the other jumps of the recording are kept.
    std::optional<FlightStatistics> flight;
    // Only StateError is caught here. Any other exception leaves detectEvents as well, and the
    // results gathered so far are lost.
    try {
        flight = calculateFlightStatistics(frame, *first.landingTime, *first.takeoffTime);
    } catch (const StateError&) {
        return std::nullopt;
    }

    // Searches the whole range between the peaks again, not just the first flight, so both times
    // can move outwards or inwards with the new threshold.
    const TakeoffLanding second =
        identifyTakeoffLanding(frame, flight->threshold, landingPeakTime, peakTime);
    if (!second.takeoffTime || !second.landingTime)
        return std::nullopt;

    const double quietStart =
        findQuietStanding(frame.totalForce().values(), frame.time().values(), fs, peakTime);
    // Uses the full frame, before the early rows are cut off. With a single plate the legs cannot
    // be told apart, so the stance is fixed.
    std::string stance =
        singlePlate ? "dual_leg" : determineStance(frame, peakTime, *second.takeoffTime);

    DataFrame trialData = filterTrialData(frame, quietStart);
    // Has to precede the steps below: findMinimumForceTime throws on an empty frame, and the read
    // of the first time has no bounds check.
    if (trialData.length() == 0)
        return std::nullopt;  // only with times that are not numbers
    const double minimumForceTime = findMinimumForceTime(trialData, peakTime);
    // Counted from the first row kept, not from the start of the recording: a first time of 3.2 s
    // ends the weighing at 3.7 s.
    const double weighingEnd = trialData.time().data()[0] + kEventDetectorWeighingSeconds;
    QuietStandingWeights weights =
        determineQuietStandingWeights(onlyStillData(trialData, weighingEnd));
    // Tested before zero correction because the threshold contains the flight mean and so matches
    // only uncorrected forces.
    const bool unloaded = holdsUnloadedSample(trialData, weighingEnd, flight->threshold);

    if (zeroCorrection) {
        // Takes the uncorrected means, so this call has to stay ahead of the reassignment of
        // weights below.
        trialData = trialData.applyZeroCorrection(flight->zeroOffset, weights.meanFp1,
                                                  weights.meanFp2, weights.meanTotalForce);
        // The body weight is compared with these forces and subtracted from them downstream;
        // it must lose the same offset, or the net force would carry it.
        weights = weights.zeroCorrected(flight->zeroOffset, trialData.channelAmount() == 2);
    }

    return JumpResult{std::move(trialData),
                      weights,
                      *second.takeoffTime,
                      *second.landingTime,
                      peakTime,
                      landingPeakTime,
                      flight->threshold,
                      flight->zeroOffset,
                      minimumForceTime,
                      std::move(stance),
                      unloaded};
}

bool EventDetector::holdsUnloadedSample(const DataFrame& frame, double endTime,
                                        double flightThreshold) {
    const double* time = frame.time().data();
    const double* total = frame.totalForce().data();
    // Stops at the first row past endTime, which relies on times that ascend.
    for (std::size_t i = 0; i < frame.length() && time[i] <= endTime; ++i) {
        if (total[i] <= flightThreshold)
            return true;
    }
    return false;
}

EventDetector::TakeoffLanding EventDetector::identifyTakeoffLanding(const DataFrame& frame,
                                                                    double threshold,
                                                                    double landingPeakTime,
                                                                    double peakForceTime) {
    const std::optional<double> takeoff =
        findTakeoffTime(frame, threshold, landingPeakTime, peakForceTime);
    if (!takeoff)
        return {};
    // The take-off row passes the landing test too, so a single low sample gives the same time for
    // both.
    return {takeoff, findLandingTime(frame, threshold, landingPeakTime, *takeoff)};
}

EventDetector::FlightStatistics EventDetector::calculateFlightStatistics(const DataFrame& frame,
                                                                         double landingTime,
                                                                         double takeoffTime) {
    const Statistics statistics =
        calculateStatistics(extractFlightData(frame, landingTime, takeoffTime));
    // A mean of 2 N with a deviation of 1.5 N gives a threshold of 9.5 N.
    return {statistics.mean + kThresholdDeviations * statistics.standardDeviation, statistics.mean};
}

std::optional<double> EventDetector::findTakeoffTime(const DataFrame& frame, double threshold,
                                                     double landingPeakTime, double peakForceTime) {
    const std::optional<std::size_t> row =
        frame.indexWhere([&](std::size_t, double t, double total, double, double) {
            // Both ends are inclusive. If the landing peak lies before the push-off peak, no row
            // can match and the trial is dropped.
            return peakForceTime <= t && t <= landingPeakTime && total <= threshold;
        });
    if (!row)
        return std::nullopt;
    return frame.time().data()[*row];
}

std::optional<double> EventDetector::findLandingTime(const DataFrame& frame, double threshold,
                                                     double landingPeakTime, double takeoffTime) {
    // Searching from the back lets a short spike in mid-flight pass without ending the flight.
    // With a threshold of 10 N and forces 800, 6, 4, 12, 5, 900, take-off is the row with 6 and
    // landing the row with 5: the last low row, not the first loaded one.
    const std::optional<std::size_t> row =
        frame.lastIndexWhere([&](std::size_t, double t, double total, double, double) {
            return takeoffTime <= t && t <= landingPeakTime && total <= threshold;
        });
    if (!row)
        return std::nullopt;
    return frame.time().data()[*row];
}

std::vector<double> EventDetector::extractFlightData(const DataFrame& frame, double landingTime,
                                                     double takeoffTime) {
    // A flight from 1.0 to 1.6 s has a margin of 0.15 s, so samples from 1.15 to 1.45 s are kept.
    // Those next to push-off and landing would otherwise raise the mean and the spread.
    const double margin = (landingTime - takeoffTime) * kFlightMargin;
    const double from = takeoffTime + margin;
    const double to = landingTime - margin;
    std::vector<double> forces;
    const double* time = frame.time().data();
    const double* total = frame.totalForce().data();
    for (std::size_t i = 0; i < frame.length(); ++i) {
        if (from <= time[i] && time[i] <= to)
            forces.push_back(total[i]);
    }
    return forces;
}

EventDetector::Statistics EventDetector::calculateStatistics(std::span<const double> values) {
    if (values.empty())
        throw StateError("No element");
    const double mean = jump_detail::meanOf(values);
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    // Divides by n, so a single value has deviation 0 and the flight threshold then equals the
    // mean. The values 1 and 3 give mean 2 and deviation 1.
    return {mean, std::sqrt(squares / static_cast<double>(values.size()))};
}

std::string EventDetector::determineStance(const DataFrame& frame, double peakForceTime,
                                           double takeoffTime) {
    const PlateMaxima maxima = extractForceData(frame, peakForceTime, takeoffTime);
    // Strictly above: a maximum of exactly 100 N does not count as loaded. Maxima of 120 and 40 N
    // give "left_leg".
    const bool left = maxima.fp1 > kStanceForce;
    const bool right = maxima.fp2 > kStanceForce;
    if (left && right)
        return "dual_leg";
    if (left)
        return "left_leg";
    if (right)
        return "right_leg";
    return "unknown";
}

EventDetector::PlateMaxima EventDetector::extractForceData(const DataFrame& frame,
                                                           double peakForceTime,
                                                           double takeoffTime) {
    const double* time = frame.time().data();
    const double* plate1 = frame.fp1().data();
    // Optional rather than starting at 0, so that a stretch with only negative readings keeps its
    // true maximum.
    std::optional<double> max1;
    std::optional<double> max2;
    for (std::size_t i = 0; i < frame.length(); ++i) {
        // The negated form also skips rows whose time is NaN.
        if (!(peakForceTime <= time[i] && time[i] <= takeoffTime))
            continue;
        if (!max1 || plate1[i] > *max1)
            max1 = plate1[i];
        // Without a second plate value max2 stays unset and becomes 0, which can never pass the
        // stance limit.
        const std::optional<double> plate2 = frame.fp2At(i);
        if (plate2 && (!max2 || *plate2 > *max2))
            max2 = plate2;
    }
    return {max1.value_or(0.0), max2.value_or(0.0)};
}

DataFrame EventDetector::filterTrialData(const DataFrame& frame, double quietStart) {
    const std::optional<std::size_t> first = frame.indexWhere(
        [quietStart](std::size_t, double t, double, double, double) { return t >= quietStart; });
    // When no row reaches quietStart the range is empty, which the caller detects by the length.
    return frame.rows(first.value_or(frame.length()), frame.length());
}

double EventDetector::findMinimumForceTime(const DataFrame& frame, double peakForceTime) {
    if (frame.length() == 0)
        throw StateError("No element");
    const double* time = frame.time().data();
    const double* total = frame.totalForce().data();
    std::optional<std::size_t> lowest;
    for (std::size_t i = 0; i < frame.length(); ++i) {
        // The strict comparison keeps the earliest row on ties: 5, 3, 3 selects the second row.
        if (time[i] <= peakForceTime && (!lowest || total[i] < total[*lowest]))
            lowest = i;
    }
    // Falls back to the first row when the kept data begins after the push-off peak.
    return time[lowest.value_or(0)];
}

DataFrame EventDetector::onlyStillData(const DataFrame& frame, double endTime) {
    const std::optional<std::size_t> last = frame.lastIndexWhere(
        [endTime](std::size_t, double t, double, double, double) { return t <= endTime; });
    // The end of the range is exclusive. With times 0, 0.25, 0.5, 0.75 and an end of 0.5, last is
    // 2 and rows 0 and 1 are returned; without a match the frame is empty.
    return frame.rows(0, last.value_or(0));
}

}  // namespace vg
