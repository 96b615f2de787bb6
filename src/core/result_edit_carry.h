#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/golf_swing_result.h"
#include "core/isometric_trial.h"
#include "core/pogo_analysis_results.h"
#include "core/result_trial.h"

namespace vg {

// Where a result lies in its recording, on the recording's own axis (seconds or samples from
// its start, whichever the kind of result counts in): a span, or a point when begin == end.
struct PlaceInRecording {
    double begin = 0;
    double end = 0;

    friend bool operator==(const PlaceInRecording&, const PlaceInRecording&) = default;
};

// Pairs of (position in one list of results, position in another list of the same recording).
using ResultPairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Which result of a new analysis of a recording is which result known before, as pairs
// (position in `previous`, position in `fresh`). Two results are the same when they lie at
// the same place or their spans overlap (a trial found again with another threshold starts
// a little earlier or later); where several overlap, the larger overlap pairs first, and no
// result is paired twice. A result without a place pairs with none.
ResultPairs matchByPlace(const std::vector<std::optional<PlaceInRecording>>& previous,
                         const std::vector<std::optional<PlaceInRecording>>& fresh);

// The values of one result the coach may change by hand (discarded, tags, comment, ...), and
// which of them the coach did change: none until changed, so that a value the analysis works
// out (a stance, a hop left out for a gap) stays the analysis's until the coach picks another.
template <class... Values>
class HandEdits {
  public:
    using Shown = std::tuple<Values...>;

    // Each value of `now` that differs from `shown`, what the result showed when it was
    // listed, is the coach's latest change of it.
    void take(const Shown& shown, const Shown& now) {
        takeEach(shown, now, std::index_sequence_for<Values...>{});
    }
    // `found`, an analysis's values, with each value the coach changed in its place.
    Shown over(Shown found) const {
        overEach(found, std::index_sequence_for<Values...>{});
        return found;
    }

  private:
    template <std::size_t... I>
    void takeEach(const Shown& shown, const Shown& now, std::index_sequence<I...>) {
        ((std::get<I>(now) != std::get<I>(shown)
              ? void(std::get<I>(changed_).emplace(std::get<I>(now)))
              : void()),
         ...);
    }
    template <std::size_t... I>
    void overEach(Shown& found, std::index_sequence<I...>) const {
        ((std::get<I>(changed_) ? void(std::get<I>(found) = *std::get<I>(changed_)) : void()), ...);
    }

    std::tuple<std::optional<Values>...> changed_;
};

// What the coach changed by hand on the results of one recording, each kept by the result's
// place in the recording for as long as the recording lives (ForceDataContainer's
// recordingNumber), whichever analysis of it is current. Every analysis replaces every
// record: a trial lost to a higher minimum force, an analysis that finds nothing or fails, a
// jump an override drops all take their records away, and the records a later analysis finds
// again must come back as the coach left them, or a discarded pull would be saved after all.
//
// A provider lets go of the records it lists with remember() (before another analysis's
// records take their place, or a failure drops them) and takes the records of each analysis
// with list(). Each listed result stands for one remembered result: the one at its place (see
// matchByPlace; the place follows the latest result found there), or a new one. The values a
// result has when it is let go that differ from those it was listed with are the coach's
// latest edits of it: they replace what was remembered, so that a restored trial or a tag
// taken off stays so. A remembered result no analysis finds keeps its edits until one does.
template <class... Values>
class EditsByPlace {
  public:
    using Shown = std::tuple<Values...>;

    // The listed records are let go: their edits are remembered. `placeOf(record)` gives an
    // optional PlaceInRecording, `valuesOf(record)` a Shown. Records that were not listed
    // here, or have no place, are left out.
    template <class Records, class PlaceOf, class ValuesOf>
    void remember(const Records& listed, PlaceOf placeOf, ValuesOf valuesOf) {
        letGo_ = takeEdits(listed, placeOf, valuesOf);
        listed_.clear();
    }

    // The edits of the listed records are remembered now, and the records stay listed: for
    // records about to leave the list without another analysis (a save drops the discarded
    // ones), which must keep their edits for the analyses to come.
    template <class Records, class PlaceOf, class ValuesOf>
    void take(const Records& listed, PlaceOf placeOf, ValuesOf valuesOf) {
        takeEdits(listed, placeOf, valuesOf);
    }

