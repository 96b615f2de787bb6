#include "analysis/pogo/pogo_jump_analyser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/gravity.h"

namespace vg {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kUnloadedNewtons = 20;            // below this the athlete is in the air
constexpr double kLoadedNewtons = 30;              // at or above this the athlete has landed
constexpr double kCountermovementDipNewtons = 50;  // unweighting below body weight
constexpr double kSearchBackSeconds = 2;           // before the first flight
constexpr double kMinFlightSeconds = 0.1;
constexpr double kMinContactSeconds = 0.05;
constexpr double kTrimBeforeSeconds = 1.3;
constexpr double kTrimAfterSeconds = 1;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Json errorMap(std::string_view text) {
    return {{"error", text}};
}

// Hop boundaries as found, counted from the start of the search.
struct RawHop {
    std::size_t takeoff;
    std::size_t landing;
};

// An accepted hop in indices of the whole recording.
struct AcceptedHop {
    std::size_t takeoff;
    std::size_t landing;
    double contactTime;
};

// The first index at or after `from` whose force satisfies the test (NaN never does).
template <class Test>
std::optional<std::size_t> firstIndex(std::span<const double> force, std::size_t from, Test test) {
    for (std::size_t i = from; i < force.size(); ++i) {
        if (test(force[i]))
            return i;
    }
    return std::nullopt;
}

// Walks the force after the countermovement landing with two states, on the ground and in
// the air; a hop is a take-off (falling under 20 N) followed by a landing (the last sample
// below 30 N before rising to it) at least minFlightSamples later. A hop still in the air at
// the end is not recorded.
std::vector<RawHop> detectHops(std::span<const double> force, std::size_t start,
                               double minFlightSamples) {
    std::vector<RawHop> hops;
    bool inFlight = false;
    std::size_t takeoff = 0;
    for (std::size_t j = start; j + 1 < force.size(); ++j) {
        const double now = force[j];
        const double next = force[j + 1];
        if (!inFlight) {
            if (now >= kUnloadedNewtons && next < kUnloadedNewtons) {
                inFlight = true;
                takeoff = j + 1;
            }
        } else if (now < kLoadedNewtons && next >= kLoadedNewtons) {
            if (static_cast<double>(j - takeoff) >= minFlightSamples)
                hops.push_back({takeoff, j});
            inFlight = false;
        }
    }
    return hops;
}

// Keeps the hops that take off after the previous accepted landing with a ground contact of
// at least 0.05 s; a rejected hop leaves the reference landing where it was.
std::vector<AcceptedHop> filterHops(const std::vector<RawHop>& hops, std::size_t offset,
                                    std::size_t countermovementLanding, double fs) {
    std::vector<AcceptedHop> accepted;
    std::size_t reference = offset + countermovementLanding;
    for (const RawHop& hop : hops) {
        const std::size_t takeoff = offset + hop.takeoff;
        const std::size_t landing = offset + hop.landing;
        if (takeoff <= reference)
            continue;
        const double contactTime = static_cast<double>(takeoff - reference) / fs;
        if (!(contactTime >= kMinContactSeconds))
            continue;
        accepted.push_back({takeoff, landing, contactTime});
        reference = landing;
    }
    return accepted;
}

// x truncated toward zero and limited to [0, limit]; x is a finite sample position.
std::size_t truncatedIndex(double x, std::size_t limit) {
    const double truncated = std::trunc(x);
    if (truncated <= 0)
        return 0;
    if (truncated >= static_cast<double>(limit))
        return limit;
    return static_cast<std::size_t>(truncated);
}

// The plate-2 force of a row; a column that stops early counts as 0 N past its end.
std::vector<double> paddedPlate2(std::span<const double> fp2, std::size_t from, std::size_t to) {
    std::vector<double> values;
    values.reserve(to - from);
    for (std::size_t i = from; i < to; ++i)
        values.push_back(i < fp2.size() ? fp2[i] : 0.0);
    return values;
}

std::vector<double> rows(std::span<const double> column, std::size_t from, std::size_t to) {
    return {column.begin() + static_cast<std::ptrdiff_t>(from),
            column.begin() + static_cast<std::ptrdiff_t>(to)};
}

}  // namespace

