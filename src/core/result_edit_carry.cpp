/*
 * Carries hand edits from one analysis of a recording to the next by matching results on where
 * they lie in time. matchByPlace does the pairing, and the edit classes supply small functions
 * that give a record's place, read its editable values and write them back. The cycle is list,
 * then edits by the coach, then remember before the next list. Edits made after list are found by
 * comparing with the values shown then, so replacing records without remember loses them.
 */
#include "core/result_edit_carry.h"

#include <algorithm>
#include <limits>

namespace vg {

namespace {

struct Candidate {
    std::size_t previous;
    std::size_t fresh;
    double overlap;
};

// How much two places share; none when they are not the same result.
std::optional<double> sharedLength(const PlaceInRecording& a, const PlaceInRecording& b) {
    // Infinity puts an identical place ahead of any partial overlap. It also lets two equal points
    // match, whose overlap would be 0.
    if (a.begin == b.begin && a.end == b.end)
        return std::numeric_limits<double>::infinity();
    // Spans 2.0 to 5.0 and 1.8 to 4.9 share 4.9 - 2.0 = 2.9. Spans that merely touch give 0 and do
    // not match.
    const double overlap = std::min(a.end, b.end) - std::max(a.begin, b.begin);
    if (overlap > 0)
        return overlap;
    return std::nullopt;
}

}  // namespace

ResultPairs matchByPlace(const std::vector<std::optional<PlaceInRecording>>& previous,
                         const std::vector<std::optional<PlaceInRecording>>& fresh) {
    std::vector<Candidate> candidates;
    for (std::size_t p = 0; p < previous.size(); ++p) {
        for (std::size_t f = 0; f < fresh.size(); ++f) {
            if (!previous[p] || !fresh[f])
                continue;
            if (const auto overlap = sharedLength(*previous[p], *fresh[f]))
                candidates.push_back({p, f, *overlap});
        }
    }
    // Largest overlap first; the stable sort leaves ties in order of previous, then fresh
    // position, so the outcome is repeatable.
    std::ranges::stable_sort(candidates, std::ranges::greater{}, &Candidate::overlap);
    std::vector<bool> previousTaken(previous.size(), false);
    std::vector<bool> freshTaken(fresh.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // Greedy choice: with previous spans 0 to 4 and 4 to 6 and one fresh span 1 to 6, the overlaps
    // are 3 and 2. The first pair wins and the second previous span stays unmatched.
    for (const Candidate& candidate : candidates) {
        if (previousTaken[candidate.previous] || freshTaken[candidate.fresh])
            continue;
        previousTaken[candidate.previous] = true;
        freshTaken[candidate.fresh] = true;
        pairs.emplace_back(candidate.previous, candidate.fresh);
    }
    // The pairs come out by falling overlap, not by position.
    return pairs;
}

ResultValues resultValuesOf(const ResultTrial& result) {
    return {result.isArchived, result.tags, result.comment};
}

namespace {

std::optional<PlaceInRecording> trialWindow(const IsometricTrial& trial) {
    return PlaceInRecording{trial.startTime, trial.endTime};
}

// The order of these values must match the std::tie in IsometricTrialEdits::list and the type
// arguments of edits_.
auto isometricValuesOf(const IsometricTrial& trial) {
    return std::tuple_cat(resultValuesOf(trial), std::tuple(trial.stance));
}

// A null swing has no place, and EditsByPlace skips such records before it reads or writes values.
// That is why swingValuesOf may dereference without a check.
std::optional<PlaceInRecording> swingWindow(const std::shared_ptr<GolfSwingResult>& swing) {
    if (!swing)
        return std::nullopt;
    return PlaceInRecording{swing->plotAnnotations.plotStartTimeInWholeRecording,
                            swing->plotAnnotations.plotLastTimeInWholeRecording};
}

ResultValues swingValuesOf(const std::shared_ptr<GolfSwingResult>& swing) {
    return resultValuesOf(*swing);
}

auto seriesValuesOf(const PogoAnalysisResults& series) {
    return std::tuple_cat(resultValuesOf(series), std::tuple(series.withArmswing, series.avgCount));
}

// A hop's flight in samples of the whole recording: the analysed window starts at the trim,
// which may differ between two analyses.
auto flightIn(const PogoAnalysisResults& series) {
    // The series is captured by reference, so the function must not outlive it. With a trim of
    // 500, a flight from 120 to 600 lies at 620 to 1100; after a trim of 400 the same flight is
    // stored as 220 to 700 and still matches.
    return [&series](const PogoSingleJumpResult& hop) {
        return std::optional(
            PlaceInRecording{static_cast<double>(series.trimStartIndex + hop.takeoffIndex),
                             static_cast<double>(series.trimStartIndex + hop.landingIndex)});
    };
}

// The exclusion set is keyed by hop number, which may change between analyses, so the mark is
// carried by flight place and looked up by number only within one series.
auto leftOutIn(const PogoAnalysisResults& series) {
    return [&series](const PogoSingleJumpResult& hop) {
        return std::tuple(series.excludedJumpIndices.contains(hop.numberInSequence));
    };
}

}  // namespace

void IsometricTrialEdits::remember(const std::vector<IsometricTrial>& listed) {
    edits_.remember(listed, trialWindow, isometricValuesOf);
}

// Unlike remember, this keeps the trials listed, so later edits to them can still be taken.
void IsometricTrialEdits::take(const std::vector<IsometricTrial>& listed) {
    edits_.take(listed, trialWindow, isometricValuesOf);
}

ResultPairs IsometricTrialEdits::list(std::uint64_t recording, std::vector<IsometricTrial>& fresh) {
    return edits_.list(recording, fresh, trialWindow, isometricValuesOf,
                       [](IsometricTrial& trial, const auto& values) {
                           std::tie(trial.isArchived, trial.tags, trial.comment, trial.stance) =
                               values;
                       });
}

void GolfSwingEdits::remember(const Swings& listed) {
    edits_.remember(listed, swingWindow, swingValuesOf);
}

ResultPairs GolfSwingEdits::list(std::uint64_t recording, const Swings& fresh) {
    return edits_.list(
        recording, fresh, swingWindow, swingValuesOf,
        [](const std::shared_ptr<GolfSwingResult>& swing, const ResultValues& values) {
            std::tie(swing->isArchived, swing->tags, swing->comment) = values;
        });
}

void PogoEdits::remember(const PogoAnalysisResults& listed) {
    // Without a listed series there is nothing to compare with. The reset below keeps a second
    // remember from taking series edits again.
    if (shown_)
        series_.take(*shown_, seriesValuesOf(listed));
    shown_.reset();
    hops_.remember(listed.jumps, flightIn(listed), leftOutIn(listed));
}

void PogoEdits::list(std::uint64_t recording, PogoAnalysisResults& fresh) {
    // Only the series edits are dropped here; hops_ makes the same check in its own list.
    if (recording_ != recording) {
        recording_ = recording;
        series_ = {};
    }
    // Stored as the baseline for the next remember: the analysis's values with the coach's changes
    // laid over them.
    shown_ = series_.over(seriesValuesOf(fresh));
    std::tie(fresh.isArchived, fresh.tags, fresh.comment, fresh.withArmswing, fresh.avgCount) =
        *shown_;
    // Both branches are needed: the coach may have left out a hop the analysis kept, or brought
    // back one it excluded.
    hops_.list(recording, fresh.jumps, flightIn(fresh), leftOutIn(fresh),
               [&fresh](const PogoSingleJumpResult& hop, const std::tuple<bool>& leftOut) {
                   if (std::get<0>(leftOut))
                       fresh.excludedJumpIndices.insert(hop.numberInSequence);
                   else
                       fresh.excludedJumpIndices.erase(hop.numberInSequence);
               });
    // Comes last, once the average count and the excluded hops are settled.
    fresh.recalculateAverages();
}

void PogoEdits::clear() {
    recording_.reset();
    series_ = {};
    shown_.reset();
    hops_.clear();
}

}  // namespace vg
