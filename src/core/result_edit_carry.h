#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/golf_swing_result.h"
#include "core/isometric_trial.h"
#include "core/pogo_analysis_results.h"
#include "core/result_trial.h"

namespace vg {

// Where a result lies in its recording, on the recording's own axis (seconds or samples from
// its start, whichever the kind of result counts in): a span, or a point when begin == end
// (a jump's number in the analysis of the whole recording).
struct PlaceInRecording {
    double begin = 0;
    double end = 0;
};

// Pairs of (position in the analysis before, position in a new analysis of the recording).
using ResultPairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Which result of a new analysis of a recording is which result of the analysis before, as
// pairs (position in `previous`, position in `fresh`). Two results are the same when they lie
// at the same place or their spans overlap (a trial found again with another threshold starts
// a little earlier or later); where several overlap, the larger overlap pairs first, and no
// result is paired twice. A result without a place pairs with none.
ResultPairs matchByPlace(const std::vector<std::optional<PlaceInRecording>>& previous,
                         const std::vector<std::optional<PlaceInRecording>>& fresh);

// A new analysis of the recording the user has edited replaces every record. This copies what
// the user changed by hand on the records of `previous` onto the records of `fresh` found at
// the same place: `carry(previousRecord, freshRecord)` for each pair. A fresh record found
// nowhere before keeps the analysis's values; a previous one the new analysis no longer finds
// is dropped with its edits. Records may be values or shared pointers (then `fresh` may be a
// const list whose records are changed). Gives the pairs, for what else follows the records by
// their positions.
template <class Previous, class Fresh, class PlaceOfPrevious, class PlaceOfFresh, class Carry>
ResultPairs carryOverEditsByPlace(const Previous& previous, Fresh& fresh,
                                  PlaceOfPrevious placeOfPrevious, PlaceOfFresh placeOfFresh,
                                  Carry carry) {
    std::vector<std::optional<PlaceInRecording>> before;
    std::vector<std::optional<PlaceInRecording>> after;
    before.reserve(previous.size());
    after.reserve(fresh.size());
    for (const auto& record : previous)
        before.push_back(placeOfPrevious(record));
    for (const auto& record : fresh)
        after.push_back(placeOfFresh(record));
    ResultPairs pairs = matchByPlace(before, after);
    for (const auto& [from, to] : pairs)
        carry(previous[from], fresh[to]);
    return pairs;
}
// The same where a record's place needs nothing of the analysis around it.
template <class Previous, class Fresh, class PlaceOf, class Carry>
ResultPairs carryOverEditsByPlace(const Previous& previous, Fresh& fresh, PlaceOf placeOf,
                                  Carry carry) {
    return carryOverEditsByPlace(previous, fresh, placeOf, placeOf, carry);
}

// The hand edits every result shares: the discarded mark, the tags and the comment.
void carryOverResultEdits(const ResultTrial& from, ResultTrial& to);

// Isometric trials, by their windows in the recording.
ResultPairs carryOverIsometricTrialEdits(const std::vector<IsometricTrial>& previous,
                                         std::vector<IsometricTrial>& fresh);
// Golf swings, by their windows in the recording.
void carryOverGolfSwingEdits(const std::vector<std::shared_ptr<GolfSwingResult>>& previous,
                             const std::vector<std::shared_ptr<GolfSwingResult>>& fresh);
// A pogo series (one per recording): its tags, comment, arm swing and average count, and
// which hops are left out, each hop by its flight in the recording. The averages are
// calculated again.
void carryOverPogoEdits(const PogoAnalysisResults& previous, PogoAnalysisResults& fresh);

}  // namespace vg