    // Lists the records of an analysis of `recording`; the edits of another recording are
    // forgotten first. Each record is given the edits remembered at its place through
    // `give(record, values)`. Gives (position among the records remember() let go, position
    // in `fresh`) for each pair that stands for the same result, for what else follows the
    // records by their positions.
    template <class Records, class PlaceOf, class ValuesOf, class Give>
    ResultPairs list(std::uint64_t recording, Records& fresh, PlaceOf placeOf, ValuesOf valuesOf,
                     Give give) {
        if (recording_ != recording) {
            recording_ = recording;
            remembered_.clear();
            letGo_.clear();
        }
        listed_.clear();
        std::vector<std::optional<PlaceInRecording>> known;
        known.reserve(remembered_.size());
        for (const Remembered& result : remembered_)
            known.emplace_back(result.place);
        std::vector<std::optional<PlaceInRecording>> places;
        places.reserve(fresh.size());
        for (const auto& record : fresh)
            places.push_back(usable(placeOf(record)));
        std::vector<std::optional<std::size_t>> standsFor(fresh.size());
        for (const auto& [remembered, found] : matchByPlace(known, places))
            standsFor[found] = remembered;

        for (std::size_t f = 0; f < fresh.size(); ++f) {
            if (!places[f])
                continue;
            if (!standsFor[f]) {
                standsFor[f] = remembered_.size();
                remembered_.push_back({*places[f], {}});
            }
            Remembered& result = remembered_[*standsFor[f]];
            result.place = *places[f];
            Shown shown = result.edits.over(valuesOf(fresh[f]));
            give(fresh[f], shown);
            listed_.push_back({*places[f], *standsFor[f], std::move(shown)});
        }

        ResultPairs pairs;
        for (std::size_t before = 0; before < letGo_.size(); ++before) {
            for (std::size_t after = 0; letGo_[before] && after < fresh.size(); ++after) {
                if (standsFor[after] == letGo_[before])
                    pairs.emplace_back(before, after);
            }
        }
        letGo_.clear();
        return pairs;
    }

    void clear() {
        recording_.reset();
        remembered_.clear();
        listed_.clear();
        letGo_.clear();
    }

  private:
    // Takes each listed record's changes since it was listed or last taken, and gives for
    // each the remembered result it stands for.
    template <class Records, class PlaceOf, class ValuesOf>
    std::vector<std::optional<std::size_t>> takeEdits(const Records& listed, PlaceOf placeOf,
                                                      ValuesOf valuesOf) {
        std::vector<std::optional<std::size_t>> standFor(listed.size());
        std::vector<bool> found(listed_.size(), false);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const std::optional<PlaceInRecording> place = usable(placeOf(listed[i]));
            if (!place)
                continue;
            // A record is found by its place, not its position: the list may have lost
            // records since it was listed.
            for (std::size_t k = 0; k < listed_.size(); ++k) {
                if (found[k] || !(listed_[k].place == *place))
                    continue;
                found[k] = true;
                Shown now = valuesOf(listed[i]);
                remembered_[listed_[k].remembered].edits.take(listed_[k].shown, now);
                listed_[k].shown = std::move(now);
                standFor[i] = listed_[k].remembered;
                break;
            }
        }
        return standFor;
    }

    // A place that is not a number is no place.
    static std::optional<PlaceInRecording> usable(std::optional<PlaceInRecording> place) {
        if (place && std::isfinite(place->begin) && std::isfinite(place->end))
            return place;
        return std::nullopt;
    }

    struct Remembered {
        PlaceInRecording place;
        HandEdits<Values...> edits;
    };
    // A record listed last: its place, the remembered result it stands for, and the values
    // it was listed with.
    struct Listed {
        PlaceInRecording place;
        std::size_t remembered = 0;
        Shown shown;
    };

    std::optional<std::uint64_t> recording_;
    std::vector<Remembered> remembered_;
    std::vector<Listed> listed_;
    // For each record remember() let go, the remembered result it stood for.
    std::vector<std::optional<std::size_t>> letGo_;
};

// The hand edits every result shares: discarded, tags, comment.
using ResultValues = std::tuple<bool, std::vector<std::string>, std::optional<std::string>>;
ResultValues resultValuesOf(const ResultTrial& result);

// The coach's edits of one recording's isometric trials (discarded, tags, comment, stance), by
// the trials' windows in the recording.
class IsometricTrialEdits {
  public:
    void remember(const std::vector<IsometricTrial>& listed);
    void take(const std::vector<IsometricTrial>& listed);
    ResultPairs list(std::uint64_t recording, std::vector<IsometricTrial>& fresh);
    void clear() { edits_.clear(); }

  private:
    EditsByPlace<bool, std::vector<std::string>, std::optional<std::string>, Stance> edits_;
};

// The coach's edits of one recording's golf swings (discarded, tags, comment), by the swings'
// windows in the recording.
class GolfSwingEdits {
  public:
    using Swings = std::vector<std::shared_ptr<GolfSwingResult>>;

    void remember(const Swings& listed);
    ResultPairs list(std::uint64_t recording, const Swings& fresh);
    void clear() { edits_.clear(); }

  private:
    EditsByPlace<bool, std::vector<std::string>, std::optional<std::string>> edits_;
};

// The coach's edits of one recording's pogo series (one per recording): its discarded mark,
// tags, comment, arm swing and average count, and which hops are left out, each hop by its
// flight in the recording. The averages of a listed series are calculated again.
class PogoEdits {
  public:
    void remember(const PogoAnalysisResults& listed);
    void list(std::uint64_t recording, PogoAnalysisResults& fresh);
    void clear();

  private:
    using SeriesEdits =
        HandEdits<bool, std::vector<std::string>, std::optional<std::string>, bool, std::int64_t>;

    std::optional<std::uint64_t> recording_;
    SeriesEdits series_;
    // What the series listed last showed; none when none is listed.
    std::optional<SeriesEdits::Shown> shown_;
    EditsByPlace<bool> hops_;
};

}  // namespace vg