Json analysePogoJumps(const DataFrame& frame, double bodyWeight, double sampleRate) {
    if (!std::isfinite(sampleRate) || sampleRate <= 0)
        throw ArgumentError("Pogo analysis needs a positive sample rate");
    const double fs = sampleRate;

    if (!frame.fp2())
        return errorMap("Pogo analysis only supports dual force plates at the moment");
    const std::span<const double> force = frame.totalForce().values();
    const std::span<const double> fp1 = frame.fp1().values();
    const std::span<const double> fp2 = frame.fp2()->values();
    if (force.empty() || fp1.empty() || fp2.empty())
        return errorMap("Force data is empty");
    const std::size_t n = force.size();

    const auto firstFlight = firstIndex(force, 0, [](double f) { return f < kUnloadedNewtons; });
    if (!firstFlight)
        return errorMap("No flight time detected in the recording");

    // Search from 2 s before the first flight; D below is force[searchStart …].
    const double back = std::round(kSearchBackSeconds * fs);
    const std::size_t searchStart = static_cast<double>(*firstFlight) > back
                                        ? *firstFlight - static_cast<std::size_t>(back)
                                        : 0;
    const std::span<const double> d = force.subspan(searchStart);

    // The unweighting of the countermovement, which must begin at least 1 s before the end.
    std::optional<std::size_t> dip;
    for (std::size_t i = 0; static_cast<double>(i) < static_cast<double>(d.size()) - fs; ++i) {
        if (d[i] < bodyWeight - kCountermovementDipNewtons) {
            dip = i;
            break;
        }
    }
    if (!dip)
        return errorMap("No Counter Movement Jump detected");

    const auto cmjTakeoff = firstIndex(d, *dip, [](double f) { return f < kUnloadedNewtons; });
    const auto cmjLanding =
        cmjTakeoff ? firstIndex(d, *cmjTakeoff, [](double f) { return f > kLoadedNewtons; })
                   : std::nullopt;
    if (!cmjLanding)
        return errorMap("Unable to detect CMJ takeoff or landing");

    const std::vector<RawHop> found =
        detectHops(d, *cmjLanding, std::round(kMinFlightSeconds * fs));
    const std::vector<AcceptedHop> hops = filterHops(found, searchStart, *cmjLanding, fs);
    if (hops.empty())
        return errorMap("No valid jumps found in the data after CMJ");

    const std::size_t start =
        truncatedIndex(static_cast<double>(hops.front().takeoff) - kTrimBeforeSeconds * fs, n - 1);
    const std::size_t end =
        truncatedIndex(static_cast<double>(hops.back().landing) + kTrimAfterSeconds * fs, n - 1) +
        1;

    const std::vector<double> trimmedTotal = rows(force, start, end);
    const std::vector<double> trimmedFp1 = rows(fp1, start, end);
    const std::vector<double> trimmedFp2 = paddedPlate2(fp2, start, end);
    std::vector<double> trimmedTime = rows(frame.time().values(), start, end);
    const double startTime = trimmedTime.front();
    for (double& t : trimmedTime)
        t -= startTime;

    const PogoTrimmedForces trimmed{trimmedFp1, trimmedFp2, trimmedTotal};
    std::vector<InternalPogoJumpMetrics> metrics;
    metrics.reserve(hops.size());
    for (std::size_t i = 0; i < hops.size(); ++i) {
        metrics.push_back(calculateJumpMetrics(
            trimmed, static_cast<std::int64_t>(hops[i].landing - start),
            static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(hops[i].takeoff - start),
            bodyWeight, hops[i].contactTime, fs));
    }

    Json hopMaps = Json::array();
    for (const InternalPogoJumpMetrics& hop : metrics)
        hopMaps.push_back(hop.toMap());
    Json result = Json::object();
    result["body_weight"] = bodyWeight;
    result["individual_jumps"] = std::move(hopMaps);
    result["leg_stance"] = findStance(metrics);
    result["trim_start_index"] = static_cast<std::int64_t>(start);
    result["trimmed_raw_data"] = {
        {"time", trimmedTime}, {"fp1", trimmedFp1}, {"fp2", trimmedFp2}, {"total", trimmedTotal}};
    return result;
}

