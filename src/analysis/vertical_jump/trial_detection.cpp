#include "analysis/vertical_jump/trial_detection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "analysis/vertical_jump/jump_math.h"
#include "analysis/vertical_jump/jump_peak_detector.h"

namespace vg {

namespace {

constexpr double kMinimumLoad = 300;         // N, the plates' peaks together, to be a jump at all
constexpr double kStartFraction = 0.4;       // of the higher plate's peak forces
constexpr double kLowestThreshold = 50;      // N
constexpr double kThresholdStep = 0.9;       // lowering per pass
constexpr double kFlightForce = 10;          // N, at most this counts as off the plate
constexpr double kShortestFlight = 0.1;      // s
constexpr double kLongestFlight = 0.903;     // s
constexpr double kLongPair = 1.25;           // s between the peaks
constexpr double kLongPairShare = 0.3;       // of the candidates, that sends the search lower
constexpr double kPeakDistance = 0.25;       // s between accepted peaks
constexpr double kBeforeFirstPeak = 3;       // s of the trial before the push-off
constexpr double kAfterSecondPeak = 1;       // s of the trial after the landing peak
constexpr double kLandingSearchStart = 0.6;  // of the way from the first peak to the second

// Ascending order in which NaN comes after every number, so that sorting forces with a broken
// sample is well defined and the broken sample counts among the largest.
bool ascending(double a, double b) {
    if (std::isnan(b))
        return !std::isnan(a);
    return a < b;
}

// Mean of the `count` largest values (of all when there are fewer), summed from the smallest
// of them up; 0 for an empty column. NaN when a value is NaN.
double meanOfLargest(const FrameColumn& column, std::size_t count) {
    if (column.empty())
        return 0;
    // The few largest are picked straight from the column: a copy of a whole recording's
    // column would cost more than the whole search.
    std::vector<double> largest(std::min(count, column.size()));
    std::partial_sort_copy(column.begin(), column.end(), largest.begin(), largest.end(),
                           [](double a, double b) { return ascending(b, a); });
    std::reverse(largest.begin(), largest.end());
    return jump_detail::meanOf(std::span<const double>(largest));
}

std::optional<double> startingThreshold(const DataFrame& frame) {
    const double plate1 = meanOfLargest(frame.fp1(), 10);
    const double plate2 = frame.channelAmount() == 2 ? meanOfLargest(*frame.fp2(), 10) : 0.0;
    if (!(plate1 + plate2 >= kMinimumLoad))
        return std::nullopt;
    return kStartFraction * std::max(plate1, plate2);
}

struct Candidate {
    double startTime;
    double endTime;
    double timeDiff;
    std::size_t belowThreshold;
};

// Consecutive peaks with a flight-long stretch of low force between them.
std::vector<Candidate> candidatePairs(const DataFrame& frame, const std::vector<std::size_t>& peaks,
                                      double fs) {
    const double* force = frame.totalForce().data();
    const double* time = frame.time().data();
    std::vector<Candidate> candidates;
    for (std::size_t p = 0; p + 1 < peaks.size(); ++p) {
        const std::size_t a = peaks[p];
        const std::size_t b = peaks[p + 1];
        std::size_t low = 0;
        for (std::size_t i = a; i <= b; ++i) {
            if (force[i] <= kFlightForce)
                ++low;
        }
        const auto count = static_cast<double>(low);
        if (count >= kShortestFlight * fs && count <= kLongestFlight * fs)
            candidates.push_back({time[a], time[b], time[b] - time[a], low});
    }
    return candidates;
}

// True when every time is at least the one before it (so none is NaN).
bool timesAscend(const DataFrame& frame) {
    const double* time = frame.time().data();
    for (std::size_t i = 1; i < frame.length(); ++i) {
        if (!(time[i - 1] <= time[i]))
            return false;
    }
    return true;
}

// The trial's rows as they are cut: plate 2 only when the recording has plate-2 forces.
DataFrame withoutEmptyPlate2(const DataFrame& frame, DataFrame rows) {
    if (frame.channelAmount() == 2)
        return rows;
    return DataFrame::fromColumns(rows.time(), rows.totalForce(), rows.fp1(), std::nullopt,
                                  rows.fs());
}

// filterDataForPeak for a frame whose times ascend.
DataFrame windowByTime(const DataFrame& frame, const PeakPair& pair) {
    return withoutEmptyPlate2(frame, frame.rowsBetweenTimes(pair.startWindow, pair.endWindow));
}

// The trial of one pair from its rows: the landing peak is the largest positive total force
// from 60 % of the way between the peaks to the end of the window.
Trial trialOf(DataFrame rows, const PeakPair& pair) {
    const double searchStart =
        pair.startTime + kLandingSearchStart * (pair.endTime - pair.startTime);
    const double* time = rows.time().data();
    const double* force = rows.totalForce().data();
    double landingPeakTime = pair.endTime;
    double best = 0;  // only positive forces count
    for (std::size_t i = 0; i < rows.length(); ++i) {
        if (time[i] >= searchStart && time[i] <= pair.endWindow && force[i] > best) {
            best = force[i];
            landingPeakTime = time[i];
        }
    }
    return {std::move(rows), pair.startTime, landingPeakTime, pair.newPeakHeight};
}

}  // namespace

nlohmann::ordered_json DetectedPeakPair::toJson() const {
    return {{"start_time", startTime},
            {"end_time", endTime},
            {"start_window", startWindow},
            {"end_window", endWindow},
            {"used_peak_height", usedPeakHeight}};
}

PeakPair DetectedPeakPair::toPeakPair() const {
    return {startTime, endTime, startWindow, endWindow, usedPeakHeight};
}

std::optional<std::vector<DetectedPeakPair>> detectPeaks(const DataFrame& frame,
                                                         std::optional<double> minPeakHeight,
                                                         double fs) {
    std::optional<double> threshold = minPeakHeight ? minPeakHeight : startingThreshold(frame);
    if (!threshold)
        return std::nullopt;
    const std::int64_t distance = roundToSampleCount(kPeakDistance * fs);

    // Each pass lowers a finite threshold by 10 %, so the loop ends below 50 N at the latest;
    // a NaN or infinite threshold finds no peak and ends it at once.
    while (*threshold >= kLowestThreshold) {
        const std::vector<std::size_t> peaks =
            JumpPeakDetector::findPeaks(frame.totalForce().values(), distance, *threshold);
        if (peaks.empty())
            return std::nullopt;

        const std::vector<Candidate> candidates = candidatePairs(frame, peaks, fs);
        const auto isLong = [](const Candidate& c) { return c.timeDiff > kLongPair; };
        const auto longCount =
            static_cast<double>(std::count_if(candidates.begin(), candidates.end(), isLong));
        const auto count = static_cast<double>(candidates.size());
        if (candidates.empty() || longCount == count || longCount >= kLongPairShare * count) {
            *threshold *= kThresholdStep;
            continue;
        }

        std::vector<DetectedPeakPair> pairs;
        for (const Candidate& c : candidates) {
            if (!isLong(c)) {
                pairs.push_back({c.startTime, c.endTime, c.startTime - kBeforeFirstPeak,
                                 c.endTime + kAfterSecondPeak, *threshold});
            }
        }
        return pairs;
    }
    return std::nullopt;
}

std::optional<std::vector<Trial>> createTrialList(const DataFrame& frame,
                                                  std::optional<double> minPeakHeight, double fs) {
    const std::optional<std::vector<DetectedPeakPair>> pairs =
        detectPeaks(frame, minPeakHeight, fs);
    if (!pairs || pairs->empty())
        return std::nullopt;
    // A recording's times ascend, so each window is found by bisection instead of a pass
    // over the whole recording per jump; the rows are the same.
    const bool ascending = timesAscend(frame);
    std::vector<Trial> trials;
    trials.reserve(pairs->size());
    for (const DetectedPeakPair& pair : *pairs) {
        const PeakPair peaks = pair.toPeakPair();
        trials.push_back(trialOf(
            ascending ? windowByTime(frame, peaks) : filterDataForPeak(frame, peaks), peaks));
    }
    return trials;
}

Trial createTrial(const DataFrame& frame, const PeakPair& pair) {
    return trialOf(filterDataForPeak(frame, pair), pair);
}

DataFrame filterDataForPeak(const DataFrame& frame, const PeakPair& pair) {
    const double from = pair.startWindow;
    const double to = pair.endWindow;
    return withoutEmptyPlate2(
        frame, frame.where([from, to](std::size_t, double t, double, double, double) {
            return from <= t && t <= to;
        }));
}

}  // namespace vg
