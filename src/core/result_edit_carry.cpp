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
    if (a.begin == b.begin && a.end == b.end)
        return std::numeric_limits<double>::infinity();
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
    std::ranges::stable_sort(candidates, std::ranges::greater{}, &Candidate::overlap);
    std::vector<bool> previousTaken(previous.size(), false);
    std::vector<bool> freshTaken(fresh.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const Candidate& candidate : candidates) {
        if (previousTaken[candidate.previous] || freshTaken[candidate.fresh])
            continue;
        previousTaken[candidate.previous] = true;
        freshTaken[candidate.fresh] = true;
        pairs.emplace_back(candidate.previous, candidate.fresh);
    }
    return pairs;
}

void carryOverResultEdits(const ResultTrial& from, ResultTrial& to) {
    to.isArchived = from.isArchived;
    to.tags = from.tags;
    to.comment = from.comment;
}

ResultPairs carryOverIsometricTrialEdits(const std::vector<IsometricTrial>& previous,
                                         std::vector<IsometricTrial>& fresh) {
    return carryOverEditsByPlace(
        previous, fresh,
        [](const IsometricTrial& trial) {
            return std::optional(PlaceInRecording{trial.startTime, trial.endTime});
        },
        [](const IsometricTrial& from, IsometricTrial& to) { carryOverResultEdits(from, to); });
}

void carryOverGolfSwingEdits(const std::vector<std::shared_ptr<GolfSwingResult>>& previous,
                             const std::vector<std::shared_ptr<GolfSwingResult>>& fresh) {
    carryOverEditsByPlace(
        previous, fresh,
        [](const std::shared_ptr<GolfSwingResult>& swing) -> std::optional<PlaceInRecording> {
            if (!swing)
                return std::nullopt;
            return PlaceInRecording{swing->plotAnnotations.plotStartTimeInWholeRecording,
                                    swing->plotAnnotations.plotLastTimeInWholeRecording};
        },
        [](const std::shared_ptr<GolfSwingResult>& from,
           const std::shared_ptr<GolfSwingResult>& to) { carryOverResultEdits(*from, *to); });
}

void carryOverPogoEdits(const PogoAnalysisResults& previous, PogoAnalysisResults& fresh) {
    carryOverResultEdits(previous, fresh);
    fresh.withArmswing = previous.withArmswing;
    fresh.avgCount = previous.avgCount;
    // A hop's flight in samples of the whole recording: the analysed window starts at the
    // trim, which may differ between two analyses.
    const auto flightIn = [](const PogoAnalysisResults& series) {
        return [&series](const PogoSingleJumpResult& hop) {
            return std::optional(
                PlaceInRecording{static_cast<double>(series.trimStartIndex + hop.takeoffIndex),
                                 static_cast<double>(series.trimStartIndex + hop.landingIndex)});
        };
    };
    carryOverEditsByPlace(previous.jumps, fresh.jumps, flightIn(previous), flightIn(fresh),
                          [&](const PogoSingleJumpResult& from, const PogoSingleJumpResult& to) {
                              if (previous.excludedJumpIndices.contains(from.numberInSequence))
                                  fresh.excludedJumpIndices.insert(to.numberInSequence);
                              else
                                  fresh.excludedJumpIndices.erase(to.numberInSequence);
                          });
    fresh.recalculateAverages();
}

}  // namespace vg