InternalPogoJumpMetrics calculateJumpMetrics(const PogoTrimmedForces& forces,
                                             std::int64_t landingIndex,
                                             std::int64_t numberInSequence,
                                             std::int64_t takeoffIndex, double bodyWeight,
                                             double contactTime, double sampleRate) {
    InternalPogoJumpMetrics hop;
    hop.numberInSequence = numberInSequence;
    hop.takeoffIndex = takeoffIndex;
    hop.landingIndex = landingIndex;
    hop.bodyweight = bodyWeight;
    hop.contactTime = contactTime;

    const double flightTime = static_cast<double>(landingIndex - takeoffIndex) / sampleRate;
    hop.flightTime = flightTime;
    hop.jumpHeight = gravity::kPogo * flightTime * flightTime / 8;
    hop.power = bodyWeight * hop.jumpHeight / (flightTime / 2);
    const bool contactKnown = std::isfinite(contactTime);
    hop.rsi = contactKnown ? flightTime / contactTime : kNaN;
    hop.modifiedRsi = contactKnown ? hop.jumpHeight / contactTime : kNaN;

    // The ground contact before the take-off, as far as the trimmed window reaches.
    const std::size_t length =
        std::min({forces.total.size(), forces.fp1.size(), forces.fp2.size()});
    const std::size_t to =
        takeoffIndex <= 0 ? 0 : std::min(static_cast<std::size_t>(takeoffIndex), length);
    const double contactSamples = std::round(sampleRate * contactTime);
    const std::size_t from = contactSamples >= static_cast<double>(to)
                                 ? 0
                                 : to - static_cast<std::size_t>(contactSamples);

    double peak = 0;
    double totalSum = 0;
    double fp1Sum = 0;
    double fp2Sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (forces.total[i] > peak)
            peak = forces.total[i];
        totalSum += forces.total[i];
        fp1Sum += forces.fp1[i];
        fp2Sum += forces.fp2[i];
    }
    hop.peakForce = peak;
    const auto count = static_cast<double>(to - from);
    const double totalMean = to > from ? totalSum / count : kNaN;
    hop.fp1AvgForce = to > from ? fp1Sum / count : kNaN;
    hop.fp2AvgForce = to > from ? fp2Sum / count : kNaN;
    if (totalMean > 0) {
        hop.fp1Contribution = hop.fp1AvgForce / totalMean;
        hop.fp2Contribution = hop.fp2AvgForce / totalMean;
    } else {
        hop.fp1Contribution = 0.5;
        hop.fp2Contribution = 0.5;
    }
    return hop;
}

std::string findStance(std::span<const InternalPogoJumpMetrics> hops) {
    double fp1 = -std::numeric_limits<double>::infinity();
    double fp2 = -std::numeric_limits<double>::infinity();
    for (const InternalPogoJumpMetrics& hop : hops) {
        // Written as comparisons so that a share that is not a number is passed over.
        if (hop.fp1Contribution > fp1)
            fp1 = hop.fp1Contribution;
        if (hop.fp2Contribution > fp2)
            fp2 = hop.fp2Contribution;
    }
    constexpr double share = 0.01;
    if (fp1 > share && fp2 > share)
        return "dual_leg";
    if (fp1 > share)
        return "left_leg";
    if (fp2 > share)
        return "right_leg";
    return "unknown";
}

}  // namespace vg
